// Every file reader of the game, its file replaced by what is not a regular
// file (a fifo, /dev/zero, a folder, a file under another process's lease):
// each says one line, never waits on it, keeps what is there, and the game
// goes on. Given a file one byte past what its form holds, one that grows
// far past it while read, or one of its size whose bytes are no valid form,
// each says one line, its peak memory rising by no more than twice its bound,
// and the saved file stays as it was; a picture swapped for a fifo once
// opened is read from what was opened.
#include "boundedfiles.h"
#include "filetestdir.h"
#include "hostilefiles.h"

#include "frontend/optionsfile.h"
#include "frontend/progressfile.h"
#include "horizontal/framesets.h"
#include "horizontal/levelscreens.h"
#include "frontend/loading.h"
#include "third/zcworld.h"
#include "vertical/wavefile.h"
#include "velko/core/sfmlmanager.h"
#include "velko/tools/picturefile.h"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sys/stat.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Reader {
    const char* name;
    // The path the reader reads, from the working directory.
    const char* file;
    void (*read)();
};

const Reader kReaders[] = {
    {"options file", "../data/Sprites/Option/option.txt", [] { optionsFileLoad(); }},
    {"progress file", "../data/save/savegame.bla",
     [] {
         std::int32_t progress = 3;
         progressRead(progress);
         progressWrite(false);
     }},
    {"wave file", "../data/save/w_s_e_0.event",
     [] {
         std::vector<WaveEntry> entries;
         waveFileRead("../data/save/w_s_e_0.event", entries);
     }},
    {"level screen", "../data/save/modeStory_0", [] { levelScreenRead(0); }},
    {"level-screen counter", "../data/save/Nombre_de_save", [] { levelScreenCountRead(); }},
};

class GameFileReaders : public FileTestDir {};

TEST_F(GameFileReaders, WhatIsNotARegularFileIsSaidInOneLineAndKept)
{
    testsupport::HostileFiles files(path("hostile"));
    for (const testsupport::HostileFiles::Entry& file : files.entries()) {
        for (const Reader& reader : kReaders) {
            SCOPED_TRACE(std::string(reader.name) + " on a " + file.name);
            std::filesystem::remove_all(path("data/save"));
            std::filesystem::create_directories(path("data/save"));
            writeBytes("data/save/Nombre_de_save", levelCounterBytes(1));
            const std::filesystem::path place = reader.file;
            std::filesystem::remove(place);
            std::filesystem::create_symlink(file.path, place);
            files.renewLease();
            const testsupport::GuardedRun run = testsupport::runGuarded(reader.read);
            EXPECT_TRUE(run.ended) << "still reading when stopped; said: " << run.said;
            EXPECT_EQ(run.lines(), 1) << run.said;
            EXPECT_EQ(std::filesystem::read_symlink(place), file.path) << "the file in its place is kept";
            std::filesystem::remove(place);
        }
    }
}

