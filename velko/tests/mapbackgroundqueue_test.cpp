// The map background queue and its worker: requests, cancellation, the main
// thread's share of the work, and streaming served by the worker.
#include <gtest/gtest.h>

#include "drawtesthelpers.h"
#include "particletesthelpers.h"
#include "resourcetesthelpers.h"
#include "streamingtesthelpers.h"
#include "worldtesthelpers.h"
#include "utils/utils.h"
#include "velko/core/identifiablemanager.h"
#include "velko/core/mapmanager.h"
#include "velko/environment/entity.h"
#include "velko/environment/entitygroup.h"
#include "velko/environment/map.h"
#include "velko/environment/mapbackgroundqueue.h"
#include "velko/environment/maplayer.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko/graphic/image.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"
#include "velko/environment/scene.h"
#include "velko/environment/zone.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace {

using streamingtest::StubMap;
using velko::MapBackgroundQueue;
using velko::MapManager;
using velko::MapRequest;
using velko::MapResponse;

// Fills a request by hand. The kind is a set of MapRequest bits, and the id is what responses and
// cancellations refer to. The map's own id goes along separately, as -1 when there is no map yet.
MapRequest request(std::int32_t _kind, std::int32_t _id, velko::Map* _map = nullptr, const std::string& _path = "")
{
    MapRequest made;
    made.kind = _kind;
    made.id = _id;
    made.map = _map;
    made.mapId = _map ? _map->getId() : -1;
    made.path = _path;
    return made;
}

std::vector<std::pair<std::int32_t, std::int32_t>> takeAll(MapBackgroundQueue* _queue)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> taken;
    while (true) {
        // A fresh request for each turn is what ends the loop: an empty queue leaves the request
        // untouched, so one reused from the last turn would keep its positive id and the loop
        // would never stop.
        MapRequest next;
        _queue->takeRequest(next);
        if (next.id <= 0)
            return taken;
        taken.emplace_back(next.kind, next.id);
    }
}

// Gives up after this long: a queue that never empties fails, not hangs.
constexpr auto kPatience = std::chrono::seconds(20);

// No request queued or in the worker's hands, and no response waiting. The
// checks alternate twice: a request the worker takes between two of them
// shows up in a later one, held or answered.
bool settled(MapBackgroundQueue* _queue)
{
    return !_queue->isBusy() && !_queue->hasPending() && !_queue->isBusy() && !_queue->hasPending();
}

// A scene of one zone holding the maps.
velko::Scene* makeScene(const std::string& _name, const std::vector<velko::Map*>& _maps)
{
    // The scene holds the maps by pointer, and unloading it deletes them unless another scene
    // lists them too. Callers therefore do not delete maps passed in here, and learn of their end
    // through the stub's flag.
    velko::Scene* scene = new velko::Scene();
    scene->setName(_name);
    velko::Zone* zone = new velko::Zone();
    for (velko::Map* map : _maps)
        zone->addMap(map);
    scene->addZone(zone);
    return scene;
}

// Waits for the flag, or until patience runs out.
bool waitFor(const std::atomic<bool>& _flag)
{
    // The deadline uses the steady clock, so a change of the system time cannot shorten or stretch
    // the wait. The flag is read again at the end, so one set during the last sleep still counts.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!_flag && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return _flag;
}

// A "Gate" block holds the thread reading it until the gate opens.
std::atomic<bool> g_gateEntered{false};
// Both flags are atomic because the reading thread and the test thread share them. A test that
// uses the gate has to reset both before it queues the block, or a gate left open would hold
// nothing.
std::atomic<bool> g_gateOpen{false};

// Runs on whatever thread reads the script, here the worker. Setting g_gateEntered first tells the
// test that the request has left the queue and is in hand. If the gate is never opened, waitFor
// gives up after kPatience and the reading goes on.
std::uintptr_t holdAtGate(const char*)
{
    g_gateEntered = true;
    waitFor(g_gateOpen);
    return 1;
}

// Gives each test the queue without starting a worker, so requests stay queued until the test
// takes them or calls update. Tests can therefore follow the queue's rules step by step on one
// thread.
class MapQueueTest : public ::testing::Test {
protected:
    void SetUp() override { queue = MapBackgroundQueue::getInstance(); }
    void TearDown() override
    {
        // The queue goes first, since its worker and its waiting maps may still use the managers
        // released after it.
        MapBackgroundQueue::destroyInstance();
        worldtest::releaseWorldManagers();
    }

    MapBackgroundQueue* queue = nullptr;
};

