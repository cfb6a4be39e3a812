/*
 * Runs a background loop that takes map requests from the shared queue, makes or reads the map,
 * and pushes one response for each request taken. Init, Deinit and Delete work is not done here
 * but handed on as pending bits. Timing each pass lets the loop rest without holding up short
 * jobs.
 */
#include "velko/environment/mapworker.h"

#include "platform/time.h"
#include "utils/scriptmanager.h"
#include "utils/timer.h"
#include "velko/environment/map.h"
#include "velko/environment/mapbackgroundqueue.h"
#include "velko/graphic/sprite.h"
#include "velko/resources/datamanager.h"

#include <cmath>

namespace velko {

namespace {

// Rounds up, so 2.5 ms left gives 3. The elapsed time must not exceed the period, as a negative
// rest has no unsigned value.
unsigned restOfPeriod(double _elapsed)
{
    return static_cast<unsigned>(std::ceil(MapWorker::kPeriodMilliseconds - _elapsed));
}

// Kinds 1 and 2: the map made with the request's id, or read from its file.
// A map made here and then replaced by the file's is deleted.
void makeAndRead(const MapRequest& _request, MapResponse& _response)
{
    Map* made = nullptr;
    if (_request.kind & MapRequest::Make) {
        made = new Map(_request.mapId);
        _response.map = made;
        _response.result |= MapRequest::Make;
    }
    if (_request.kind & MapRequest::Load) {
        ScriptManager* scripts = ScriptManager::getInstance();
        tools::Scriptable* loaded = scripts->loadScriptFile(_request.path);
        _response.files = Sprite::takeDeferredFiles();
        Map* map = dynamic_cast<Map*>(loaded);
        // A file can yield something other than a map; it is deleted here unless the script
        // manager owns it.
        if (loaded && !map && !scripts->ownsObject(loaded))
            delete loaded;
        if (map && scripts->ownsObject(map))
            map = nullptr; // a template stays with the script manager
        // The made map goes even when reading gave none, so the response then holds null and
        // neither the Make nor the Load bit.
        delete made;
        _response.map = map;
        _response.result &= ~MapRequest::Make;
        if (map)
            _response.result |= MapRequest::Load;
    }
}

} // namespace

MapWorker::MapWorker()
{
    setHandler(new tools::Handler<MapWorker>(&MapWorker::run, this));
}

MapWorker::~MapWorker()
{
    // The thread is waited for before the members go.
    wait();
}

void MapWorker::run(void* _argument)
{
    PoolElement* element = static_cast<PoolElement*>(_argument);
    // The data manager stays the main thread's.
    DataManager::setDeferringThread(true);
    setRunning(true);
    MapBackgroundQueue* queue = MapBackgroundQueue::getInstance();
    tools::Timer period;
    while (element->isActive()) {
        period.start();
        // Set before taking a request, so the worker never shows as idle while it holds one.
        if (!isWorking())
            setWorking(true);
        MapRequest request;
        queue->takeRequest(request);
        if (request.id <= 0) {
            if (isWorking())
                setWorking(false);
            const double elapsed = period.getElapsedMilliseconds();
            // Sleeps at least 1 ms, so an empty queue cannot make the loop spin.
            platform::sleepMilliseconds(elapsed < kPeriodMilliseconds ? restOfPeriod(elapsed) : 1);
            continue;
        }
        MapResponse response;
        response.id = request.id;
        response.mapId = request.mapId;
        response.map = request.map;
        makeAndRead(request, response);
        response.pending = request.kind & (MapRequest::Init | MapRequest::Deinit | MapRequest::Delete);
        queue->pushResponse(response);
        const double elapsed = period.getElapsedMilliseconds();
        // A pass no longer than kRestAfterMilliseconds skips both sleeps and takes the next
        // request at once.
        if (elapsed > kPeriodMilliseconds)
            platform::sleepMilliseconds(1);
        else if (elapsed > kRestAfterMilliseconds)
            platform::sleepMilliseconds(restOfPeriod(elapsed));
    }
    setWorking(false);
    setRunning(false);
}

} // namespace velko
