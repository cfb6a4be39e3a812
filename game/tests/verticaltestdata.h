#ifndef GAME_TESTS_VERTICALTESTDATA_H
#define GAME_TESTS_VERTICALTESTDATA_H

#include "frontend/gamemode.h"
#include "frontend/optionsfile.h"

#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"
#include "velkp/maths/trigtable.h"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The vertical level's modules without a window. For a whole test suite: a
// private tree whose "../data/" links the generated pictures and animations
// (the wave files are the suite's own), its "run" folder as the working
// directory, and an OpenGL context for the textures; resources loaded by
// the suite stay loaded until its end. For each test: a fixed seed, story
// mode for one player on easy, and a frame clock that starts at 0 and moves
// only by fixed steps. Skipped when the game data is not generated.
class VerticalDataTest : public ::testing::Test {
protected:
    static constexpr unsigned kSeed = 20261214;

    static void SetUpTestSuite()
    {
        const std::filesystem::path data =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "data";
        if (!std::filesystem::exists(data / "Animations/Vertical"))
            return;
        char pattern[] = "/tmp/zmara_vertical_XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        s_root = pattern;
        std::filesystem::create_directories(s_root / "run");
        std::filesystem::create_directories(s_root / "data/ennemi/vertical");
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(data))
            if (entry.path().filename() != "ennemi")
                std::filesystem::create_directory_symlink(entry.path(), s_root / "data" / entry.path().filename());
        s_previous = std::filesystem::current_path();
        std::filesystem::current_path(s_root / "run");
        s_context = std::make_unique<sf::Context>();
        velkp::TrigTable::setFixedSeed(kSeed);
        velkp::TrigTable::getInstance();
    }

    static void TearDownTestSuite()
    {
        velko::DataManager::releaseInstance();
        velko::SFMLManager::destroyInstance();
        s_context.reset();
        if (!s_root.empty()) {
            std::filesystem::current_path(s_previous);
            std::filesystem::remove_all(s_root);
            s_root.clear();
        }
    }

    void SetUp() override
    {
        if (s_root.empty())
            GTEST_SKIP() << "no generated game data (build the gamedata target)";
        velkp::TrigTable::setFixedSeed(kSeed);
        setGameMode(0);
        setPlayerCount(1);
        optionsRecord().difficulty = 0;
        velko::SFMLManager::destroyInstance();
        // Time is the sum of the steps, from 0.
        velko::SFMLManager::getInstance()->setFixedFrameStep(1.0f / 60.0f);
    }

    void TearDown() override
    {
        setGameMode(0xFF);
        setPlayerCount(0);
    }

    // Advances the frame clock by _count frames of _step seconds (above 0),
    // calling _each after each tick.
    template <typename F>
    static void frames(int _count, float _step, F _each)
    {
        velko::SFMLManager* manager = velko::SFMLManager::getInstance();
        manager->setFixedFrameStep(_step);
        for (int i = 0; i < _count; ++i) {
            manager->tick();
            _each();
        }
    }
    static void frames(int _count, float _step)
    {
        frames(_count, _step, [] {});
    }

    static std::filesystem::path path(const std::string& _relative) { return s_root / _relative; }

    static void writeBytes(const std::string& _relative, const std::string& _bytes)
    {
        std::ofstream out(path(_relative), std::ios::binary | std::ios::trunc);
        out.write(_bytes.data(), static_cast<std::streamsize>(_bytes.size()));
    }

    // A wave file of (code, x, y) entries; _count overrides the count.
    static void waveFile(const std::string& _name, const std::vector<std::vector<int>>& _entries,
                         std::optional<std::int32_t> _count = std::nullopt)
    {
        writeBytes("data/ennemi/vertical/" + _name, waveBytes(_entries, _count));
    }

    static std::string waveBytes(const std::vector<std::vector<int>>& _entries,
                                 std::optional<std::int32_t> _count = std::nullopt)
    {
        std::string bytes;
        const auto put = [&bytes](std::uint32_t _value, int _size) {
            for (int i = 0; i < _size; ++i)
                bytes.push_back(static_cast<char>((_value >> (8 * i)) & 0xFFu));
        };
        put(static_cast<std::uint32_t>(_count.value_or(static_cast<std::int32_t>(_entries.size()))), 4);
        for (const std::vector<int>& entry : _entries) {
            put(static_cast<std::uint32_t>(entry[0]), 1);
            put(0, 1);
            put(static_cast<std::uint32_t>(entry[1]), 2);
            put(static_cast<std::uint32_t>(entry[2]), 2);
        }
        return bytes;
    }

    static inline std::filesystem::path s_root;
    static inline std::filesystem::path s_previous;
    static inline std::unique_ptr<sf::Context> s_context;
};

#endif
