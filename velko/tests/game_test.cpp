/*
 * Runs complete games (init, a loop of frames, quit) and checks what they leave in hook records,
 * singletons, console output and screenshot files. The shared fixture installs the init, update
 * and exit hooks, which log their names in m_calls and count frames. A test using them picks a
 * frame limit, puts its per-frame action in m_onFrame, then calls init, run and quit in that
 * order. Engine state lives in process-wide singletons that quit releases, so it is read inside a
 * frame or between run and quit, while PNG files can be read afterwards. A derived fixture adds
 * cutscene files and a working folder from which their relative paths resolve.
 */
#include "velko/core/game.h"
#include "defaultconfig.h"
#include "drawtesthelpers.h"
#include "keepdriverloaded.h"

#include "utils/loghook.h"
#include "utils/utils.h"
#include "velko/ai/actiondialog.h"
#include "velko/ai/cutscene.h"
#include "velko/ai/finitestatemachine.h"
#include "velko/ai/mind.h"
#include "velko/ai/textbox.h"
#include "velko/ai/validationactions.h"
#include "velko/core/event.h"
#include "velko/core/eventmanager.h"
#include "velko/core/identifiablemanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/screenpostfx.h"
#include "velko/core/sfmlmanager.h"
#include "velko/core/statmanager.h"
#include "velko/core/textmanager.h"
#include "velko/environment/entity.h"
#include "velko/graphic/text.h"
#include "velko/gui/guimanager.h"
#include "velko/gui/textelement.h"
#include "velko/light/lightmanager.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Seconds the physics world has stepped since the first call, read from a
// body moving at 100 pixels per second that the first call puts in it.
float physicsTime()
{
    static velkp::DynamicObject* probe = nullptr;
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    velkp::PhysicGroup* group = world->getGroup(99);
    // The order of the operands matters: a new world without group 99 ends the condition at the
    // first one, before the static pointer to a body of an earlier world is followed.
    if (!group || !probe || group->getObject(probe->getId()) != probe) {
        probe = new velkp::DynamicObject();
        probe->setBoundingShape(new velkp::BoundingCircle(1.0f));
        probe->setLinearVelocity(velkp::Vector2<float>(100.0f, 0.0f));
        world->addObject(probe, 99, true);
    }
    // A body that has moved to x = 1 at 100 pixels per second gives 0.01 seconds.
    return probe->getPosition().getX() / 100.0f;
}

namespace fs = std::filesystem;

// Seconds per frame for the fixed clock: a number of frames then stands for a known time, whatever
// the speed of the machine.
const float kStep = 1.0f / 60.0f;

