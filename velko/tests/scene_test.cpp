/*
 * Tests how scenes and zones are read from script text, load the map files they name, write
 * themselves back, and keep their parallax entries and resource groups. A script goes in through
 * loadScriptText() or the script manager's loadScriptFile(), and the object that comes out is
 * checked through its getters, its written form and the captured log. Deleting a zone does not
 * delete its maps, so a test that ends up with maps frees them itself while the zone can still
 * list them. The managers are singletons shared by all of this, so the fixture releases them after
 * each test. The last test builds trees of files that name each other and counts how often each
 * load reads them.
 */
#include <gtest/gtest.h>

#include "particletesthelpers.h"
#include "resourcetesthelpers.h"
#include "utils/utils.h"
#include "worldtesthelpers.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/map.h"
#include "velko/environment/scene.h"
#include "velko/environment/zone.h"
#include "velko/environment/zonelayerparallax.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/physicmanager.h"

#include <SFML/Graphics/Image.hpp>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

using Vec = velkp::Vector2<float>;

// Makes a pair so that one EXPECT_EQ compares both coordinates. The comparison is exact, with no
// tolerance, which works because the values used here, such as 0.5 and 0.25, have exact float
// forms.
std::pair<float, float> xy(const Vec& _vector)
{
    return {_vector.getX(), _vector.getY()};
}

// The zones' maps belong to the map manager; here, to the test.
void deleteMaps(const velko::Scene& _scene)
{
    // Nothing here takes the deleted maps out of their zones, so call this last: afterwards the
    // scene may be destroyed, but its maps must not be read.
    for (velko::Zone* zone : _scene.getZones())
        for (velko::Map* map : zone->getMaps())
            delete map;
}

// For a zone read on its own, without a scene around it. The same rule holds: the checks on the
// maps come first, then this call, then the end of the zone.
void deleteMaps(const velko::Zone& _zone)
{
    for (velko::Map* map : _zone.getMaps())
        delete map;
}

// Keeps the order of getMaps() and any duplicates, so comparing the result with a list also checks
// the order of the Map lines and that a file named twice gives two maps.
std::vector<std::string> mapPaths(const velko::Zone& _zone)
{
    std::vector<std::string> paths;
    for (const velko::Map* map : _zone.getMaps())
        paths.push_back(map->getFilePath());
    return paths;
}

// gtest builds the members before SetUp() and destroys them after TearDown(), so the managers are
// released while the folder and the scripts still exist.
class SceneTest : public ::testing::Test {
protected:
    // Called for its side effect of creating the manager before the test body runs; the returned
    // pointer is not needed.
    void SetUp() override { velkp::PhysicManager::getInstance(); }
    void TearDown() override
    {
        worldtest::releaseWorldManagers();
    }

    worldtest::WorldFolder m_folder;
    EngineScripts m_scripts;
};

TEST_F(SceneTest, SceneFileLoadsItsZonesAndTheirMapFiles)
{
    // Has to come before the scene is read. Otherwise the resource groups would be loaded during
    // the read and areResourcesLoaded() below would answer true. The map files are loaded either
    // way.
    velko::MapManager::getInstance()->setLoadingResourcesAtOnce(false);
    // The cast gives null if the file's object is no Scene, and the ASSERT below then stops the
    // test before anything is dereferenced.
    std::unique_ptr<velko::Scene> scene(
        dynamic_cast<velko::Scene*>(ScriptManager::getInstance()->loadScriptFile("first.scene")));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getName(), "first");
    EXPECT_TRUE(scene->hasResourceGroup("worldSprites"));
    EXPECT_FALSE(scene->areResourcesLoaded());
    // An ASSERT, because the lines below index zones 0 and 1.
    ASSERT_EQ(scene->getZones().size(), 2u);
    const velko::Zone& north = *scene->getZones()[0];
    EXPECT_EQ(north.getName(), "north");
    EXPECT_EQ(north.getScene(), scene.get());
    EXPECT_EQ(mapPaths(north), (std::vector<std::string>{"maps/map1.map", "maps/map2.map"}));
    EXPECT_EQ(mapPaths(*scene->getZones()[1]), (std::vector<std::string>{"maps/map3.map", "maps/map4.map"}));
    const velko::Map& first = *north.getMaps()[0];
    EXPECT_EQ(first.getId(), 1);
    EXPECT_EQ(first.getZone(), &north);
    EXPECT_EQ(first.getWarpZones().size(), 4u);
    ASSERT_NE(north.findParallax(2), nullptr);
    EXPECT_EQ(xy(north.findParallax(2)->getRatio()), std::make_pair(0.5f, 0.0f));
    // findParallax() answers null for a layer without an entry; it does not create one.
    EXPECT_EQ(north.findParallax(1), nullptr);
    deleteMaps(*scene);
}

