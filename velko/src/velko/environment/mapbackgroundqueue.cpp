#include "velko/environment/mapbackgroundqueue.h"

#include "utils/loghook.h"
#include "utils/timer.h"
#include "velko/core/mapmanager.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/graphic/sprite.h"
#include "velkp/physics/physicmanager.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>

namespace velko {

namespace {

// Runs one step on the map between log lines naming it and its duration.
void timedStep(Map& _map, const char* _step, void (Map::*_call)())
{
    tools::logWarning("%s map\"%s\"\n", _step, _map.getName().c_str());
    tools::Timer timer;
    timer.start();
    (_map.*_call)();
    timer.printMilliseconds(std::string("Map ") + _step + " done in : ");
    tools::logWarning("\n");
}

} // namespace

MapBackgroundQueue* MapBackgroundQueue::s_instance = nullptr;

MapBackgroundQueue* MapBackgroundQueue::getInstance()
{
    if (!s_instance)
        s_instance = new MapBackgroundQueue();
    return s_instance;
}

void MapBackgroundQueue::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

MapBackgroundQueue::MapBackgroundQueue() : m_pool(1) {}

MapBackgroundQueue::~MapBackgroundQueue()
{
    // The worker finishes the request in hand and ends before anything goes.
    m_pool.stopAll();
    m_pool.destroyElements();
    // Maps the worker made that nobody took have no other owner.
    for (const MapResponse& response : m_responses)
        if (response.map && (response.result & MapRequest::kWorkerKinds))
            deleteMap(response.map);
}

void MapBackgroundQueue::init()
{
    m_pool.allocateElements();
}

bool MapBackgroundQueue::startWorker()
{
    return m_pool.startOne();
}

void MapBackgroundQueue::stopWorkers()
{
    m_pool.stopAll();
}

// Requests and responses.

std::int32_t MapBackgroundQueue::pushRequest(const MapRequest& _request)
{
    if (_request.id <= 0)
        return -1;
    {
        ScopedMutexLock cancel(&m_cancelLock);
        m_cancelled.erase(_request.id);
    }
    ScopedMutexLock lock(&m_requestLock);
    if (std::find(m_requests.begin(), m_requests.end(), _request) != m_requests.end())
        return -1;
    m_requests.push_back(_request);
    return _request.id;
}

void MapBackgroundQueue::takeRequest(MapRequest& _request)
{
    ScopedMutexLock lock(&m_requestLock);
    // One worker takes: its earlier request is answered by now.
    m_inHandId = -1;
    m_inHandMap = nullptr;
    if (m_requests.empty())
        return;
    _request = std::move(m_requests.front());
    m_requests.pop_front();
    m_inHandId = _request.id;
    m_inHandMap = _request.map;
}

void MapBackgroundQueue::pushResponse(const MapResponse& _response)
{
    // The answer and the end of the request in hand are seen together.
    ScopedMutexLock requests(&m_requestLock);
    ScopedMutexLock lock(&m_responseLock);
    m_responses.push_back(_response);
    if (_response.id == m_inHandId) {
        m_inHandId = -1;
        m_inHandMap = nullptr;
    }
}

void MapBackgroundQueue::popResponse(MapResponse& _response)
{
    ScopedMutexLock lock(&m_responseLock);
    if (m_responses.empty())
        return;
    _response = m_responses.front();
    m_responses.pop_front();
}

// Cancellation.

void MapBackgroundQueue::setCancelled(std::int32_t _id, bool _unloadAfter)
{
    ScopedMutexLock lock(&m_cancelLock);
    m_cancelled[_id] = _unloadAfter;
}

bool MapBackgroundQueue::takeCancel(std::int32_t _id)
{
    ScopedMutexLock lock(&m_cancelLock);
    return m_cancelled.erase(_id) != 0;
}

bool MapBackgroundQueue::discardCancelledResponse(MapResponse& _response)
{
    bool unloadAfter = false;
    {
        ScopedMutexLock lock(&m_cancelLock);
        const auto found = m_cancelled.find(_response.id);
        if (found == m_cancelled.end())
            return false;
        unloadAfter = found->second;
        m_cancelled.erase(found);
    }
    // A map the worker made has no other owner.
    const bool madeHere = (_response.result & MapRequest::kWorkerKinds) != 0;
    if (_response.map && (unloadAfter || madeHere) && deleteMap(_response.map))
        _response.map = nullptr;
    return true;
}

void MapBackgroundQueue::purgeCancelled()
{
    std::deque<MapRequest> moved;
    {
        ScopedMutexLock lock(&m_requestLock);
        if (m_requests.empty())
            return;
        moved.swap(m_requests);
    }
    // Every request of a cancelled id goes (a map may have two queued), and
    // each map to delete is deleted once.
    std::set<Map*> toDelete;
    std::set<std::int32_t> consumed;
    std::deque<MapRequest> kept;
    {
        ScopedMutexLock lock(&m_cancelLock);
        for (MapRequest& request : moved) {
            const auto found = m_cancelled.find(request.id);
            if (found == m_cancelled.end()) {
                kept.push_back(std::move(request));
                continue;
            }
            if (found->second && request.map)
                toDelete.insert(request.map);
            consumed.insert(request.id);
        }
        for (std::int32_t id : consumed)
            m_cancelled.erase(id);
    }
    {
        // Requests pushed meanwhile stay behind the kept ones.
        ScopedMutexLock lock(&m_requestLock);
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            m_requests.push_front(std::move(*it));
    }
    for (Map* map : toDelete)
        deleteMap(map);
}

void MapBackgroundQueue::cancelAll()
{
    ScopedMutexLock lock(&m_requestLock);
    ScopedMutexLock cancel(&m_cancelLock);
    for (const MapRequest& request : m_requests)
        m_cancelled[request.id] = false;
}

void MapBackgroundQueue::forgetMaps(const std::set<const Map*>& _maps)
{
    if (_maps.empty())
        return;
    // The worker answers the request in hand without waiting for this thread.
    while (!dropWorkOn(_maps))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool MapBackgroundQueue::dropWorkOn(const std::set<const Map*>& _maps)
{
    auto names = [&_maps](const auto& _work) { return _work.map && _maps.count(_work.map) != 0; };
    ScopedMutexLock requests(&m_requestLock);
    m_requests.erase(std::remove_if(m_requests.begin(), m_requests.end(), names), m_requests.end());
    {
        ScopedMutexLock responses(&m_responseLock);
        m_responses.erase(std::remove_if(m_responses.begin(), m_responses.end(), names), m_responses.end());
    }
    return !m_inHandMap || _maps.count(m_inHandMap) == 0;
}

// The main thread's share.

MapResponse MapBackgroundQueue::update()
{
    purgeCancelled();
    MapResponse response;
    popResponse(response);
    if (response.id <= 0)
        return response;
    const bool kept = !discardCancelledResponse(response);
    // What the worker read waits for the data manager, here.
    if (kept && response.map && (response.result & MapRequest::Load))
        for (MapLayer* layer : response.map->getLayers())
            layer->resolveDeferredGraphics();
    // Then the missing files no sprite shown here reported (those of the
    // templates it read, a cancelled map's), as a read here reports them.
    Sprite::reportMissingFiles(response.files);
    response.files.clear();
    if (kept)
        carryOut(response);
    return response;
}

void MapBackgroundQueue::carryOut(MapResponse& _response)
{
    Map* map = _response.map;
    if (!map)
        return;
    if (_response.pending & MapRequest::Init) {
        timedStep(*map, "Init", &Map::init);
        _response.result |= MapRequest::Init;
    }
    if (_response.pending & MapRequest::Deinit) {
        timedStep(*map, "Deinit", &Map::deinit);
        _response.result |= MapRequest::Deinit;
    }
    if ((_response.pending & MapRequest::Delete) && deleteMap(map)) {
        _response.map = nullptr;
        _response.result |= MapRequest::Delete;
    }
    _response.pending = 0;
}

bool MapBackgroundQueue::deleteMap(Map* _map)
{
    // The manager's registry, scenes or current maps would keep pointing at it.
    if (const MapManager* manager = MapManager::findInstance(); manager && manager->holdsMap(_map)) {
        tools::logError("Map \"%s\" is held by the map manager : not deleted\n", _map->getName().c_str());
        return false;
    }
    _map->deinit();
    // Queued removals still point at the map's own objects.
    if (velkp::PhysicManager* world = velkp::PhysicManager::findInstance())
        world->applyPendingChanges();
    delete _map;
    return true;
}

bool MapBackgroundQueue::hasPending()
{
    ScopedMutexLock requests(&m_requestLock);
    ScopedMutexLock responses(&m_responseLock);
    return !m_requests.empty() || !m_responses.empty();
}

bool MapBackgroundQueue::isBusy() const
{
    return m_pool.isAnyWorking();
}

} // namespace velko