// A game whose frames are counted: the init hook fixes the frame clock, the
// update hook runs a per-frame action and ends the loop after a number of
// frames.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name together keep the folders of tests running side by side
        // apart.
        m_dir = fs::temp_directory_path() / ("game_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_config = (m_dir / "velko.cfg").string();
        m_resources = (m_dir / "resources.cfg").string();
        // The temporary stream closes at the end of the statement, so the resource list is
        // complete on disk before any init reads it.
        std::ofstream(m_resources) << "<resources></resources>\n";
        // The hook is only stored here and runs inside init. A test that sets its own init hook
        // replaces this one, and loses both the fixed clock and the "init" entry in m_calls.
        m_game.setInitHook([this] {
            velko::SFMLManager::getInstance()->setFixedFrameStep(kStep);
            m_calls.push_back("init");
            return m_initResult;
        });
        // The count goes up before the action is called, so m_onFrame sees frame numbers starting
        // at 1. The test for an empty function is needed because calling an empty std::function
        // throws.
        m_game.setUpdateHook([this] {
            ++m_frames;
            m_calls.push_back("update");
            if (m_onFrame)
                m_onFrame(m_frames);
            // With a limit of 3, frames 1 and 2 answer true and frame 3 answers false, so the hook
            // runs three times. The limit is read after m_onFrame, which may therefore lower it to
            // end the loop in the current frame.
            return m_frames < m_frameLimit;
        });
        m_game.setExitHook([this] {
            m_calls.push_back("exit");
            return true;
        });
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // With this file in place init finds a readable configuration, and the frame is 1920 x 1080,
    // the size that the pixel positions in the tests rely on.
    void writeDefaultConfig()
    {
        std::ofstream(m_config) << "<velko><graphic><screen width=\"1920\" height=\"1080\" /></graphic></velko>\n";
    }

    std::string readFile(const std::string& _path) const
    {
        std::ifstream in(_path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Fills the frame's render texture with a colour.
    static void paint(const sf::Color& _color)
    {
        sf::RenderTexture* frame = velko::SFMLManager::getInstance()->getRenderTexture();
        // A failed ASSERT returns from paint only; the test that called it carries on.
        ASSERT_NE(frame, nullptr);
        frame->clear(_color);
    }

    velko::Game m_game;
    fs::path m_dir;
    std::string m_config;
    std::string m_resources;
    std::vector<std::string> m_calls;
    int m_frames = 0;
    int m_frameLimit = 3;
    // Read when the init hook runs, not when it is set, so a test can still change it before
    // calling init.
    bool m_initResult = true;
    // Called from the update hook with the frame number; left empty when a test needs no action.
    std::function<void(int)> m_onFrame;
};

TEST_F(GameTest, MissingOrMalformedConfigIsGeneratedWithTheMessagesAndReadBack)
{
    // A null content means that no file is written at all, while "" creates a file of zero length;
    // both must take the same path as broken XML.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"missing", nullptr}, {"malformed", "<velko><graphic></velko>"}, {"empty", ""}};
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        fs::remove(m_config);
        if (content)
            std::ofstream(m_config) << content;
        // A game of its own for each case, without any hooks: init has to succeed without them.
        velko::Game game;
        ::testing::internal::CaptureStdout();
        const bool started = game.init(m_config, m_resources);
        // Text still held in the C library's buffer is pushed out before the capture is read.
        std::fflush(stdout);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(started);
        // Position 0 requires the messages to come first in the output; whatever follows them is
        // accepted.
        EXPECT_EQ(out.find("Error while loading of " + m_config + "\n\nTinyXML : Unable to load config file\n" +
                           "Generating " + m_config + " with default config\n"),
                  0u)
            << out;
        EXPECT_EQ(readFile(m_config), kDefaultFile);
        velko::SFMLManager* window = velko::SFMLManager::getInstance();
        ASSERT_NE(window->getWindow(), nullptr);
        EXPECT_EQ(window->getWidth(), 1920u);
        EXPECT_EQ(window->getHeight(), 1080u);
        EXPECT_EQ(window->getContextSettings().majorVersion, 2u);
        // Quitting inside the loop releases the window and managers, so the next case starts up
        // from nothing.
        game.quit();
    }
}

TEST_F(GameTest, UnwritableConfigStartsWithTheDefaultsInMemory)
{
    // The parent folder is never created, so opening the file for writing fails whatever
    // permissions the user running the tests has.
    const std::string config = (m_dir / "missing-folder" / "velko.cfg").string();
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(m_game.init(config, m_resources));
    std::fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Generating " + config + " with default config\n"), std::string::npos) << out;
    EXPECT_NE(err.find("Unable to write " + config), std::string::npos) << err;
    EXPECT_NE(err.find("Starting with the default settings"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(config));
    EXPECT_EQ(velko::SFMLManager::getInstance()->getWidth(), 1920u);
    // The run goes through the fixture's default of three frames, which shows that the settings
    // held in memory are enough for a working loop.
    m_game.run();
    EXPECT_EQ(m_frames, 3);
    m_game.quit();
}

TEST_F(GameTest, StartUpAndQuitFollowTheirFixedOrder)
{
    writeDefaultConfig();
    std::vector<std::string> trace;
    // The trace has to be set before init, because the first steps it reports belong to the
    // start-up.
    m_game.setTrace([&trace](const std::string& _step) { trace.push_back(_step); });
    m_frameLimit = 1;
    EXPECT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    m_game.quit();
    // The whole list is compared, so an added, missing or swapped step fails. Names may repeat:
    // "particle manager" is reported once at start-up and twice while quitting.
    const std::vector<std::string> expected = {
        // engine stage
        "resource queue", "window manager", "input manager", "light manager", "identity registry",
        "physics manager", "script types", "observers", "data manager", "particle manager", "trigonometry table",
        "resources",
        // game stage
        "resource worker", "window", "gui", "input", "init hook",
        // screen stage
        "view", "physics pause",
        // quit
        "exit hook", "resource queue", "map queue", "window closed", "script manager", "particle manager",
        "map manager", "gui manager", "observers", "resources", "window destroyed", "physics manager",
        "light manager", "particle manager", "input manager", "event manager", "data manager", "window manager",
        "statistics manager", "identity registry"};
    EXPECT_EQ(trace, expected);
    // The trace has nothing between "physics pause" and "exit hook", since a frame reports no step
    // there; the hook record is what shows that the single frame ran.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"init", "update", "exit"}));
}

TEST_F(GameTest, ConfigSettingsReachTheirOwners)
{
    // The values differ from the 1920 x 1080 configuration used elsewhere, so a setting that never
    // reached its owner cannot pass by being the usual one.
    std::ofstream(m_config) << "<velko><graphic><screen width='1280' height='720' style='Titlebar|Close'/>"
                               "<definition mode='1'/></graphic><audio><musics volume='0.5'/></audio>"
                               "<language><default_language>fr</default_language></language></velko>";
    m_frameLimit = 1;
    // The settings are checked inside a frame, while the window and the managers exist; after quit
    // a getInstance call would answer with a fresh object.
    m_onFrame = [](int) {
        velko::SFMLManager* window = velko::SFMLManager::getInstance();
        EXPECT_EQ(window->getWindow()->getSize(), sf::Vector2u(1280, 720));
        // The style names combine as SFML's bit flags: Titlebar is 1 and Close is 4, which gives
        // 5.
        EXPECT_EQ(window->getStyle(), 5u);
        EXPECT_FLOAT_EQ(window->getMusicVolume(), 0.5f);
        EXPECT_EQ(velko::DataManager::getInstance()->getDefinitionMode(), 1);
        EXPECT_EQ(TextManager::getInstance().getLanguage(), "fr");
    };
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    m_game.quit();
    // Besides the order of the hooks, this proves that the update ran and so that the checks
    // inside m_onFrame were made.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"init", "update", "exit"}));
    // The language belongs to a process-wide manager that does not appear among the steps quit
    // traces, so it is reset by hand to keep "fr" from staying selected.
    TextManager::getInstance().setLanguage("");
}

TEST_F(GameTest, RunGameAnswersTheExitCodeAndReportsEscapingExceptions)
{
    writeDefaultConfig();
    struct Case {
        const char* name;
        std::function<bool()> update;
        bool initResult;
        int code;
        std::string report;
    };
    // A finished run answers 0; a refused init and an escaping exception both answer 1, and only
    // the exceptions print a report. The throwing lambdas spell out their bool result, as they
    // have no return statement to deduce it from.
    const std::vector<Case> cases = {
        {"clean run", [] { return false; }, true, 0, ""},
        {"failed start-up", [] { return false; }, false, 1, ""},
        {"standard exception", []() -> bool { throw std::runtime_error("boom"); }, true, 1,
         "exception caught : boom\n"},
        {"other exception", []() -> bool { throw 42; }, true, 1, "Unknown exception caught\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velko::Game game;
        const bool initResult = c.initResult;
        game.setInitHook([initResult] { return initResult; });
        game.setUpdateHook(c.update);
        ::testing::internal::CaptureStdout();
        const int code = velko::runGame(game, m_config, m_resources);
        std::fflush(stdout);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, c.code);
        if (c.report.empty()) {
            // The searched words are also part of "Unknown exception caught", so this one check
            // rules out both reports.
            EXPECT_EQ(out.find("exception caught"), std::string::npos) << out;
        } else {
            EXPECT_NE(out.find(c.report), std::string::npos) << out;
            game.quit();  // what the aborted run left behind
        }
    }
}

TEST_F(GameTest, RunGameWithoutADisplaySaysSoAndStartsNothing)
{
    // The tests run under a display server; the run after the failed one gets it back.
    const char* served = std::getenv("DISPLAY");
    ASSERT_NE(served, nullptr);
    // Copied into a string because the pointer from getenv may no longer be valid once the
    // environment is changed.
    const std::string display = served;
    std::vector<std::string> trace;
    m_game.setTrace([&trace](const std::string& _step) { trace.push_back(_step); });
    m_frameLimit = 1;
    ::unsetenv("DISPLAY");
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    const int code = velko::runGame(m_game, m_config, m_resources);
    std::fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(code, 1);
    // The two streams are joined before comparing: the message may come on either, but nothing
    // else may be printed on them.
    EXPECT_EQ(out + err, "No X display for the window: DISPLAY is not set\n");
    // An empty trace means that the run stopped before "resource queue", the first step of a
    // start-up.
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(m_calls.empty());
    // Not even the default configuration was written.
    EXPECT_FALSE(fs::exists(m_config));

    // The same game object is started again with the display restored. The record below holds a
    // single "init", so the refused run has neither called a hook nor spoiled the object for a
    // later start.
    EXPECT_EQ(velko::runGame(m_game, m_config, m_resources), 0);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"init", "update", "exit"}));
    EXPECT_TRUE(fs::exists(m_config));
}

