/*
 * Builds maps in code, from text blocks and from files, and checks what reading, writing,
 * layering, border crossing and starting them leave behind. The main tool is the round trip: a map
 * is written to text, read into a second map and written again, and both texts have to be equal.
 * The fixture creates the physics world before a test and releases the world managers after it, so
 * that state kept in singletons does not pass from one test to the next. Directions are bits
 * throughout: top 1, right 2, bottom 4, left 8, and -1 stands for no direction.
 */
#include <gtest/gtest.h>

#include "particletesthelpers.h"
#include "resourcetesthelpers.h"
#include "worldtesthelpers.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/background.h"
#include "velko/environment/entitygroup.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/graphic/sprite.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"

#include <filesystem>
#include <sstream>

namespace {

using Vec = velkp::Vector2<float>;
using velko::Map;

// Turns a vector into a pair, which gtest can compare and print. The element type has to match the
// expected pair exactly, hence the 300.0f rather than 300 in the callers.
template <typename T>
std::pair<T, T> xy(const velkp::Vector2<T>& _vector)
{
    return {_vector.getX(), _vector.getY()};
}

// Hands back a raw pointer and keeps no hold on it: each caller passes it straight to a warp zone
// or a map.
velkp::Segment<float>* segment(float _x0, float _y0, float _x1, float _y1)
{
    return new velkp::Segment<float>(velkp::Point<float>(_x0, _y0), velkp::Point<float>(_x1, _y1));
}

// A map block as a file holds it, read into _map.
void readBlock(Map& _map, const std::string& _block)
{
    std::istringstream in(_block);
    _map.readMap(in);
}

// The block of a warp zone with a limit from (_x0, _y0) to (_x1, _y1).
std::string warpZoneText(std::int32_t _target, std::int32_t _direction, float _x0, float _y0, float _x1, float _y1)
{
    // The text comes from WarpZone's own writer, so the blocks the tests read follow the written
    // format without repeating it by hand.
    std::ostringstream out;
    Map::WarpZone(_target, _direction, segment(_x0, _y0, _x1, _y1), false).write(out);
    return out.str();
}

// The text holds the map's entries without the closing brace of the block. A caller that reads it
// back has to append "}\n", or the reader runs into the end of the text.
std::string writeBlock(const Map& _map)
{
    std::ostringstream out;
    _map.writeMap(out);
    return out.str();
}

class MapTest : public ::testing::Test {
protected:
    void SetUp() override { velkp::PhysicManager::getInstance(); }
    void TearDown() override
    {
        worldtest::releaseWorldManagers();
    }