TEST_F(SceneTest, ZoneMapLines)
{
    resourcetest::LogCapture log;
    // paths is what the zone must hold after the read. A message must appear in the log; an empty
    // one means that no map load may have failed, though other diagnostics are not looked for.
    struct Case {
        const char* line;
        std::vector<std::string> paths;
        const char* message;
        const char* before = ""; // statements before the zone
    };
    // The first three rows show that quotes around the path and a word after it change nothing. In
    // the fourth the id is missing, so the line is one word short and gives no map.
    const Case cases[] = {
        {"Map 3 maps/map1.map", {"maps/map1.map"}, ""},
        {"Map 3 \"maps/map1.map\"", {"maps/map1.map"}, ""},
        {"Map 3 maps/map1.map extra", {"maps/map1.map"}, ""},
        {"Map maps/map1.map", {}, "Map line needs '<id> <path>'"},
        {"Map 1 maps/missing.map", {}, "Failed to load map \"maps/missing.map\""},
        {"Map 1 colour.txt", {}, "Failed to load map \"colour.txt\""},
        // A group's entities go with it (LeakSanitizer).
        {"Map 1 group.txt", {}, "Failed to load map \"group.txt\""},
        // A map file read as a dependency gives its map to the first line
        // naming it, under any spelling; a later line gets a map of its own,
        // made from what was read.
        {"Map 3 ./maps/map1.map", {"./maps/map1.map"}, "", "dependency maps/map1.map\n"},
        {"Map 3 maps/map1.map\nMap 4 ./maps/map1.map", {"maps/map1.map", "./maps/map1.map"}, "",
         "dependency maps/map1.map\n"},
        {"Map 3 maps/map1.map\nMap 4 maps/map1.map", {"maps/map1.map", "maps/map1.map"}, ""},
    };
    // Both files exist and hold well-formed blocks, but no map, so they fail for another reason
    // than missing.map does. Each temporary stream closes at the end of its statement, so the
    // files are complete before the first read.
    std::ofstream("colour.txt") << "Color\n{\nr 1\n}\n";
    std::ofstream("group.txt") << "EntityGroup 1\n{\nEntity 1\n{\n}\nEntity 2\n{\n}\n}\n";
    for (const Case& c : cases) {
        // The capture keeps growing until it is cleared; a message left from an earlier row would
        // decide the check of this one.
        log.text().clear();
        // With a dependency the text becomes "dependency maps/map1.map", then the Zone block
        // holding the row's line.
        std::unique_ptr<velko::Zone> zone = loadScriptText<velko::Zone>(c.before + std::string("Zone\n{\n") + c.line + "\n}\n");
        ASSERT_TRUE(zone) << c.line;
        EXPECT_EQ(mapPaths(*zone), c.paths) << c.line;
        if (*c.message) {
            EXPECT_NE(log.text().find(c.message), std::string::npos) << c.line << "\n" << log.text();
        } else {
            EXPECT_EQ(log.text().find("Failed to load map"), std::string::npos) << c.line << "\n" << log.text();
        }
        const std::vector<velko::Map*> maps = zone->getMaps();
        // Rows that fail leave maps empty, so the body does not run and front() is not called on
        // an empty vector.
        for (velko::Map* map : maps) {
            EXPECT_EQ(map->getZone(), zone.get());
            // In the two-line rows the lines say 3 and 4, yet both maps must have the same id: it
            // comes from the map file, not from the Map line.
            EXPECT_EQ(map->getId(), maps.front()->getId()) << "a map of the file, whole";
            EXPECT_EQ(map->getLayers().size(), maps.front()->getLayers().size());
        }
        // Were both entries the same object, deleteMaps() below would also delete it twice.
        if (maps.size() == 2) {
            EXPECT_NE(maps[0], maps[1]) << "each line's map is its own";
        }
        deleteMaps(*zone);
    }
    // The object of a file that holds no map was deleted (nothing leaks).
}