TEST_F(MapQueueTest, RequestsNeedARealIdAndNoEqualRequestQueued)
{
    struct Case {
        std::int32_t kind, id, answer;
    };
    // Ids below 1 are refused with -1; otherwise the answer is the id itself. Only the pair of
    // kind and id counts as equal: (4, 7) is refused the second time, (8, 7) is taken once, and
    // (4, 9) is a request of its own.
    const Case cases[] = {
        {4, 0, -1}, {4, -3, -1}, {4, 7, 7}, {4, 7, -1}, {8, 7, 7}, {4, 9, 9}, {8, 7, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(queue->pushRequest(request(c.kind, c.id)), c.answer) << c.kind << " " << c.id;
    // A new request revives a cancelled id.
    queue->setCancelled(9, true);
    EXPECT_EQ(queue->pushRequest(request(16, 9)), 9);
    // The mark is gone because queueing under id 9 again withdrew the cancellation. Otherwise the
    // new request would be dropped along with the old one.
    EXPECT_FALSE(queue->takeCancel(9));
    // First in, first out. The refused requests left no trace, and reviving id 9 did not move its
    // earlier request.
    EXPECT_EQ(takeAll(queue), (std::vector<std::pair<std::int32_t, std::int32_t>>{{4, 7}, {8, 7}, {4, 9}, {16, 9}}));
    // An empty queue leaves the request as it was.
    MapRequest untouched = request(2, 55);
    queue->takeRequest(untouched);
    EXPECT_EQ(untouched.id, 55);
    EXPECT_FALSE(queue->hasPending());
}

// Cancelling only marks ids; the requests stay in the queue until somebody takes or drops them.
// The test therefore reads the queue first and the marks afterwards.
TEST_F(MapQueueTest, CancelAllMarksEveryQueuedRequestOnceAndKeepsTheOrder)
{
    typedef std::vector<std::pair<std::int32_t, std::int32_t>> Requests;
    const Requests cases[] = {
        {},
        {{4, 1}, {4, 2}, {4, 3}},
        // Two requests of one map before another one.
        {{4, 5}, {8, 5}, {4, 6}},
    };
    for (const Requests& requests : cases) {
        for (const auto& [kind, id] : requests)
            queue->pushRequest(request(kind, id));
        queue->cancelAll();
        EXPECT_EQ(takeAll(queue), requests);
        // A set, because id 5 has two requests in the last case but gets a single mark.
        std::set<std::int32_t> ids;
        for (const auto& entry : requests)
            ids.insert(entry.second);
        for (std::int32_t id : ids)
            EXPECT_TRUE(queue->takeCancel(id)) << id;
        // takeCancel consumes the mark, so a second question has to be answered with no. Going
        // through 1 to 6 also covers ids that are unused in this case, and the empty case.
        for (std::int32_t id = 1; id <= 6; ++id)
            EXPECT_FALSE(queue->takeCancel(id)) << id;
    }
    // Without a worker, cancelled requests are dropped by the next update,
    // and flush returns.
    for (const auto& [kind, id] : cases[2])
        queue->pushRequest(request(kind, id));
    queue->cancelAll();
    // One update is enough for all three cancelled requests, unlike responses, which are carried
    // out one per call.
    queue->update();
    EXPECT_FALSE(queue->hasPending());
    for (const auto& [kind, id] : cases[2])
        queue->pushRequest(request(kind, id));
    // flush waits for the queue to empty. No worker is running here, so it can only return if the
    // main thread clears the requests away itself.
    MapManager::getInstance()->flush();
    EXPECT_FALSE(queue->hasPending());
}

TEST_F(MapQueueTest, CancelledWorkKeepsOrDeletesItsMap)
{
    // A cancelled piece of work, either still queued or already answered, and whether its map has
    // to be deleted. unloadAfter is the flag given with the cancellation, result what the response
    // says the worker did.
    struct Case {
        bool queued; // still a request, or already a response
        bool unloadAfter;
        std::int32_t result; // what the worker did (1: made the map)
        bool deleted;
    };
    // The map goes if the cancellation asks for it, or if the worker made it, since then nobody
    // else holds it: with unloadAfter false, result 0 keeps the map and result 1 deletes it. A
    // queued request has no result yet, so only the flag decides.
    const Case cases[] = {
        {false, true, 0, true},  {false, false, 0, false}, {false, false, 1, true},
        {true, true, 0, true},   {true, false, 0, false},
    };
    std::int32_t id = 10;
    for (const Case& c : cases) {
        bool deleted = false;
        // The stub sets the flag when it is destroyed and counts its inits, so the test can tell
        // what happened without touching a deleted map.
        StubMap* map = new StubMap(1, nullptr, &deleted);
        ++id;
        if (c.queued) {
            // Both requests of the map go, and the map is deleted once.
            ASSERT_EQ(queue->pushRequest(request(4, id, map)), id);
            ASSERT_EQ(queue->pushRequest(request(8, id, map)), id);
        } else {
            MapResponse response;
            response.id = id;
            response.map = map;
            response.result = c.result;
            // The response still asks the main thread for an init. As its id is cancelled, that
            // must not be carried out, which the count of zero inits checks for the maps that are
            // kept.
            response.pending = 4;
            queue->pushResponse(response);
        }
        queue->setCancelled(id, c.unloadAfter);
        const MapResponse taken = queue->update();
        EXPECT_EQ(deleted, c.deleted) << id;
        EXPECT_FALSE(queue->hasPending()) << id;
        // The mark was used up by the update, so a later request under this id would not be taken
        // for a cancelled one.
        EXPECT_FALSE(queue->takeCancel(id)) << id;
        if (!deleted) {
            EXPECT_EQ(map->inits, 0) << id;
            delete map;
        }
        // Dropped requests yield no response, so the answer keeps id -1. A cancelled response is
        // still handed back, with its map set to null only if the map was deleted.
        if (c.queued)
            EXPECT_EQ(taken.id, -1) << id;
        else
            EXPECT_EQ(taken.map == nullptr, c.deleted) << id;
    }
}

TEST_F(MapQueueTest, UpdateCarriesOutOneResponsePerCallOnTheMainThread)
{
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    StubMap* plain = new StubMap(1);
    plain->setName("plain");
    bool deleted = false;
    StubMap* bodied = new StubMap(2, nullptr, &deleted);
    velkp::PhysicGroup* group = new velkp::PhysicGroup(60);
    group->addObject(new velkp::DynamicObject(new velkp::BoundingConvex(8.0f, 8.0f)));
    bodied->getLayer(0, true)->addPhysicGroup(group);
    // Started by hand so that the map has a body in the physics world, which the later delete
    // response has to take out again.
    bodied->init();
    world->applyPendingChanges();
    ASSERT_EQ(world->getObjectCount(), 1);

    // The pending bits stand for what is left to the main thread: 4 initialises, 8 deinitialises,
    // 16 deletes. The plain map goes through the first two in turn, so the order of the responses
    // matters.
    const std::pair<StubMap*, std::int32_t> responses[] = {{plain, 4}, {plain, 8}, {bodied, 16}};
    std::int32_t id = 0;
    for (const auto& [map, kinds] : responses) {
        MapResponse response;
        response.id = ++id;
        response.map = map;
        response.pending = kinds;
        queue->pushResponse(response);
    }
    resourcetest::LogCapture log;
    const std::string timer = R"(\[Timer\] Map (Init|Deinit) done in :  : [0-9.e+-]+\n)";

    MapResponse taken = queue->update();
    EXPECT_EQ(taken.result, 4);
    EXPECT_TRUE(plain->isInitialised());
    // The init ran on the thread that called update, not somewhere behind it.
    EXPECT_EQ(plain->initThread, std::this_thread::get_id());
    // regex_match has to cover the whole text, so any extra line in the log fails the test. The
    // pattern leaves open only the measured time.
    EXPECT_TRUE(std::regex_match(log.text(), std::regex("Init map\"plain\"\n" + timer + "\n"))) << log.text();
    EXPECT_TRUE(queue->hasPending());

    log.text().clear();
    taken = queue->update();
    EXPECT_EQ(taken.result, 8);
    EXPECT_FALSE(plain->isInitialised());
    EXPECT_TRUE(std::regex_match(log.text(), std::regex("Deinit map\"plain\"\n" + timer + "\n"))) << log.text();

    // Deleted only once out of the physics world.
    taken = queue->update();
    EXPECT_EQ(taken.result, 16);
    // The pointer is cleared after the delete, so the caller cannot reach for a map that is gone.
    EXPECT_EQ(taken.map, nullptr);
    EXPECT_TRUE(deleted);
    // The test did not apply the world's pending changes itself: the update took the body out
    // before it deleted the map.
    EXPECT_EQ(world->getObjectCount(), 0);
    EXPECT_FALSE(queue->hasPending());
    // Deinitialising does not delete, so this map is still the test's own.
    delete plain;
}

// Crosses every way the manager can hold a map with every way the queue can come to delete one,
// twelve combinations. A map that is held has to survive with one message in the log; one that is
// not held has to go silently.
TEST_F(MapQueueTest, AMapTheMapManagerHoldsIsNotDeleted)
{
    enum Hold { NotHeld, Registered, InScene, Current };
    enum Path { DeleteResponse, CancelledRequest, CancelledResponse };
    const std::string refused = "Map \"held\" is held by the map manager : not deleted\n";
    for (Hold hold : {NotHeld, Registered, InScene, Current}) {
        for (Path path : {DeleteResponse, CancelledRequest, CancelledResponse}) {
            MapManager* manager = MapManager::getInstance();
            bool deleted = false;
            StubMap* map = new StubMap(5, nullptr, &deleted);
            map->setName("held");
            if (hold == Registered)
                manager->registerMap(map);
            else if (hold == InScene)
                manager->registerScene(makeScene("scene", {map}));
            else if (hold == Current)
                manager->setCurrentMap(map);
            // The map's serial serves as the request id, as the other tests do for scenes; it is
            // not the map id 5 that getMap looks for.
            const std::int32_t id = map->getSerial();
            if (path == CancelledRequest) {
                ASSERT_EQ(queue->pushRequest(request(MapRequest::Init, id, map)), id);
            } else {
                MapResponse response;
                response.id = id;
                response.map = map;
                // On the delete path the response itself asks for the deletion. On the cancelled
                // paths the response or request is an init, and the deletion comes from the true
                // given to setCancelled.
                response.pending = path == DeleteResponse ? MapRequest::Delete : MapRequest::Init;
                queue->pushResponse(response);
            }
            if (path != DeleteResponse)
                queue->setCancelled(id, true);

            resourcetest::LogCapture log;
            const MapResponse taken = queue->update();
            const bool held = hold != NotHeld;
            const std::string context = "hold " + std::to_string(hold) + " path " + std::to_string(path);
            EXPECT_EQ(deleted, !held) << context;
            EXPECT_EQ(log.text(), held ? refused : "") << context;
            EXPECT_FALSE(queue->hasPending()) << context;
            if (path == DeleteResponse) {
                EXPECT_EQ(taken.map, held ? map : nullptr) << context;
                // A refused delete counts as nothing done: result 0, and the map is still in the
                // response.
                EXPECT_EQ(taken.result, held ? 0 : MapRequest::Delete) << context;
            }
            if (held) {
                EXPECT_EQ(map->inits, 0) << context;
                // The current map was only set and never registered, so it is asked for directly;
                // the other two kinds of hold are found by id.
                EXPECT_EQ(hold == Current ? manager->getCurrentMap() : manager->getMap(5), map) << context;
            }
            if (hold == Current) {
                // The manager does not delete this map, so the test first takes it out of its
                // hands and then deletes it. Registered maps and those of a scene are left to the
                // manager.
                manager->setCurrentMap(nullptr);
                delete map;
            }
            // Each combination starts with a new manager, so that a registration from the last one
            // does not count as a hold on the next map.
            MapManager::destroyInstance();
        }
    }
}

TEST_F(MapQueueTest, UnloadingASceneWaitsForTheRequestInTheWorkersHands)
{
    MapManager* manager = MapManager::getInstance();
    bool deleted = false;
    StubMap* map = new StubMap(3, nullptr, &deleted);
    manager->registerScene(makeScene("gone", {map}));
    const std::int32_t id = map->getSerial();
    ASSERT_EQ(queue->pushRequest(request(MapRequest::Init, id, map)), id);
    // This thread takes the request as the worker does and answers it late.
    std::atomic<bool> taken{false};
    std::thread worker([this, &taken] {
        MapRequest inHand;
        queue->takeRequest(inHand);
        taken = true;
        // The delay makes sure that unloadScene starts while the request is neither queued nor
        // answered. In that state deleting the map at once would leave the worker with a dead
        // pointer.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        MapResponse response;
        response.id = inHand.id;
        response.mapId = inHand.mapId;
        response.map = inHand.map;
        response.pending = inHand.kind;
        queue->pushResponse(response);
    });
    // Unloading may only start once the request has been taken; otherwise it would find it in the
    // queue and simply remove it, which is a different path.
    ASSERT_TRUE(waitFor(taken));
    manager->unloadScene("gone");
    // The deletion has happened by the time unloadScene returns, although the thread answered
    // late: the call waited for the answer instead of leaving the map for a later update.
    EXPECT_TRUE(deleted);
    worker.join();
    // The answer named the deleted map: it went with it.
    EXPECT_FALSE(queue->hasPending());
    EXPECT_EQ(queue->update().id, -1);
}

TEST_F(MapQueueTest, UnloadingASceneKeepsAMapAnotherSceneListsAndItsWork)
{
    // Copies of a template zone put one map in two scenes.
    MapManager* manager = MapManager::getInstance();
    bool deleted = false;
    StubMap* map = new StubMap(4, nullptr, &deleted);
    manager->registerScene(makeScene("gone", {map}));
    manager->registerScene(makeScene("kept", {map}));
    const std::int32_t id = map->getSerial();
    ASSERT_EQ(queue->pushRequest(request(MapRequest::Init, id, map)), id);
    manager->unloadScene("gone");
    // The second scene still lists the map, so neither the map nor its request is touched. Only
    // the last scene to go takes both with it.
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(queue->hasPending());
    EXPECT_EQ(manager->getMap(4), map);
    manager->unloadScene("kept");
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(queue->hasPending());
}

// The worker with the engine's script types, in a folder of map files.
class MapWorkerTest : public MapQueueTest {
protected:
    // Adds a map file whose first layer uses a template from its dependency file. Reading it on
    // the worker therefore involves the script manager as well as the map. The map has id 21 and
    // two layers, numbers the tests below rely on.
    void SetUp() override
    {
        MapQueueTest::SetUp();
        std::ofstream("tints.txt") << "template Color tint\n{\nr 9\n}\n";
        std::ofstream("maps/harbour.map")
            << "dependency \"tints.txt\"\n\nMap harbour\n{\nid 21\nsize { x 100 y 100 }\nlayers\n{\n"
               "MapLayer 0\n{\ntint\n{\n}\n}\nMapLayer 1\n{\n}\n}\n}\n";
    }

    // Updates until every id has its response (or patience runs out).
    std::map<std::int32_t, MapResponse> serve(const std::set<std::int32_t>& _ids,
                                              const std::function<void()>& _meanwhile = {})
    {
        std::map<std::int32_t, MapResponse> responses;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (responses.size() < _ids.size() && std::chrono::steady_clock::now() < deadline) {
            // Called on the test's thread, so whatever a response leaves to the main thread is
            // done here. Responses to ids not asked for are dropped.
            const MapResponse taken = queue->update();
            if (_ids.count(taken.id) != 0)
                responses[taken.id] = taken;
            // Runs once per turn, between two updates and on the same thread, so it competes only
            // with the worker. On a timeout the map returned is too small, which is why callers
            // check its size before looking anything up.
            if (_meanwhile)
                _meanwhile();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return responses;
    }

    // Members are constructed before SetUp runs, so the folder is ready when SetUp writes its
    // files by relative path.
    worldtest::WorldFolder m_folder;
    EngineScripts m_scripts;
};

TEST_F(MapWorkerTest, MakesAndReadsMapsOffTheMainThread)
{
    MapManager::getInstance()->startBackgroundLoading();
    const std::string harbour = "maps/harbour.map";
    // Make works without a path: the worker builds an empty map and gives it the id from mapId,
    // here 7.
    MapRequest make = request(MapRequest::Make, 101);
    make.mapId = 7;
    MapRequest both = request(MapRequest::Make | MapRequest::Load, 103, nullptr, harbour);
    // The 8 is only a starting value: the file then read says id 21, and that is the one expected.
    both.mapId = 8;
    ASSERT_EQ(queue->pushRequest(make), 101);
    ASSERT_EQ(queue->pushRequest(request(MapRequest::Load, 102, nullptr, harbour)), 102);
    ASSERT_EQ(queue->pushRequest(both), 103);
    // tints.txt holds a template and no map, so this load has to end with result 0 and no map, and
    // its init is dropped with it.
    ASSERT_EQ(queue->pushRequest(request(MapRequest::Load | MapRequest::Init, 104, nullptr, "tints.txt")), 104);
    ASSERT_EQ(queue->pushRequest(request(MapRequest::Load | MapRequest::Init, 105, nullptr, harbour)), 105);

    // Meanwhile the main thread reads scripts that use the worker's template.
    ScriptManager* scripts = ScriptManager::getInstance();
    // Both threads use the script manager at once: the worker reads the tint template and copies
    // it for its maps while this thread copies it too. An early turn may run before the template
    // is known, so the object read is not checked.
    std::map<std::int32_t, MapResponse> responses = serve({101, 102, 103, 104, 105}, [scripts] {
        std::istringstream text("tint\n{\n}\n");
        tools::Scriptable* read = scripts->loadScriptStream(text, "main");
        if (!scripts->ownsObject(read))
            delete read;
    });
    ASSERT_EQ(responses.size(), 5u);

    struct Expected {
        std::int32_t id, result, mapId;
        std::size_t layers;
    };
    // The result tells what was done. Making and loading in one request gives 2 and not 3; loading
    // and initialising gives 2 | 4 = 6, the init having been done by the main thread during
    // update.
    const Expected expected[] = {
        {101, 1, 7, 0}, {102, 2, 21, 2}, {103, 2, 21, 2}, {104, 0, -1, 0}, {105, 2 | 4, 21, 2},
    };
    for (const Expected& e : expected) {
        velko::Map* map = responses[e.id].map;
        EXPECT_EQ(responses[e.id].result, e.result) << e.id;
        if (e.mapId < 0) {
            EXPECT_EQ(map, nullptr) << e.id;
            continue;
        }
        ASSERT_NE(map, nullptr) << e.id;
        EXPECT_EQ(map->getId(), e.mapId) << e.id;
        EXPECT_EQ(map->getLayerCount(), e.layers) << e.id;
        // Bit 4 of the result has to agree with the state of the map itself.
        EXPECT_EQ(map->isInitialised(), (e.result & 4) != 0) << e.id;
        map->deinit();
        delete map;
    }
    // A template first read on the worker is usable here as well, since both threads share one
    // script manager.
    std::unique_ptr<tools::Scriptable> tint(scripts->createUserObject("tint"));
    EXPECT_NE(tint, nullptr);
}

// An atlas of one page, "ship.png" (32 x 32), with the region "hull".
const char* const kShipAtlas = "\nship.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nhull\n"
                               "  rotate: false\n  xy: 2, 4\n  size: 10, 12\n  orig: 10, 12\n  offset: 0, 0\n"
                               "  index: -1\n";

// One map line of each form a sprite's picture takes, told apart by the
// row of their position: a sprite block naming its file, a copy of a
// template whose picture is an atlas region, a template copy with an inline
// image block and one with an inline animation block.
struct PictureForm {
    // A printf pattern with exactly one %d. pictureLine fills in the column, the x of the
    // position.
    const char* text; // %d: the column
    float row;
    sf::IntRect rect;
};

// The rectangles follow from the pictures written below: the whole 4 by 4 and 5 by 3 files, the
// first 6 by 5 frame, and for the region the atlas entry xy 2, 4 with size 10, 12.
const PictureForm kPictureForms[] = {
    {"Sprite\n{\nfilename pic.png\norigin { x 1 y 2 }\nposition { x %d y 3 }\n}\n", 3, {0, 0, 4, 4}},
    {"regionT\n{\nposition { x %d y 4 }\n}\n", 4, {2, 4, 10, 12}},
    {"plainT\n{\nImage\n{\nbox box.png\n}\nposition { x %d y 5 }\n}\n", 5, {0, 0, 5, 3}},
    {"animT\n{\nAnimation\n{\nFrames 2\n{\nf.png -1 -1 -1 50\ng.png -1 -1 -1 50\n}\n}\nposition { x %d y 6 }\n}\n", 6,
     {0, 0, 6, 5}},
};

std::string pictureLine(const PictureForm& _form, int _column)
{
    // Large enough for the longest form, the animation block of about 100 characters. snprintf
    // cuts off what does not fit, so a longer form added to the table needs a look at this size.
    char line[256];
    std::snprintf(line, sizeof(line), _form.text, _column);
    return line;
}

// The pictures and templates the map lines name; the templates are read on
// the main thread.
void writePictureFiles()
{
    // The helper returns void because gtest's ASSERT macros need that. A failed one leaves only
    // this helper, and the calling test goes on.
    ASSERT_TRUE(worldtest::coordinatePicture(4, 4).saveToFile("pic.png"));
    ASSERT_TRUE(worldtest::coordinatePicture(32, 32).saveToFile("ship.png"));
    ASSERT_TRUE(worldtest::coordinatePicture(5, 3).saveToFile("box.png"));
    ASSERT_TRUE(worldtest::coordinatePicture(6, 5).saveToFile("f.png"));
    ASSERT_TRUE(worldtest::coordinatePicture(6, 5).saveToFile("g.png"));
    ASSERT_TRUE(worldtest::coordinatePicture(3, 3).saveToFile("churn.png"));
    ASSERT_TRUE(worldtest::coordinatePicture(16, 16).saveToFile("spare.png"));
    std::ofstream("ship.txt") << kShipAtlas;
    // A second atlas made from the first by renaming its page and its region. The main thread can
    // load and unload it without touching "hull", which the worker's sprites use.
    std::string spare = kShipAtlas;
    spare.replace(spare.find("ship.png"), 8, "spare.png");
    spare.replace(spare.find("hull"), 4, "keel");
    std::ofstream("spare.txt") << spare;
    std::ofstream("templates.txt") << "template Sprite regionT\n{\nimageName hull\n}\n"
                                      "template Sprite plainT\n{\n}\ntemplate Sprite animT\n{\n}\n";
}

// Map files full of sprites of every picture form and of texts, read on the
// worker while the main thread makes sprites and texts of its own and loads,
// looks up and unloads images and atlases: no id is handed out twice, and
// the worker's sprites show their pictures once their map is taken on the
// main thread.
TEST_F(MapWorkerTest, ReadsEveryPictureFormWhileTheMainThreadLoadsAndUnloadsImages)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    [[maybe_unused]] LeakCheckPause pause;
    writePictureFiles();
    velko::DataManager* data = velko::DataManager::getInstance();
    ASSERT_EQ(data->loadImage("ship.txt", "ship.txt", nullptr, false, "General"), 1);
    ScriptManager* scripts = ScriptManager::getInstance();
    tools::Scriptable* last = scripts->loadScriptFile("templates.txt");
    ASSERT_TRUE(scripts->ownsObject(last));
    // Each map holds 100 sprites of each of the four forms and 40 texts. Six maps make 2400
    // sprites and 240 texts, enough for the worker to be busy while the main thread does its
    // share.
    const int kPerForm = 100;
    const int kTexts = 40;
    const std::int32_t kMaps = 6;
    std::set<std::int32_t> ids;
    for (std::int32_t n = 1; n <= kMaps; ++n) {
        std::ofstream file("maps/crowd" + std::to_string(n) + ".map");
        file << "Map crowd" << n << "\n{\nid " << 60 + n << "\nsize { x 100 y 100 }\nlayers\n{\nMapLayer 0\n{\n";
        for (int i = 0; i < kPerForm; ++i)
            for (const PictureForm& form : kPictureForms)
                file << pictureLine(form, i);
        for (int i = 0; i < kTexts; ++i)
            file << "Text\n{\nstring word" << i << "\n}\n";
        file << "}\n}\n}\n";
        file.close();
        ASSERT_GT(queue->pushRequest(request(MapRequest::Load, n, nullptr, "maps/crowd" + std::to_string(n) + ".map")),
                  0);
        ids.insert(n);
    }
    // Started after all files are written and all requests are queued, so the worker never meets a
    // half-written file.
    MapManager::getInstance()->startBackgroundLoading();

    std::vector<std::uint64_t> handedOut;
    std::map<std::int32_t, MapResponse> responses = serve(ids, [&handedOut, data] {
        for (int i = 0; i < 50; ++i) {
            velko::Sprite sprite;
            sprite.setParameter("filename", "pic.png");
            // The sprite is gone at the end of the turn, but its id stays on the list: ids must
            // not be given out again even after their object has been destroyed.
            handedOut.push_back(sprite.getId());
        }
        for (int i = 0; i < 5; ++i) {
            velko::Text text("main");
            handedOut.push_back(text.getId());
        }
        for (const char* name : {"churn.png", "spare.txt"}) {
            data->loadImage(name, name, nullptr, false, "General");
            // The plain picture is found under its file name, the atlas through its region "keel".
            // The next line checks that "hull" stays available through all the loading and
            // unloading.
            EXPECT_NE(data->getImage(name == std::string("churn.png") ? name : "keel", "General").get(), nullptr);
            EXPECT_NE(data->getImage("hull", "General").get(), nullptr);
            data->unloadImage(name, nullptr, false);
        }
    });
    ASSERT_EQ(responses.size(), static_cast<std::size_t>(kMaps));
    // The page of the atlas, kept to compare with the sprites' textures: region sprites have to
    // share this very image and not a copy of it.
    velko::Image* page = velko::resourceToImageUnchecked(data->getImage("ship.png", "General"));
    ASSERT_NE(page, nullptr);
    for (auto& [id, response] : responses) {
        std::unique_ptr<velko::Map> map(response.map);
        ASSERT_NE(map, nullptr) << id;
        ASSERT_EQ(map->getLayerCount(), 1u) << id;
        const velko::MapLayer* layer = map->getLayers()[0];
        EXPECT_EQ(layer->getSprites().size(), std::size(kPictureForms) * kPerForm) << id;
        EXPECT_EQ(layer->getTexts().size(), static_cast<std::size_t>(kTexts)) << id;
        std::map<float, int> perRow;
        for (const auto& [key, sprite] : layer->getSprites()) {
            handedOut.push_back(sprite->getId());
            // The row given in the file tells which form a sprite came from. The rows are small
            // whole numbers, which a float holds exactly, so comparing with == works.
            const float row = sprite->sf::Sprite::getPosition().y;
            ++perRow[row];
            const auto form = std::find_if(std::begin(kPictureForms), std::end(kPictureForms),
                                           [row](const PictureForm& _form) { return _form.row == row; });
            ASSERT_NE(form, std::end(kPictureForms)) << id << " row " << row;
            ASSERT_NE(sprite->getTexture(), nullptr) << id << " row " << row;
            EXPECT_EQ(sprite->getTextureRect(), form->rect) << id << " row " << row;
            if (row == 3) {
                // The origin was written after the file name, so showing the picture later must
                // not have reset it.
                EXPECT_EQ(sprite->getOrigin(), sf::Vector2f(1, 2));
            }
            if (row == 4) {
                EXPECT_EQ(sprite->getTexture(), page) << id;
            }
            if (row == 6) {
                ASSERT_NE(sprite->getAnimation(), nullptr) << id;
                EXPECT_EQ(sprite->getAnimation()->getFrames().size(), 2u) << id;
            }
        }
        for (const PictureForm& form : kPictureForms)
            EXPECT_EQ(perRow[form.row], kPerForm) << id << " row " << form.row;
        for (const auto& [key, text] : layer->getTexts())
            handedOut.push_back(text->getId());
    }
    std::sort(handedOut.begin(), handedOut.end());
    // Sorting puts equal ids side by side, so one pass finds a duplicate. The list is filled on
    // this thread only: the worker's ids are added after its maps have been taken.
    EXPECT_EQ(std::adjacent_find(handedOut.begin(), handedOut.end()), handedOut.end()) << "an id handed out twice";
    MapManager::getInstance()->stopBackgroundLoading();
}

// What the sprites of a layer show, one line each in key order; a sprite
// not found by its id is "misfiled".
std::vector<std::string> describeSprites(const velko::MapLayer& _layer)
{
    std::vector<std::string> lines;
    for (const auto& [key, sprite] : _layer.getSprites()) {
        std::ostringstream line;
        const sf::Vector2f position = sprite->sf::Sprite::getPosition();
        const sf::Vector2f origin = sprite->getOrigin();
        const sf::IntRect rect = sprite->getTextureRect();
        // Looks the sprite up by its own id. If it was filed under another one, for instance an id
        // it had before its "id" line was read, the lookup gives a different sprite or none, and
        // the line says so.
        line << "id " << sprite->getId() << (_layer.getSprite(static_cast<std::int32_t>(sprite->getId())) == sprite ? "" : " misfiled") << " at "
             << position.x << "," << position.y << " origin " << origin.x << "," << origin.y;
        if (const sf::Texture* texture = sprite->getTexture())
            line << " texture " << texture->getSize().x << "x" << texture->getSize().y << " rect " << rect.left << ","
                 << rect.top << "," << rect.width << "," << rect.height;
        const velkp::Vector2<int> offset = sprite->getSheetOffset();
        const velkp::Vector2<float> relative = sprite->getRelativeOrigin();
        line << " offset " << offset.getX() << "," << offset.getY() << " relative " << relative.getX() << ","
             << relative.getY();
        if (sprite->isFlippedX())
            line << " flipX";
        if (sprite->isFlippedY())
            line << " flipY";
        if (const velko::Image* region = sprite->getRegionImage())
            line << " region " << region->getName();
        if (const velko::Animation* animation = sprite->getAnimation())
            line << " animation of " << animation->getFrames().size() << " from "
                 << sprite->getAnimationCursor()->getStartFrame();
        // A file still waiting to be shown goes into the line, so a worker's sprite whose picture
        // was never put in place differs from the main thread's.
        if (!sprite->getPendingFile().empty())
            line << " file " << sprite->getPendingFile();
        lines.push_back(line.str());
    }
    return lines;
}

// A map of every picture form, read on the main thread and then on the
// worker: the worker's map, once taken, shows what the main thread's shows;
// each missing picture is reported once, as on the main thread, also that
// of a template nothing copies; and the templates the worker read give
// main-thread copies with their picture, also in an initialised layer.
TEST_F(MapWorkerTest, AMapReadOnTheWorkerShowsWhatTheMainThreadsShows)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    [[maybe_unused]] LeakCheckPause pause;
    writePictureFiles();
    ASSERT_TRUE(worldtest::coordinatePicture(8, 8).saveToFile("cells.png"));
    velko::DataManager* data = velko::DataManager::getInstance();
    ASSERT_EQ(data->loadImage("ship.txt", "ship.txt", nullptr, false, "General"), 1);
    // Read as the map's dependency, so it is the worker that makes these templates in the second
    // run. Two of them name files that do not exist: gone.png, copied three times by the map, and
    // lost.png, copied by nothing.
    std::ofstream("workertemplates.txt") << "template Sprite workerFileT\n{\nfilename pic.png\n}\n"
                                            "template Sprite workerRegionT\n{\nimageName hull\n}\n"
                                            "template Sprite workerGoneT\n{\nfilename gone.png\n}\n"
                                            "template Sprite workerUnusedT\n{\nfilename lost.png\n}\n";
    // Fifteen sprites, ids 501 to 515, covering the picture forms together with flips, origins
    // before and after each other, a template's file replaced by another one, a sprite sheet and
    // missing files.
    std::ofstream("maps/forms.map")
        << "dependency \"workertemplates.txt\"\n\nMap forms\n{\nid 70\nsize { x 100 y 100 }\nlayers\n{\n"
           "MapLayer 0\n{\n"
           "Sprite\n{\nfilename pic.png\nid 501\norigin { x 1 y 2 }\nposition { x 1 y 3 }\n}\n"
           "Sprite\n{\nfilename missing.png\nid 502\nposition { x 2 y 3 }\n}\n"
           "regionT\n{\nflipX 1\nid 503\nposition { x 3 y 4 }\n}\n"
           "workerRegionT\n{\nid 504\nposition { x 4 y 4 }\n}\n"
           "plainT\n{\nImage\n{\nbox box.png\n}\nid 505\norigin { x 2 y 1 }\nposition { x 5 y 5 }\n}\n"
           "animT\n{\nAnimation\n{\nFrames 2\n{\nf.png -1 -1 -1 50\ng.png -1 -1 -1 50\n}\n}\nanimStartFrame 1\n"
           "id 506\nposition { x 6 y 6 }\n}\n"
           "animT\n{\nAnimation\n{\nisSpriteSheet 1\nfileSubRectNumber 2 2\nFrames 4\n{\ncells.png -1 -1 -1 40\n"
           "cells.png -1 -1 -1 40\ncells.png -1 -1 -1 40\ncells.png -1 -1 -1 40\n}\n}\nid 507\n"
           "position { x 7 y 7 }\n}\n"
           "workerFileT\n{\nid 508\nposition { x 8 y 8 }\n}\n"
           "workerFileT\n{\nfilename box.png\nflipY 1\nid 509\nposition { x 9 y 9 }\n}\n"
           "Sprite\n{\nfilename pic.png\nid 510\norigin { x 1 y 2 }\nrelativOrigin { x 0.5 y 0.5 }\n}\n"
           "Sprite\n{\nimageName hull\nid 511\nflipX 1\nflipY 1\nrelativOrigin { x 0.5 y 0.5 }\n}\n"
           "workerRegionT\n{\nflipX 1\nrelativOrigin { x 1 y 0 }\nid 512\n}\n"
           "workerGoneT\n{\nid 513\n}\nworkerGoneT\n{\nid 514\n}\nworkerGoneT\n{\nid 515\n}\n"
           "}\n}\nposition { x 40 y 30 }\n}\n";
    const std::string missing = "Sprite : image file \"missing.png\" not found";
    const std::string gone = "Sprite : image file \"gone.png\" not found";
    const std::string lost = "Sprite : image file \"lost.png\" not found";
    ScriptManager* scripts = ScriptManager::getInstance();
    // Used before each of the two runs, because clearing the script manager also removes the
    // templates that the map takes from this file.
    auto readTemplates = [scripts] {
        tools::Scriptable* last = scripts->loadScriptFile("templates.txt");
        ASSERT_TRUE(scripts->ownsObject(last));
    };

    readTemplates();
    std::vector<std::string> expected;
    {
        resourcetest::LogCapture log;
        std::unique_ptr<velko::Map> map(dynamic_cast<velko::Map*>(scripts->loadScriptFile("maps/forms.map")));
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->getLayerCount(), 1u);
        expected = describeSprites(*map->getLayers()[0]);
        EXPECT_EQ(tools::countOccurrences(log.text(), missing), 1) << log.text();
        // One message, although the template and its three copies all name the file.
        EXPECT_EQ(tools::countOccurrences(log.text(), gone), 1) << log.text();
        EXPECT_EQ(tools::countOccurrences(log.text(), lost), 1) << log.text();
    }
    ASSERT_EQ(expected.size(), 15u);
    // Every sprite but the missing pictures' shows one, filed under its id.
    for (const std::string& line : expected) {
        EXPECT_EQ(line.find("misfiled"), std::string::npos) << line;
        // 502 names a missing file itself, and 513 to 515 are copies of the template that does.
        // The trailing blank in the search keeps the id from matching a longer number.
        const bool missingPicture = line.find("id 502 ") == 0 || line.find("id 513 ") == 0 ||
                                    line.find("id 514 ") == 0 || line.find("id 515 ") == 0;
        EXPECT_EQ(line.find("texture") == std::string::npos, missingPicture) << line;
    }
    // A relative origin after a picture centres that picture.
    EXPECT_EQ(expected[9].find("id 510 at 0,0 origin 2,2 "), 0u) << expected[9];

    // The same files again, the map on the worker.
    scripts->clear();
    readTemplates();
    resourcetest::LogCapture log;
    ASSERT_GT(queue->pushRequest(request(MapRequest::Load, 1, nullptr, "maps/forms.map")), 0);
    MapManager::getInstance()->startBackgroundLoading();
    std::map<std::int32_t, MapResponse> responses = serve({1});
    MapManager::getInstance()->stopBackgroundLoading();
    ASSERT_EQ(responses.size(), 1u);
    std::unique_ptr<velko::Map> map(responses[1].map);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getLayerCount(), 1u);
    velko::MapLayer* layer = map->getLayers()[0];
    // Compared before init, so the pictures have to be in place as soon as the map has been taken.
    EXPECT_EQ(describeSprites(*layer), expected);
    EXPECT_EQ(tools::countOccurrences(log.text(), missing), 1) << log.text();
    EXPECT_EQ(tools::countOccurrences(log.text(), gone), 1) << log.text();
    EXPECT_EQ(tools::countOccurrences(log.text(), lost), 1) << log.text();
    map->init();
    // Counted again, since init must not look for the missing files a second time.
    EXPECT_EQ(tools::countOccurrences(log.text(), missing), 1) << log.text();
    EXPECT_EQ(tools::countOccurrences(log.text(), gone), 1) << log.text();
    EXPECT_EQ(tools::countOccurrences(log.text(), lost), 1) << log.text();

    // Copies of the worker's templates made here, one added to the layer.
    struct Copy {
        const char* name;
        sf::Vector2u size;
        sf::IntRect rect;
    };
    // The file template shows all of the 4 by 4 picture; the region template shows a part of the
    // 32 by 32 page. So the texture size and the rectangle are checked separately.
    const Copy copies[] = {{"workerFileT", {4, 4}, {0, 0, 4, 4}}, {"workerRegionT", {32, 32}, {2, 4, 10, 12}}};
    for (const Copy& c : copies) {
        std::unique_ptr<velko::Sprite> copy(dynamic_cast<velko::Sprite*>(scripts->createUserObject(c.name)));
        ASSERT_NE(copy, nullptr) << c.name;
        // The plain pointer is kept for the checks, because release hands the sprite over to the
        // layer's queue.
        velko::Sprite* added = copy.get();
        layer->queueAddSprite(copy.release());
        // Until this call the sprite is only queued and cannot be found by its id.
        layer->applyPendingChanges();
        ASSERT_EQ(layer->getSprite(static_cast<std::int32_t>(added->getId())), added) << c.name;
        ASSERT_NE(added->getTexture(), nullptr) << c.name;
        EXPECT_EQ(added->getTexture()->getSize(), c.size) << c.name;
        EXPECT_EQ(added->getTextureRect(), c.rect) << c.name;
    }
    map->deinit();
}

