/*
 * Exercises the map manager end to end: registering maps and scenes, choosing the maps kept active
 * around the current one, saving and reloading files, and moving entities between maps and between
 * scenes. The fixture takes the manager in SetUp and attaches a recorder to it, so tests can
 * compare the exact order of the events raised by a move. Ownership is checked as much as results:
 * many tests delete the map or scene an entity came from and then keep using the entity. Moves and
 * physics bodies may be queued, so a test steps the layers and the physics world before it looks
 * at what landed.
 */
#include <gtest/gtest.h>

#include "particletesthelpers.h"
#include "resourcetesthelpers.h"
#include "worldtesthelpers.h"
#include "velko/ai/actionchangeentityposition.h"
#include "velko/ai/cutscene.h"
#include "velko/ai/seek.h"
#include "velko/core/eventobserver.h"
#include "velko/core/identifiablemanager.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/entity.h"
#include "velko/environment/entitygroup.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/environment/scene.h"
#include "velko/environment/worldmap.h"
#include "velko/environment/zone.h"
#include "velko/resources/datamanager.h"
#include "velko/resources/resourcebackgroundqueue.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

namespace {

using Vec = velkp::Vector2<float>;
using velko::Map;
using velko::MapManager;

// Turns a vector into a pair so that one EXPECT_EQ compares both coordinates, exactly and not
// within a tolerance.
std::pair<float, float> xy(const Vec& _vector)
{
    return {_vector.getX(), _vector.getY()};
}

// Records the map and scene events it observes, in order.
struct Recorder : velko::EventObserver {
    // Writes one line per event, such as "130 2" for a map or "180 first>second" for a scene
    // change. The casts are unchecked: 130 is read as carrying a Map and every other type as
    // carrying a SceneChange, so observing a further type needs a branch of its own here.
    void onEvent(velko::Event& _event) override
    {
        std::ostringstream line;
        line << _event.getType();
        if (_event.getType() == 130)
            line << " " << static_cast<Map*>(_event.getData())->getId();
        else
            line << " " << static_cast<velko::SceneChange*>(_event.getData())->left << ">"
                 << static_cast<velko::SceneChange*>(_event.getData())->entered;
        events.push_back(line.str());
    }
    // Event 130 is raised on the map being left and carries the map entered, so a map must be
    // watched before a move away from it can be recorded. 180 and 181 are observed on the manager
    // instead.
    void watch(Map* _map) { _map->addObserver(130, this); }
    std::vector<std::string> events;
};

// The manager is a singleton shared by the tests, so each test must release it at its end.
// TearDown runs before the fixture's members are destroyed, which keeps the recorder alive while
// the managers and the maps it observes go.
class MapManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = MapManager::getInstance();
        manager->addObserver(180, &recorder);
        manager->addObserver(181, &recorder);
    }
    void TearDown() override
    {
        worldtest::releaseWorldManagers();
    }

    // A map of that id, registered, with its neighbours' ids by direction.
    Map* makeMap(std::int32_t _id, const std::map<std::int32_t, std::int32_t>& _neighbours = {})
    {
        Map* map = new Map(_id);
        map->setName("m" + std::to_string(_id));
        for (const auto& [direction, id] : _neighbours)
            map->setNeighbourId(direction, id);
        // From here the manager owns the map. A test that unregisters it gets the ownership back
        // and has to delete it itself.
        manager->registerMap(map);
        return map;
    }

    // The first fixture scene, loaded and registered; its maps initialised.
    void loadFirstScene()
    {
        ASSERT_TRUE(manager->loadScene("first.scene"));
        for (std::int32_t id = 1; id <= 4; ++id) {
            ASSERT_NE(manager->getMap(id), nullptr);
            manager->getMap(id)->init();
            // Without this, a move away from one of these maps would leave no 130 line in the
            // recorder.
            recorder.watch(manager->getMap(id));
        }
    }

    // An entity with a 16 by 16 body, for the tests that follow it in the world. The caller hands
    // it to a map or a layer, which then deletes it, or keeps it and deletes it itself.
    velko::Entity* makeEntity()
    {
        velko::Entity* entity = new velko::Entity();
        entity->setPhysicObject(new velkp::DynamicObject(new velkp::BoundingConvex(16.0f, 16.0f)));
        return entity;
    }

    worldtest::WorldFolder m_folder;
    EngineScripts m_scripts;
    MapManager* manager = nullptr;
    Recorder recorder;
};

