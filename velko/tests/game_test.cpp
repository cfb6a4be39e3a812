#include "velko/core/game.h"
#include "defaultconfig.h"

#include "velko/ai/cutscene.h"
#include "velko/core/event.h"
#include "velko/core/eventmanager.h"
#include "velko/core/screenpostfx.h"
#include "velko/core/sfmlmanager.h"
#include "velko/core/statmanager.h"
#include "velko/core/textmanager.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <algorithm>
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
    if (!group || !probe || group->getObject(probe->getId()) != probe) {
        probe = new velkp::DynamicObject();
        probe->setBoundingShape(new velkp::BoundingCircle(1.0f));
        probe->setLinearVelocity(velkp::Vector2<float>(100.0f, 0.0f));
        world->addObject(probe, 99, true);
    }
    return probe->getPosition().getX() / 100.0f;
}

namespace fs = std::filesystem;

// Keeps one OpenGL context, and with it the driver, loaded until the process
// exits: the driver frees part of its memory only while it stays loaded.
class KeepDriverLoaded : public ::testing::Environment {
public:
    void SetUp() override { m_context = new sf::Context; }

private:
    sf::Context* m_context = nullptr;
};
::testing::Environment* const g_keepDriver = ::testing::AddGlobalTestEnvironment(new KeepDriverLoaded);

const float kStep = 1.0f / 60.0f;

// A game whose frames are counted: the init hook fixes the frame clock, the
// update hook runs a per-frame action and ends the loop after a number of
// frames.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("game_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_config = (m_dir / "velko.cfg").string();
        m_resources = (m_dir / "resources.cfg").string();
        std::ofstream(m_resources) << "<resources></resources>\n";
        m_game.setInitHook([this] {
            velko::SFMLManager::getInstance()->setFixedFrameStep(kStep);
            m_calls.push_back("init");
            return m_initResult;
        });
        m_game.setUpdateHook([this] {
            ++m_frames;
            m_calls.push_back("update");
            if (m_onFrame)
                m_onFrame(m_frames);
            return m_frames < m_frameLimit;
        });
        m_game.setExitHook([this] {
            m_calls.push_back("exit");
            return true;
        });
    }
    void TearDown() override { fs::remove_all(m_dir); }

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
    bool m_initResult = true;
    std::function<void(int)> m_onFrame;
};

TEST_F(GameTest, MissingOrMalformedConfigIsGeneratedWithTheMessagesAndReadBack)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"missing", nullptr}, {"malformed", "<velko><graphic></velko>"}, {"empty", ""}};
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        fs::remove(m_config);
        if (content)
            std::ofstream(m_config) << content;
        velko::Game game;
        ::testing::internal::CaptureStdout();
        const bool started = game.init(m_config, m_resources);
        std::fflush(stdout);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(started);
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
        game.quit();
    }
}

TEST_F(GameTest, UnwritableConfigStartsWithTheDefaultsInMemory)
{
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
    m_game.run();
    EXPECT_EQ(m_frames, 3);
    m_game.quit();
}

TEST_F(GameTest, StartUpAndQuitFollowTheirFixedOrder)
{
    writeDefaultConfig();
    std::vector<std::string> trace;
    m_game.setTrace([&trace](const std::string& _step) { trace.push_back(_step); });
    m_frameLimit = 1;
    EXPECT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    m_game.quit();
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
    EXPECT_EQ(m_calls, (std::vector<std::string>{"init", "update", "exit"}));
}

TEST_F(GameTest, ConfigSettingsReachTheirOwners)
{
    std::ofstream(m_config) << "<velko><graphic><screen width='1280' height='720' style='Titlebar|Close'/>"
                               "<definition mode='1'/></graphic><audio><musics volume='0.5'/></audio>"
                               "<language><default_language>fr</default_language></language></velko>";
    m_frameLimit = 1;
    m_onFrame = [](int) {
        velko::SFMLManager* window = velko::SFMLManager::getInstance();
        EXPECT_EQ(window->getWindow()->getSize(), sf::Vector2u(1280, 720));
        EXPECT_EQ(window->getStyle(), 5u);
        EXPECT_FLOAT_EQ(window->getMusicVolume(), 0.5f);
        EXPECT_EQ(velko::DataManager::getInstance()->getDefinitionMode(), 1);
        EXPECT_EQ(TextManager::getInstance().getLanguage(), "fr");
    };
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    m_game.quit();
    EXPECT_EQ(m_calls, (std::vector<std::string>{"init", "update", "exit"}));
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
            EXPECT_EQ(out.find("exception caught"), std::string::npos) << out;
        } else {
            EXPECT_NE(out.find(c.report), std::string::npos) << out;
            game.quit();  // what the aborted run left behind
        }
    }
}