    // As a member it lives until the fixture itself is destroyed, so it is still there while
    // TearDown releases the managers.
    EngineScripts m_scripts;
};

TEST_F(MapTest, LayersOfEqualIndexKeepTheirOrderThroughWriteAndRead)
{
    // A later layer of an index goes before the earlier ones: written and
    // read, and written again, the list and the text stay the same.
    Map map(5);
    // "tag" is no parameter a layer knows, so it lands among the unknown ones, which are written
    // and read back. That makes it a label for telling layers of equal index apart.
    map.makeLayer(2)->setParameter("tag", "first");
    map.makeLayer(2)->setParameter("tag", "second");
    map.makeLayer(2)->setParameter("tag", "third");
    map.makeLayer(0);
    map.makeLayer(4);
    // Gives one string per layer, in list order: the index, then the tag if there is one. The
    // second layer made here gives "2 second", the untagged top one just "4".
    auto tags = [](const Map& _map) {
        std::vector<std::string> found;
        for (const velko::MapLayer* layer : _map.getLayers()) {
            const auto tag = layer->getUnknownParameters().find("tag");
            found.push_back(std::to_string(layer->getIndex()) +
                            (tag == layer->getUnknownParameters().end() ? std::string() : " " + tag->second));
        }
        return found;
    };
    // Each new layer of index 2 goes before the others of that index, so first, second, third come
    // out reversed, between 4 and 0. A reader that simply repeated the insertion would turn them
    // round again.
    const std::vector<std::string> expected = {"4", "2 third", "2 second", "2 first", "0"};
    ASSERT_EQ(tags(map), expected);
    const std::string written = writeBlock(map);
    Map again;
    readBlock(again, written + "}\n");
    EXPECT_EQ(tags(again), expected);
    EXPECT_EQ(writeBlock(again), written);
}

TEST_F(MapTest, WrittenMapReadsBackWithItsLayersAdjacencyAndLimits)
{
    Map map(5);
    map.setSize(300, 200);
    velko::MapLayer* back = map.makeLayer(3);
    velko::Background* sky = new velko::Background();
    sky->setFilename("sky.png");
    sky->setLooping(1, 0);
    back->setBackground(sky);
    map.makeLayer(0);
    map.makeLayer(1)->addSprite(new velko::Sprite(), true);
    map.setWarpZone(segment(300, 0, 300, 200), velko::MapRight, false, 6);
    // The bottom side gets a neighbour but no zone, the case of an entry that has no limit to
    // write.
    map.setNeighbourId(velko::MapBottom, 7);
    // A stored zone without adjacency entry is not written.
    map.setWarpZone(segment(0, 0, 0, 200), velko::MapLeft, true, 8);
    map.removeWarpZone(velko::MapLeft);
    map.setWarpZone(segment(0, 0, 300, 0), velko::MapTop, false, 9);
    map.setNeighbourId(velko::MapRight, 6);
    map.setNeighbourId(velko::MapTop, 9);

    const std::string written = writeBlock(map);
    Map again;
    readBlock(again, written + "}\n");
    EXPECT_EQ(again.getId(), 5);
    EXPECT_EQ(xy(again.getSize()), std::make_pair(300.0f, 200.0f));
    ASSERT_EQ(again.getLayerCount(), 3u);
    EXPECT_EQ(again.getLayers()[0]->getIndex(), 3);
    EXPECT_EQ(again.getLayers()[1]->getIndex(), 1);
    EXPECT_EQ(again.getLayers()[2]->getIndex(), 0);
    EXPECT_EQ(again.getLayers()[1]->getSprites().size(), 1u);
    ASSERT_NE(again.getLayerBackground(0), nullptr);
    EXPECT_EQ(again.getLayerBackground(0)->getFilename(), "sky.png");
    EXPECT_EQ(xy(again.getLayerBackground(0)->getLooping()), std::make_pair(1, 0));
    // The keys are direction bits: top leads to 9, right to 6, bottom to 7. Left has no entry, so
    // key 8 is absent.
    EXPECT_EQ(again.getAdjacency(), (Map::AdjacencyMap{{1, 9}, {2, 6}, {4, 7}}));
    // Zones with limits come back; the bottom entry had none and has none.
    ASSERT_NE(again.getWarpZone(velko::MapRight), nullptr);
    ASSERT_NE(again.getWarpZone(velko::MapRight)->getLimit(), nullptr);
    EXPECT_EQ(again.getWarpZone(velko::MapRight)->getTarget(), 6);
    ASSERT_NE(again.getWarpZone(velko::MapTop), nullptr);
    EXPECT_EQ(again.getWarpZone(velko::MapBottom), nullptr);
    EXPECT_EQ(again.getWarpZone(velko::MapLeft), nullptr);
    // Comparing the whole text also covers the fields that the expectations above do not look at
    // one by one.
    EXPECT_EQ(writeBlock(again), written);
}

TEST_F(MapTest, BrokenBlocksAreReportedAndReadingGoesOn)
{
    resourcetest::LogCapture log;
    // One malformed or unusual block. An empty message means that no "Error" may be logged at all;
    // otherwise the message has to appear somewhere in the log. The check then looks at what the
    // map kept.
    struct Case {
        const char* block;
        const char* message;
        std::function<void(const Map&)> check;
    };
    // This string and the polygon one are named variables because the cases keep only their
    // c_str() pointers, which have to stay valid until the loop below is done.
    std::string twoWords = "adjacencyInfos\n{\n" + warpZoneText(9, 2, 0, 0, 1, 0) + "}\n}\n";
    // "SegmentFloat" has 12 characters. Replacing them with "Segment float" gives the type in two
    // words, a form that has to be read like the single word.
    twoWords.replace(twoWords.find("SegmentFloat"), 12, "Segment float");
    const std::string polygon = "adjacencyInfos\n{\nWarpZone 9\n{\ndirection 2\nlimit Polygon float\n{\nradius 3\n}\n"
                                "active 1\n}\n" + warpZoneText(5, 4, 0, 0, 1, 0) + "}\nid 7\n}\n";
    const Case cases[] = {
        {"id 3\nsize 10 20\nlayers\n{\nMapLayer 1\n{\n}\n}\n}\n", "Error while loading Map : invalid syntax near size, '{' missing",
         [](const Map& _m) {
             // The size without its brace leaves the map at 0 by 0, while the id read before it
             // stays.
             EXPECT_EQ(xy(_m.getSize()), std::make_pair(0.0f, 0.0f));
             EXPECT_EQ(_m.getId(), 3);
         }},
        // The word in place of the brace is used up.
        {"layers\nMapLayer 1\n{\n}\n}\n", "Error while loading Map : invalid syntax near layers, '{' missing",
         [](const Map& _m) { EXPECT_EQ(_m.getLayerCount(), 0u); }},
        {"layers\n{\nMapLayer 4 }\n}\n}\n", "Error while loading Map : invalid syntax near MapLayer 4, '{' missing",
         [](const Map& _m) {
             // The layer was already made with index 4 when its brace turned out to be missing,
             // and it is kept.
             ASSERT_EQ(_m.getLayerCount(), 1u);
             EXPECT_EQ(_m.getLayers()[0]->getIndex(), 4);
         }},
        // A property before "layers" hands the rest to the properties reader:
        // "layers" is a line, the layer an object made by type name.
        {"position { x 5 y 6 }\nlayers\n{\nMapLayer 1\n{\n}\n}\n}\n", "",
         [](const Map& _m) {
             ASSERT_EQ(_m.getLayerCount(), 1u);
             // The text says 1, but a layer made by type name keeps index 0.
             EXPECT_EQ(_m.getLayers()[0]->getIndex(), 0);
             EXPECT_EQ(_m.getPosition(), sf::Vector2f(5, 6));
         }},
        {"adjacencyInfos\n{\nWarpZone 9\n{\ndirection 2\nlimit CircleFloat\n{\nradius 3\n}\nactive 1\n}\n}\n}\n",
         "Error while loading WarpZone : invalid syntax near CircleFloat",
         [](const Map& _m) {
             // Target and direction are enough for the adjacency entry; only the zone is dropped
             // when its limit cannot be read.
             EXPECT_EQ(_m.getAdjacency(), (Map::AdjacencyMap{{2, 9}}));
             EXPECT_EQ(_m.getWarpZones().size(), 0u);
         }},
        {twoWords.c_str(), "", [](Map const& _m) { EXPECT_EQ(_m.getWarpZones().size(), 1u); }},
        // An unknown type in two words: its block is skipped, the next zone read.
        {polygon.c_str(),
         "Error while loading WarpZone : invalid syntax near Polygon",
         [](const Map& _m) {
             // Both entries are there, but only the second zone has a usable limit. The id after
             // the block shows that the braces of the skipped polygon were counted correctly.
             EXPECT_EQ(_m.getAdjacency(), (Map::AdjacencyMap{{2, 9}, {4, 5}}));
             EXPECT_EQ(_m.getWarpZones().size(), 1u);
             EXPECT_EQ(_m.getId(), 7);
         }},
        {"id 2\nlayers\n{\nMapLayer 0\n{\n", "Error while loading MapLayer : unexpected end of file",
         [](const Map& _m) { EXPECT_EQ(_m.getLayerCount(), 1u); }},
        {"adjacencyInfos\n{\nWarpZone 3\n{\ndirection", "Error while loading WarpZone : unexpected end of file",
         [](const Map&) {}},
        {"id 2\n", "Error while loading Map : unexpected end of file", [](const Map&) {}},
        // A child the map does not keep goes with what it holds (LeakSanitizer).
        {"EntityGroup 3\n{\nEntity 1\n{\n}\n}\nZone\n{\nMap n\n{\n}\n}\n}\n", "",
         [](const Map& _m) { EXPECT_EQ(_m.getLayerCount(), 0u); }},
        {"id 4294967298\n}\n", "Error while loading Map : id 4294967298 does not fit 32 bits, cut to 2",
         [](const Map& _m) { EXPECT_EQ(_m.getId(), 2); }},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so a message logged by an earlier block cannot satisfy or spoil a
        // later one.
        log.text().clear();
        Map map;
        readBlock(map, c.block);
        c.check(map);
        if (*c.message) {
            EXPECT_NE(log.text().find(c.message), std::string::npos) << c.block << "\n" << log.text();
        } else {
            EXPECT_EQ(log.text().find("Error"), std::string::npos) << c.block << "\n" << log.text();
        }
    }
}

TEST_F(MapTest, LayersStayInDescendingIndexOrder)
{
    Map map;
    EXPECT_EQ(map.getLayerBackground(0), nullptr);
    velko::MapLayer* first = map.makeLayer(2);
    map.makeLayer(7);
    map.makeLayer(0);
    // With false the call only looks a layer up and answers null; with true, as on the next line,
    // it makes the missing layer and puts it in its place by index.
    EXPECT_EQ(map.getLayer(5, false), nullptr);
    velko::MapLayer* five = map.getLayer(5, true);
    EXPECT_EQ(map.getLayer(5, false), five);
    EXPECT_EQ(five->getMap(), &map);
    // A layer of an index already present goes before the earlier one.
    velko::MapLayer* second = new velko::MapLayer(2, nullptr);
    map.addLayer(second);
    std::vector<std::int32_t> indexes;
    for (const velko::MapLayer* layer : map.getLayers())
        indexes.push_back(layer->getIndex());
    EXPECT_EQ(indexes, (std::vector<std::int32_t>{7, 5, 2, 2, 0}));
    EXPECT_EQ(map.getLayers()[2], second);
    EXPECT_EQ(map.getLayers()[3], first);
    // An appended layer goes last until the map is initialised.
    velko::MapLayer* appended = map.appendLayer();
    // Five layers were there before, and the appended one comes out with index 5, the same as an
    // existing layer. That gives init a tie to sort.
    EXPECT_EQ(appended->getIndex(), 5);
    map.init();
    EXPECT_TRUE(appended->isInitialised());
    // Sorting keeps the order of equal indexes: the older 5 stays before the appended 5, and the
    // two layers of index 2 follow unchanged.
    EXPECT_EQ(map.getLayers()[1], five);
    EXPECT_EQ(map.getLayers()[2], appended);
    EXPECT_EQ(map.getLayers()[3], second);
    map.removeLayer(second);
    EXPECT_EQ(second->getMap(), nullptr);
    // removeLayer takes the layer out and clears its map, but does not delete it: from there on it
    // belongs to the caller.
    delete second;
    map.deinit();
}

TEST_F(MapTest, BorderZonesAreCrossedOnceUntilSeenInsideAgain)
{
    Map map;
    map.setSize(100, 50);
    map.buildBorderWarpZones();
    map.init();
    sf::Transformable probe;
    // Moves the probe and gives the direction of the border it crossed, or -1. The map remembers
    // earlier calls, so the order of the calls below matters.
    auto at = [&](float _x, float _y) {
        probe.setPosition(_x, _y);
        return map.checkWarpZones(&probe);
    };
    struct Case {
        float x, y;
        std::int32_t direction;
    };
    // The map is 100 by 50. One unit past a side counts as crossing it, while a point exactly on a
    // line, x 0 or x 100, does not.
    const Case crossings[] = {{50, -1, 1}, {101, 10, 2}, {10, 51, 4}, {-1, 10, 8}, {0, 10, -1}, {100, 10, -1}};
    for (const Case& c : crossings) {
        // Showing the probe inside first re-arms the borders; without it a side crossed in an
        // earlier turn would be ignored.
        EXPECT_EQ(at(50, 25), -1);
        EXPECT_EQ(at(c.x, c.y), c.direction) << c.x << " " << c.y;
    }
    // Crossed once: ignored until seen inside the top line.
    EXPECT_EQ(at(50, 25), -1);
    EXPECT_EQ(at(50, -1), 1);
    EXPECT_EQ(at(50, -1), -1);
    EXPECT_EQ(at(50, -5), -1);
    EXPECT_EQ(at(50, 1), -1);
    EXPECT_EQ(at(50, -1), 1);
    // Beyond two sides: the smaller direction first, the other next.
    EXPECT_EQ(at(50, 25), -1);
    // (-1, -1) lies beyond top (1) and left (8). Each call reports one of them, smallest first,
    // and the third finds both used up.
    EXPECT_EQ(at(-1, -1), 1);
    EXPECT_EQ(at(-1, -1), 8);
    EXPECT_EQ(at(-1, -1), -1);
    // The tracked entity's own position is what the map watches.
    EXPECT_EQ(map.checkWarpZones(), -1);
    map.deinit();
}

TEST_F(MapTest, BorderZonesKeepTheirTargetsAndNeighboursResolveThroughTheManager)
{
    Map map(1);
    // The right side is read with a limit, the left and bottom ones with a target only. The limit
    // from (5, 5) to (6, 6) lies well inside the map, so it can be told apart from the border that
    // replaces it.
    readBlock(map, "adjacencyInfos\n{\n" + warpZoneText(2, 2, 5, 5, 6, 6) +
                       "WarpZone 4\n{\ndirection 8\n}\nWarpZone 2\n{\ndirection 4\n}\n}\n}\n");
    map.setSize(100, 50);
    map.buildBorderWarpZones();
    ASSERT_NE(map.getWarpZone(velko::MapRight), nullptr);
    EXPECT_EQ(map.getWarpZone(velko::MapRight)->getTarget(), 2);
    // The target survives only where a zone was stored before the borders were built. The left
    // side had just an adjacency entry, so its new zone has target -1, though the entry still
    // names map 4.
    EXPECT_EQ(map.getWarpZone(velko::MapLeft)->getTarget(), -1);
    sf::Transformable probe;
    probe.setPosition(50, 25);
    map.checkWarpZones(&probe);
    probe.setPosition(101, 6);
    // The 2 is the direction, right, not the target map, which happens to have the same number.
    // The probe passed x 100, the border, and not the old limit.
    EXPECT_EQ(map.checkWarpZones(&probe), 2);

    // Two directions lead to map 2: the greater one.
    Map two(2);
    Map four(4);
    EXPECT_EQ(map.getDirectionOf(&two), 4);
    EXPECT_EQ(map.getDirectionOf(&four), 8);
    EXPECT_EQ(map.getDirectionOf(&map), -1);
    velko::MapManager::getInstance()->registerMap(&two);
    EXPECT_EQ(map.getNeighbour(velko::MapRight), &two);
    EXPECT_EQ(map.getNeighbour(velko::MapTop), nullptr);
    // Map 4 is not registered. With directions given, the left neighbour is left out because it
    // does not resolve; without them, as on the next line, it is listed as null.
    EXPECT_EQ(map.getNeighbours(velko::MapRight | velko::MapLeft), (std::map<std::int32_t, Map*>{{2, &two}}));
    EXPECT_EQ(map.getNeighbours(), (std::map<std::int32_t, Map*>{{2, &two}, {4, &two}, {8, nullptr}}));
    // The map lives on the stack, so it has to leave the manager before this scope ends, or the
    // manager would keep a pointer to a dead object.
    velko::MapManager::getInstance()->unregisterMap(&two);
}

TEST_F(MapTest, SettingThePositionMovesTheLayersByTheNewPositionItself)
{
    Map map;
    velko::Sprite* sprite = new velko::Sprite();
    map.makeLayer(0)->addSprite(sprite, true);
    map.setPosition(10, 0);
    map.setPosition(10, 0);
    // Each call moves the sprites by the position given, not by the difference to the old one: 10
    // and 10 again make 20, while the map itself stands at 10. The qualified call asks SFML's base
    // class for its position.
    EXPECT_EQ(sprite->sf::Sprite::getPosition(), sf::Vector2f(20, 0));
    EXPECT_EQ(map.getPosition(), sf::Vector2f(10, 0));
}

TEST_F(MapTest, InitQueuesCopiesOfTheBodiesIntoTheWorldAndDeinitTakesThemOut)
{
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    Map map;
    map.setPosition(100, 50);
    velkp::DynamicObject* body = new velkp::DynamicObject(new velkp::BoundingConvex(8.0f, 8.0f));
    body->setPosition(Vec(1, 2), false);
    velkp::PhysicGroup* group = new velkp::PhysicGroup(12);
    group->addObject(body);
    velko::MapLayer* layer = map.makeLayer(0);
    ASSERT_TRUE(layer->addPhysicGroup(group));

    map.init();
    // A second init must not queue the bodies again; the count of one object below depends on it.
    map.init();
    EXPECT_TRUE(map.isInitialised());
    // Init and deinit only queue their changes to the world, so the world shows them after this
    // call and not before.
    world->applyPendingChanges();
    ASSERT_EQ(world->getObjectCount(), 1);
    const velkp::PhysicObject* copy = world->getGroup(12)->getObject(body->getId());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, body);
    EXPECT_EQ(copy->getSourceObject(), body);
    // The copy stands at the body's position plus the map's: a body at (1, 2) in a map at (100,
    // 50) gives a copy at (101, 52).
    EXPECT_EQ(xy(copy->getPosition()), xy(body->getPosition() + Vec(100, 50)));