// The first program of docs/engine.md, in a working folder of its own with a
// resource list of no entries: its first start says in the page's lines that
// it writes velko.cfg, the next says nothing; it makes no text and reads no
// font.
TEST_F(GameTest, TheEnginePagesFirstProgramSaysWhatThePageNames)
{
    // The program uses plain file names, which resolve against the working folder. The checks
    // below are all EXPECTs, which do not leave the function, so the old folder is restored at the
    // end even when one of them fails.
    const fs::path home = fs::current_path();
    fs::current_path(m_dir);
    // The default font and its path are shared by the whole process; resetting both keeps a font
    // set by an earlier test out of this run.
    velko::Text::setDefaultFontPath(velko::Text::kDefaultFontPath);
    velko::Text::releaseDefaultFont();
    std::ofstream("resources.cfg") << "<resources basePath=\"../data/\" groupName=\"General\"/>\n";
    const std::string firstStart = "Error while loading of velko.cfg\n"
                                   "\n"
                                   "TinyXML : Unable to load config file\n"
                                   "Generating velko.cfg with default config\n";
    // The order of the two rounds matters: the first writes velko.cfg, and the second finds it and
    // must stay silent.
    for (const std::string& expected : {firstStart, std::string()}) {
        velko::Game game;
        game.setInitHook([] { return true; });
        game.setUpdateHook([] { return false; });
        game.setExitHook([] { return true; });
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        const int code = velko::runGame(game, "velko.cfg", "resources.cfg");
        std::fflush(stdout);
        // Both streams are read as one text, so a line on either counts as something the program
        // said.
        std::istringstream lines(::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr());
        std::string said;
        // Reading line by line drops the line ends, and each kept line gets its own back, so the
        // blank line of the first message survives the comparison.
        for (std::string line; std::getline(lines, line);)
            // The display server's OpenGL of the tests cannot switch it on.
            if (line != "Setting vertical sync not supported")
                said += line + "\n";
        EXPECT_EQ(code, 0);
        EXPECT_EQ(said, expected);
    }
    EXPECT_TRUE(fs::exists("velko.cfg"));
    fs::current_path(home);
}

TEST_F(GameTest, QuitReleasesTheSingletons)
{
    writeDefaultConfig();
    m_frameLimit = 1;
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    velko::StatManager::getInstance()->setStat("g", "n", 1);
    // Together with the statistic above and the sound volume below, this plants a trace in three
    // singletons that fresh instances must not show.
    velkp::PhysicManager::getInstance()->makeGroup(3);
    m_game.run();
    // This pointer is good only until quit; the checks after it ask for the instance again.
    velko::SFMLManager* window = velko::SFMLManager::getInstance();
    ASSERT_NE(window->getWindow(), nullptr);
    window->setSoundVolume(0.5f);
    m_game.quit();
    // Fresh instances, without the state of the released ones.
    EXPECT_EQ(velko::SFMLManager::getInstance()->getWindow(), nullptr);
    EXPECT_FLOAT_EQ(velko::SFMLManager::getInstance()->getSoundVolume(), 1.0f);
    EXPECT_TRUE(velko::StatManager::getInstance()->getGroups().empty());
    EXPECT_TRUE(velkp::PhysicManager::getInstance()->getGroups().empty());
    // The checks above created new instances by asking for them, so they are destroyed here to
    // leave none behind for the next test.
    velko::SFMLManager::destroyInstance();
    velko::StatManager::destroyInstance();
    velkp::PhysicManager::destroyInstance();
}

TEST_F(GameTest, FrameStepsRunInOrderWithTheFixedClock)
{
    writeDefaultConfig();
    // The time function feeds the physics 0.01 s per frame, a value different from the frame
    // clock's sixtieth, so the two times cannot be mistaken for one another.
    m_game.setTimeFunction([this] {
        m_calls.push_back("time");
        return 0.01f;
    });
    std::vector<float> worldTimes;
    std::vector<size_t> eventCounts;
    m_onFrame = [&](int _frame) {
        // The first call places the moving body during frame 1, so that frame reads 0 and the
        // world's time is counted from there.
        worldTimes.push_back(physicsTime());
        const std::vector<velko::WindowEvent>& events = velko::EventManager::getInstance()->getEvents();
        // F15 is a key the display server never sends here, unlike the
        // pointer crossing events a new window can get.
        eventCounts.push_back(static_cast<size_t>(std::count_if(events.begin(), events.end(), [](const auto& _e) {
            return _e.type == velko::WindowEvent::KeyPressed && _e.key.code == sf::Keyboard::F15;
        })));
        // The frame clock keeps its fixed step even though a time function drives the physics.
        EXPECT_NEAR(velko::SFMLManager::getInstance()->getFrameTime(), kStep, 1e-6);
        // An event injected now is polled by the next step and dropped by
        // the following draw.
        if (_frame == 1) {
            sf::Event event{};
            event.type = sf::Event::KeyPressed;
            event.key.code = sf::Keyboard::F15;
            // Injected twice to show that equal events are both delivered: frame 2 counts two of
            // them, and frame 3 none.
            velko::EventManager::getInstance()->injectEvent(event);
            velko::EventManager::getInstance()->injectEvent(event);
        }
    };
    m_frameLimit = 4;
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    m_game.quit();
    // In each of the four frames the time is asked for before the update hook runs, and the init
    // hook comes before the first of them.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"init", "time", "update", "time", "update", "time", "update",
                                                 "time", "update", "exit"}));
    // The first physics update only resumes the world.
    ASSERT_EQ(worldTimes.size(), 4u);
    EXPECT_FLOAT_EQ(worldTimes[0], 0.0f);
    // One step of 0.01 s moves the body by 1 pixel, which reads back as 0.01; frames 3 and 4 add
    // one more step each.
    EXPECT_FLOAT_EQ(worldTimes[1], 0.01f);
    EXPECT_FLOAT_EQ(worldTimes[2], 0.02f);
    EXPECT_FLOAT_EQ(worldTimes[3], 0.03f);
    EXPECT_EQ(eventCounts[1], 2u);
    EXPECT_EQ(eventCounts[2], 0u);
    EXPECT_EQ(eventCounts[3], 0u);
}

TEST_F(GameTest, PhysicsStepsWithTheClampedFrameTimeWithoutATimeFunction)
{
    writeDefaultConfig();
    // Replaces the fixture's init hook, so the clock runs at half a second per frame instead of a
    // sixtieth.
    m_game.setInitHook([] {
        velko::SFMLManager::getInstance()->setFixedFrameStep(0.5f);
        return true;
    });
    m_frameLimit = 3;
    // A negative start value could not come from the body's movement, so it would reveal that no
    // frame ran.
    float worldTime = -1.0f;
    m_onFrame = [&](int) { worldTime = physicsTime(); };
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    m_game.quit();
    // The body is placed in frame 1 and stepped before the updates of frames 2 and 3, hence two
    // steps. Without the clamp they would add up to 2 x 0.5 = 1 second.
    EXPECT_FLOAT_EQ(worldTime, 2 * velkp::PhysicManager::MaxStep);
}