TEST_F(GameTest, QuitReleasesTheSingletons)
{
    writeDefaultConfig();
    m_frameLimit = 1;
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    velko::StatManager::getInstance()->setStat("g", "n", 1);
    velkp::PhysicManager::getInstance()->makeGroup(3);
    m_game.run();
    velko::SFMLManager* window = velko::SFMLManager::getInstance();
    ASSERT_NE(window->getWindow(), nullptr);
    window->setSoundVolume(0.5f);
    m_game.quit();
    // Fresh instances, without the state of the released ones.
    EXPECT_EQ(velko::SFMLManager::getInstance()->getWindow(), nullptr);
    EXPECT_FLOAT_EQ(velko::SFMLManager::getInstance()->getSoundVolume(), 1.0f);
    EXPECT_TRUE(velko::StatManager::getInstance()->getGroups().empty());
    EXPECT_TRUE(velkp::PhysicManager::getInstance()->getGroups().empty());
    velko::SFMLManager::destroyInstance();
    velko::StatManager::destroyInstance();
    velkp::PhysicManager::destroyInstance();
}

TEST_F(GameTest, FrameStepsRunInOrderWithTheFixedClock)
{
    writeDefaultConfig();
    m_game.setTimeFunction([this] {
        m_calls.push_back("time");
        return 0.01f;
    });
    std::vector<float> worldTimes;
    std::vector<size_t> eventCounts;
    m_onFrame = [&](int _frame) {
        worldTimes.push_back(physicsTime());
        const std::vector<velko::WindowEvent>& events = velko::EventManager::getInstance()->getEvents();
        eventCounts.push_back(static_cast<size_t>(std::count_if(events.begin(), events.end(), [](const auto& _e) {
            return _e.type == velko::WindowEvent::MouseEntered;
        })));
        EXPECT_NEAR(velko::SFMLManager::getInstance()->getFrameTime(), kStep, 1e-6);
        // An event injected now is polled by the next step and dropped by
        // the following draw.
        if (_frame == 1) {
            sf::Event event;
            event.type = sf::Event::MouseEntered;
            velko::EventManager::getInstance()->injectEvent(event);
            velko::EventManager::getInstance()->injectEvent(event);
        }
    };
    m_frameLimit = 4;
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    m_game.quit();
    EXPECT_EQ(m_calls, (std::vector<std::string>{"init", "time", "update", "time", "update", "time", "update",
                                                 "time", "update", "exit"}));
    // The first physics update only resumes the world.
    ASSERT_EQ(worldTimes.size(), 4u);
    EXPECT_FLOAT_EQ(worldTimes[0], 0.0f);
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
    m_game.setInitHook([] {
        velko::SFMLManager::getInstance()->setFixedFrameStep(0.5f);
        return true;
    });
    m_frameLimit = 3;
    float worldTime = -1.0f;
    m_onFrame = [&](int) { worldTime = physicsTime(); };
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    m_game.quit();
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
        drawnAfterLastUpdate = image.getPixel(0, 0) == sf::Color::Black;
        EXPECT_TRUE(drawnAfterLastUpdate);
        game.quit();
    }
}

TEST_F(GameTest, FalseInitHookSkipsTheLoopButQuitStillRuns)
{
    writeDefaultConfig();
    m_initResult = false;
    EXPECT_FALSE(m_game.init(m_config, m_resources));
    m_game.run();
    EXPECT_TRUE(m_game.quit());
    EXPECT_EQ(m_calls, (std::vector<std::string>{"init", "exit"}));
}

