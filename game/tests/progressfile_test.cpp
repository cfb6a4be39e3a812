/*
 * Checks how the saved progress number is written, read, created and removed, using real files in
 * a test folder. The number is stored as the raw bytes of a 32-bit integer. Writing takes its
 * candidate from the state last set by changeState, and reading returns its result through a
 * reference. That state outlives a single test, so the fixture resets it on both sides of each
 * one.
 */
#include "frontend/progressfile.h"
#include "frontend/statemachine.h"
#include "filetestdir.h"

namespace {

const char* const kProgress = "data/save/savegame.bla";

// The explicit length keeps the zero bytes: as a C string, the bytes of 5 would be cut short. Byte
// order is the machine's own.
std::string intBytes(std::int32_t _value)
{
    return std::string(reinterpret_cast<const char*>(&_value), sizeof(_value));
}

class ProgressFileTest : public FileTestDir {
protected:
    void SetUp() override
    {
        FileTestDir::SetUp();
        stateTableReset();
    }
    void TearDown() override
    {
        stateTableReset();
        FileTestDir::TearDown();
    }
};

TEST_F(ProgressFileTest, WriteKeepsTheHighestFinishedLevel)
{
    struct Case {
        const char* name;
        bool present;
        std::string stored;
        int state;
        std::string expected;
    };
    // A stored number survives only if it is in range and above the state: 7 against 6 stays 7,
    // while 11 or -3 gives way. The two-byte file must count as nothing stored; taken as 7, it
    // would beat 6.
    const Case cases[] = {
        {"higher stored", true, intBytes(7), 6, intBytes(7)},
        {"lower stored", true, intBytes(5), 6, intBytes(6)},
        {"equal stored", true, intBytes(7), 7, intBytes(7)},
        {"out of range stored", true, intBytes(11), 6, intBytes(6)},
        {"negative stored", true, intBytes(-3), 8, intBytes(8)},
        {"missing", false, "", 6, intBytes(6)},
        {"short file", true, std::string("\x07\0", 2), 6, intBytes(6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the "missing" case would find the file of the case before it.
        std::filesystem::remove(path(kProgress));
        if (c.present)
            writeBytes(kProgress, c.stored);
        changeState(c.state, nullptr);
        progressWrite(false);
        EXPECT_EQ(readBytes(kProgress), c.expected);
    }
}

// With true, even a higher stored 8 is replaced by 5.
TEST_F(ProgressFileTest, CreateWritesFive)
{
    writeBytes(kProgress, intBytes(8));
    progressWrite(true);
    EXPECT_EQ(readBytes(kProgress), intBytes(5));
}

TEST_F(ProgressFileTest, ReadCases)
{
    struct Case {
        const char* name;
        bool present;
        std::string stored;
        std::int32_t before;
        std::int32_t out;
        std::string fileAfter;
    };
    // A short file overwrites only the low bytes of the caller's value, so the starting value
    // matters. On a little-endian machine, byte 6 over 0 gives 6, but over 0x0100 gives 0x0106, or
    // 262, which is out of range and resets both value and file to 5.
    const Case cases[] = {
        {"missing file is created with 5", false, "", -1, 5, intBytes(5)},
        {"stored value", true, intBytes(7), -1, 7, intBytes(7)},
        {"empty file leaves out", true, "", 9, 9, ""},
        {"short file replaces low bytes", true, std::string("\x06", 1), 0, 6, std::string("\x06", 1)},
        {"short file value out of range", true, std::string("\x06", 1), 0x0100, 5, intBytes(5)},
        {"out of range is made again", true, intBytes(42), 0, 5, intBytes(5)},
        {"negative is made again", true, intBytes(-1), 0, 5, intBytes(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path(kProgress));
        if (c.present)
            writeBytes(kProgress, c.stored);
        std::int32_t out = c.before;
        testing::internal::CaptureStderr();
        progressRead(out);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(readBytes(kProgress), c.fileAfter);
        EXPECT_EQ(errors.find("Impossible d'ouvrir le fichier de sauvegrade du jeu.") != std::string::npos,
                  !c.present);
    }
}

TEST_F(ProgressFileTest, RemoveThenReadGivesFive)
{
    writeBytes(kProgress, intBytes(8));
    progressRemove();
    EXPECT_FALSE(std::filesystem::exists(path(kProgress)));
    std::int32_t out = 0;
    testing::internal::CaptureStderr();
    progressRead(out);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, 5);
}

TEST_F(ProgressFileTest, MissingFolderReportsAndLeavesOut)
{
    // With no folder, creating the replacement file fails too, so the read gives three reports and
    // out keeps its 3.
    std::filesystem::remove_all(path("data/save"));
    std::int32_t out = 3;
    testing::internal::CaptureStderr();
    progressRead(out);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, 3);
    // Each report is a line of its own.
    EXPECT_EQ(errors, "Impossible d'ouvrir le fichier de sauvegrade du jeu.\n"
                      "Impossible d'ouvrir le fichier de sauvegarde du jeu.\n"
                      "Impossible de g\xE9n\xE9rer le fichier de sauvegrade du jeu.\n");

    changeState(StateVertical, nullptr);
    testing::internal::CaptureStderr();
    progressWrite(false);
    errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "Impossible d'ouvrir le fichier de sauvegarde du jeu.\n");
}

} // namespace
