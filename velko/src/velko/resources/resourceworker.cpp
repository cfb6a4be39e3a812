/*
 * Runs the background loop that loads images away from the main thread. Each pass takes one
 * request from the shared ResourceBackgroundQueue, does a load through DataManager under its own
 * OpenGL context, and queues a response that carries the request's resource handle away. Unload
 * requests are only acknowledged. Short sleeps give up the processor when there is nothing to do
 * or after a stretch of work.
 */
#include "velko/resources/resourceworker.h"

#include <utility>

#include <SFML/Window/Context.hpp>

#include "platform/time.h"
#include "utils/loghook.h"
#include "utils/timer.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"
#include "velko/resources/resourcebackgroundqueue.h"

namespace velko {

ResourceWorker::ResourceWorker()
{
    // The handler holds this pointer, so the worker must stay alive for as long as run can be
    // called.
    setHandler(new tools::Handler<ResourceWorker>(&ResourceWorker::run, this));
}

ResourceWorker::~ResourceWorker() {}

void ResourceWorker::run(void* _argument)
{
    PoolElement* element = static_cast<PoolElement*>(_argument);
    sf::Context context;
    setRunning(true);

    ResourceBackgroundQueue* queue = ResourceBackgroundQueue::getInstance();
    bool result = false;
    double work = 0.0;
    tools::Timer passTimer;

    // Checked only between passes, so a request already taken is finished and answered before the
    // loop ends.
    while (element->isActive()) {
        passTimer.start();
        if (!isWorking())
            setWorking(true);

        ResourceRequest request;
        ResourceResponse response;
        queue->takeRequest(request);

        // The request is built anew each pass, so an id of 0 or less means that none was taken.
        if (request.id <= 0) {
            if (isWorking())
                setWorking(false);
            passTimer.stop();
            platform::sleepMilliseconds(1);
            work = 0.0;
        } else {
            if (request.kind == ResourceRequest::Load) {
                tools::logWarning("Load image threaded\"%s\"\n", request.path.c_str());
                tools::Timer loadTimer;
                loadTimer.start();
                context.setActive(true);
                ResourcePtr loaded =
                    DataManager::getInstance()->loadRequestThrottled(request, kSliceBudget, kSlicePeriod);
                // The loaded handle serves only to test for an image; the response carries
                // request.resource instead.
                result = resourceToImageUnchecked(loaded) != nullptr;
                loaded = ResourcePtr();
                context.setActive(false);
                loadTimer.printMilliseconds("Image loaded in : ");
                tools::logWarning("\n");
                SFMLManager::getInstance()->flushGL();
            } else {
                // The catalogue belongs to the main thread, which carries the
                // unload out when this response is delivered.
                context.setActive(true);
                result = true;
                context.setActive(false);
                SFMLManager::getInstance()->flushGL();
            }
            response.id = request.id;
            response.name = request.name;
            response.path = request.path;
            // The handle moves on: once the response is queued this thread
            // holds no copy, so the image always dies on the main thread.
            response.resource.swap(request.resource);
            if (request.kind == ResourceRequest::Load)
                response.status = result ? ResourceResponse::Loaded : ResourceResponse::LoadFailed;
            else
                response.status = result ? ResourceResponse::Unloaded : ResourceResponse::UnloadFailed;
            queue->pushResponse(std::move(response));
            work += passTimer.getElapsedMilliseconds();
        }
        // Busy time adds up over successive requests; an idle pass has already slept and reset it.
        if (work > kWorkBeforeRest) {
            platform::sleepMilliseconds(1);
            work = 0.0;
        }
    }
    setRunning(false);
}

} // namespace velko