// The manager has one index by id and one by name, and an entry already taken in either is kept.
// The test follows a map that gets into one index and not into the other.
TEST_F(MapManagerTest, RegistryKeepsFirstEntriesAndOwnsWhatItHolds)
{
    Map* first = makeMap(1);
    Map* twin = new Map(1);
    twin->setName("twin");
    // Id 1 is taken but the name "twin" is free, so the twin enters the name index alone.
    manager->registerMap(twin);
    EXPECT_EQ(manager->getMap(1), first);
    EXPECT_EQ(manager->getMapsByName().count("twin"), 1u);
    // Only the entries that hold the map itself go.
    manager->unregisterMap(twin);
    // Unregistering has to compare the map itself and not its id: the twin also has id 1, and
    // going by id would drop the first map.
    EXPECT_EQ(manager->getMap(1), first);
    EXPECT_EQ(manager->getMapsByName().count("twin"), 0u);
    delete twin;
    manager->setCurrentMap(first);
    // Unregistering the current map also clears the current map, which would otherwise point to a
    // map the test is about to delete.
    manager->unregisterMap(1);
    EXPECT_EQ(manager->getMap(1), nullptr);
    EXPECT_EQ(manager->getCurrentMap(), nullptr);
    // The id has no entry any more, so a second call changes nothing.
    manager->unregisterMap(1);
    delete first;

    // A scene without zones registers nothing.
    velko::Scene empty;
    empty.setName("empty");
    // The scene lives on the stack, so the manager must not keep it: it would hold a dead object
    // after this test.
    manager->registerScene(&empty);
    EXPECT_TRUE(manager->getScenes().empty());

    // A scene registered under a taken name unloads the first one (its maps
    // deleted once: nothing leaks).
    loadFirstScene();
    EXPECT_NE(manager->getScene("first"), nullptr);
    EXPECT_EQ(manager->getMapsByName().size(), 4u);
    ASSERT_TRUE(manager->loadScene("first.scene"));
    EXPECT_EQ(manager->getScenes().size(), 1u);
    // Map 1 is now the one of the second load: its zone leads to the scene registered under the
    // name, not to the unloaded one.
    EXPECT_EQ(manager->getMap(1)->getZone()->getScene(), manager->getScene("first"));
    EXPECT_EQ(manager->getScene("first")->getFilePath(), "first.scene");

    // A file that holds no scene.
    std::ofstream("colour.txt") << "Color\n{\nr 1\n}\n";
    // The stream that wrote the file was a temporary, closed at the end of its statement, so the
    // file is complete when it is opened here. Its content is readable but is no scene, hence
    // false.
    EXPECT_FALSE(manager->loadScene("colour.txt"));
    EXPECT_FALSE(manager->loadScene("missing.scene"));
    // Its last block a zone: its inline map goes with it (LeakSanitizer).
    std::ofstream("zone.txt") << "Zone\n{\nMap m\n{\nid 40\n}\n}\n";
    EXPECT_FALSE(manager->loadScene("zone.txt"));
    // A scene of no zone registers nothing, and says so.
    resourcetest::LogCapture log;
    std::ofstream("empty.scene") << "Scene\n{\nsceneName bare\n}\n";
    // True here does not mean that a scene was registered. The difference shows in getScene, which
    // returns null, and in the log.
    EXPECT_TRUE(manager->loadScene("empty.scene"));
    EXPECT_EQ(manager->getScene("bare"), nullptr);
    EXPECT_EQ(log.text(), "Scene file empty.scene holds no zone, nothing loaded\n");
}

// Both zones of the scene list the same map 50, so an unloading that walked the zones and deleted
// what each one lists would delete it twice.
TEST_F(MapManagerTest, ASceneHoldingCopiesOfOneZoneFreesTheirMapsOnce)
{
    // Copies of a template zone share its maps: unloading the scene deletes
    // each map once, and the template, which the manager keeps, leaves them.
    std::ofstream("twice.scene") << "template Zone shared\n{\nMap m\n{\nid 50\n}\n}\n"
                                    "Scene\n{\nsceneName twice\nshared\n{\n}\nshared\n{\n}\n}\n";
    ASSERT_TRUE(manager->loadScene("twice.scene"));
    ASSERT_NE(manager->getScene("twice"), nullptr);
    ASSERT_EQ(manager->getScene("twice")->getZones().size(), 2u);
    EXPECT_NE(manager->getMap(50), nullptr);
    manager->unloadScene("twice");
    EXPECT_EQ(manager->getMap(50), nullptr);
}

// The maps of a template zone may be held by several scenes and by the template. Each step takes
// one holder away and reads the map through a pointer kept from before, which shows whether it was
// freed too early.
TEST_F(MapManagerTest, MapsSharedByCopiesOfATemplateZoneGoWithTheirLastHolder)
{
    // Two scenes place the same template zone: unloading one leaves the
    // maps the other still lists, and the template keeps them for a scene
    // loaded later.
    std::ofstream("west.scene") << "template Zone wide\n{\nMap m\n{\nid 60\n}\n}\n"
                                   "Scene\n{\nsceneName west\nwide\n{\n}\n}\n";
    std::ofstream("east.scene") << "Scene\n{\nsceneName east\nwide\n{\n}\n}\n";
    std::ofstream("north.scene") << "Scene\n{\nsceneName north\nwide\n{\n}\n}\n";
    ASSERT_TRUE(manager->loadScene("west.scene"));
    ASSERT_TRUE(manager->loadScene("east.scene"));
    velko::Scene* east = manager->getScene("east");
    ASSERT_NE(east, nullptr);
    ASSERT_EQ(east->getZones().size(), 1u);
    // Borrowed from the zone of the scene that stays. Were the map deleted with the other scene,
    // the read after unloading would touch freed memory.
    const Map* held = east->getZones().front()->getMaps().at(0);
    manager->unloadScene("west");
    EXPECT_EQ(held->getId(), 60);
    EXPECT_EQ(manager->getMap(60), held);
    manager->unloadScene("east");
    // No loaded scene lists the map now, so its id leaves the registry, although the template
    // still keeps the map itself.
    EXPECT_EQ(manager->getMap(60), nullptr);

    ASSERT_TRUE(manager->loadScene("north.scene"));
    velko::Scene* north = manager->getScene("north");
    ASSERT_NE(north, nullptr);
    ASSERT_EQ(north->getZones().size(), 1u);
    const Map* again = north->getZones().front()->getMaps().at(0);
    EXPECT_EQ(again->getId(), 60);
    EXPECT_EQ(manager->getMap(60), again);
    // The template goes first: the scene's copy is the last holder, and its
    // unloading frees the maps (LeakSanitizer checks they are not left). The
    // maps' zone was the template's: the copy stands in for it.
    ScriptManager::getInstance()->clear();
    EXPECT_EQ(again->getId(), 60);
    // The template was the zone the maps pointed to. Once it is cleared the maps must point to the
    // remaining copy, or getZone would return a deleted zone.
    ASSERT_EQ(again->getZone(), north->getZones().front());
    EXPECT_EQ(again->getZone()->getScene(), north);
    manager->unloadScene("north");
    EXPECT_EQ(manager->getMap(60), nullptr);
}