// The written form of a map read on the worker is the main thread's: origins
// and relative origins after a picture, a file template's copy and an
// animation block in a template's copy.
TEST_F(MapWorkerTest, AMapReadOnTheWorkerIsWrittenAsTheMainThreadsIs)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    [[maybe_unused]] LeakCheckPause pause;
    for (const char* name : {"pic.png", "f.png", "g.png"}) {
        sf::Image pixels;
        // The picture gets a size other than the frames', 4 by 5 against 6 by 5, so a relative
        // origin worked out from the wrong one would show in the text.
        pixels.create(name[0] == 'p' ? 4 : 6, 5, sf::Color::Red);
        ASSERT_TRUE(pixels.saveToFile(name));
    }
    std::ofstream("deps.txt") << "template Sprite fileT\n{\nfilename pic.png\nrelativOrigin { x 0.5 y 0.5 }\n}\n"
                                 "template Sprite emptyT\n{\n}\n";
    std::ofstream("maps/w.map")
        << "dependency \"deps.txt\"\n\nMap w\n{\nid 72\nsize { x 100 y 100 }\nlayers\n{\nMapLayer 0\n{\n"
           "Sprite\n{\nfilename pic.png\nid 701\norigin { x 1 y 2 }\nrelativOrigin { x 0.5 y 0.5 }\nscale { x 2 y 3 }\n}\n"
           "fileT\n{\nid 702\nrotation 30\nflipX 1\n}\n"
           "emptyT\n{\nAnimation\n{\nFrames 2\n{\nf.png -1 -1 -1 50\ng.png -1 -1 -1 50\n}\n}\nanimStartFrame 1\n"
           "relativOrigin { x 1 y 1 }\nid 703\n}\n"
           "}\n}\n}\n";
    ScriptManager* scripts = ScriptManager::getInstance();
    std::ostringstream mainText;
    {
        std::unique_ptr<velko::Map> map(dynamic_cast<velko::Map*>(scripts->loadScriptFile("maps/w.map")));
        ASSERT_NE(map, nullptr);
        map->writeMap(mainText);
    }
    // Checked before the comparison, since it shows that the reference text reaches the last
    // sprite.
    EXPECT_NE(mainText.str().find("id 703"), std::string::npos) << mainText.str();
    // The worker has to read deps.txt anew; with the templates still known, the second run would
    // partly repeat the first one's results.
    scripts->clear();
    ASSERT_GT(queue->pushRequest(request(MapRequest::Load, 1, nullptr, "maps/w.map")), 0);
    MapManager::getInstance()->startBackgroundLoading();
    std::map<std::int32_t, MapResponse> responses = serve({1});
    MapManager::getInstance()->stopBackgroundLoading();
    ASSERT_EQ(responses.size(), 1u);
    std::unique_ptr<velko::Map> map(responses[1].map);
    ASSERT_NE(map, nullptr);
    std::ostringstream workerText;
    map->writeMap(workerText);
    EXPECT_EQ(workerText.str(), mainText.str());
}

