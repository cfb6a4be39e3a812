#include "frontend/gamemain.h"
#include "frontend/soundslots.h"
#include "frontend/statemachine.h"
#include "frontend/videoscreens.h"

#include "platform/time.h"
#include "velko/core/displaythreads.h"
#include "velko/core/eventmanager.h"
#include "velko/core/game.h"
#include "velko/core/sfmlmanager.h"

#include <SFML/Window/Event.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// The game on the generated data: the build folder's "run" as working directory.
class GameRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path build =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
        const std::filesystem::path run = build / "run";
        if (!std::filesystem::exists(run / "resources.cfg") ||
            !std::filesystem::exists(build / "data/Cinematique/animatic.ogv"))
            GTEST_SKIP() << "no generated game data in " << build << " (build the gamedata target)";
        velko::initDisplayThreads();
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(run);
        stateTableReset();
    }

    void TearDown() override
    {
        if (!m_previous.empty())
            std::filesystem::current_path(m_previous);
        stateTableReset();
    }

    // Runs the game; _frame is called after each update with the frame
    // number and answers whether to go on.
    void runGame(const std::function<bool(int)>& _frame)
    {
        velko::Game game;
        gameInstallHooks(game);
        int frame = 0;
        game.setUpdateHook([&]() {
            const bool running = gameUpdateHook();
            ++frame;
            return _frame(frame) && running;
        });
        ASSERT_TRUE(game.init("velko.cfg", "resources.cfg"));
        game.run();
        game.quit();
    }

    static void inject(const sf::Event& _event) { velko::EventManager::getInstance()->injectEvent(_event); }

    std::filesystem::path m_previous;
};

TEST_F(GameRunTest, IntroPlaysToTheMainMenu)
{
    const double start = platform::steadySeconds();
    bool videoShown = false;
    bool musicLoaded = false;
    int menuFrame = 0;
    runGame([&](int _frame) {
        if (_frame == 1) {
            videoShown = introGetVideo() != nullptr;
            musicLoaded = musicSlotGet(0) != nullptr;
        }
        if (getState() == StateMainMenu) {
            menuFrame = _frame;
            return false;
        }
        return platform::steadySeconds() - start < 120.0;
    });
    EXPECT_TRUE(videoShown);
    EXPECT_TRUE(musicLoaded);
    EXPECT_GT(menuFrame, 10);
    EXPECT_EQ(introGetVideo(), nullptr);
}

TEST_F(GameRunTest, TypedCharacterSkipsTheIntro)
{
    int menuFrame = 0;
    runGame([&](int _frame) {
        if (_frame == 3) {
            sf::Event arrow;
            arrow.type = sf::Event::KeyPressed;
            arrow.key = sf::Event::KeyEvent{sf::Keyboard::Left, false, false, false, false};
            inject(arrow);
        }
        if (_frame == 6) {
            sf::Event typed;
            typed.type = sf::Event::TextEntered;
            typed.text.unicode = 'x';
            inject(typed);
        }
        if (getState() == StateMainMenu) {
            menuFrame = _frame;
            return false;
        }
        return _frame < 200;
    });
    // Injected after frame 6, seen by frame 7: the arrow key did not skip.
    EXPECT_EQ(menuFrame, 7);
    EXPECT_EQ(introGetVideo(), nullptr);
}

} // namespace
