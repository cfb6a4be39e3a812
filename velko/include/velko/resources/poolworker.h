#ifndef VELKO_RESOURCES_POOLWORKER_H
#define VELKO_RESOURCES_POOLWORKER_H

#include <cstdint>

#include "utils/mutex.h"
#include "utils/thread.h"
#include "velko/resources/poolelement.h"

namespace velko {

// A worker thread held in a pool: it starts with itself as its pool element
// for argument, and tells whether it is busy with a request. Owned by its
// pool; subclasses set the handler that runs the thread body.
class PoolWorker : public PoolElement, public tools::Thread {
public:
    PoolWorker() = default;
    ~PoolWorker() override = default;

    // Starts the thread; the argument is ignored, the thread always gets
    // this worker (as its pool element).
    tools::ThreadHandle start(std::intptr_t _argument = 0) override;

    void setWorking(bool _working);
    bool isWorking() const;

private:
    mutable tools::Mutex m_workingMutex;
    bool m_working = false;
};

} // namespace velko

#endif