TEST_F(SceneTest, ZoneWrittenAndReadLoadsTheSameFiles)
{
    std::unique_ptr<velko::Zone> zone = loadScriptText<velko::Zone>(
        "Zone named\n{\nzoneName west\nflavour salty\nMap 1 maps/map1.map\nMap 10 maps/map10.map\n"
        "ZoneLayerParallax\n{\nlayer 2\nratio { x 0.25 y 1 }\nresetOffset 0\n}\n}\n");
    ASSERT_TRUE(zone);
    // An inline map has no file line (its name would be read as a file);
    // a map read from a path without folder is written with that path.
    velko::Map* inline_ = loadScriptText<velko::Map>("Map inline\n{\nid 20\n}\n").release();
    ASSERT_NE(inline_, nullptr);
    zone->addChild("Map", inline_);
    // The inline text names no warp zone, yet four are expected, as for a map read from a file.
    EXPECT_EQ(inline_->getWarpZones().size(), 4u);
    velko::Map* here = new velko::Map();
    here->setName("here");
    here->setFilePath("a.map");
    zone->addMap(here);
    std::ostringstream written;
    zone->write(written);
    // The written order is not the order read: name and unknown keys first, then parallax entries,
    // then maps. The first word of a Map line is the file name taken from the path, not the id or
    // the map's own name: "Map 10 maps/map10.map" comes back as "Map map10.map maps/map10.map",
    // and the map named here is written as a.map.
    EXPECT_EQ(written.str(), "\tzoneName west\nflavour salty\n\n\tZoneLayerParallax\n\t{\n\t\tlayer 2\n"
                             "\t\tratio { x 0.25 y 1 }\n\t\tresetOffset 0\n\t}\nMap map1.map maps/map1.map\n"
                             "Map map10.map maps/map10.map\nMap a.map a.map\n");

    // write() gives only the body of the zone, so the header and braces are put around it to read
    // it again.
    std::unique_ptr<velko::Zone> again = loadScriptText<velko::Zone>("Zone\n{\n" + written.str() + "}\n");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getName(), "west");
    // The text names three files but two maps are expected, because this test never puts an a.map
    // on disk.
    EXPECT_EQ(mapPaths(*again), (std::vector<std::string>{"maps/map1.map", "maps/map10.map"}));
    ASSERT_NE(again->findParallax(2), nullptr);
    EXPECT_FALSE(again->findParallax(2)->isResetOffset());
    EXPECT_EQ(xy(again->findParallax(2)->getRatio()), std::make_pair(0.25f, 1.0f));
    // The second zone loaded maps of its own from the same files, so both lists have to be freed.
    deleteMaps(*zone);
    deleteMaps(*again);
}