TEST_F(MapManagerTest, DirectionSets)
{
    // Directions are bits: 1 is up, 2 right, 4 down and 8 left. With flags 0 the mask 15 gives
    // just its single bits 1, 2, 4 and 8. With flags 1 the sums of neighbouring bits join them: 3
    // is 1+2, 6 is 2+4, 12 is 4+8, while 9, which is 8+1, is not among them. Mask 5 holds two
    // opposite sides and so gives no corner.
    struct Case {
        std::int32_t flags, mask;
        std::vector<std::int32_t> directions;
    };
    const Case cases[] = {
        {1, 15, {1, 2, 3, 4, 6, 8, 12}}, {0, 15, {1, 2, 4, 8}}, {4, 5, {1, 4}}, {2, 6, {2, 4, 6}}, {0, 0, {}},
    };
    for (const Case& c : cases) {
        // The expansion depends on the flags held by the manager, so they are set before each
        // call.
        manager->setDirectionFlags(c.flags);
        EXPECT_EQ(manager->expandDirections(c.mask), c.directions) << c.flags << " " << c.mask;
    }
    // The complement is taken within the four bits: 15 - 5 = 10, and an empty mask gives 15. It is
    // static and does not depend on the flags.
    EXPECT_EQ(MapManager::complementDirections(5), 10);
    EXPECT_EQ(MapManager::complementDirections(0), 15);
}

TEST_F(MapManagerTest, ActiveMapsFollowTheFlagsAndTheDepth)
{
    // 1 - 2 - 3 in a row; 4 below 2, 5 right of 4 (the corner of 2).
    Map* one = makeMap(1, {{2, 2}});
    // Left is 1, right is 3, below is 4, and direction 6, right plus down, is the corner 5.
    Map* two = makeMap(2, {{8, 1}, {2, 3}, {4, 4}, {6, 5}});
    makeMap(3, {{8, 2}, {2, 6}});
    makeMap(4, {{1, 2}, {2, 5}});
    makeMap(5, {{8, 4}, {1, 3}, {6, 7}});
    makeMap(6, {{8, 3}});
    // Map 7 has no neighbours of its own and is reached through the corner 6 of map 5, so it can
    // appear only when corners are followed two steps deep.
    makeMap(7);
    (void)one;
    struct Case {
        std::int32_t flags, depth;
        std::vector<std::int32_t> ids;
    };
    // The order of the ids matters. Flags 1 follows left and right: from map 2 it gives 3, then 1,
    // then 2 itself. At depth 2, map 6 comes in right after 3, through which it was reached. Flags
    // 4 follows the corner to 5 and, at depth 2, on to 7. Flags 3 joins 1 with 2, which adds the
    // map below. The current map comes last in each list, and with flags 0 it is alone whatever
    // the depth.
    const Case cases[] = {
        {0, 3, {2}},
        {1, 1, {3, 1, 2}},
        {1, 2, {3, 6, 1, 2}},
        {4, 1, {5, 2}},
        {4, 2, {5, 7, 2}},
        {3, 1, {3, 4, 1, 2}},
    };
    for (const Case& c : cases) {
        manager->setDirectionFlags(c.flags);
        manager->setStreamingDepth(c.depth);
        // Each case starts from no current map. Otherwise, from the second case on, setting map 2
        // again would be no change of map, and the list could be left over from the case before.
        manager->setCurrentMap(nullptr);
        manager->update();
        manager->setCurrentMap(two);
        manager->update();
        std::vector<std::int32_t> ids;
        for (const Map* map : manager->getActiveMaps())
            ids.push_back(map->getId());
        EXPECT_EQ(ids, c.ids) << "flags " << c.flags << " depth " << c.depth;
        // The update that rebuilt the list has also consumed the change.
        EXPECT_FALSE(manager->hasCurrentMapChanged());
    }
}