    map.deinit();
    world->applyPendingChanges();
    EXPECT_EQ(world->getObjectCount(), 0);
    // Only the copy leaves the world. The layer still holds the original body, ready for another
    // init.
    EXPECT_EQ(layer->getPhysicGroup(12)->getObject(body->getId()), body);
    EXPECT_FALSE(map.isInitialised());
}

TEST_F(MapTest, SavedFileBytesAndLoading)
{
    worldtest::WorldFolder folder;
    resourcetest::LogCapture log;
    ScriptManager* scripts = ScriptManager::getInstance();
    std::ofstream("ships.txt") << "template Sprite ship\n{\n}\n";
    tools::Scriptable* templates = scripts->loadScriptFile("ships.txt");
    // The script manager may keep what it loads, such as templates. Only an object it does not own
    // is the caller's to delete.
    if (!scripts->ownsObject(templates))
        delete templates;

    Map map(3);
    map.setName("harbour");
    map.setSize(64, 32);
    map.makeLayer(0)->addSprite(dynamic_cast<velko::Sprite*>(scripts->createUserObject("ship")), true);
    map.setNeighbourId(velko::MapRight, 4);
    // With an empty file name the map's name is used, so the file becomes out/maps/harbour.
    ASSERT_TRUE(map.save("out/maps", ""));
    const std::string rule(63, '_');
    // The head ends where the sprite's block starts and the tail begins after it, so the sprite's
    // own text is not compared here. The dependency line is there because the sprite was made from
    // a template of ships.txt.
    const std::string head = "//" + rule + "\n//|\n//|\n//|\t\t\tVelko Map from Editor\n//|\n//|\n//|" + rule +
                             "\n\ndependency \"ships.txt\"\n\nMap harbour\n{\n\tid 3\n\tsize { x 64 y 32 }\n"
                             "\tadjacencyInfos\n\t{\n\t\tWarpZone 4\n\t\t{\n\t\t\tdirection 2\n\t\t\tactive 0\n"
                             "\t\t\tinvNormal 0\n\t\t}\n\t}\n\tlayers\n\t{\n\t\tMapLayer 0\n\t\t{\n\t\t\t";
    const std::string tail = "\t\t\tposition { x 0 y 0 }\n\t\t\tscale { x 1 y 1 }\n\t\t\torigin { x 0 y 0 }\n"
                             "\t\t\trotation 0\n\t\t}\n\t}\n\tposition { x 0 y 0 }\n\tscale { x 1 y 1 }\n"
                             "\torigin { x 0 y 0 }\n\trotation 0\n}\n\n";
    const std::string saved = worldtest::readFile("out/maps/harbour");
    EXPECT_EQ(saved.substr(0, head.size()), head);
    // Needed before the subtraction below: the sizes are unsigned, so a shorter file would wrap
    // round to a huge start position and make substr throw.
    ASSERT_GT(saved.size(), tail.size());
    EXPECT_EQ(saved.substr(saved.size() - tail.size()), tail);


    // Read back: the dependency lines are not loaded; the border zones are built.
    Map loaded;
    ASSERT_TRUE(loaded.loadFromFile("out/maps/harbour"));
    EXPECT_EQ(loaded.getName(), "harbour");
    EXPECT_EQ(loaded.getFilePath(), "out/maps/harbour");
    EXPECT_EQ(loaded.getId(), 3);
    EXPECT_EQ(loaded.getLayer(0, false)->getSprites().size(), 1u);
    // A zone without limit is kept as an adjacency entry only.
    EXPECT_EQ(loaded.getAdjacency(), (Map::AdjacencyMap{{2, 4}}));
    ASSERT_NE(loaded.getWarpZone(velko::MapRight), nullptr);
    // Loading builds all four border zones, and this one has no target because the file gave no
    // limit. The neighbour 4 is known from the adjacency entry alone.
    EXPECT_EQ(loaded.getWarpZone(velko::MapRight)->getTarget(), -1);
    EXPECT_EQ(loaded.getWarpZones().size(), 4u);
    // Saving again checks that the zones without target do not overwrite the entries: direction 2
    // still has to lead to 4 afterwards.
    ASSERT_TRUE(loaded.save("out", "resaved"));
    Map resaved;
    ASSERT_TRUE(resaved.loadFromFile("out/resaved"));
    EXPECT_EQ(resaved.getAdjacency(), (Map::AdjacencyMap{{2, 4}}));

    // A map without a name, and every fixture: saved, loaded and saved again alike.
    const std::string files[] = {"maps/map1.map", "maps/map2.map", "maps/map10.map"};
    for (const std::string& file : files) {
        Map first;
        ASSERT_TRUE(first.loadFromFile(file)) << file;
        // The name is cleared, so the file name has to be given. Both saves then differ only in
        // the file they go to.
        first.setName("");
        ASSERT_TRUE(first.save("out", "first")) << file;
        Map second;
        ASSERT_TRUE(second.loadFromFile("out/first")) << file;
        EXPECT_EQ(second.getName(), "") << file;
        // The border zones built on loading have no target: the entries keep theirs.
        EXPECT_EQ(second.getAdjacency(), first.getAdjacency()) << file;
        ASSERT_TRUE(second.save("out", "second")) << file;
        EXPECT_EQ(worldtest::readFile("out/second"), worldtest::readFile("out/first")) << file;
    }

    // A name that would leave the folder is refused; a missing file loads nothing.
    log.text().clear();
    for (const char* name : {"", "../up", "a/b", "a\\b"}) {
        map.setName(name);
        EXPECT_FALSE(map.save("out", "")) << name;
    }
    // One message for each of the four names: the empty one, the one with "..", and those with
    // either kind of slash.
    EXPECT_EQ(tools::countOccurrences(log.text(), "is no file name"), 4) << log.text();
    EXPECT_FALSE(std::filesystem::exists("up"));
    EXPECT_FALSE(loaded.loadFromFile("missing.map"));
    EXPECT_EQ(loaded.getName(), "harbour");

    // A file that cannot be written: reported, the folder in its way kept.
    std::filesystem::create_directories("out/taken");
    std::ofstream("out/taken/keep") << "kept";
    log.text().clear();
    // The map still bears the refused name "a\b", but the file name given here is used instead, so
    // the save gets as far as opening the file and fails on the folder of that name.
    EXPECT_FALSE(map.save("out", "taken"));
    EXPECT_NE(log.text().find("unable to open file"), std::string::npos) << log.text();
    EXPECT_EQ(worldtest::readFile("out/taken/keep"), "kept");
}