TEST_F(GameTest, LoopEndsAfterTheFrameOfACloseOrOfAFalseUpdate)
{
    writeDefaultConfig();
    struct Case {
        const char* name;
        int closeAt;  // frame whose update injects a close (polled by the next step), 0 for none
        int limit;
        int expectedFrames;
    };
    // A close injected in the update of frame 2 is polled by the step of frame 3, whose update
    // still runs, so three frames are counted. In the last case the close from frame 1 is polled
    // in frame 2, where the hook also answers false, and the loop still ends after two.
    const std::vector<Case> cases = {
        {"close", 2, 100, 3},
        {"update hook false", 0, 2, 2},
        {"close and false in one frame", 1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velko::Game game;
        int frames = 0;
        bool drawnAfterLastUpdate = false;
        game.setInitHook([] {
            velko::SFMLManager::getInstance()->setFixedFrameStep(kStep);
            return true;
        });
        game.setUpdateHook([&] {
            ++frames;
            // Blue is what would remain in the texture if the loop ended without drawing the last
            // frame.
            paint(sf::Color(0, 0, 255));
            if (frames == c.closeAt) {
                sf::Event event;
                event.type = sf::Event::Closed;
                velko::EventManager::getInstance()->injectEvent(event);
            }
            return frames < c.limit;
        });
        ASSERT_TRUE(game.init(m_config, m_resources));
        game.run();
        EXPECT_EQ(frames, c.expectedFrames);
        EXPECT_FALSE(game.isRunning());
        // The last frame was drawn: the draw cleared the frame's texture to black.
        const sf::Image image = velko::SFMLManager::getInstance()->getRenderTexture()->getTexture().copyToImage();
        // Read before quit, which destroys the window and its frame texture.
        drawnAfterLastUpdate = image.getPixel(0, 0) == sf::Color::Black;
        EXPECT_TRUE(drawnAfterLastUpdate);
        game.quit();
    }
}

TEST_F(GameTest, FalseInitHookSkipsTheLoopButQuitStillRuns)
{
    writeDefaultConfig();
    m_initResult = false;
    // The answer of the init hook becomes the answer of init.
    EXPECT_FALSE(m_game.init(m_config, m_resources));
    m_game.run();
    EXPECT_TRUE(m_game.quit());
    // There is no "update" in the record: run returned without a frame, yet quit called the exit
    // hook.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"init", "exit"}));
}

TEST_F(GameTest, ScreenshotAtAChosenFrame)
{
    writeDefaultConfig();
    const std::string first = (m_dir / "first.png").string();
    const std::string shot = (m_dir / "shot.png").string();
    // One distinct colour per frame, so the colour in the picture tells which frame was captured.
    const std::vector<sf::Color> colours = {sf::Color(200, 0, 0), sf::Color(0, 180, 0), sf::Color(10, 20, 250),
                                            sf::Color(90, 90, 90)};
    m_frameLimit = 4;
    m_onFrame = [&](int _frame) {
        // Frame numbers start at 1 and the list at 0: frame 3 is painted with colours[2].
        paint(colours[static_cast<size_t>(_frame - 1)]);
        if (_frame == 3) {
            // Two requests before one draw: only the later one is taken.
            m_game.requestScreenshot(first, 32, 32);
            m_game.requestScreenshot(shot, 64, 36);
        }
    };
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    m_game.quit();

    EXPECT_FALSE(fs::exists(first));
    sf::Image image;
    ASSERT_TRUE(image.loadFromFile(shot));
    EXPECT_EQ(image.getSize(), sf::Vector2u(64, 36));
    // The first and the last pixel of the 64 x 36 picture are sampled, so the frame must fill it
    // from corner to corner.
    EXPECT_EQ(image.getPixel(0, 0), colours[2]);
    EXPECT_EQ(image.getPixel(63, 35), colours[2]);
    // Nothing but the screenshot was left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"resources.cfg", "shot.png", "velko.cfg"}));
}

TEST_F(GameTest, ScreenshotCarriesTheTint)
{
    writeDefaultConfig();
    const std::string shot = (m_dir / "tinted.png").string();
    m_frameLimit = 1;
    m_onFrame = [&](int) {
        paint(sf::Color(200, 200, 200));
        // The tint is set after the frame was painted, so it must be applied when the frame is
        // drawn out and not to the painting itself.
        velko::SFMLManager::getInstance()->setTintColor(velko::Color(255, 0, 0, 255));
        m_game.requestScreenshot(shot, 16, 16);
    };
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    m_game.quit();
    sf::Image image;
    ASSERT_TRUE(image.loadFromFile(shot));
    // The tint multiplies each channel: red stays 200 x 255 / 255 = 200, while green and blue
    // become 200 x 0 / 255 = 0.
    EXPECT_EQ(image.getPixel(8, 8), sf::Color(200, 0, 0));
}

// With the window left alone, frames are still drawn and screenshots taken,
// and the frame texture is cleared for the next frame.
TEST_F(GameTest, AWindowLeftAloneStillTakesScreenshots)
{
    writeDefaultConfig();
    const std::string shot = (m_dir / "alone.png").string();
    m_frameLimit = 2;
    m_onFrame = [&](int _frame) {
        if (_frame == 1) {
            paint(sf::Color(200, 0, 0));
            return;
        }
        // This switch is static and outlasts the game object, which is why it is turned back on
        // right after the run.
        velko::Game::setWindowShowsFrames(false);
        paint(sf::Color(0, 0, 220));
        m_game.requestScreenshot(shot, 16, 16);
    };
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    velko::Game::setWindowShowsFrames(true);
    // The copy is taken before quit. The picture file must show blue and this copy black, so the
    // screenshot was taken before the texture was cleared.
    const sf::Image frame = velko::SFMLManager::getInstance()->getRenderTexture()->getTexture().copyToImage();
    m_game.quit();

    sf::Image image;
    ASSERT_TRUE(image.loadFromFile(shot));
    EXPECT_EQ(image.getPixel(8, 8), sf::Color(0, 0, 220));
    EXPECT_EQ(frame.getPixel(960, 540), sf::Color::Black);
}

// Fills its own target with one colour, whatever it is given.
class FillEffect : public velko::ScreenPostFX {
public:
    FillEffect(const sf::Color& _colour, unsigned _width, unsigned _height)
        : ScreenPostFX(_width, _height, 0), m_colour(_colour)
    {
    }
    // The content of the source is ignored but its address is kept, which lets a test see which
    // texture the chain handed to each effect.
    void apply(sf::RenderTexture& _source) override
    {
        m_source = &_source;
        m_target.clear(m_colour);
    }
    sf::Color m_colour;
    sf::RenderTexture* m_source = nullptr;
};

TEST_F(GameTest, PostEffectsShapeTheShownFrame)
{
    writeDefaultConfig();
    const std::string shot = (m_dir / "effect.png").string();
    m_frameLimit = 1;
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    // Asked after init, when the window and its OpenGL context exist.
    if (!sf::Shader::isAvailable())
        GTEST_SKIP() << "no shader support: the chain is skipped";
    // The game is given the addresses of these two locals, so they have to live until the run is
    // over.
    FillEffect first(sf::Color(255, 0, 0), 1920, 1080), second(sf::Color(0, 0, 255), 1920, 1080);
    m_game.getPostEffects() = {&first, &second};
    m_onFrame = [&](int) {
        paint(sf::Color(0, 255, 0));
        m_game.requestScreenshot(shot, 8, 8);
    };
    m_game.run();
    // The chain is checked link by link: the first effect reads the frame's texture, and the
    // second reads the target of the first.
    EXPECT_EQ(first.m_source, velko::SFMLManager::getInstance()->getRenderTexture());
    EXPECT_EQ(second.m_source, &first.getTarget());
    m_game.quit();
    sf::Image image;
    ASSERT_TRUE(image.loadFromFile(shot));
    // Green would mean that the chain was skipped, and red that only the first effect took part.
    EXPECT_EQ(image.getPixel(4, 4), sf::Color(0, 0, 255));
}

TEST_F(GameTest, PresentShowsTheFrameWithoutStepsScreenshotOrEventDrop)
{
    writeDefaultConfig();
    const std::string shot = (m_dir / "present.png").string();
    // One ordinary frame is run first; what follows happens outside the loop, so any change comes
    // from present alone.
    m_frameLimit = 1;
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    ASSERT_EQ(m_frames, 1);

    sf::Event event;
    event.type = sf::Event::MouseLeft;
    velko::EventManager* events = velko::EventManager::getInstance();
    events->injectEvent(event);
    // Injected events enter the list only when polled. No draw of the loop follows here, so the
    // list keeps them.
    events->pollEvents(nullptr);
    // The count is remembered instead of being expected to be 1, as the window may have added
    // events of its own.
    const size_t pending = events->getEvents().size();
    ASSERT_GT(pending, 0u);

    velko::SFMLManager* manager = velko::SFMLManager::getInstance();
    manager->setTintColor(velko::Color(255, 255, 0, 255));
    // Requested before present on purpose: the missing file below shows that present does not
    // serve screenshot requests.
    m_game.requestScreenshot(shot, 8, 8);
    paint(sf::Color(0, 200, 200));
    m_game.present();

    // The frame was shown: its texture is cleared for the next drawing.
    const sf::Image image = manager->getRenderTexture()->getTexture().copyToImage();
    EXPECT_EQ(image.getPixel(960, 540), sf::Color::Black);
    // The counter still stands at 1, so present called no update hook.
    EXPECT_EQ(m_frames, 1);
    EXPECT_EQ(events->getEvents().size(), pending);
    EXPECT_FALSE(fs::exists(shot));
    m_game.quit();
}

TEST_F(GameTest, WindowedResizeRecreatesTheWindowInTheSameFrame)
{
    writeDefaultConfig();
    std::vector<sf::Vector2u> sizes;
    m_frameLimit = 3;
    m_onFrame = [&](int _frame) {
        sizes.push_back(velko::SFMLManager::getInstance()->getWindow()->getSize());
        if (_frame == 1) {
            sf::Event event;
            event.type = sf::Event::Resized;
            event.size.width = 1280;
            event.size.height = 720;
            velko::EventManager::getInstance()->injectEvent(event);
        } else if (_frame == 2) {
            // The event injected in frame 1 is polled by the step of frame 2, so the new size is
            // still waiting during this update, and frame 3 finds the window already changed.
            EXPECT_EQ(m_game.getPendingWindowSize().getX(), 1280.0f);
        }
    };
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    EXPECT_EQ(velko::SFMLManager::getInstance()->getWidth(), 1280u);
    EXPECT_EQ(velko::SFMLManager::getInstance()->getHeight(), 720u);
    // -1 marks that no resize is waiting.
    EXPECT_EQ(m_game.getPendingWindowSize().getX(), -1.0f);
    const sf::FloatRect viewport = velko::SFMLManager::getInstance()->getViewport();
    // The viewport is given as a fraction: 1280 of the original 1920 pixels is about 0.667.
    EXPECT_FLOAT_EQ(viewport.width, 1280.0f / 1920.0f);
    m_game.quit();
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[2], sf::Vector2u(1280, 720));
}