TEST_F(MapManagerTest, PackAndSceneFiles)
{
    resourcetest::LogCapture log;
    loadFirstScene();
    // A map without a file path has nothing to point to in a pack: it is registered here but
    // absent from the expected text below.
    makeMap(20)->setFilePath("");
    ASSERT_TRUE(manager->savePack("pack.txt", "text"));
    const std::string banner = "// " + std::string(91, '_') + "\n//|\n//|" + std::string(8, '\t') + "Scene File\n//|\n//|" +
                               std::string(90, '_') + "\nNode Root\n{\n";
    EXPECT_EQ(worldtest::readFile("pack.txt"), banner + "\tmap1 maps/map1.map\n\tmap2 maps/map2.map\n"
                                                        "\tmap3 maps/map3.map\n\tmap4 maps/map4.map\n}\n");
    ASSERT_TRUE(manager->savePack("pack.bin", "binary"));
    // The "binary" format writes the same content as "text".
    EXPECT_EQ(worldtest::readFile("pack.bin"), worldtest::readFile("pack.txt"));
    EXPECT_FALSE(manager->savePack("no/such/folder/pack.txt", "text"));
    EXPECT_NE(log.text().find("Unable to load pack file : no/such/folder/pack.txt"), std::string::npos);

    // Scene files: directory and name glued, read back as the same scene.
    std::filesystem::create_directories("out");
    // The folder and the scene's name are joined as they are, so the slash at the end has to be
    // given by the caller.
    manager->saveScenes("out/");
    const std::string text = worldtest::readFile("out/first.scene");
    // The first 29 characters: 24 for the three lines up to the name, then the first five of the
    // key that follows.
    EXPECT_EQ(text.substr(0, 29), "Scene\n{\nsceneName first\nresou");
    // A script of another type makes the cast give null, which the assertion below catches before
    // the scene is used.
    std::unique_ptr<velko::Scene> again(
        dynamic_cast<velko::Scene*>(ScriptManager::getInstance()->loadScriptFile("out/first.scene")));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getName(), "first");
    ASSERT_EQ(again->getZones().size(), 2u);
    EXPECT_EQ(again->getZones()[0]->getMaps().size(), 2u);
    EXPECT_EQ(again->getZones()[0]->getMaps()[1]->getFilePath(), "maps/map2.map");
    // This scene was read directly and never registered with the manager, so no one else frees its
    // maps. They are deleted here while the zones that list them are still alive.
    for (velko::Zone* zone : again->getZones())
        for (Map* map : zone->getMaps())
            delete map;
    log.text().clear();
    manager->saveScenes("no/such/folder/");
    EXPECT_NE(log.text().find("Unable to save scene file : no/such/folder/first.scene"), std::string::npos)
        << log.text();
}

TEST_F(MapManagerTest, LeakFileOnlyForPreloadedMapsLeftAtTheEnd)
{
    Map* map = makeMap(3, {{2, 4}});
    Map* neighbour = makeMap(4, {{8, 3}});
    // No map 9 is registered, so this preloads nothing and must leave nothing to report.
    manager->preloadMap(9, true, false, true);
    manager->preloadMap(3, true, false, false);
    // With false as its last argument the call leaves the map uninitialised. With true, further
    // down, the map and its neighbour are both initialised at once.
    EXPECT_FALSE(map->isInitialised());
    MapManager::destroyInstance();
    EXPECT_FALSE(std::filesystem::exists("MapStreamingLeak"));

    // The first instance is gone with its maps, so the pointer is fetched again and both maps are
    // made anew. The recorder was attached to the first instance and does not observe this one.
    manager = MapManager::getInstance();
    map = makeMap(3, {{2, 4}});
    neighbour = makeMap(4, {{8, 3}});
    manager->preloadMap(3, true, false, true);
    EXPECT_TRUE(map->isInitialised());
    EXPECT_TRUE(neighbour->isInitialised());
    // Preloading initialises maps around the one asked for, but does not make it the current map.
    EXPECT_FALSE(manager->hasCurrentMapChanged());
    MapManager::destroyInstance();
    // One line per entry in id order; the line number is the implementation's.
    std::istringstream leak(worldtest::readFile("MapStreamingLeak"));
    std::string line;
    const char* expected[] = {"default > m3 ( -1 ) , in mapmanager.cpp at ", "default > m4 ( -1 ) , in mapmanager.cpp at "};
    for (const char* start : expected) {
        ASSERT_TRUE(std::getline(leak, line));
        EXPECT_EQ(line.substr(0, std::string(start).size()), start);
        // The text after the fixed start must begin with a positive number: atoi gives 0 when no
        // digits follow.
        EXPECT_GT(std::atoi(line.c_str() + std::string(start).size()), 0) << line;
    }
    // Two maps were preloaded, 3 and its neighbour 4, so there is no third line.
    EXPECT_FALSE(std::getline(leak, line));
}

