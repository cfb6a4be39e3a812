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
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

// The game on the generated data: the build folder's "run" as working directory.
class GameRunTest : public ::testing::Test {
protected:
    // Every frame lasts this long on the game's clock.
    static constexpr float kFrameStep = 1.0f / 60.0f;

    // The game runs from a private copy of the generated data: the run folder
    // and the data tree link to the build's, except the folders the game
    // writes in (the save folder and the options file's), which are the
    // test's own. Tests can then run side by side.
    void SetUp() override
    {
        const std::filesystem::path build =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
        const std::filesystem::path run = build / "run";
        const std::filesystem::path data = build / "data";
        if (!std::filesystem::exists(run / "resources.cfg") || !std::filesystem::exists(data / "Cinematique/animatic.ogv"))
            GTEST_SKIP() << "no generated game data in " << build << " (build the gamedata target)";
        velko::initDisplayThreads();
        char pattern[] = "/tmp/zmara_run_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        linkAllBut(run, m_root / "run", {});
        linkAllBut(data, m_root / "data", {"Sprites", "save"});
        linkAllBut(data / "Sprites", m_root / "data/Sprites", {"Option"});
        linkAllBut(data / "Sprites/Option", m_root / "data/Sprites/Option", {"option.txt"});
        std::filesystem::create_directories(m_root / "data/save");
        // The options overlay's spelling of the data folder.
        std::filesystem::create_directory_symlink("data", m_root / "Data");
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_root / "run");
        stateTableReset();
        velkp::TrigTable::setFixedSeed(20261214);
    }

    void TearDown() override
    {
        if (!m_previous.empty())
            std::filesystem::current_path(m_previous);
        stateTableReset();
        if (!m_root.empty())
            std::filesystem::remove_all(m_root);
    }

    // A file of the private copy, by its path from the copy's root
    // ("data/save/savegame.bla").
    std::filesystem::path file(const std::string& _relative) const { return m_root / _relative; }

    void writeFile(const std::string& _relative, const std::string& _bytes) const
    {
        std::ofstream out(file(_relative), std::ios::binary | std::ios::trunc);
        out.write(_bytes.data(), static_cast<std::streamsize>(_bytes.size()));
    }

    std::string readFile(const std::string& _relative) const
    {
        std::ifstream in(file(_relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

    static void linkAllBut(const std::filesystem::path& _from, const std::filesystem::path& _to,
                           const std::vector<std::string>& _own)
    {
        std::filesystem::create_directories(_to);
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(_from)) {
            const std::string name = entry.path().filename().string();
            if (std::find(_own.begin(), _own.end(), name) == _own.end())
                std::filesystem::create_symlink(entry.path(), _to / name);
        }
    }

    std::filesystem::path m_root;
    std::filesystem::path m_previous;
};


#endif
