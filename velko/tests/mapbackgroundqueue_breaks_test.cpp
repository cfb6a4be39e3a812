// What the map worker reads, against the same files read on the main thread:
// cases found wanting.
#include <gtest/gtest.h>

#include "drawtesthelpers.h"
#include "particletesthelpers.h"
#include "resourcetesthelpers.h"
#include "worldtesthelpers.h"
#include "utils/scriptmanager.h"
#include "utils/utils.h"
#include "velko/core/mapmanager.h"
#include "velko/environment/map.h"
#include "velko/environment/mapbackgroundqueue.h"
#include "velko/environment/maplayer.h"
#include "velko/graphic/sprite.h"

#include <SFML/Graphics/Image.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

using velko::MapBackgroundQueue;
using velko::MapManager;
using velko::MapRequest;
using velko::MapResponse;

// Upper limit for waiting on the worker, so that a lost response ends as a failed test instead of
// a hang.
constexpr auto kPatience = std::chrono::seconds(20);

// Gives each test a fresh queue and a helper that sends one map file through the worker. The queue
// goes before the managers in TearDown, so that a worker still at work does not meet managers that
// have been released.
class MapWorkerBreaksTest : public ::testing::Test {
protected:
    void SetUp() override { queue = MapBackgroundQueue::getInstance(); }
    void TearDown() override
    {
        MapBackgroundQueue::destroyInstance();
        worldtest::releaseWorldManagers();
    }

    // Reads _path through the worker and takes the map on the main thread.
    std::unique_ptr<velko::Map> readOnWorker(const std::string& _path)
    {
        // Counts on over all tests of the process, so no two calls share an id and a response can
        // only match the call that asked for it.
        static std::int32_t s_id = 0;
        const std::int32_t id = ++s_id;
        MapRequest request;
        request.kind = MapRequest::Load;
        request.id = id;
        request.path = _path;
        EXPECT_GT(queue->pushRequest(request), 0);
        MapManager::getInstance()->startBackgroundLoading();
        MapResponse taken;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        // Each update takes at most one response, and the short sleep leaves the worker time to
        // run. Responses with another id are passed over. When time runs out the loop simply ends,
        // so callers check the pointer before they use it.
        while (taken.id != id && std::chrono::steady_clock::now() < deadline) {
            taken = queue->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        MapManager::getInstance()->stopBackgroundLoading();
        return std::unique_ptr<velko::Map>(taken.map);
    }

    MapBackgroundQueue* queue = nullptr;
    // The folder is declared before the scripts, so it is made first and destroyed last.
    worldtest::WorldFolder m_folder;
    EngineScripts m_scripts;
};

// Fails: a template of a dependency file whose picture file is missing,
// with no copy in the map: the main thread reports the file when it reads
// the template; the same map read on the worker, taken and initialised,
// never does.
TEST_F(MapWorkerBreaksTest, AMissingPictureOfAnUnusedTemplateIsReportedOnBothThreads)
{
    // SFML needs an OpenGL context for textures, and on X11 that needs a display.
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    [[maybe_unused]] LeakCheckPause pause;
    sf::Image pixels;
    pixels.create(4, 4, sf::Color::Red);
    ASSERT_TRUE(pixels.saveToFile("pic.png"));
    // The template names a file that is never created, and the map only uses pic.png. Any message
    // about gone.png therefore comes from reading the template, not from a sprite of the map.
    std::ofstream("unused.txt") << "template Sprite unusedT\n{\nfilename gone.png\n}\n";
    std::ofstream("maps/unused.map") << "dependency \"unused.txt\"\n\nMap unused\n{\nid 71\nsize { x 100 y 100 }\n"
                                        "layers\n{\nMapLayer 0\n{\nSprite\n{\nfilename pic.png\nid 601\n}\n}\n}\n}\n";
    const std::string gone = "Sprite : image file \"gone.png\" not found";
    ScriptManager* scripts = ScriptManager::getInstance();
    {
        // The main thread's run sets the measure: one message. The scope ends its capture and
        // deletes its map before the second run starts with a log of its own.
        resourcetest::LogCapture log;
        std::unique_ptr<velko::Map> map(dynamic_cast<velko::Map*>(scripts->loadScriptFile("maps/unused.map")));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(tools::countOccurrences(log.text(), gone), 1) << log.text();
    }
    // Forgets the templates, so the worker has to read the dependency file itself instead of
    // finding unusedT already known.
    scripts->clear();
    resourcetest::LogCapture log;
    std::unique_ptr<velko::Map> map = readOnWorker("maps/unused.map");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getLayerCount(), 1u);
    ASSERT_EQ(map->getLayers()[0]->getSprites().size(), 1u);
    // Init comes before the count because it runs on the main thread and could add messages of its
    // own; the total over both steps is what is compared with the first run.
    map->init();
    EXPECT_EQ(tools::countOccurrences(log.text(), gone), 1) << log.text();
    map->deinit();
}

// Held: the written form of a map read on the worker is the main thread's.
TEST_F(MapWorkerBreaksTest, WrittenFormsAgree)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    [[maybe_unused]] LeakCheckPause pause;
    for (const char* name : {"pic.png", "f.png", "g.png"}) {
        sf::Image pixels;
        // pic.png becomes 4 by 5 and the two frames 6 by 5. The sizes matter because relative
        // origins are worked out from the picture.
        pixels.create(name[0] == 'p' ? 4 : 6, 5, sf::Color::Red);
        ASSERT_TRUE(pixels.saveToFile(name));
    }
    std::ofstream("deps.txt") << "template Sprite fileT\n{\nfilename pic.png\nrelativOrigin { x 0.5 y 0.5 }\n}\n"
                                 "template Sprite plainT\n{\n}\n";
    // Three ways for an origin to come about: given both absolutely and relatively, taken over
    // from a template, and set after an inline animation block.
    std::ofstream("maps/w.map")
        << "dependency \"deps.txt\"\n\nMap w\n{\nid 72\nsize { x 100 y 100 }\nlayers\n{\nMapLayer 0\n{\n"
           "Sprite\n{\nfilename pic.png\nid 701\norigin { x 1 y 2 }\nrelativOrigin { x 0.5 y 0.5 }\nscale { x 2 y 3 }\n}\n"
           "fileT\n{\nid 702\nrotation 30\nflipX 1\n}\n"
           "plainT\n{\nAnimation\n{\nFrames 2\n{\nf.png -1 -1 -1 50\ng.png -1 -1 -1 50\n}\n}\nanimStartFrame 1\n"
           "relativOrigin { x 1 y 1 }\nid 703\n}\n"
           "}\n}\n}\n";
    ScriptManager* scripts = ScriptManager::getInstance();
    std::ostringstream mainText;
    {
        std::unique_ptr<velko::Map> map(dynamic_cast<velko::Map*>(scripts->loadScriptFile("maps/w.map")));
        ASSERT_NE(map, nullptr);
        map->writeMap(mainText);
    }
    // Without this the worker would use the templates left by the main thread's run, and the
    // comparison would not cover its own reading of deps.txt.
    scripts->clear();
    std::unique_ptr<velko::Map> map = readOnWorker("maps/w.map");
    ASSERT_NE(map, nullptr);
    std::ostringstream workerText;
    map->writeMap(workerText);
    EXPECT_EQ(workerText.str(), mainText.str());
    // Makes sure the last sprite was written at all; two texts that both broke off early would
    // also be equal.
    EXPECT_NE(mainText.str().find("id 703"), std::string::npos) << mainText.str();
}

} // namespace