TEST_F(SceneTest, ParallaxEntriesScrollByTheirRatio)
{
    std::unique_ptr<velko::Zone> zone = loadScriptText<velko::Zone>(
        "Zone\n{\nZoneLayerParallax\n{\nlayer 1\nratio { x 2 y 2 }\n}\nZoneLayerParallax\n{\nlayer 1\n"
        "ratio { x 0.5 y 0 }\n}\nZoneLayerParallax\n{\nlayer nothing\n}\n}\n");
    ASSERT_TRUE(zone);
    // The second entry of layer 1 replaced the first (deleted: nothing leaks).
    ASSERT_NE(zone->findParallax(1), nullptr);
    // Were the first entry still in place, the ratio would be 2, 2.
    EXPECT_EQ(xy(zone->findParallax(1)->getRatio()), std::make_pair(0.5f, 0.0f));
    // The entry whose layer is the word "nothing" is kept and found under -1.
    EXPECT_NE(zone->findParallax(-1), nullptr);
    EXPECT_EQ(zone->findParallax(2), nullptr);
    // Unlike findParallax(), getParallax() creates the entry when the layer has none, and the next
    // call answers that same entry.
    velko::ZoneLayerParallax* made = zone->getParallax(2);
    EXPECT_EQ(zone->getParallax(2), made);
    EXPECT_EQ(made->getLayerIndex(), 2);

    // Each entry moves by the scroll times its ratio: for layer 1, 10 * 0.5 = 5 and -4 * 0 = 0.
    // The entry just made does not move until it is given a ratio.
    zone->scrollParallax(Vec(10, -4));
    EXPECT_EQ(xy(zone->findParallax(1)->getCurrentOffset()), std::make_pair(5.0f, 0.0f));
    EXPECT_EQ(xy(made->getCurrentOffset()), std::make_pair(0.0f, 0.0f));
    made->setRatio(Vec(1, 1));
    // Offsets add up: layer 1 goes from 5 to 5 + 10 * 0.5 = 10. Layer 2 counts from its new ratio
    // on, and the earlier scroll is not made up for.
    zone->scrollParallax(Vec(10, -4));
    EXPECT_EQ(xy(zone->findParallax(1)->getCurrentOffset()), std::make_pair(10.0f, 0.0f));
    EXPECT_EQ(xy(made->getCurrentOffset()), std::make_pair(10.0f, -4.0f));
    // Resets the one layer; layer 2 must keep its 10, -4 until the call for all layers.
    zone->resetParallaxOffset(1);
    EXPECT_EQ(xy(zone->findParallax(1)->getCurrentOffset()), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(xy(made->getCurrentOffset()), std::make_pair(10.0f, -4.0f));
    zone->resetParallaxOffsets();
    EXPECT_EQ(xy(made->getCurrentOffset()), std::make_pair(0.0f, 0.0f));
    zone->removeParallax(2);
    EXPECT_EQ(zone->findParallax(2), nullptr);

    // A copy keeps ratio, layer and resetOffset, not the offset.
    zone->findParallax(1)->setCurrentOffset(Vec(3, 3));
    // The copy does not belong to the zone, so the test owns and frees it.
    std::unique_ptr<velko::ZoneLayerParallax> copy(zone->findParallax(1)->clone());
    EXPECT_EQ(xy(copy->getCurrentOffset()), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(copy->getLayerIndex(), 1);
    EXPECT_EQ(xy(copy->getRatio()), std::make_pair(0.5f, 0.0f));
}

TEST_F(SceneTest, ResourceGroupsLoadOnceAndUnloadWithTheScene)
{
    resourcetest::LogCapture log;
    sf::Image picture;
    picture.create(4, 4, sf::Color::Red);
    ASSERT_TRUE(picture.saveToFile("dot.png"));
    velko::DataManager* data = velko::DataManager::getInstance();
    // The group holds this one image, so whether getImage("dot", "dots") answers null tells
    // whether the group is loaded.
    data->addToGroup("image", "dot", "dot.png", "dots");
    // The group is named twice on purpose: the scene must keep it once. The header name and
    // sceneName differ, to show that the log uses the first and getName() the second.
    const std::string text = "Scene named\n{\nsceneName real\nresourceGroup dots\nresourceGroup dots\n}\n";

    // Read at once: loaded while read, released with the scene.
    std::unique_ptr<velko::Scene> scene = loadScriptText<velko::Scene>(text);
    ASSERT_TRUE(scene);
    EXPECT_NE(log.text().find("Create Scene object named\n"), std::string::npos) << log.text();
    EXPECT_EQ(scene->getName(), "real");
    EXPECT_EQ(scene->getResourceGroups(), (std::set<std::string>{"dots"}));
    EXPECT_TRUE(scene->areResourcesLoaded());
    EXPECT_NE(data->getImage("dot", "dots").get(), nullptr);
    // No unloadResources() is called here: destroying the scene has to release the group by
    // itself.
    scene.reset();
    EXPECT_EQ(data->getImage("dot", "dots").get(), nullptr);

    // Later: once for two calls, then given back.
    velko::MapManager::getInstance()->setLoadingResourcesAtOnce(false);
    scene = loadScriptText<velko::Scene>(text);
    ASSERT_TRUE(scene);
    EXPECT_FALSE(scene->areResourcesLoaded());
    EXPECT_EQ(data->getImage("dot", "dots").get(), nullptr);
    scene->loadResources();
    // Kept for its address: the second loadResources() must leave this very resource in place
    // instead of loading another.
    const velko::ResourcePtr first = data->getImage("dot", "dots");
    ASSERT_NE(first.get(), nullptr);
    scene->loadResources();
    EXPECT_EQ(data->getImage("dot", "dots").get(), first.get());
    // One unload undoes both calls, so loads are not counted. The image is gone from the manager
    // although first is still in scope.
    scene->unloadResources();
    EXPECT_EQ(data->getImage("dot", "dots").get(), nullptr);
    EXPECT_FALSE(scene->areResourcesLoaded());
}

TEST_F(SceneTest, SceneFileBytesAndNames)
{
    resourcetest::LogCapture log;
    velko::Scene scene;
    scene.setName("harbour");
    scene.addResourceGroup("boats");
    velko::Zone* zone = new velko::Zone();
    zone->setName("docks");
    // No entry exists for layer 3 yet; getParallax() creates it.
    zone->getParallax(3)->setRatio(Vec(0.5f, 0.0f));
    velko::Map* map = new velko::Map(4);
    map->setFilePath("maps/dock.map");
    zone->addMap(map);
    scene.addZone(zone);
    EXPECT_EQ(zone->getScene(), &scene);

    ASSERT_TRUE(scene.save("out/scenes", ""));
    const std::string rule(63, '_');
    // Compared byte for byte, so any change to the header, the tabs or the blank lines of the
    // writer shows up here. The file takes its name from the scene, and the map's id 4 is not
    // written.
    EXPECT_EQ(worldtest::readFile("out/scenes/harbour"),
              "//" + rule + "\n//|\n//|\n//|\t\t\tVelko Scene from Editor\n//|\n//|\n//|" + rule +
                  "\n\nScene\n{\n\tsceneName harbour\n\tresourceGroup boats\n\tZone\n\t{\n\t\tzoneName docks\n"
                  "\t\tZoneLayerParallax\n\t\t{\n\t\t\tlayer 3\n\t\t\tratio { x 0.5 y 0 }\n\t\t\tresetOffset 1\n"
                  "\t\t}\n\t\tMap dock.map maps/dock.map\n\t}\n}\n\n");

    // Read back, the same scene (its map file does not exist: left out).
    std::unique_ptr<velko::Scene> loaded(
        dynamic_cast<velko::Scene*>(ScriptManager::getInstance()->loadScriptFile("out/scenes/harbour")));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getName(), "harbour");
    EXPECT_TRUE(loaded->hasResourceGroup("boats"));
    // The zone comes back without its map, so there is nothing to free by hand.
    ASSERT_EQ(loaded->getZones().size(), 1u);
    EXPECT_EQ(loaded->getZones()[0]->getName(), "docks");
    ASSERT_NE(loaded->getZones()[0]->findParallax(3), nullptr);
    EXPECT_EQ(xy(loaded->getZones()[0]->findParallax(3)->getRatio()), std::make_pair(0.5f, 0.0f));
    EXPECT_NE(log.text().find("Failed to load map \"maps/dock.map\""), std::string::npos) << log.text();
    // Lets the count of refused names below start from an empty log.
    log.text().clear();

    // With a file path the scene is saved there; a name that could leave
    // the folder is refused.
    scene.setFilePath("kept.scene");
    ASSERT_TRUE(scene.save("", ""));
    EXPECT_TRUE(std::filesystem::exists("kept.scene"));
    // With the path cleared, save() goes by the folder and the name again, so the names below are
    // really tried.
    scene.setFilePath("");
    for (const char* name : {"", "../up", "a/b", "a\\b"}) {
        scene.setName(name);
        EXPECT_FALSE(scene.save("out", "")) << name;
    }
    // One message for each of the four names: empty, climbing to the parent folder, and holding
    // either kind of slash.
    EXPECT_EQ(tools::countOccurrences(log.text(), "is no file name"), 4) << log.text();

    // A copy takes no zones: deleting both deletes the zone once.
    std::unique_ptr<velko::Scene> copy(scene.clone());
    EXPECT_TRUE(copy->getZones().empty());
    // Has to come before the delete, so that the scene no longer holds the zone when it is
    // destroyed at the end of the test. The map is deleted separately because the zone does not
    // free it.
    scene.removeZone(zone);
    EXPECT_TRUE(scene.getZones().empty());
    delete zone;
    delete map;
}

} // namespace