// The bytes of a 4 x 4 picture.
std::string smallPicture(const std::filesystem::path& _scratch)
{
    sf::Image image;
    image.create(4, 4, sf::Color(200, 10, 10, 255));
    const std::string file = (_scratch / "small.png").string();
    EXPECT_TRUE(image.saveToFile(file));
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A PNG signature and a header naming _width x _height pixels, nothing more.
std::string pictureHeader(std::uint32_t _width, std::uint32_t _height)
{
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t value : {_width, _height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>(value >> shift));
    return bytes + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

std::string int32Bytes(std::int32_t _value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(static_cast<std::uint32_t>(_value) >> (8 * i)));
    return bytes;
}

struct BoundReader {
    const char* name;
    // The file it reads, from the working directory.
    const char* file;
    void (*read)();
    // What it needs before it reads (not counted), or null.
    void (*prepare)();
    // What the form holds, and a file of it that reads well.
    std::uint64_t bound;
    std::string good;
    // Files of no valid form within the bound, by what they are.
    std::vector<std::pair<const char*, std::string>> invalid;
    // The file is the player's: it stays as it was.
    bool saved;
};

// The game's picture readers: a frame's mask, the third level's terrain and
// the loading screen (which makes a window first).
std::vector<BoundReader> pictureReaders(const std::string& _picture, std::uint64_t _bound,
                                        const std::vector<std::pair<const char*, std::string>>& _faults)
{
    return {
        {"frame picture", "../data/pictures/hostile.png",
         [] {
             std::vector<std::uint8_t> mask;
             maskFromImageFile("../data/pictures/hostile.png", 4, 4, mask);
         },
         nullptr, _bound, _picture, _faults, false},
        {"terrain mask", "../data/pictures/terrain.png", [] { zcTerrainLoad("../data/pictures/terrain.png"); },
         nullptr, _bound, _picture, _faults, false},
        {"loading-screen picture", "../data/Sprites/Loading/Load_BG.png", [] { loadingLoad(); },
         [] { velko::SFMLManager::getInstance()->createWindow(); }, _bound, _picture, _faults, false},
    };
}

TEST_F(GameFileReaders, FilesPastTheirBoundAreSaidInOneLineWithinItsMemoryAndKept)
{
    constexpr std::uintmax_t kGrown = std::uintmax_t(1) << 30;
    constexpr long long kSlack = 64ll << 20;
    std::filesystem::create_directories(path("data/save"));
    std::filesystem::create_directories(path("data/ennemi/vertical"));
    std::filesystem::create_directories(path("data/Sprites/Ennemi/image_binaire"));
    std::filesystem::create_directories(path("data/Sprites/Loading/Texte"));
    std::filesystem::create_directories(path("data/pictures"));
    const std::string picture = smallPicture(m_root);
    const std::uint64_t pictureBound = velko::pictureFileBound(4, 4);
    // The loading screen's other pictures read well.
    for (const char* other : {"Load_00.png", "Load_01.png", "Load_02.png", "Texte/Frame0.png", "Texte/Frame1.png",
                              "Texte/Frame2.png"})
        writeBytes(std::string("data/Sprites/Loading/") + other, picture);
    writeBytes("data/pictures/frame.png", picture);
    const std::vector<std::pair<const char*, std::string>> pictureFaults = {
        {"a header naming more pixels than a picture may have", pictureHeader(16384, 16384)}};
    const std::string options = int32Bytes(1) + int32Bytes(1) + std::string("\0\0\0\x3f\0\0\0\x3f", 8);
    const std::string screen = levelScreenBytes(nullptr);
    std::vector<BoundReader> readers = {
        {"options file", "../data/Sprites/Option/option.txt", [] { optionsFileLoad(); }, nullptr, 16, options, {}, true},
        {"progress file", "../data/save/savegame.bla",
         [] {
             std::int32_t progress = 3;
             progressRead(progress);
             progressWrite(false);
         },
         nullptr, 4, int32Bytes(7), {}, true},
        {"level-screen counter", "../data/save/Nombre_de_save", [] { levelScreenCountRead(); }, nullptr, 4,
         int32Bytes(3),
         {{"a zero count and four bytes of junk", int32Bytes(0) + "junk"}}, true},
        {"level screen", "../data/save/modeStory_0", [] { levelScreenRead(0); }, nullptr,
         kLevelScreenMaxSize, screen,
         {{"a zero count and a record's bytes", std::string(2 + 22, '\0')}}, true},
        {"wave file", "../data/ennemi/vertical/w_s_e_0.event",
         [] {
             std::vector<WaveEntry> entries;
             waveFileRead("../data/ennemi/vertical/w_s_e_0.event", entries);
         },
         nullptr, 4 + 6 * 65535, int32Bytes(0), {}, false},
        {"mask cache", "../data/Sprites/Ennemi/image_binaire/005002",
         [] {
             FrameSet set{};
             set.count = 3;
             set.masks.assign(3, {});
             loadPixelMask(5, 2, 4, 4, "../data/pictures/frame.png", &set);
         },
         nullptr, 4 + 3, int32Bytes(3) + std::string(3, '\0'), {{"zeros", std::string(4 + 3, '\0')}}, false},
    };
    for (BoundReader& each : pictureReaders(picture, pictureBound, pictureFaults))
        readers.push_back(std::move(each));
    for (const BoundReader& reader : readers) {
        SCOPED_TRACE(reader.name);
        struct Case {
            const char* what;
            std::string head;
            std::uintmax_t size;
            std::uintmax_t growTo;
        };
        std::vector<Case> cases = {{"one byte past its bound", reader.good, reader.bound + 1, 0},
                                   {"growing past its bound while read", reader.good, reader.good.size(), kGrown}};
        for (const auto& [what, bytes] : reader.invalid)
            cases.push_back({what, bytes, bytes.size(), 0});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::filesystem::path place = reader.file;
            // A screen is read with a counter that reads well.
            writeBytes("data/save/Nombre_de_save", levelCounterBytes(1));
            ASSERT_TRUE(testsupport::makeSparseFile(place.string(), c.head, c.size));
            const testsupport::GuardedRun run = testsupport::runGuarded([&] {
                if (reader.prepare)
                    reader.prepare();
                std::printf("@@ready\n");
                std::fflush(stdout);
                if (c.growTo != 0)
                    testsupport::OnceOpened::grow(place.string(), c.growTo);
                const testsupport::PeakMemory peak;
                reader.read();
                const long long memory = peak.rise();
                testsupport::OnceOpened::disarm();
                std::fflush(nullptr);
                std::printf("@@memory %lld\n", memory);
            });
            ASSERT_TRUE(run.ended) << "still reading when stopped; said: " << run.said;
            const std::size_t mark = run.said.rfind("@@memory ");
            ASSERT_NE(mark, std::string::npos) << run.said;
            long long memory = -1;
            std::sscanf(run.said.c_str() + mark, "@@memory %lld", &memory);
            const std::size_t ready = run.said.find("@@ready\n");
            ASSERT_NE(ready, std::string::npos) << run.said;
            const std::string said = run.said.substr(ready + 8, mark - ready - 8);
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            if (memory < 0)
                std::printf("[  SKIPPED ] the peak memory cannot be told on this machine: not checked\n");
            else
                EXPECT_LE(memory, 2 * static_cast<long long>(std::min<std::uint64_t>(reader.bound, 64 << 20)) + kSlack);
            if (reader.saved) {
                std::error_code error;
                EXPECT_EQ(std::filesystem::file_size(place, error), c.growTo != 0 ? c.growTo : c.size)
                    << "the saved file is kept";
                std::string head(c.head.size(), '\0');
                std::ifstream(place, std::ios::binary).read(head.data(), static_cast<std::streamsize>(head.size()));
                EXPECT_EQ(head, c.head);
            }
            std::filesystem::remove(place);
        }
    }
}

