// Every file reader of the game, its file replaced by what is not a regular
// file (a fifo, /dev/zero, a folder, a file under another process's lease):
// each says one line, never waits on it, keeps what is there, and the game
// goes on.
#include "filetestdir.h"
#include "hostilefiles.h"

#include "frontend/optionsfile.h"
#include "frontend/progressfile.h"
#include "horizontal/levelscreens.h"
#include "vertical/wavefile.h"

#include <gtest/gtest.h>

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

} // namespace