TEST_F(MapManagerTest, FlushClearAndClearScenesTakeTheClonesOutOfTheWorld)
{
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    // Gives a map one body in a group of its own, then starts it. The group ids follow the map
    // ids, 51 to 54 and 80 here, so no two groups share one. The group is added before init, since
    // starting the map is what brings its bodies into the world.
    auto withBody = [&](Map* _map) {
        velkp::PhysicGroup* group = new velkp::PhysicGroup(50 + _map->getId());
        group->addObject(new velkp::DynamicObject(new velkp::BoundingConvex(8.0f, 8.0f)));
        _map->getLayer(0, true)->addPhysicGroup(group);
        _map->init();
    };
    loadFirstScene();
    world->applyPendingChanges();
    const int fromFiles = world->getObjectCount();
    for (std::int32_t id = 1; id <= 4; ++id) {
        // The maps were started by loadFirstScene, so they are stopped first and started again
        // with the added group.
        manager->getMap(id)->deinit();
        withBody(manager->getMap(id));
    }
    Map* loose = makeMap(30);
    withBody(loose);
    world->applyPendingChanges();
    // One body more for each of the four scene maps and one for the loose map, on top of those the
    // scene's files brought. Additions are queued, so the count is right only after the pending
    // changes were applied.
    EXPECT_EQ(world->getObjectCount(), fromFiles + 5);

    manager->setCurrentMap(manager->getMap(1));
    manager->flush();
    // No pending changes are applied before this count: flush has to take the bodies out itself.
    // It stops the maps but keeps them registered, and keeps the current map.
    EXPECT_EQ(world->getObjectCount(), 0);
    EXPECT_FALSE(loose->isInitialised());
    EXPECT_EQ(manager->getMap(1), manager->getCurrentMap());

    for (std::int32_t id = 1; id <= 4; ++id)
        manager->getMap(id)->init();
    loose->init();
    world->applyPendingChanges();
    // The scenes' maps are deleted, while the loose map belongs to no scene and stays registered.
    // Its body leaves the world all the same, hence the count of 0.
    manager->clearScenes();
    EXPECT_EQ(world->getObjectCount(), 0);
    EXPECT_TRUE(manager->getScenes().empty());
    EXPECT_EQ(manager->getMap(1), nullptr);
    EXPECT_EQ(manager->getMap(30), loose);
    EXPECT_EQ(manager->getCurrentMap(), nullptr);

    loadFirstScene();
    loose->init();
    manager->setCurrentMap(manager->getMap(2));
    // Unlike clearScenes, this also deletes the loose map, so the pointer to it must not be used
    // afterwards.
    manager->clear();
    world->applyPendingChanges();
    EXPECT_EQ(world->getObjectCount(), 0);
    EXPECT_TRUE(manager->getScenes().empty());
    EXPECT_EQ(manager->getMap(30), nullptr);
    EXPECT_EQ(manager->getCurrentMap(), nullptr);
}

TEST_F(MapManagerTest, MovesBetweenMapsOfTheScene)
{
    loadFirstScene();
    Map* one = manager->getMap(1);
    Map* two = manager->getMap(2);
    velko::Entity* hero = makeEntity();
    // The hero is tracked by map 1 on layer 1. The moves below that pass no entity act on the
    // tracked entity of the current map.
    one->setTrackedEntity(hero, 1, true);
    hero->setPosition(Vec(1900, 500), velko::PositionWorld);
    manager->setCurrentMap(one);
    EXPECT_EQ(manager->getPreviousMap(), nullptr);

    // An untracked move raises nothing and leaves the current map.
    velko::Entity* other = makeEntity();
    one->getLayer(0, false)->addSprite(other, true);
    // Layer -1 keeps the layer number the entity had: it was on layer 0 of map 1 and ends on layer
    // 0 of map 2.
    manager->moveToMap(two, other, -1, false, nullptr);
    EXPECT_EQ(manager->getCurrentMap(), one);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(other->getLayer(), two->getLayer(0, false));

    // A tracked move: 130 on the old current map, then the change; the
    // entity keeps its world position.
    manager->moveToMap(two, nullptr, -1, false, nullptr);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"130 2"}));
    EXPECT_EQ(manager->getCurrentMap(), two);
    EXPECT_EQ(manager->getPreviousMap(), one);
    EXPECT_EQ(two->getTrackedEntity(), hero);
    EXPECT_EQ(hero->getLayer(), two->getLayer(1, false));
    EXPECT_EQ(one->getLayer(1, false)->getSprite(static_cast<std::int32_t>(hero->getId())), nullptr);
    EXPECT_EQ(xy(hero->getPosition(velko::PositionWorld)), std::make_pair(1900.0f, 500.0f));
    // The sprite's own position is relative to its map. Map 2 starts at x = 1920, so the unchanged
    // world position 1900 becomes 1900 - 1920 = -20.
    EXPECT_EQ(hero->sf::Sprite::getPosition(), sf::Vector2f(-20, 500));

    // goToMap: where it was, or at the position given (world).
    manager->goToMap(1, nullptr, -1, false, nullptr);
    EXPECT_EQ(manager->getCurrentMap(), one);
    EXPECT_EQ(xy(hero->getPosition(velko::PositionWorld)), std::make_pair(1900.0f, 500.0f));
    const Vec there(2000, 200);
    manager->goToMap(2, nullptr, -1, false, &there);
    EXPECT_EQ(xy(hero->getPosition(velko::PositionWorld)), std::make_pair(2000.0f, 200.0f));
    // Again relative to map 2: 2000 - 1920 = 80.
    EXPECT_EQ(hero->sf::Sprite::getPosition(), sf::Vector2f(80, 200));
    // No map 77 is registered and the entity is not the tracked one, so the call has no effect.
    manager->goToMap(77, other, -1, false, nullptr);
    EXPECT_EQ(manager->getCurrentMap(), two);

    // A request runs once, at the next update, with its own copy of the position.
    {
        const Vec later(300, 40);
        // The position dies at the closing brace, before the update that uses it. A manager that
        // kept the pointer would read a dead object.
        manager->requestGoToMap(1, &later);
    }
    recorder.events.clear();
    manager->update();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"130 1"}));
    EXPECT_EQ(xy(hero->getPosition(velko::PositionWorld)), std::make_pair(300.0f, 40.0f));
    manager->update();
    EXPECT_EQ(recorder.events.size(), 1u);

    // Warp zones: none of -1, none without target; the update follows one.
    manager->followWarpZone(-1, nullptr, -1);
    // Without its target the top warp zone leads nowhere, so following it leaves the current map
    // as it is.
    one->clearWarpZoneTarget(velko::MapTop);
    manager->followWarpZone(velko::MapTop, nullptr, -1);
    EXPECT_EQ(manager->getCurrentMap(), one);
    hero->setPosition(Vec(1900, 500), velko::PositionWorld);
    // The first update sees the hero inside map 1, at 1900. At 1930 it is past x = 1920, where map
    // 2 starts, and the next update follows the warp zone on that side.
    manager->update();
    hero->setPosition(Vec(1930, 500), velko::PositionWorld);
    manager->update();
    EXPECT_EQ(manager->getCurrentMap(), two);
    EXPECT_EQ(recorder.events.back(), "130 2");

    manager->setCurrentMap(nullptr);
    EXPECT_EQ(manager->getCurrentMap(), nullptr);
    // Setting no current map also forgets the previous one, instead of making map 1 or 2 the
    // previous map.
    EXPECT_EQ(manager->getPreviousMap(), nullptr);
}