// A map of one layer holding a group of _count members and _count plain
// entities, each with a body.
std::string entityMapText(const std::string& _name, int _count)
{
    const std::string body = "DynamicObject 0\n{\nisActive 1\nmaxSpeed 200\n}\n";
    std::string group = "EntityGroup 77\n{\n";
    std::string plain;
    for (int i = 0; i < _count; ++i) {
        // Members and plain entities with the same number stand at the same place, 10 apart from
        // the next: 0, 10, 20 and so on, before the map's own offset of 1000.
        const std::string at = "position { x " + std::to_string(10 * i) + " y 100 }\n";
        group += "Entity 1\n{\nSprite 1\n{\n" + at + "}\n" + body + "}\n";
        plain += "Entity\n{\nSprite 1\n{\n" + at + "}\n" + body + "}\n";
    }
    group += "}\n";
    return "Map " + _name + "\n{\nid 9\nlayers\n{\nMapLayer 0\n{\n" + group + plain +
           "}\n}\nposition { x 1000 y 0 }\n}\n";
}

// Maps of entities with bodies read on the worker while the main thread
// places bodies as its frame does: the main thread touches none of the
// worker's entities before it takes their map, then places them all.
TEST_F(MapWorkerTest, EntitiesReadOnTheWorkerAreNotPlacedByTheMainThreadMeanwhile)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    // Creates the manager on this thread before the worker starts, so that its first use does not
    // happen there. It is released at the end of the test.
    velko::IdentifiableManager::getInstance();
    const int kPerMap = 8;
    const std::int32_t kMaps = 12;
    std::set<std::int32_t> ids;
    for (std::int32_t n = 1; n <= kMaps; ++n) {
        const std::string path = "maps/squad" + std::to_string(n) + ".map";
        std::ofstream(path) << entityMapText("squad" + std::to_string(n), kPerMap);
        ASSERT_GT(queue->pushRequest(request(MapRequest::Load, n, nullptr, path)), 0);
        ids.insert(n);
    }
    MapManager::getInstance()->startBackgroundLoading();
    // Calls placeBodies between the updates, as a frame would. An entity the worker is still
    // filling must not be within its reach, or both threads would work on the same object.
    std::map<std::int32_t, MapResponse> responses = serve(ids, [] { velko::Entity::placeBodies(); });
    MapManager::getInstance()->stopBackgroundLoading();
    ASSERT_EQ(responses.size(), static_cast<std::size_t>(kMaps));
    for (auto& [id, response] : responses) {
        std::unique_ptr<velko::Map> map(response.map);
        ASSERT_NE(map, nullptr) << id;
        ASSERT_EQ(map->getLayerCount(), 1u) << id;
        const velko::MapLayer* layer = map->getLayers()[0];
        ASSERT_EQ(layer->getEntityGroups().size(), 1u) << id;
        EXPECT_EQ(layer->getEntityGroups().begin()->second->getEntities().size(), static_cast<std::size_t>(kPerMap));
        EXPECT_EQ(layer->getSprites().size(), static_cast<std::size_t>(kPerMap)) << id;
        // One map is enough for the world count. Starting the others too would mix their bodies
        // into the sum.
        if (id != 1)
            continue;
        // Started on the main thread: every body enters the world.
        map->init();
        velko::Entity::placeBodies();
        world->applyPendingChanges();
        std::size_t placed = 0;
        for (const auto& [groupId, group] : world->getGroups())
            placed += group->getObjects().size();
        // 8 from the group and 8 from the plain entities. The bodies count only after placeBodies
        // has run and the world has applied its changes.
        EXPECT_EQ(placed, static_cast<std::size_t>(2 * kPerMap));
        map->deinit();
        // The bodies have to leave the world before the map is deleted at the end of this turn, so
        // the queued removal is carried out here.
        world->applyPendingChanges();
    }
    velko::IdentifiableManager::release();
}