TEST_F(MapTest, FixtureMapsHoldEveryKindOfEntry)
{
    worldtest::WorldFolder folder;
    Map map;
    ASSERT_TRUE(map.loadFromFile("maps/map1.map"));
    EXPECT_EQ(map.getId(), 1);
    EXPECT_EQ(xy(map.getSize()), std::make_pair(1920.0f, 1080.0f));
    ASSERT_EQ(map.getLayerCount(), 3u);
    velko::MapLayer* middle = map.getLayer(1, false);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->getSprites().size(), 2u);
    EXPECT_EQ(middle->getShapes().size(), 1u);
    EXPECT_EQ(middle->getTexts().size(), 1u);
    EXPECT_EQ(middle->getEntityGroups().size(), 1u);
    EXPECT_NE(middle->getPhysicGroup(41), nullptr);
    // Parameters and blocks the layer does not know are kept rather than dropped, which lets them
    // be written out again.
    EXPECT_EQ(middle->getUnknownParameters().at("weather"), "rain");
    EXPECT_FALSE(middle->getUnknownBlockLines().empty());
    ASSERT_NE(map.getLayerBackground(0), nullptr);
    EXPECT_EQ(map.getLayerBackground(0)->getFilename(), "sky.png");
    EXPECT_EQ(map.getAdjacency(), (Map::AdjacencyMap{{2, 2}, {4, 3}}));
}

} // namespace