TEST_F(GameTest, FinishedCutsceneIsDeletedInTheUpdateThatFinishedIt)
{
    writeDefaultConfig();
    std::vector<bool> current;
    m_frameLimit = 3;
    m_onFrame = [&](int _frame) {
        // Read at the start of the update, before the cutscene is created, so frame 1 records
        // false as well. Frame 2 would record true if the finished cutscene were still there.
        current.push_back(velko::Game::getCurrentCutscene() != nullptr);
        if (_frame == 1) {
            velko::Cutscene* cutscene = new velko::Cutscene();
            cutscene->play();
            // The test keeps no way to delete the cutscene: from here on the game has to dispose
            // of it.
            velko::Game::setCurrentCutscene(cutscene);
        }
    };
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    // A cutscene file that does not exist starts nothing.
    std::string name = "no-such-cutscene.txt";
    velko::Event event(nullptr, 160, &name);
    // Sent after init, when the observers are in place. The handling is finished when notify
    // returns, so the local string may be passed by address and the result checked at once.
    velko::EventManager::getInstance()->notify(event);
    EXPECT_EQ(velko::Game::getCurrentCutscene(), nullptr);
    m_game.run();
    m_game.quit();
    EXPECT_EQ(current, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(velko::Game::getCurrentCutscene(), nullptr);
}

// The light pass in the frame loop: walls from a drawing shade a white frame,
// and the ambient colour fades to its target on the frame its duration says.
TEST_F(GameTest, LightsShadeTheFrameBehindTheWallsOfAPhysicGroup)
{
    writeDefaultConfig();
    const float step = 0.0625f;  // a power of two: the fade's sums are exact
    const velko::Color ambient(40, 40, 60, 255);
    const velko::Color target(80, 80, 120, 255);
    velkp::PhysicGroup* group = nullptr;
    // The hook runs inside init and fills the group pointer by reference, so the checks after init
    // can use it.
    m_game.setInitHook([&] {
        velko::SFMLManager* manager = velko::SFMLManager::getInstance();
        manager->setFixedFrameStep(step);
        velko::LightManager* lights = velko::LightManager::getInstance();
        const velkp::Vector2<int> size = manager->getGameResolution();
        // The light map gets the size of the game resolution; a map that cannot be created makes
        // init fail instead of running unlit.
        if (!lights->createLightMap(static_cast<unsigned>(size.getX()), static_cast<unsigned>(size.getY())))
            return false;
        lights->setEnabled(true);
        lights->setAmbientColour(ambient);
        const velko::Color white(255, 255, 255, 255);
        lights->createPointLight(velkp::Vector2<float>(800, 500), 200.0f, 600.0f, 64, white);
        lights->createDirectionalLight(velkp::Vector2<float>(1500, 150), 200.0f, 400.0f, 90.0f, 40.0f, white);
        // The group's drawing is named relative to the group's file.
        const fs::path previous = fs::current_path();
        fs::current_path(fs::path(ZMARA_TEST_DATA) / "lights");
        std::ifstream in("room.txt");
        std::string word;
        // Skips everything up to the opening brace, so that the group reads from the first word of
        // its block. The end of the file also stops the loop.
        while (in >> word && word != "{")
            ;
        group = new velkp::PhysicGroup();
        group->read(in);
        fs::current_path(previous);
        velkp::PhysicManager::getInstance()->addGroup(group);
        // The objects of the group are registered as occluders one by one; the count of two is
        // checked after init for both the group and the light manager.
        for (const auto& entry : group->getObjects())
            lights->addOccluder(entry.second);
        return true;
    });
    const std::string during = (m_dir / "during.png").string();
    const std::string after = (m_dir / "after.png").string();
    m_frameLimit = 4;
    m_onFrame = [&](int _frame) {
        paint(sf::Color::White);
        // The fade lasts 4 x 0.0625 = 0.25 s and each frame advances it by a quarter. On frame 3
        // red stands at 40 + 0.75 x (80 - 40) = 70 and blue at 60 + 0.75 x (120 - 60) = 105.
        if (_frame == 1)
            velko::LightManager::getInstance()->fadeAmbient(target, 4 * step);
        if (_frame == 3)
            m_game.requestScreenshot(during, 960, 540);
        if (_frame == 4)
            m_game.requestScreenshot(after, 960, 540);
    };
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getObjectCount(), 2);
    EXPECT_EQ(velko::LightManager::getInstance()->getOccluders().size(), 2u);
    m_game.run();
    m_game.quit();

    // Frame pixels at half size: (x, y) of the frame is (x / 2, y / 2).
    auto pixel = [](const sf::Image& _image, unsigned _x, unsigned _y) { return _image.getPixel(_x / 2, _y / 2); };
    // Allows one unit of rounding per channel. The channels are promoted to int before
    // subtracting, so a smaller found value gives a negative difference and not a wrapped one.
    auto near = [](sf::Color _found, sf::Color _expected) {
        return std::abs(_found.r - _expected.r) <= 1 && std::abs(_found.g - _expected.g) <= 1 &&
               std::abs(_found.b - _expected.b) <= 1;
    };
    struct Shot {
        const std::string* path;
        sf::Color ambient;
    };
    // Three quarters of the fade on the third frame, the target on the fourth.
    for (const Shot& shot : {Shot{&during, sf::Color(70, 70, 105)}, Shot{&after, sf::Color(80, 80, 120)}}) {
        SCOPED_TRACE(*shot.path);
        sf::Image image;
        ASSERT_TRUE(image.loadFromFile(*shot.path));
        struct Spot {
            unsigned x, y;
            bool lit;
            const char* what;
        };
        // Positions are in full frame pixels: (1800, 1000) is read at (900, 500) of the picture
        // and lies about 1118 pixels from the point light at (800, 500). Unlit spots must match
        // the ambient colour.
        const Spot spots[] = {
            {1800, 1000, false, "out of reach"},
            {1200, 500, false, "behind the wall"},
            {1100, 400, false, "behind the wall, off the axis"},
            {425, 800, false, "behind the crate"},
            {550, 700, false, "inside the crate"},
            {1350, 100, false, "beside the directional light's cone"},
            {900, 500, true, "in front of the wall"},
            {700, 550, true, "in front of the crate"},
            {1500, 400, true, "in the directional light's cone"},
        };
        for (const Spot& spot : spots) {
            SCOPED_TRACE(spot.what);
            const sf::Color found = pixel(image, spot.x, spot.y);
            // Lit spots only have to be clearly brighter than the ambient colour. Red alone is
            // enough, as the lights and the painted frame are white.
            if (spot.lit)
                EXPECT_GT(found.r, shot.ambient.r + 40) << int(found.r);
            else
                EXPECT_TRUE(near(found, shot.ambient))
                    << int(found.r) << "," << int(found.g) << "," << int(found.b);
        }
    }
}