// An entity moved to another map by each road has one owner after it: the
// map it left can go first, and the map that took it updates and deletes it.
TEST_F(MapManagerTest, AMovedEntityLeavesItsGroupAndItsOldLayer)
{
    enum Road { Move, MoveDeferred, Action };
    struct Case {
        const char* name;
        bool inGroup;
        Road road;
    };
    const Case cases[] = {
        {"group entity, moveToMap", true, Move},
        {"group entity, deferred moveToMap", true, MoveDeferred},
        {"group entity, ActionChangeEntityPosition", true, Action},
        {"added entity, moveToMap", false, Move},
        {"added entity, ActionChangeEntityPosition", false, Action},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto left = std::make_unique<Map>(41);
        auto target = std::make_unique<Map>(42);
        velko::MapLayer* from = left->getLayer(0, true);
        velko::Entity* walker = makeEntity();
        velko::EntityGroup* group = nullptr;
        std::unique_ptr<velko::Entity> added;
        if (c.inGroup) {
            group = new velko::EntityGroup();
            // The entity is a member of the group and the group a child of the layer. Leaving the
            // map thus means leaving the group as well, or the group would still reach the entity
            // when the map is deleted.
            group->addEntity(walker);
            from->addChild("EntityGroup", group);
        } else {
            from->addEntity(walker);
        }
        velkp::DynamicObject* body = walker->getPhysicObject();

        if (c.road == Action) {
            velko::ActionChangeEntityPosition move(walker, Vec(5, 6), velko::ActionChangeEntityPosition::World,
                                                   target.get(), 0);
            // The action does its move within begin and one update. The step of 0.02 seconds is
            // enough, as there is no travel.
            move.begin();
            move.update(0.02f);
        } else {
            manager->moveToMap(target.get(), walker, 0, c.road == MoveDeferred, nullptr);
            // The deferred move only queues the entity into the target's layer; this makes it land
            // before the checks.
            target->getLayer(0, true)->applyPendingChanges();
        }
        EXPECT_EQ(walker->getLayer(), target->getLayer(0, false));
        EXPECT_EQ(walker->getEntityGroup(), nullptr);
        EXPECT_TRUE(from->getEntities().empty());
        EXPECT_EQ(std::count(from->getDrawList().begin(), from->getDrawList().end(), walker), 0);
        if (group) {
            EXPECT_TRUE(group->getEntities().empty());
            ASSERT_NE(group->getPhysicGroup(), nullptr);
            // The body must leave the group's physic group too, since that group goes with the old
            // map while the entity still uses the body.
            EXPECT_EQ(group->getPhysicGroup()->getObject(body->getId()), nullptr);
        }
        // The left map goes; the target still steps and deletes its entity.
        left.reset();
        target->getLayer(0, false)->update();
        target.reset();
    }
}

// The objects of the world that stand for _body: itself or copies made from it.
std::vector<const velkp::PhysicObject*> worldObjectsOf(const velkp::DynamicObject* _body)
{
    // The pointers are borrowed from the world and hold until its objects change. The body given
    // is compared by address and never read, so it may already be deleted when this is called.
    std::vector<const velkp::PhysicObject*> found;
    for (const auto& [groupId, group] : velkp::PhysicManager::getInstance()->getGroups())
        for (const auto& [objectId, object] : group->getObjects())
            if (object == _body || object->getSourceObject() == _body)
                found.push_back(object);
    return found;
}

