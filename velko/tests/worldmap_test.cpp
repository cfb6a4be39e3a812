/*
 * Loads world-map files into a WorldMap, flattens the result to text with tables() and compares
 * that with literal text, so one comparison covers scenes, zones, maps and warps. The fixture
 * first makes a temporary copy of the world files the working folder, which is why the tests use
 * short relative paths and write their own files beside the copies. Worlds that hold scenes are
 * cleared while the managers still exist; TearDown releases the managers afterwards.
 */
#include <gtest/gtest.h>

#include "particletesthelpers.h"
#include "resourcetesthelpers.h"
#include "worldtesthelpers.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/map.h"
#include "velko/environment/scene.h"
#include "velko/environment/worldmap.h"
#include "velko/environment/zone.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/physicmanager.h"

#include <memory>
#include <sstream>

namespace {

using velko::WorldMap;

// Everything a world-map file says, one line per map.
std::string tables(const WorldMap& _world)
{
    // Scenes come in the order of getScenes(), each with the file name it is held under and then
    // its own name. An absent name or path leaves nothing between the spaces, so a map without a
    // file prints as "map 5  at".
    std::ostringstream out;
    for (const auto& [file, scene] : _world.getScenes()) {
        out << "scene '" << file << "' " << scene->getName() << "\n";
        for (const velko::Zone* zone : scene->getZones()) {
            out << " zone " << zone->getName() << "\n";
            for (const velko::Map* map : zone->getMaps()) {
                out << "  map " << map->getId() << " " << map->getFilePath() << " at " << map->getPosition().x << ","
                    << map->getPosition().y << " size " << map->getSize().getX() << "," << map->getSize().getY();
                // Each warp is written direction>target: 2>10 means that the warp zone of
                // direction 2 leads to map 10.
                for (const auto& [direction, warp] : map->getWarpZones())
                    out << " " << direction << ">" << warp.getTarget();
                out << "\n";
            }
        }
    }
    return out.str();
}

class WorldMapTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        m_world.clear();
        worldtest::releaseWorldManagers();
    }

    // Declared first so that the folder is entered before m_world is built and, members being
    // destroyed in reverse order, removed after m_world is gone.
    worldtest::WorldFolder m_folder;
    EngineScripts m_scripts;
    WorldMap m_world;
};

TEST_F(WorldMapTest, FileReadSavedAndReadAgain)
{
    ASSERT_TRUE(m_world.load("world.map"));
    // Directions agree with positions: map 1's 2>2 leads to map 2 at a larger x, its 4>3 to map 3
    // at a larger y, and map 2's 8>1 leads back. Map 2's 2>10 crosses into the other scene.
    const std::string expected = "scene 'first.scene' first\n"
                                 " zone north\n"
                                 "  map 1 maps/map1.map at 0,0 size 1920,1080 2>2 4>3\n"
                                 "  map 2 maps/map2.map at 1920,0 size 1920,1080 2>10 4>4 8>1\n"
                                 " zone south\n"
                                 "  map 3 maps/map3.map at 0,1080 size 1920,1080\n"
                                 "  map 4 maps/map4.map at 1920,1080 size 1920,1080\n"
                                 "scene 'second.scene' second\n"
                                 " zone space\n"
                                 "  map 10 maps/map10.map at 0,0 size 1920,1080 8>2\n";
    EXPECT_EQ(tables(m_world), expected);
    EXPECT_EQ(m_world.getMaps().size(), 5u);
    ASSERT_NE(m_world.getMap(10), nullptr);
    EXPECT_EQ(m_world.getMap(10)->getZone()->getScene()->getFilePath(), "second.scene");
    EXPECT_EQ(m_world.getMap(11), nullptr);
    // The warp zones of the file have no limit and fill no neighbour table.
    EXPECT_EQ(m_world.getMap(2)->getWarpZone(2)->getLimit(), nullptr);
    EXPECT_TRUE(m_world.getMap(2)->getAdjacency().empty());

    // The capture starts after the load, so the exact comparison covers what print() logs and
    // nothing before it.
    resourcetest::LogCapture log;
    m_world.print();
    EXPECT_EQ(log.text(), "WorldMap content : \n2 Scenes\n3 Zones\n5 Maps\n\n");

    // Saving to the folder out produces out/worldMap. Reading it back must give the same text, so
    // a value that tables() prints but save() drops shows up here.
    ASSERT_TRUE(m_world.save("out", ""));
    WorldMap again;
    ASSERT_TRUE(again.load("out/worldMap"));
    EXPECT_EQ(tables(again), expected);
    again.clear();
    EXPECT_TRUE(again.getScenes().empty());
    EXPECT_TRUE(again.getMaps().empty());

    // The clone is taken while m_world still holds two scenes, yet it comes back empty: clone()
    // gives a new world without the contents, and the caller owns it.
    std::unique_ptr<WorldMap> copy(m_world.clone());
    EXPECT_TRUE(copy->getScenes().empty());
    EXPECT_TRUE(copy->getMaps().empty());
}

