#ifndef VELKO_RESOURCES_RESOURCEWORKER_H
#define VELKO_RESOURCES_RESOURCEWORKER_H

#include <cstdint>

#include "utils/mutex.h"
#include "utils/thread.h"
#include "velko/resources/poolelement.h"

namespace velko {

// The thread that carries out background image requests: it takes one
// request at a time from the resource background queue, loads the image in
// time slices (or prepares an unload) in an OpenGL context of its own and
// queues the response. It loops while its pool keeps it active.
class ResourceWorker : public PoolElement, public tools::Thread {
public:
    ResourceWorker();
    ~ResourceWorker() override;

    // Starts the thread; the argument is ignored, the thread always gets
    // this worker (as its pool element).
    tools::ThreadHandle start(std::intptr_t _argument = 0) override;

    // The thread body; _argument is this worker seen as a PoolElement.
    void run(void* _argument);

    void setWorking(bool _working);
    bool isWorking() const;

    // Milliseconds of work after which the loop sleeps 1 ms.
    static constexpr double kWorkBeforeRest = 16.0;
    // Work budget and period of one load's time slices, in seconds.
    static constexpr float kSliceBudget = 0.0167f;
    static constexpr float kSlicePeriod = 0.033f;

private:
    mutable tools::Mutex m_workerMutex;
    bool m_working;
};

} // namespace velko

#endif
