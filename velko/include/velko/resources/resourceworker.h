#ifndef VELKO_RESOURCES_RESOURCEWORKER_H
#define VELKO_RESOURCES_RESOURCEWORKER_H

#include "velko/resources/poolworker.h"

namespace velko {

// The thread that carries out background image requests: it takes one
// request at a time from the resource background queue, loads the image in
// time slices (or prepares an unload) in an OpenGL context of its own and
// queues the response. It loops while its pool keeps it active.
class ResourceWorker : public PoolWorker {
public:
    ResourceWorker();
    ~ResourceWorker() override;

    // The thread body; _argument is this worker seen as a PoolElement.
    void run(void* _argument);

    // Milliseconds of work after which the loop sleeps 1 ms.
    static constexpr double kWorkBeforeRest = 16.0;
    // Work budget and period of one load's time slices, in seconds.
    static constexpr float kSliceBudget = 0.0167f;
    static constexpr float kSlicePeriod = 0.033f;
};

} // namespace velko

#endif