// Cutscene files played by event 160 from "../../data/cutscenes/", the
// working folder two levels below a private root that holds them.
class GameCutsceneTest : public GameTest {
protected:
    void SetUp() override
    {
        // The base comes first: it creates the folder that the rest of the set-up fills.
        GameTest::SetUp();
        writeDefaultConfig();
        fs::create_directories(m_dir / "data/cutscenes");
        for (const char* file : {"dialogues.txt", "scene_actions.txt", "entity_actions.txt"})
            fs::copy_file(fs::path(ZMARA_TEST_DATA) / "cutscenes" / file, m_dir / "data/cutscenes" / file);
        // A well-formed block of another kind, for the case of a file that can be opened but holds
        // no cutscene.
        std::ofstream(m_dir / "data/cutscenes/notacutscene.txt") << "Color\n{\n\tr 3\n}\n";
        fs::create_directories(m_dir / "run/bin");
        m_previous = fs::current_path();
        // From run/bin, "../../data/cutscenes/" leads to the data folder created above.
        fs::current_path(m_dir / "run/bin");
    }
    void TearDown() override
    {
        // The list of validation actions is not tied to a game object, so it is emptied here to
        // keep it from reaching another test.
        velko::clearValidationActions();
        // The working folder lies inside the folder that the base removes, so it has to be left
        // first.
        fs::current_path(m_previous);
        GameTest::TearDown();
    }

    // The name is taken by value because the event carries a plain pointer to it; the copy lives
    // until notify has returned.
    static void play(std::string _name)
    {
        velko::Event event(nullptr, 160, &_name);
        velko::EventManager::getInstance()->notify(event);
    }

    fs::path m_previous;
};

// An entity with states: it leaves state 4 after 0.1 s in it.
struct StatefulGuard : velko::Entity, velko::FiniteStateMachine {
    void onState(StatePhase _phase, State _state) override
    {
        // At a sixtieth of a second per update, 0.1 s takes about six frames, so the state remains
        // active across several of them before it is left.
        if (_phase == Running && _state == 4 && getStateTime(4) >= 0.1f)
            leaveState(4);
        if (_phase == Entering)
            entered.push_back(_state);
    }
    std::vector<int> entered;
};