// Maps whose second group takes the first one's id read on the worker (the
// worker deletes that group with its entities) while the main thread runs
// the map manager's frames over maps that change: each map keeps its first
// group, whose bodies all enter the world when it starts.
TEST_F(MapWorkerTest, GroupsOfATakenIdGoOnTheWorkerWhileFramesRun)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    velko::IdentifiableManager::getInstance();
    MapManager* manager = MapManager::getInstance();
    // Two maps with an empty layer each, so they give the frames something to switch between
    // without adding bodies to the world. The count at the end is therefore that of the loaded map
    // alone.
    std::array<velko::Map*, 2> shown{};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i] = new velko::Map(static_cast<std::int32_t>(50 + i));
        shown[i]->setName("shown" + std::to_string(i));
        shown[i]->getLayer(0, true);
        manager->registerMap(shown[i]);
    }
    // Links map 50 to map 51, so the manager has a neighbour to deal with when the first one is
    // current.
    shown[0]->setNeighbourId(velko::MapRight, 51);
    manager->setDirectionFlags(1);
    const int kPerMap = 4;
    const std::int32_t kMaps = 8;
    std::set<std::int32_t> ids;
    for (std::int32_t n = 1; n <= kMaps; ++n) {
        const std::string path = "maps/twice" + std::to_string(n) + ".map";
        std::string text = entityMapText("twice" + std::to_string(n), kPerMap);
        const std::string::size_type group = text.find("EntityGroup 77");
        // The group ends where the plain entities begin.
        const std::string::size_type end = text.find("}\nEntity\n{", group) + 2;
        // The copy goes right behind the original, so the map holds two groups of id 77 in a row,
        // and the second one finds its id taken.
        text.insert(end, text.substr(group, end - group));
        std::ofstream(path) << text;
        ASSERT_GT(queue->pushRequest(request(MapRequest::Load, n, nullptr, path)), 0);
        ids.insert(n);
    }
    manager->startBackgroundLoading();
    int frame = 0;
    std::map<std::int32_t, MapResponse> responses = serve(ids, [&] {
        // Changes the current map on every turn, beginning with the second one, so each frame's
        // update has a switch to deal with while the worker deletes entities.
        manager->setCurrentMap(shown[static_cast<std::size_t>(++frame % 2)]);
        manager->update();
    });
    manager->stopBackgroundLoading();
    ASSERT_EQ(responses.size(), static_cast<std::size_t>(kMaps));
    for (auto& [id, response] : responses) {
        std::unique_ptr<velko::Map> map(response.map);
        ASSERT_NE(map, nullptr) << id;
        const velko::MapLayer* layer = map->getLayers()[0];
        // The second group was refused, and the first one kept all its members.
        ASSERT_EQ(layer->getEntityGroups().size(), 1u) << id;
        EXPECT_EQ(layer->getEntityGroups().begin()->second->getEntities().size(), static_cast<std::size_t>(kPerMap));
        if (id != 1)
            continue;
        map->init();
        velko::Entity::placeBodies();
        world->applyPendingChanges();
        std::size_t placed = 0;
        for (const auto& [groupId, held] : world->getGroups())
            placed += held->getObjects().size();
        // 4 bodies from the group and 4 from the plain entities. Had the refused group left its
        // bodies behind, there would be 12.
        EXPECT_EQ(placed, static_cast<std::size_t>(2 * kPerMap));
        map->deinit();
        world->applyPendingChanges();
    }
    velko::IdentifiableManager::release();
}