// A member of an entity group of a started map is stepped in the world
// through its own body; moved to another started map by each road, it goes
// on moving there through that body, the one body the world holds for it,
// after the map it left is deleted.
TEST_F(MapManagerTest, AMovedGroupEntityMovesInTheWorldThroughOneBody)
{
    enum Road { Move, MoveDeferred, Action };
    struct Case {
        const char* name;
        Road road;
        bool copyQueued; // moved before a world step took the copy in
    };
    const Case cases[] = {{"moveToMap", Move, false},
                          {"deferred moveToMap", MoveDeferred, false},
                          {"ActionChangeEntityPosition", Action, false},
                          {"moveToMap, the copy still queued", Move, true}};
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    world->update(0.02f);
    for (const auto& [name, road, copyQueued] : cases) {
        SCOPED_TRACE(name);
        auto left = std::make_unique<Map>(41);
        auto target = std::make_unique<Map>(42);
        // The target is placed away from the origin so that a mix-up of local and world
        // coordinates shows: world (300, 400) is (-300, 200) in this map.
        target->setPosition(600, 200);
        velko::Entity* walker = makeEntity();
        velkp::DynamicObject* body = walker->getPhysicObject();
        body->setMaxSpeed(200.0f);
        auto* group = new velko::EntityGroup();
        group->addEntity(walker);
        left->getLayer(0, true)->addChild("EntityGroup", group);
        walker->setPosition(Vec(300, 400), velko::PositionWorld);
        left->init();
        target->init();
        if (!copyQueued) {
            world->update(0.02f);
            ASSERT_EQ(worldObjectsOf(body).size(), 1u);
            ASSERT_EQ(worldObjectsOf(body)[0], body) << "the world steps the entity's own body";
        }

        if (road == Action) {
            velko::ActionChangeEntityPosition move(walker, Vec(300, 400), velko::ActionChangeEntityPosition::World,
                                                   target.get(), 0);
            move.begin();
            move.update(0.02f);
        } else {
            manager->moveToMap(target.get(), walker, 0, road == MoveDeferred, nullptr);
        }
        // Layers first, so that a deferred move lands, then the world step, which takes in the
        // bodies that move has queued.
        target->updateLayers();
        world->update(0.02f);
        EXPECT_EQ(walker->getLayer(), target->getLayer(0, false));
        left.reset();

        // 100 pixels to the right at 200 pixels a second, for 2 seconds.
        auto* seek = new velko::Seek(Vec(400, 400), 8.0f, 0.0f);
        walker->addBehavior(seek, 1.0f);
        bool reached = false;
        // 100 steps of 0.02 seconds make the 2 seconds. At full speed 100 pixels take half a
        // second, which leaves time for getting up to speed.
        for (int frame = 0; frame < 100; ++frame) {
            target->updateLayers();
            world->update(0.02f);
            // Kept once true, so the test does not depend on the seek still being reached in the
            // last frame.
            reached = reached || seek->isReached();
        }
        EXPECT_TRUE(reached);
        EXPECT_NEAR(walker->getPosition(velko::PositionWorld).getX(), 400.0f, 10.0f);
        EXPECT_NEAR(walker->getPosition(velko::PositionWorld).getY(), 400.0f, 1.0f);
        const std::vector<const velkp::PhysicObject*> held = worldObjectsOf(walker->getPhysicObject());
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0], walker->getPhysicObject());
        EXPECT_EQ(walker->getPhysicObject(), body);

        // The map that took it deletes it, its body leaving the world.
        target.reset();
        // The body went with the map and its entity; only its address is looked for here.
        EXPECT_TRUE(worldObjectsOf(body).empty());
        // Applies what the deleted maps left queued before the next case makes maps with the same
        // ids.
        world->update(0.02f);
    }

    // Moved once the map it left was released (the removal of its copy still
    // queued): the copy goes, the body stays the entity's, in no world.
    auto left = std::make_unique<Map>(43);
    auto target = std::make_unique<Map>(44);
    velko::Entity* walker = makeEntity();
    auto* group = new velko::EntityGroup();
    group->addEntity(walker);
    left->getLayer(0, true)->addChild("EntityGroup", group);
    left->init();
    world->update(0.02f);
    ASSERT_EQ(worldObjectsOf(walker->getPhysicObject()).size(), 1u);
    // Stopping the map only queues the removal of its bodies, and no world step comes before the
    // move. The target was never started, so the move must not bring the body back into the world.
    left->deinit();
    manager->moveToMap(target.get(), walker, 0, false, nullptr);
    world->update(0.02f);
    ASSERT_NE(walker->getPhysicObject(), nullptr);
    EXPECT_TRUE(worldObjectsOf(walker->getPhysicObject()).empty());
    left.reset();
    target.reset();
    world->update(0.02f);
}

// A cutscene moves a member of an entity group of a started map to another
// started map, then makes it seek a point there: the seek is reached and the
// cutscene finishes, after the map it left was deleted.
TEST_F(MapManagerTest, ACutsceneMovesItsHeroToAnotherMapAndSeeks)
{
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    world->update(0.02f);
    // Both maps are registered, unlike in the two tests above, because the cutscene names its
    // destination by id 42 and has to find it through the manager.
    Map* left = makeMap(41);
    Map* target = makeMap(42);
    target->setPosition(600, 200);
    velko::Entity* hero = makeEntity();
    hero->getPhysicObject()->setMaxSpeed(200.0f);
    auto* group = new velko::EntityGroup();
    group->addEntity(hero);
    left->getLayer(0, true)->addChild("EntityGroup", group);
    hero->setPosition(Vec(300, 400), velko::PositionWorld);
    // The cutscene's blocks name their entity, and this is the name they look up.
    velko::IdentifiableManager::getInstance()->registerObject("hero", hero);
    left->init();
    target->init();
    world->update(0.02f);

    // The body of the block, after the "Cutscene" and "{" lines.
    std::istringstream in("ActionChangeEntityPosition\n{\n entityName hero\n destinationMap 42\n"
                          " destinationPosition { x 300 y 400 }\n destinationBasis WORLD\n}\n"
                          "ActionEntitySeek\n{\n entityName hero\n Seek\n {\n currentTarget { x 400 y 400 }\n"
                          " activateDistance 8\n }\n}\n}\n");
    velko::Cutscene cutscene;
    // Reads on to the last closing brace of the text, the one that ends the cutscene's block.
    cutscene.read(in);
    ASSERT_EQ(cutscene.getActions().size(), 2u);
    cutscene.play();
    int frames = 0;
    for (; frames < 100 && !cutscene.isFinished(); ++frames) {
        // As soon as the hero stands on the target's layer, the map it left is deleted, with the
        // cutscene still running. It is unregistered first, as the manager would otherwise keep a
        // deleted map.
        if (left && hero->getLayer() == target->getLayer(0, false)) {
            manager->unregisterMap(left);
            delete left;
            left = nullptr;
        }
        if (left)
            left->updateLayers();
        target->updateLayers();
        world->update(0.02f);
        cutscene.update(0.02f);
    }
    EXPECT_EQ(left, nullptr);
    EXPECT_TRUE(cutscene.isFinished()) << frames;
    EXPECT_NEAR(hero->getPosition(velko::PositionWorld).getX(), 400.0f, 8.0f);
    EXPECT_NEAR(hero->getPosition(velko::PositionWorld).getY(), 400.0f, 1.0f);
    // The name "hero" was registered here and not by the fixture, so the test drops it itself and
    // no later test finds it.
    velko::IdentifiableManager::release();
}