TEST_F(GameTest, ScreenshotAtAChosenFrame)
{
    writeDefaultConfig();
    const std::string first = (m_dir / "first.png").string();
    const std::string shot = (m_dir / "shot.png").string();
    const std::vector<sf::Color> colours = {sf::Color(200, 0, 0), sf::Color(0, 180, 0), sf::Color(10, 20, 250),
                                            sf::Color(90, 90, 90)};
    m_frameLimit = 4;
    m_onFrame = [&](int _frame) {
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
    EXPECT_EQ(image.getPixel(0, 0), colours[2]);
    EXPECT_EQ(image.getPixel(63, 35), colours[2]);
    // Nothing but the screenshot was left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir))
        names.push_back(entry.path().filename().string());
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
        velko::SFMLManager::getInstance()->setTintColor(velko::Color(255, 0, 0, 255));
        m_game.requestScreenshot(shot, 16, 16);
    };
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    m_game.quit();
    sf::Image image;
    ASSERT_TRUE(image.loadFromFile(shot));
    EXPECT_EQ(image.getPixel(8, 8), sf::Color(200, 0, 0));
}

// Fills its own target with one colour, whatever it is given.
class FillEffect : public velko::ScreenPostFX {
public:
    FillEffect(const sf::Color& _colour, unsigned _width, unsigned _height)
        : ScreenPostFX(_width, _height, 0), m_colour(_colour)
    {
    }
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
    if (!sf::Shader::isAvailable())
        GTEST_SKIP() << "no shader support: the chain is skipped";
    FillEffect first(sf::Color(255, 0, 0), 1920, 1080), second(sf::Color(0, 0, 255), 1920, 1080);
    m_game.getPostEffects() = {&first, &second};
    m_onFrame = [&](int) {
        paint(sf::Color(0, 255, 0));
        m_game.requestScreenshot(shot, 8, 8);
    };
    m_game.run();
    EXPECT_EQ(first.m_source, velko::SFMLManager::getInstance()->getRenderTexture());
    EXPECT_EQ(second.m_source, &first.getTarget());
    m_game.quit();
    sf::Image image;
    ASSERT_TRUE(image.loadFromFile(shot));
    EXPECT_EQ(image.getPixel(4, 4), sf::Color(0, 0, 255));
}

TEST_F(GameTest, PresentShowsTheFrameWithoutStepsScreenshotOrEventDrop)
{
    writeDefaultConfig();
    const std::string shot = (m_dir / "present.png").string();
    m_frameLimit = 1;
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    ASSERT_EQ(m_frames, 1);

    sf::Event event;
    event.type = sf::Event::MouseLeft;
    velko::EventManager* events = velko::EventManager::getInstance();
    events->injectEvent(event);
    events->pollEvents(nullptr);
    const size_t pending = events->getEvents().size();
    ASSERT_GT(pending, 0u);

    velko::SFMLManager* manager = velko::SFMLManager::getInstance();
    manager->setTintColor(velko::Color(255, 255, 0, 255));
    m_game.requestScreenshot(shot, 8, 8);
    paint(sf::Color(0, 200, 200));
    m_game.present();

    // The frame was shown: its texture is cleared for the next drawing.
    const sf::Image image = manager->getRenderTexture()->getTexture().copyToImage();
    EXPECT_EQ(image.getPixel(960, 540), sf::Color::Black);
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
            EXPECT_EQ(m_game.getPendingWindowSize().getX(), 1280.0f);
        }
    };
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    m_game.run();
    EXPECT_EQ(velko::SFMLManager::getInstance()->getWidth(), 1280u);
    EXPECT_EQ(velko::SFMLManager::getInstance()->getHeight(), 720u);
    EXPECT_EQ(m_game.getPendingWindowSize().getX(), -1.0f);
    const sf::FloatRect viewport = velko::SFMLManager::getInstance()->getViewport();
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
        current.push_back(velko::Game::getCurrentCutscene() != nullptr);
        if (_frame == 1) {
            velko::Cutscene* cutscene = new velko::Cutscene();
            cutscene->start();
            velko::Game::setCurrentCutscene(cutscene);
        }
    };
    ASSERT_TRUE(m_game.init(m_config, m_resources));
    // A cutscene file that does not exist starts nothing.
    std::string name = "no-such-cutscene.txt";
    velko::Event event(nullptr, 160, &name);
    velko::EventManager::getInstance()->notify(event);
    EXPECT_EQ(velko::Game::getCurrentCutscene(), nullptr);
    m_game.run();
    m_game.quit();
    EXPECT_EQ(current, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(velko::Game::getCurrentCutscene(), nullptr);
}

} // namespace