// The lines printed through the log hook while it lives.
struct PrintedLines {
    PrintedLines()
    {
        // The collected text is static and outlives each instance, so a new one has to start by
        // clearing it.
        text().clear();
        tools::getLogHook().setPrintFunction(&print);
    }
    ~PrintedLines() { tools::getLogHook().setPrintFunction(nullptr); }
    static std::string& text()
    {
        // The hook takes a plain function, which cannot carry an object, so the text is kept in a
        // static shared by all instances.
        static std::string printed;
        return printed;
    }
    static int print(FILE*, const char* _format, ...)
    {
        char line[1024];
        va_list args;
        va_start(args, _format);
        // At most 1023 characters are stored, while the returned length is that of the full line,
        // as printf would report it.
        const int written = std::vsnprintf(line, sizeof(line), _format, args);
        va_end(args);
        text() += line;
        return written;
    }
};

// Records the camera-shake and controller events.
struct SceneEventRecorder : velko::EventObserver {
    void onEvent(velko::Event& _event) override { types.push_back(_event.getType()); }
    std::vector<int> types;
};

// The number ties two registrations together: the pad button is bound to this action, and the
// action is listed as one that validates a dialogue.
const int kValidate = 900;

sf::Event padButton(bool _pressed)
{
    sf::Event event;
    event.type = _pressed ? sf::Event::JoystickButtonPressed : sf::Event::JoystickButtonReleased;
    // Joystick 6, button 0: the same pair as in the input binding, and the same joystick as in the
    // connection event.
    event.joystickButton = {6, 0};
    return event;
}

// White text pixels inside the rectangle.
int textPixels(const sf::Image& _image, unsigned _left, unsigned _top, unsigned _right, unsigned _bottom)
{
    // Both red and green must exceed 128, so the dark panel (20, 20, 60) and the red portrait
    // (255, 0, 0) do not count. The right and bottom limits are exclusive.
    int count = 0;
    for (unsigned y = _top; y < _bottom; ++y)
        for (unsigned x = _left; x < _right; ++x)
            count += _image.getPixel(x, y).r > 128 && _image.getPixel(x, y).g > 128 ? 1 : 0;
    return count;
}

