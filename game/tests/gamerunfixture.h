#ifndef GAME_TESTS_GAMERUNFIXTURE_H
#define GAME_TESTS_GAMERUNFIXTURE_H

#include "frontend/gamemain.h"
#include "frontend/statemachine.h"

#include "velko/core/displaythreads.h"
#include "velko/core/eventmanager.h"
#include "velko/core/game.h"
#include "velko/core/sfmlmanager.h"
#include "velkp/maths/trigtable.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/Event.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The game on the generated data: the build folder's "run" as working directory.
class GameRunTest : public ::testing::Test {
protected:
    // Every frame lasts this long on the game's clock.
    static constexpr float kFrameStep = 1.0f / 60.0f;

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
        velkp::TrigTable::setFixedSeed(20261214);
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
        velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep);
        game.run();
        game.quit();
    }

    static void inject(const sf::Event& _event) { velko::EventManager::getInstance()->injectEvent(_event); }

    static void injectKey(sf::Keyboard::Key _key, bool _pressed = true)
    {
        sf::Event pressed;
        pressed.type = _pressed ? sf::Event::KeyPressed : sf::Event::KeyReleased;
        pressed.key = sf::Event::KeyEvent{_key, false, false, false, false};
        inject(pressed);
    }

    static void injectClick(int _x, int _y)
    {
        sf::Event moved;
        moved.type = sf::Event::MouseMoved;
        moved.mouseMove = sf::Event::MouseMoveEvent{_x, _y};
        inject(moved);
        sf::Event pressed;
        pressed.type = sf::Event::MouseButtonPressed;
        pressed.mouseButton = sf::Event::MouseButtonEvent{sf::Mouse::Left, _x, _y};
        inject(pressed);
    }

    static void injectText(char _character)
    {
        sf::Event typed;
        typed.type = sf::Event::TextEntered;
        typed.text.unicode = static_cast<sf::Uint32>(_character);
        inject(typed);
    }

    // Console lines that report a file the game could not read.
    static std::vector<std::string> missingFileLines(const std::string& _console)
    {
        std::vector<std::string> lines;
        std::string::size_type start = 0;
        while (start < _console.size()) {
            std::string::size_type end = _console.find('\n', start);
            if (end == std::string::npos)
                end = _console.size();
            const std::string line = _console.substr(start, end - start);
            for (const char* word : {"Unable to load", "Failed to load", "missing", "Missing", "Unable to open", "Failed to open"})
                if (line.find(word) != std::string::npos) {
                    lines.push_back(line);
                    break;
                }
            start = end + 1;
        }
        return lines;
    }

    // Left button released at the mouse position.
    static void injectRelease(int _x, int _y)
    {
        sf::Event released;
        released.type = sf::Event::MouseButtonReleased;
        released.mouseButton = sf::Event::MouseButtonEvent{sf::Mouse::Left, _x, _y};
        inject(released);
    }

    // A picture that is not one flat colour: distinct samples on a grid.
    static int distinctSamples(const sf::Image& _picture)
    {
        int distinct = 0;
        const sf::Color first = _picture.getPixel(0, 0);
        for (unsigned x = 0; x < _picture.getSize().x; x += 97)
            for (unsigned y = 0; y < _picture.getSize().y; y += 89)
                distinct += _picture.getPixel(x, y) != first ? 1 : 0;
        return distinct;
    }

    std::filesystem::path m_previous;
};


#endif