TEST_F(MapWorkerTest, DestroyingTheQueueWhileTheWorkerWorks)
{
    MapManager::getInstance()->startBackgroundLoading();
    // Far more requests than the worker can finish before the queue is destroyed, so there is work
    // in every state: queued, in hand and answered.
    for (std::int32_t id = 1; id <= 200; ++id) {
        MapRequest next = request(MapRequest::Make | MapRequest::Load, id, nullptr, "maps/harbour.map");
        next.mapId = id;
        queue->pushRequest(next);
    }
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Without this wait the queue could be destroyed before the worker had taken anything, and the
    // test would miss the case it is about.
    while (!queue->isBusy() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(queue->isBusy());
    // The worker ends with the queue; the maps it made and nobody took go.
    MapBackgroundQueue::destroyInstance();
    // findInstance only looks and does not create, so null shows that the queue is really gone.
    // The member is then set to the new queue, as the old pointer is dead.
    EXPECT_EQ(MapBackgroundQueue::findInstance(), nullptr);
    queue = MapBackgroundQueue::getInstance();
    EXPECT_FALSE(queue->hasPending());
    EXPECT_FALSE(queue->isBusy());
}

TEST_F(MapWorkerTest, UnloadingASceneForgetsTheWorkOfItsMapsWhicheverMapIsCurrent)
{
    // Teaches the script manager a type "Gate" whose creation blocks, so loading gate.txt holds
    // the worker at a known point.
    ScriptManager::getInstance()->registerCreationCallback("Gate", &holdAtGate);
    std::ofstream("gate.txt") << "Gate held\n{\n}\n";
    MapManager* manager = MapManager::getInstance();
    manager->startBackgroundLoading();
    // No current map, or the current map in the scene that stays.
    for (const bool keptIsCurrent : {false, true}) {
        StubMap* kept = new StubMap(1);
        manager->registerScene(makeScene("kept", {kept}));
        std::vector<StubMap*> gone;
        bool flags[4] = {false, false, false, false};
        for (std::int32_t i = 0; i < 4; ++i)
            gone.push_back(new StubMap(2 + i, nullptr, &flags[i]));
        manager->registerScene(makeScene("gone", {gone.begin(), gone.end()}));
        if (keptIsCurrent)
            manager->setCurrentMap(kept);

        // Answers wait for the first two maps, the worker holds a request of
        // the third (reading a gate), and requests of the last two stay
        // queued behind it with one of the kept map.
        g_gateEntered = false;
        g_gateOpen = false;
        // Initialising is left to the main thread, so the worker passes these requests on as
        // responses. They wait there, since nobody calls update until the scene has been unloaded.
        auto init = [](StubMap* _map) { return request(MapRequest::Init, _map->getSerial(), _map); };
        ASSERT_GT(queue->pushRequest(init(gone[0])), 0);
        ASSERT_GT(queue->pushRequest(init(gone[1])), 0);
        // Everything pushed after this stays queued while the gate is shut. The worker then has
        // this request in hand, which is the state the test needs.
        ASSERT_GT(queue->pushRequest(request(MapRequest::Load, gone[2]->getSerial(), gone[2], "gate.txt")), 0);
        ASSERT_GT(queue->pushRequest(init(gone[2])), 0);
        ASSERT_GT(queue->pushRequest(init(gone[3])), 0);
        ASSERT_GT(queue->pushRequest(init(kept)), 0);
        ASSERT_TRUE(waitFor(g_gateEntered));
        // The gate has to be opened from another thread, because this one is blocked in
        // unloadScene until the worker has answered.
        std::thread opener([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            g_gateOpen = true;
        });
        manager->unloadScene("gone");
        // It waited for the worker to answer the request of the third map.
        EXPECT_TRUE(g_gateOpen) << "current " << keptIsCurrent;
        opener.join();
        for (std::int32_t i = 0; i < 4; ++i)
            EXPECT_TRUE(flags[i]) << "map " << 2 + i << " current " << keptIsCurrent;

        // The kept map's request is served; nothing names a deleted map.
        std::set<velko::Map*> named;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        // Updates at least once, then until the queue is empty. The kept map's init has to be
        // among the work that is left.
        do {
            const MapResponse taken = queue->update();
            if (taken.map)
                named.insert(taken.map);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (!settled(queue) && std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(named, std::set<velko::Map*>{kept}) << "current " << keptIsCurrent;
        // Its request was queued among those of the unloaded maps and still has to be served,
        // exactly once.
        EXPECT_EQ(kept->inits, 1) << "current " << keptIsCurrent;
        manager->clear();
    }
    manager->stopBackgroundLoading();
}

TEST_F(MapWorkerTest, ServesStreamingWhileTheMainThreadUpdatesAndDraws)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    [[maybe_unused]] LeakCheckPause pause;
    ASSERT_NE(openTestRenderTexture(), nullptr);
    MapManager* manager = MapManager::getInstance();
    // 4 and 8 are the init and deinit bits, so starting and stopping maps both go through the
    // queue instead of happening inside the manager's update.
    manager->setBackgroundFlags(4 | 8);
    manager->startBackgroundLoading();
    for (const streamingtest::Walk& walk : streamingtest::walks()) {
        const std::vector<StubMap*> grid = streamingtest::makeGrid(manager);
        manager->setStreamingDepth(walk.depth);
        manager->setDirectionFlags(walk.flags);
        for (const streamingtest::WalkStep& step : walk.steps) {
            // Entering a map decides which neighbours should be running, by the depth and the
            // direction flags of this walk. The update that follows sends off the requests.
            manager->setCurrentMap(manager->getMap(step.enter));
            // The streaming table holds the maps as soon as they are
            // requested (no focus is set), so none is requested twice.
            manager->update();
            std::set<std::int32_t> requested;
            for (const auto& [id, entry] : manager->getStreamingTable())
                requested.insert(id);
            // Looked at after a single update, before the work is done: the table shows what was
            // asked for, and the check after the loop shows what was carried out.
            EXPECT_EQ(requested, step.initialised) << "flags " << walk.flags << " entering " << step.enter;
            // Frames until the queue has nothing left.
            const auto deadline = std::chrono::steady_clock::now() + kPatience;
            // Whole frames with drawing, since a map half started by the worker would be drawn
            // here. The loop ends when nothing is queued, in hand or waiting, or when patience
            // runs out.
            do {
                manager->update();
                velko::SFMLManager::getInstance()->getRenderTexture()->display();
            } while (!settled(queue) && std::chrono::steady_clock::now() < deadline);
            // Covers both directions: maps that came into reach have been started, and those left
            // behind since the last step have been stopped.
            EXPECT_EQ(streamingtest::initialisedIds(grid), step.initialised)
                << "flags " << walk.flags << " entering " << step.enter;
        }
        for (const StubMap* map : grid) {
            if (map->inits > 0) {
                // The worker only passes the requests through; the init itself has to run on this
                // thread. Maps the walk never reached have no thread to compare.
                EXPECT_EQ(map->initThread, std::this_thread::get_id()) << map->getId();
            }
        }
        // Ends the walk's grid, so the next one starts with new maps and an empty streaming table.
        manager->clear();
    }
    manager->stopBackgroundLoading();
    manager->clear();
    // The manager goes before the window, so that no map is left that could still use the graphics
    // context.
    MapManager::destroyInstance();
    closeTestWindow();
}

} // namespace
