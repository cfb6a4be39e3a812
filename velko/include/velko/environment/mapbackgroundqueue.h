#ifndef VELKO_ENVIRONMENT_MAPBACKGROUNDQUEUE_H
#define VELKO_ENVIRONMENT_MAPBACKGROUNDQUEUE_H

#include "utils/mutex.h"
#include "velko/environment/maprequest.h"
#include "velko/environment/mapresponse.h"
#include "velko/environment/mapworker.h"
#include "velko/resources/threadpool.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>

namespace velko {

// Map requests served by one map worker thread, and their responses. The
// worker makes and reads maps; initialising, deinitialising and deleting
// them (kinds 4, 8, 16) happen in update on the main thread, one response
// per call. Owns its worker pool; the maps belong to the requesters.
// Locks: request, then cancel or response; never request after cancel.
class MapBackgroundQueue {
public:
    static MapBackgroundQueue* getInstance();
    // The queue, or null when none was made.
    static MapBackgroundQueue* findInstance() { return s_instance; }
    // Stops the worker and deletes the queue.
    static void destroyInstance();

    // Makes the pool's worker.
    void init();
    // Starts one worker when the pool has a free one.
    bool startWorker();
    void stopWorkers();

    // Main thread: the request id when queued, -1 when the id is not
    // positive or an equal request is queued. Revives a cancelled id.
    std::int32_t pushRequest(const MapRequest& _request);
    // Worker thread: moves the oldest request into _request; unchanged when
    // there is none. The request stays in the worker's hands until its
    // response is pushed or the next take.
    void takeRequest(MapRequest& _request);
    void pushResponse(const MapResponse& _response);
    void popResponse(MapResponse& _response);

    void setCancelled(std::int32_t _id, bool _unloadAfter);
    bool takeCancel(std::int32_t _id);
    // True when the response's id was cancelled: the cancellation is
    // forgotten, and the map deleted when asked (or when the worker made it).
    bool discardCancelledResponse(MapResponse& _response);
    // Drops every queued request whose id was cancelled, then forgets the
    // cancellations it used.
    void purgeCancelled();
    // Marks every queued request cancelled (without unload); keeps the order.
    void cancelAll();
    // Main thread, before the maps are deleted: drops every queued request
    // and waiting response that names one of them, waiting while the worker
    // holds a request naming one. Nothing is carried out or deleted.
    void forgetMaps(const std::set<const Map*>& _maps);

    // Main thread, once per frame before the maps are drawn: drops cancelled
    // requests, then takes one response and carries out its initialisation,
    // deinitialisation or deletion. Answers the response taken (id -1 when
    // none); a map the worker made belongs to the caller.
    MapResponse update();

    bool hasPending();
    bool isBusy() const;

private:
    MapBackgroundQueue();
    ~MapBackgroundQueue();
    MapBackgroundQueue(const MapBackgroundQueue&) = delete;
    MapBackgroundQueue& operator=(const MapBackgroundQueue&) = delete;

    void carryOut(MapResponse& _response);
    // Takes the map out of the physics world, then deletes it; false (and
    // the map kept) when the map manager holds it.
    static bool deleteMap(Map* _map);
    // Under the request lock: drops the queued requests and the waiting
    // responses naming one of the maps; true when the worker holds none.
    bool dropWorkOn(const std::set<const Map*>& _maps);

    static MapBackgroundQueue* s_instance;

    ThreadPool<MapWorker> m_pool;
    std::deque<MapRequest> m_requests;
    // The request the worker took and has not answered yet (one worker);
    // under the request lock.
    std::int32_t m_inHandId = -1;
    const Map* m_inHandMap = nullptr;
    std::deque<MapResponse> m_responses;
    tools::Mutex m_requestLock;
    tools::Mutex m_responseLock;
    tools::Mutex m_cancelLock;
    // Request id to "delete the map after cancelling".
    std::map<std::int32_t, bool> m_cancelled;
};

} // namespace velko

#endif