TEST_F(GameFileReaders, APictureSwappedForAFifoOnceOpenedIsReadFromWhatWasOpened)
{
    // The media library is handed the bytes the reader read from the file it
    // opened, never a name to open again: a fifo put in the picture's place
    // meanwhile is not waited on.
    std::filesystem::create_directories(path("data/Sprites/Loading/Texte"));
    std::filesystem::create_directories(path("data/pictures"));
    const std::string picture = smallPicture(m_root);
    for (const char* other : {"Load_00.png", "Load_01.png", "Load_02.png", "Texte/Frame0.png", "Texte/Frame1.png",
                              "Texte/Frame2.png"})
        writeBytes(std::string("data/Sprites/Loading/") + other, picture);
    for (const BoundReader& reader : pictureReaders(picture, 0, {})) {
        SCOPED_TRACE(reader.name);
        const std::string place = reader.file;
        const std::string fifo = place + ".fifo";
        std::ofstream(place, std::ios::binary) << picture;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const testsupport::GuardedRun run = testsupport::runGuarded([&] {
            if (reader.prepare)
                reader.prepare();
            std::printf("@@ready\n");
            std::fflush(stdout);
            testsupport::OnceOpened::swap(place, fifo);
            reader.read();
            std::fflush(nullptr);
        });
        EXPECT_TRUE(run.ended) << "still reading when stopped; said: " << run.said;
        EXPECT_EQ(run.said.substr(run.said.find("@@ready\n") + 8), "") << run.said;
        EXPECT_EQ(std::filesystem::status(place).type(), std::filesystem::file_type::fifo) << "swapped";
        std::filesystem::remove(place);
    }
}

} // namespace
