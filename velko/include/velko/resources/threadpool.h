#ifndef VELKO_RESOURCES_THREADPOOL_H
#define VELKO_RESOURCES_THREADPOOL_H

#include "utils/thread.h"
#include "velko/resources/pool.h"

#include <cstdint>

namespace velko {

// Pool whose elements are also tools::Thread objects. Each element's thread
// body loops while the element is active, and clears its running flag before
// its thread ends.
template <typename T>
class ThreadPool : public Pool<T> {
public:
    explicit ThreadPool(std::int32_t _count) : Pool<T>(_count) {}

    // Stops the threads that are still running before the elements go.
    ~ThreadPool() override { stopAll(); }

    // Deactivates every element, then waits for each started thread to end.
    void stopAll() override
    {
        Pool<T>::stopAll();
        if (!this->m_elements)
            return;
        for (std::int32_t i = 0; i < this->m_count; ++i) {
            T& element = this->m_elements[i];
            if (!element.wait()) // never started, or already stopped
                continue;
            // The thread has ended, however it ended: a body that left
            // through Thread::exit never cleared its flag.
            element.setRunning(false);
        }
    }

    void release(std::int32_t _index) override { Pool<T>::release(_index); }

    // Starts the thread of the first free element. A pool marked exhausted
    // answers true: every element was handed out and started before, so the
    // work is served. False when no element could be had or its thread did
    // not start.
    bool startOne()
    {
        if (this->isExhausted())
            return true;
        T* element = this->acquire();
        if (!element)
            return false;
        return element->start() != tools::ThreadHandle();
    }

    // True when an element is busy with a request (T tells by isWorking).
    bool isAnyWorking() const
    {
        for (std::int32_t i = 0; i < this->getCount(); ++i) {
            const T* element = this->getElement(i);
            if (element && element->isWorking())
                return true;
        }
        return false;
    }
};

} // namespace velko

#endif