// One game run: two dialogues closed by the validation action (a pad
// button, which keeps working without the window's focus), the scene
// actions, the entity actions, then quitting while a dialogue shows.
TEST_F(GameCutsceneTest, CutsceneFilesRunTheirActionsToTheEnd)
{
    const sf::Color panel(20, 20, 60, 200);
    const sf::Color corner(0, 255, 0);
    const sf::Color edge(255, 255, 0);
    const sf::Color portrait(255, 0, 0);
    // The recorder and the two entities are locals registered with managers by address, so they
    // must outlive the run and quit.
    SceneEventRecorder recorder;
    velko::Entity hero;
    StatefulGuard guard;
    std::vector<std::string> reached;
    sf::Image shown;
    std::string secondText;
    float heroX = 0.0f;
    bool heldKept = false;
    std::vector<std::string> stats;

    m_game.setInitHook([&] {
        velko::SFMLManager::getInstance()->setFixedFrameStep(kStep);
        velko::DataManager* data = velko::DataManager::getInstance();
        // Each picture has one flat colour, so a single pixel of the drawn box tells which piece
        // covers it.
        const std::pair<const char*, sf::Color> pictures[] = {{"textboxBackground.png", panel},
                                                              {"textbox_border_angle.png", corner},
                                                              {"textbox_border_bord.png", edge},
                                                              {"pilot.png", portrait}};
        for (const auto& [name, color] : pictures) {
            sf::Image pixels;
            pixels.create(32, 32, color);
            const std::string path = (m_dir / name).string();
            pixels.saveToFile(path);
            if (data->loadImage(name, path, nullptr, false, "General") <= 0)
                return false;
        }
        if (!data->loadFont("Arial", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "General"))
            return false;
        std::ofstream(m_dir / "index.xml") << "<languages>\n  <language id=\"en\" name=\"English\"/>\n"
                                              "  <language id=\"fr\" name=\"Francais\"/>\n</languages>\n"
                                              "<traductions>\n  <traduction name=\"cutscene_demo\" file=\""
                                           << ZMARA_TEST_DATA << "/cutscenes/texts.xml\"/>\n</traductions>\n";
        // The trailing slash is added to the folder because the file name is passed separately.
        // The language can be chosen only once the list is loaded.
        TextManager::getInstance().loadLanguages("index.xml", m_dir.string() + "/");
        TextManager::getInstance().setLanguage("en");
        // An action of its own, on the pad's first button.
        velko::InputManager::getInstance()->setBinding(velko::InputBinding(kValidate, 3, 6, 0), true);
        velko::addValidationAction(kValidate);
        // The lambda is called on the spot to build the event. It announces joystick 6 without any
        // device being plugged in.
        velko::EventManager::getInstance()->injectEvent([] {
            sf::Event event;
            event.type = sf::Event::JoystickConnected;
            event.joystickConnect = {6};
            return event;
        }());
        for (int type : {140, 170, 171})
            velko::EventManager::getInstance()->addObserver(type, &recorder);
        // The cast gives both elements the same pointer type, which the braced list needs.
        for (velko::Entity* entity : {&hero, static_cast<velko::Entity*>(&guard)}) {
            entity->setPhysicObject(new velkp::DynamicObject(new velkp::BoundingConvex(16.0f, 16.0f)));
            entity->getPhysicObject()->setMaxSpeed(100.0f);
        }
        // The names make the two entities reachable for actions that are read from a text file.
        velko::IdentifiableManager::getInstance()->registerObject("hero", &hero);
        velko::IdentifiableManager::getInstance()->registerObject("guard", &guard);
        return true;
    });

    // Steps, each waiting for its condition; the frame limit only guards
    // against a hang.
    enum Phase { Start, FirstShown, Pressed, SecondShown, Released, Closed, Scene, Entities, Quitting };
    // The phase moves on at most once per frame, and each case waits for what the previous one set
    // in motion, so slow or fast actions do not shift the sequence.
    Phase phase = Start;
    velko::Textbox* box = nullptr;
    // 900 frames are 15 seconds of game time; reaching the limit leaves the phase short of
    // Quitting, which is checked after the run.
    m_frameLimit = 900;
    m_onFrame = [&](int) {
        velko::Cutscene* current = velko::Game::getCurrentCutscene();
        velko::EventManager* events = velko::EventManager::getInstance();
        // Named through its base, so that it is the state machine's update that runs. It advances
        // the time spent in state 4.
        guard.FiniteStateMachine::update();
        // The hero has no mind until an action gives it one. From then on the test moves it 2
        // pixels per frame and lets it steer, which gives the seek action progress to follow.
        if (hero.getMind()) {
            heroX += 2.0f;
            hero.setPosition(velkp::Vector2<float>(heroX, 0.0f), velko::PositionWorld);
            hero.steer();
        }
        switch (phase) {
        case Start:
            // Must only print its message: the dialogues started right after it become the current
            // cutscene.
            play("notacutscene.txt");
            play("dialogues.txt");
            // Fetched once and reused by the later phases, which are entered only after this
            // pointer is set.
            box = velko::ActionDialog::sharedTextbox();
            phase = FirstShown;
            break;
        case FirstShown:
            // The texture holds the last frame's drawing of the visible box.
            if (box->isVisible() && !velko::GUIManager::getInstance()->isBlank()) {
                LeakCheckPause pause;
                shown = velko::GUIManager::getInstance()->getTexture()->getTexture().copyToImage();
                // The press is not followed by a release until the second dialogue has been seen,
                // which tests that one long press does not close both.
                events->injectEvent(padButton(true));
                phase = Pressed;
            }
            break;
        case Pressed:
            // The second dialogue shows while the button is held.
            if (std::string(*box->getTextElement()) == "Understood.") {
                // Copied now, since the dialogues are played again at the end and change the text
                // of the same box.
                secondText = *box->getTextElement();
                phase = SecondShown;
            }
            break;
        case SecondShown:
            // Updated once with the button held: still showing.
            heldKept = current != nullptr && box->isVisible();
            // The button has to be released before it can be pressed anew; only that second press
            // may close the second dialogue.
            events->injectEvent(padButton(false));
            phase = Released;
            break;
        case Released:
            events->injectEvent(padButton(true));
            phase = Closed;
            break;
        case Closed:
            if (!current) {
                // The state of the box becomes part of the recorded word, so a box left visible
                // shows up in the final comparison.
                reached.push_back(box->isVisible() ? "box shown" : "dialogues done");
                events->injectEvent(padButton(false));
                play("scene_actions.txt");
                phase = Scene;
            }
            break;
        case Scene:
            if (!current) {
                reached.push_back("scene done");
                // The names are gathered during the run because quit releases the statistics
                // manager.
                const auto& groups = velko::StatManager::getInstance()->getGroups();
                // Checked first because at throws for a missing group; without the group the list
                // stays empty and the comparison fails instead.
                if (groups.count("cutscene"))
                    for (const auto& [name, stat] : groups.at("cutscene"))
                        stats.push_back(name);
                play("entity_actions.txt");
                phase = Entities;
            }
            break;
        case Entities:
            if (!current) {
                reached.push_back("entities done");
                play("dialogues.txt");
                phase = Quitting;
            }
            break;
        case Quitting:
            // Waits until a dialogue is really on screen, then ends the loop within this frame: no
            // frame count is below 0.
            if (current && box->isVisible())
                m_frameLimit = 0;
            break;
        }
    };
    // Created before init, so messages are collected from the start-up on.
    PrintedLines printed;
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    EXPECT_EQ(phase, Quitting);
    // The loop ended with the dialogue still showing, so quit itself has to dispose of the
    // cutscene.
    ASSERT_NE(velko::Game::getCurrentCutscene(), nullptr);
    m_game.quit();
    EXPECT_EQ(velko::Game::getCurrentCutscene(), nullptr);

    EXPECT_EQ(reached, (std::vector<std::string>{"dialogues done", "scene done", "entities done"}));
    EXPECT_EQ(tools::countOccurrences(PrintedLines::text(), "notacutscene.txt holds no cutscene"), 1)
        << PrintedLines::text();
    // The box at (307, 756), 1267 x 270 on the 1920 x 1080 root: panel,
    // frame pieces 16 pixels outside, portrait, white text.
    ASSERT_EQ(shown.getSize(), sf::Vector2u(1920, 1080));
    // 16 pixels outside the box's corner: 307 - 16 = 291 and 756 - 16 = 740. The opposite corner
    // is 307 + 1267 + 16 = 1590 and 756 + 270 + 16 = 1042.
    EXPECT_EQ(shown.getPixel(291, 740), corner);
    EXPECT_EQ(shown.getPixel(1590, 1042), corner);
    // Near the middle of the top side, 307 + 1267 / 2, and on the next line near the middle of the
    // left side, 756 + 270 / 2.
    EXPECT_EQ(shown.getPixel(940, 740), edge);
    EXPECT_EQ(shown.getPixel(291, 890), edge);
    EXPECT_EQ(shown.getPixel(465, 890), portrait);
    const sf::Color inside = shown.getPixel(1540, 1010);
    EXPECT_EQ(inside.a, panel.a);
    // Drawn over a transparent texture, the panel keeps its alpha of 200 while its colour is
    // scaled by it: 60 x 200 / 255 is about 47.
    EXPECT_NEAR(inside.b, panel.b * panel.a / 255, 2);
    // A point 40 pixels above the frame's top row stays fully transparent.
    EXPECT_EQ(shown.getPixel(300, 700), sf::Color(0, 0, 0, 0));
    // The limit only asks that some text was drawn, without depending on the exact shapes of the
    // letters.
    EXPECT_GT(textPixels(shown, 624, 783, 1511, 999), 50);
    EXPECT_EQ(secondText, "Understood.");
    EXPECT_TRUE(heldKept);

    // The scene actions' events and statistics.
    EXPECT_EQ(recorder.types, (std::vector<int>{170, 140, 171}));
    EXPECT_EQ(stats, (std::vector<std::string>{"seen", "time"}));
    // The entity actions: velocity, flip, state, seek, position.
    EXPECT_FLOAT_EQ(guard.getPhysicObject()->getLinearVelocity().getY(), 3.0f);
    EXPECT_TRUE(hero.isFlippedX());
    EXPECT_FALSE(hero.isFlippedY());
    // State 4 was entered exactly once, and the next check shows that the guard has left it again.
    EXPECT_EQ(guard.entered, (std::vector<int>{4}));
    EXPECT_FALSE(guard.isStateActive(4));
    // At 2 pixels per frame this means at least 18 frames of movement. The mind stays after the
    // seek ends, so the hero may have gone further.
    EXPECT_GE(heroX, 36.0f);
    // The mind still exists, but the behaviour that the seek action gave it is gone.
    EXPECT_EQ(hero.getMind()->getBehaviorCount(), 0);
    // The position action, last: the guard placed in world coordinates.
    EXPECT_FLOAT_EQ(guard.getPosition(velko::PositionWorld).getX(), 7.0f);
    EXPECT_FLOAT_EQ(guard.getPosition(velko::PositionWorld).getY(), -5.0f);
}

} // namespace
