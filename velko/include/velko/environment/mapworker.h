#ifndef VELKO_ENVIRONMENT_MAPWORKER_H
#define VELKO_ENVIRONMENT_MAPWORKER_H

#include "utils/mutex.h"
#include "utils/thread.h"
#include "velko/resources/poolelement.h"

#include <cstdint>

namespace velko {

// The map worker thread: takes one request at a time from the map background
// queue, makes the map and reads its file (kinds 1 and 2) on a map no other
// thread sees yet, and hands the rest of the request back as a response for
// the main thread. Paces itself to 16 ms periods. Owned by the queue's pool,
// it loops while the pool keeps it active.
class MapWorker : public PoolElement, public tools::Thread {
public:
    MapWorker();
    ~MapWorker() override;

    // Starts the thread; the argument is ignored, the thread always gets this
    // worker (as its pool element).
    tools::ThreadHandle start(std::intptr_t _argument = 0) override;

    // The thread body; _argument is this worker seen as a PoolElement.
    void run(void* _argument);

    void setWorking(bool _working);
    bool isWorking() const;

    static constexpr double kPeriodMilliseconds = 16.0;
    // A period whose work took longer sleeps out its rest.
    static constexpr double kRestAfterMilliseconds = 8.0;

private:
    mutable tools::Mutex m_workingMutex;
    bool m_working;
};

} // namespace velko

#endif