TEST_F(WorldMapTest, OddFiles)
{
    resourcetest::LogCapture log;
    struct Case {
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        {"bad/world_noid.map", "scene 'first.scene' first\n zone \n  map -1 maps/map1.map at 0,0 size 1920,1080\n"},
        // Only the first scene without a file name is held, under "".
        {"bad/world_nofile.map", "scene '' lost\n zone \n  map 5  at 0,0 size 1920,1080\n"},
        // Cut inside the first map: nothing is held (and nothing leaks).
        {"bad/world_truncated.map", ""},
    };
    for (const Case& c : cases) {
        // A new world per case keeps one file's scenes out of the next. load() returns true even
        // for the cut file, while the missing file below gives false.
        WorldMap world;
        EXPECT_TRUE(world.load(c.file)) << c.file;
        EXPECT_EQ(tables(world), c.expected) << c.file;
        world.clear();
    }
    WorldMap missing;
    EXPECT_FALSE(missing.load("missing.map"));
    EXPECT_NE(log.text().find(" Error while loading file : missing.map"), std::string::npos) << log.text();

    // Unnamed and named blocks, and a map id given twice: the later one is indexed.
    std::ofstream("twice.map") << "WorldMap {\nScene {\nfilename a.scene\nZone z {\nMap 4 {\nfilename one\n}\n}\n"
                                  "Zone {\nMap 4 {\nfilename two\n}\n}\n}\nScene named {\nfilename b.scene\n}\n"
                                  "mystery 1\n}\n";
    WorldMap twice;
    ASSERT_TRUE(twice.load("twice.map"));
    // Both maps with id 4 stay in their zones; only the id index has to choose. The unknown line
    // "mystery 1" adds nothing and does not fail the load.
    EXPECT_EQ(tables(twice), "scene 'a.scene' \n zone z\n  map 4 one at 0,0 size 1920,1080\n zone \n"
                             "  map 4 two at 0,0 size 1920,1080\nscene 'b.scene' named\n");
    ASSERT_NE(twice.getMap(4), nullptr);
    EXPECT_EQ(twice.getMap(4)->getFilePath(), "two");
    twice.clear();
}

TEST_F(WorldMapTest, UnknownBlocksAreSkippedWhole)
{
    // The braces of an unknown word's block, nested or not, do not end the
    // WorldMap block: the scenes after it are read.
    struct Case {
        const char* what;
        const char* block;
    };
    // Entering the block would add the scene lost in the first two cases; taking its closing brace
    // for the WorldMap's would drop kept in all three.
    const Case cases[] = {{"flat", "extra\n{\nScene lost\n}\n"},
                          {"nested", "extra {\n inner {\n }\n Scene lost {\n }\n}\n"},
                          {"two words", "extra kind\n{\n}\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // load() opens it. Each case overwrites the one before.
        std::ofstream("unknown.map") << "WorldMap\n{\n" << c.block
                                     << "Scene kept\n{\nfilename k.scene\nZone z\n{\nMap 6\n{\n}\n}\n}\n}\n";
        WorldMap world;
        ASSERT_TRUE(world.load("unknown.map"));
        EXPECT_EQ(tables(world), "scene 'k.scene' kept\n zone z\n  map 6  at 0,0 size 1920,1080\n");
        world.clear();
    }
}

TEST_F(WorldMapTest, NestedWorldMapBlocksAreReadAsTheirOuterBlock)
{
    // The scenes of a WorldMap block inside the WorldMap block are read, and
    // its "}" does not end the outer one; inside an unknown block it stays
    // unknown.
    const std::string inner = "Scene inner\n{\nfilename i.scene\n}\n";
    const std::string kept = "Scene kept\n{\nfilename k.scene\nZone z\n{\nMap 6\n{\n}\n}\n}\n";
    const std::string innerLine = "scene 'i.scene' inner\n";
    const std::string keptLines = "scene 'k.scene' kept\n zone z\n  map 6  at 0,0 size 1920,1080\n";
    struct Case {
        const char* what;
        std::string block;
        std::string expected;
    };
    // In "nested twice" three WorldMap blocks are open when the inner scene is read. Two closing
    // braces then leave the outermost open, so kept is still read, and the brace added in the loop
    // ends it.
    const Case cases[] = {
        {"nested", "WorldMap\n{\n" + inner + "}\n" + kept, innerLine + keptLines},
        {"nested twice", "WorldMap {\nWorldMap {\n" + inner + "}\n}\n" + kept, innerLine + keptLines},
        {"no brace after it", "WorldMap\n" + inner + kept, innerLine + keptLines},
        {"inside an unknown block", "extra {\nWorldMap {\n" + inner + "}\n}\n" + kept, keptLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream("nested.map") << "WorldMap\n{\n" << c.block << "}\n";
        WorldMap world;
        ASSERT_TRUE(world.load("nested.map"));
        EXPECT_EQ(tables(world), c.expected);
        world.clear();
    }
}

TEST_F(WorldMapTest, ScenesLoadedFromTheirFiles)
{
    velko::MapManager::getInstance()->setLoadingResourcesAtOnce(false);
    // Of these four calls just the first adds a scene: the repeat names a file already held,
    // colour.txt has no scene in it, and the last file does not exist.
    m_world.loadScene("second.scene");
    m_world.loadScene("second.scene");
    std::ofstream("colour.txt") << "Color\n{\nr 1\n}\n";
    m_world.loadScene("colour.txt");
    m_world.loadScene("missing.scene");
    ASSERT_EQ(m_world.getScenes().size(), 1u);
    EXPECT_EQ(m_world.getScenes().begin()->first, "second.scene");
    // After load() the tests above call getMap() directly. Here the scenes came through
    // loadScene(), and the id index is built by hand before map 10 is looked up.
    m_world.indexMaps();
    ASSERT_NE(m_world.getMap(10), nullptr);
    EXPECT_EQ(m_world.getMap(10)->getFilePath(), "maps/map10.map");
}

} // namespace
