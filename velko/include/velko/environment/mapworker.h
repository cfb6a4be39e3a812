#ifndef VELKO_ENVIRONMENT_MAPWORKER_H
#define VELKO_ENVIRONMENT_MAPWORKER_H

#include "velko/resources/poolworker.h"

namespace velko {

// The map worker thread: takes one request at a time from the map background
// queue, makes the map and reads its file (kinds 1 and 2) on a map no other
// thread sees yet, and hands the rest of the request back as a response for
// the main thread. Paces itself to 16 ms periods. Owned by the queue's pool,
// it loops while the pool keeps it active.
class MapWorker : public PoolWorker {
public:
    MapWorker();
    ~MapWorker() override;

    // The thread body; _argument is this worker seen as a PoolElement.
    void run(void* _argument);

    static constexpr double kPeriodMilliseconds = 16.0;
    // A period whose work took longer sleeps out its rest.
    static constexpr double kRestAfterMilliseconds = 8.0;
};

} // namespace velko

#endif