namespace {

// A block that counts the files read that hold it. Past the limit it
// throws: a tree read once per naming would take minutes.
class ReadCounter : public tools::Scriptable {
public:
    ReadCounter* clone() const override { return new ReadCounter(*this); }
    std::istream& read(std::istream& _in) override
    {
        // Counts first, then compares: with a limit of 21 the 21st read passes and the 22nd
        // throws.
        if (++s_reads > s_limit)
            throw std::runtime_error("a file read again in its load");
        // The body still has to be read, so that the stream stands behind the closing brace for
        // the next block.
        ScriptManager::getInstance()->readObjectBody(_in, this);
        return _in;
    }
    // Shared by all counters and set again before each load. With the limit left at 0 the first
    // read would throw.
    static inline int s_reads = 0;
    static inline int s_limit = 0;
};

} // namespace

// Each file names the next one twice, under two spellings of its path. Reading it anew for each
// naming would double the reads at every level, up to 2^20 = 1,048,576 reads of the last file;
// read once, the tree takes 21.
TEST_F(SceneTest, EachFileOfAnIncludeTreeIsReadOncePerLoadWhicheverRouteNamesIt)
{
    ScriptManager* scripts = ScriptManager::getInstance();
    scripts->registerType<ReadCounter>("Counter");
    velko::DataManager* data = velko::DataManager::getInstance();
    struct Case {
        const char* what;
        // File _i, naming file _i + 1 as _next and as _again (none for the last).
        std::string (*file)(int _i, const std::string& _next, const std::string& _again);
        int failedMaps; // "Failed to load map" lines
    };
    const Case cases[] = {
        {"zone map lines",
         [](int, const std::string& _next, const std::string& _again) {
             return "Counter\n{\n}\nZone z\n{\n" +
                    (_next.empty() ? std::string() : "Map 1 " + _next + "\nMap 2 " + _again + "\n") + "}\n";
         },
         40},
        {"AnimationFromFile",
         [](int _i, const std::string& _next, const std::string& _again) {
             std::string text = "Counter\n{\n}\n";
             if (!_next.empty())
                 text += "Sprite s\n{\nAnimationFromFile " + _next + "\n}\nSprite t\n{\nAnimationFromFile " + _again +
                         "\n}\n";
             return text + "Animation a" + std::to_string(_i) + "\n{\n}\n";
         },
         0},
        {"a dependency and a map line",
         [](int, const std::string& _next, const std::string& _again) {
             if (_next.empty())
                 return std::string("Counter\n{\n}\nZone z\n{\n}\n");
             return "dependency \"" + _next + "\"\nCounter\n{\n}\nZone z\n{\nMap 1 " + _again + "\n}\n";
         },
         20},
    };
    constexpr int kDepth = 20;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The difference of the pointers is the row's index, so the rows use tree0, tree1 and
        // tree2 and do not share files.
        const std::string dir = "tree" + std::to_string(&test - cases);
        std::filesystem::create_directories(dir);
        auto name = [&dir](int _i) { return dir + "/f" + std::to_string(_i) + ".txt"; };
        // Runs up to and including kDepth, which makes 21 files; the last gets empty names and so
        // ends the chain.
        for (int i = 0; i <= kDepth; ++i) {
            const bool last = i == kDepth;
            std::ofstream(name(i), std::ios::binary)
                << test.file(i, last ? std::string() : name(i + 1), last ? std::string() : "./" + name(i + 1));
        }
        // The second round shows that a file is remembered for one load and not beyond it: all 21
        // must be read again.
        for (int load = 1; load <= 2; ++load) {
            ReadCounter::s_reads = 0;
            ReadCounter::s_limit = kDepth + 1;
            resourcetest::LogCapture log;
            tools::Scriptable* root = nullptr;
            try {
                root = scripts->loadScriptFile(name(0));
            } catch (const std::runtime_error&) {
                ADD_FAILURE() << "a file read again in load " << load;
                // root is still null here, so go on to the next load instead of reaching the
                // ASSERT, which would end the whole test.
                continue;
            }
            ASSERT_NE(root, nullptr);
            if (auto* zone = dynamic_cast<velko::Zone*>(root))
                deleteMaps(*zone);
            delete root;
            EXPECT_EQ(ReadCounter::s_reads, kDepth + 1) << "load " << load;
            EXPECT_EQ(tools::countOccurrences(resourcetest::LogCapture::text(), "Failed to load map"), test.failedMaps);
        }
    }
    // Every animation of the tree was handed to the catalogue, by the first
    // naming of its file.
    for (int i = 1; i <= kDepth; ++i)
        EXPECT_NE(data->getAnimation("a" + std::to_string(i), ""), nullptr) << i;
}
