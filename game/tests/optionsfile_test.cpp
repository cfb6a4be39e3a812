/*
 * Checks how the 16-byte options record is loaded, repaired and written back, with raw byte
 * strings as the reference for disk and memory. The main test walks a table: each row clears the
 * global record, sets the locale, prepares the file, loads it and compares both sides. The other
 * tests cover the getters, a missing folder and a rename that cannot succeed.
 */
#include "frontend/optionsfile.h"
#include "filetestdir.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sys/stat.h>

namespace {

const char* const kOptions = "data/Sprites/Option/option.txt";

std::string bytesOf(std::int32_t _language, std::int32_t _difficulty, float _effects, float _music)
{
    OptionsFile record{_language, _difficulty, _effects, _music};
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

ino_t inodeOf(const std::filesystem::path& _path)
{
    // A failed stat gives 0, so a file that does not exist compares as inode 0.
    struct stat info {};
    return ::stat(_path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The expected bytes are the record in memory after loading. The file must match them when
// rewritten is true, and otherwise keep the stored bytes.
struct OptionsCase {
    const char* name;
    bool present;
    std::string stored;
    const char* locale;
    std::string expected;
    bool rewritten;
};

class OptionsFileTest : public FileTestDir {
protected:
    void SetUp() override
    {
        FileTestDir::SetUp();
        // LC_ALL is the one locale variable the tests set; clearing the other two keeps the
        // machine's own language out of the result.
        optionsRecord() = OptionsFile{};
        ::unsetenv("LC_MESSAGES");
        ::unsetenv("LANG");
    }
    void TearDown() override
    {
        ::unsetenv("LC_ALL");
        FileTestDir::TearDown();
    }
};

TEST_F(OptionsFileTest, LoadsValidatesAndWritesBack)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The first row spells out its bytes to pin the layout: two zero integers, then 00 00 80 3F
    // twice, which is 1.0f in little-endian order. In the short row, six bytes fill the language
    // and the low half of the difficulty (2); the rest keeps the zeros of the cleared record.
    const OptionsCase cases[] = {
        {"missing, French", false, "", "fr_FR.UTF-8", std::string("\0\0\0\0\0\0\0\0\0\0\x80\x3F\0\0\x80\x3F", 16), true},
        {"missing, English", false, "", "en_GB", bytesOf(1, 0, 1.0f, 1.0f), true},
        {"bad difficulty and music", true, bytesOf(1, 3, 0.25f, 1.5f), "en_GB", bytesOf(1, 0, 0.25f, 1.0f), true},
        {"bad language, French", true, bytesOf(7, 2, 0.5f, 0.5f), "fr_FR", bytesOf(0, 2, 0.5f, 0.5f), true},
        {"bad language, other", true, bytesOf(7, 1, 0.5f, 0.5f), "de_DE", bytesOf(1, 1, 0.5f, 0.5f), true},
        {"empty file", true, "", "en_GB", bytesOf(0, 0, 0.0f, 0.0f), false},
        {"bounds kept", true, bytesOf(0, 1, 0.0f, 1.0f), "en_GB", bytesOf(0, 1, 0.0f, 1.0f), false},
        {"negative effects", true, bytesOf(1, 2, -0.1f, 0.3f), "en_GB", bytesOf(1, 2, 1.0f, 0.3f), true},
        {"not-a-number volumes", true, bytesOf(1, 1, nan, nan), "en_GB", bytesOf(1, 1, 1.0f, 1.0f), true},
        {"infinite volume", true, bytesOf(1, 1, 0.5f, inf), "en_GB", bytesOf(1, 1, 0.5f, 1.0f), true},
        {"short file", true, std::string("\x01\0\0\0\x02\0", 6), "en_GB", bytesOf(1, 2, 0.0f, 0.0f), false},
        {"negative difficulty", true, bytesOf(0, -1, 0.5f, 0.5f), "en_GB", bytesOf(0, 0, 0.5f, 0.5f), true},
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(c.name);
        optionsRecord() = OptionsFile{};
        ::setenv("LC_ALL", c.locale, 1);
        std::filesystem::remove(path(kOptions));
        if (c.present)
            writeBytes(kOptions, c.stored);
        // Replacing the file gives it a new inode, so even a needless rewrite with equal bytes is
        // noticed.
        const ino_t before = inodeOf(path(kOptions));

        optionsFileLoad();

        EXPECT_EQ(readBytes(kOptions), c.rewritten ? c.expected : c.stored);
        const OptionsFile& record = optionsRecord();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record), sizeof(record)), c.expected);
        if (c.present) {
            EXPECT_EQ(inodeOf(path(kOptions)) != before, c.rewritten);
        }
    }
}

TEST_F(OptionsFileTest, GettersReadTheRecordInMemory)
{
    writeBytes(kOptions, bytesOf(1, 2, 0.25f, 0.75f));
    optionsFileLoad();
    EXPECT_EQ(getDifficulty(), 2);
    EXPECT_FLOAT_EQ(getEffectsVolume(), 0.25f);
    EXPECT_FLOAT_EQ(getMusicVolume(), 0.75f);

    optionsRecord().musicVolume = 0.5f;
    optionsRecord().difficulty = 1;
    EXPECT_FLOAT_EQ(getMusicVolume(), 0.5f);
    EXPECT_EQ(getDifficulty(), 1);
    // Changes in memory must not reach the disk before optionsFileWrite is called.
    EXPECT_EQ(readBytes(kOptions), bytesOf(1, 2, 0.25f, 0.75f));

    optionsFileWrite();
    EXPECT_EQ(readBytes(kOptions), bytesOf(1, 1, 0.25f, 0.5f));
}

TEST_F(OptionsFileTest, MissingFolderReportsAndKeepsDefaultsInMemory)
{
    // With no folder there is nothing to read and nowhere to write, so the defaults must survive
    // in memory alone.
    std::filesystem::remove_all(path("data/Sprites/Option"));
    ::setenv("LC_ALL", "en_US", 1);
    testing::internal::CaptureStderr();
    optionsFileLoad();
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_NE(errors.find("Erreur chargement option.txt: "), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(path(kOptions)));
    EXPECT_EQ(optionsRecord().language, 1);
    EXPECT_FLOAT_EQ(getMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(getEffectsVolume(), 1.0f);
    EXPECT_EQ(getDifficulty(), 0);
}

TEST_F(OptionsFileTest, FailedWriteLeavesTheOldFile)
{
    writeBytes(kOptions, bytesOf(1, 3, 0.5f, 0.5f));
    // A directory in the way of the temporary file's rename target cannot be replaced.
    std::filesystem::remove(path(kOptions));
    std::filesystem::create_directories(path(kOptions) / "blocker");
    testing::internal::CaptureStderr();
    optionsFileWrite();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Erreur chargement option.txt"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(path(kOptions)));
}

} // namespace
