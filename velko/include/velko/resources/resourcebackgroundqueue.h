#ifndef VELKO_RESOURCES_RESOURCEBACKGROUNDQUEUE_H
#define VELKO_RESOURCES_RESOURCEBACKGROUNDQUEUE_H

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "utils/mutex.h"
#include "velko/resources/resource.h"
#include "velko/resources/resourceworker.h"
#include "velko/resources/threadpool.h"

namespace sf {
class Texture;
} // namespace sf

namespace velko {

class Image;

// Carries image loads and unloads to the resource worker thread and their
// results back, one delivery per frame.
//
// The worker never changes the data manager: the unloads it would cause (an
// unload request, a cancelled request with unload after) travel back to the
// main thread, which applies them in update.
class ResourceBackgroundQueue {
public:
    static ResourceBackgroundQueue* getInstance();
    // Deletes the queue, stopping its worker.
    static void releaseInstance();

    // Makes the worker; its thread is not started.
    void init();
    // Starts every worker that the pool still holds.
    void startWorkers();

    // Main thread: the request id, or -1 when refused.
    std::int32_t pushRequest(const ResourceRequest& _request);
    // Worker thread: moves the oldest request that is not cancelled into
    // _request; leaves it unchanged when there is none or the oldest was
    // cancelled.
    void takeRequest(ResourceRequest& _request);
    // Worker thread: appends a response and clears the busy flag.
    void pushResponse(const ResourceResponse& _response);
    // The same, taking the response's handle, so that the worker keeps no
    // copy that could outlive the main thread's.
    void pushResponse(ResourceResponse&& _response);
    // Moves the oldest response into _response, when there is one.
    void popResponse(ResourceResponse& _response);

    // Main thread, once per frame: drops cancelled requests, applies the
    // worker's handed-back unloads and delivers at most one response.
    void update();
    void purgeCancelled();
    // True when the response's request was cancelled; the cancellation is
    // then applied (unload by name when asked) and forgotten.
    bool consumeCancel(const ResourceResponse& _response);
    void cancelRequest(std::int32_t _id, bool _unloadAfter);
    bool uncancelRequest(std::int32_t _id);
    // Cancels every queued request with unload after.
    void cancelAll();

    bool hasPendingRequests();
    bool isWorking() const;
    bool isBusy();
    void setBusy(bool _busy);
    bool startWorker();
    void stopWorkers();

    // Main thread: true while a background load of _resource is queued or
    // under way and its response has not been delivered or dropped.
    bool isLoadPending(const Resource* _resource) const;
    // Main thread: the texture to draw for _image: the data manager's 1x1
    // default texture while its background load is pending, for an empty
    // texture or for a null image; otherwise the image itself.
    static const sf::Texture* getDrawableTexture(const Image* _image);

private:
    // A cancelled request that the worker met while taking requests: its
    // unload and the release of its handle happen on the main thread.
    struct HandedBack {
        std::int32_t id = 0;
        std::string name;
        bool isLoad = false;
        bool unloadAfter = false;
        ResourcePtr resource;
    };

    ResourceBackgroundQueue();
    virtual ~ResourceBackgroundQueue();
    ResourceBackgroundQueue(const ResourceBackgroundQueue&) = delete;
    ResourceBackgroundQueue& operator=(const ResourceBackgroundQueue&) = delete;

    static std::int32_t queueRequest(const ResourceRequest& _request);
    // Unloads the image _name at once, drops its group registration and
    // flushes OpenGL.
    static void unloadByName(const std::string& _name);
    void applyHandedBack();
    void forgetPendingLoad(std::int32_t _id);

    static ResourceBackgroundQueue* s_instance;

    ThreadPool<ResourceWorker> m_workers;
    std::deque<ResourceRequest> m_requests;
    std::deque<ResourceResponse> m_responses;
    tools::Mutex m_requestMutex;
    tools::Mutex m_responseMutex;
    tools::Mutex m_cancelMutex;
    tools::Mutex m_busyMutex;
    bool m_busy;
    std::map<std::int32_t, bool> m_cancels;
    // Guarded by the cancel mutex.
    std::deque<HandedBack> m_handedBack;
    // Main thread only: request id -> loads queued or under way.
    std::map<std::int32_t, int> m_pendingLoads;
};

} // namespace velko

#endif
