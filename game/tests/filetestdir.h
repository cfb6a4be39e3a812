/*
 * Gives each test a private folder tree and moves the process into its run folder, so relative
 * paths written for the game resolve there. SetUp has to finish before the helpers are used, since
 * they join their argument to m_root. A derived fixture that overrides SetUp or TearDown must call
 * these too.
 */
#ifndef GAME_TESTS_FILETESTDIR_H
#define GAME_TESTS_FILETESTDIR_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// A fresh tree <tmp>/data/{Sprites/Option,save} with <tmp>/run as the working
// directory, so the game's "../data/..." paths land in it.
class FileTestDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X's in place with the name it made.
        char pattern[] = "/tmp/zmara_game_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        std::filesystem::create_directories(m_root / "run");
        std::filesystem::create_directories(m_root / "data/Sprites/Option");
        std::filesystem::create_directories(m_root / "data/save");
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_root / "run");
    }

    void TearDown() override
    {
        // Leaves the tree before deleting it, so the process never stands in a removed folder.
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_root);
    }

    std::filesystem::path path(const std::string& _relative) const { return m_root / _relative; }

    void writeBytes(const std::string& _relative, const std::string& _bytes) const
    {
        std::ofstream out(path(_relative), std::ios::binary | std::ios::trunc);
        out.write(_bytes.data(), static_cast<std::streamsize>(_bytes.size()));
    }

    // A file that cannot be opened reads as an empty string.
    std::string readBytes(const std::string& _relative) const
    {
        std::ifstream in(path(_relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path m_root;
    std::filesystem::path m_previous;
};

#endif