// Into map 10 of the second scene, through the world map.
class SceneSwitchTest : public MapManagerTest {
protected:
    void SetUp() override
    {
        // The base sets the manager that the next lines use, so it runs first.
        MapManagerTest::SetUp();
        ASSERT_TRUE(m_worldMap.load("world.map"));
        manager->setWorldMap(&m_worldMap);
        loadFirstScene();
        hero = makeEntity();
        manager->getMap(2)->setTrackedEntity(hero, 1, true);
        hero->setPosition(Vec(3800, 500), velko::PositionWorld);
        manager->setCurrentMap(manager->getMap(2));
        // This update sees the hero at 3800, still inside map 2. The tests then move it to 3850,
        // past the right edge, and the next update finds it outside.
        manager->update();
        // Each test starts with an empty record and can compare the full list of events.
        recorder.events.clear();
    }
    void TearDown() override
    {
        // The manager holds a pointer to this world map, a member that lives on until after
        // TearDown. Its content is cleared before the managers are released.
        m_worldMap.clear();
        MapManagerTest::TearDown();
    }

    velko::WorldMap m_worldMap;
    velko::Entity* hero = nullptr;
};

TEST_F(SceneSwitchTest, ThroughAWarpZone)
{
    hero->setPosition(Vec(3850, 500), velko::PositionWorld);
    manager->update();
    // The order is the point: 180 before anything moves, 130 on the map being left with the map
    // entered, and 181 once the switch is over.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"180 first>second", "130 10", "181 first>second"}));
    ASSERT_NE(manager->getCurrentMap(), nullptr);
    EXPECT_EQ(manager->getCurrentMap()->getId(), 10);
    // The hero has to reach map 10 before the first scene is unloaded, or it would be deleted with
    // map 2.
    EXPECT_EQ(manager->getCurrentMap()->getTrackedEntity(), hero);
    // The first scene is gone with its maps; the previous map with them.
    EXPECT_EQ(manager->getScene("first"), nullptr);
    EXPECT_NE(manager->getScene("second"), nullptr);
    EXPECT_EQ(manager->getMap(2), nullptr);
    EXPECT_EQ(manager->getPreviousMap(), nullptr);
    EXPECT_EQ(xy(hero->getPosition(velko::PositionWorld)), std::make_pair(3850.0f, 500.0f));
}

TEST_F(SceneSwitchTest, ByIdWithAPosition)
{
    const Vec there(50, 60);
    // Map 10 is in no loaded scene. The world map tells which scene holds it, and the tracked hero
    // goes there as no entity is given.
    manager->goToMap(10, nullptr, -1, false, &there);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"180 first>second", "130 10", "181 first>second"}));
    ASSERT_NE(manager->getCurrentMap(), nullptr);
    EXPECT_EQ(manager->getCurrentMap()->getId(), 10);
    EXPECT_EQ(manager->getScene("first"), nullptr);
    EXPECT_EQ(xy(hero->getPosition(velko::PositionWorld)), std::make_pair(50.0f, 60.0f));
    // An untracked move to an id of no registered map does nothing.
    std::unique_ptr<velko::Entity> stranger(makeEntity());
    manager->goToMap(2, stranger.get(), -1, false, nullptr);
    EXPECT_EQ(manager->getCurrentMap()->getId(), 10);
}

TEST_F(SceneSwitchTest, AnEnteredSceneThatDoesNotLoadKeepsTheLeftOne)
{
    resourcetest::LogCapture log;
    // The world map still names the second scene, but its file is gone, so the switch starts and
    // then fails at loading.
    std::filesystem::remove("second.scene");
    hero->setPosition(Vec(3850, 500), velko::PositionWorld);
    manager->update();
    // Both scene events are raised even so, and an observer of 181 cannot take it as proof that
    // the scene was entered. The missing 130 between them shows that no map changed.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"180 first>second", "181 first>second"}));
    EXPECT_NE(log.text().find("second.scene"), std::string::npos) << log.text();
    Map* two = manager->getMap(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(manager->getCurrentMap(), two);
    EXPECT_TRUE(two->isInitialised());
    EXPECT_EQ(two->getTrackedEntity(), hero);
    // The hero is back where it was, on layer 1 of map 2, and not left between two maps.
    EXPECT_EQ(hero->getLayer(), two->getLayer(1, false));
    EXPECT_NE(manager->getScene("first"), nullptr);
}

} // namespace
