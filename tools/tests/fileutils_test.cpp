/*
 * Pins down how the file helpers treat names, folders and return values, odd cases included. Tests
 * that touch the disk use the TempDir fixture, which gives them an empty folder and removes it
 * afterwards; the others work on plain strings or system figures. Several expectations record
 * results that a caller would not guess from the function's name, so changing a helper means
 * checking its callers against them.
 */
#include "utils/fileutils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named after the running test, so tests in this fixture do not share files.
        // Leftovers of an interrupted run are removed before it is created.
        m_root = fs::temp_directory_path() /
                 ("zmara_files_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // The temporary stream closes at the end of the statement, so the file is complete on return.
    void touch(const std::string& _name) { std::ofstream(m_root / _name) << "x"; }
    std::string root() const { return m_root.string(); }

    fs::path m_root;
};

} // namespace

TEST(GetFileExtension, TakesTheTextAfterTheLastDot)
{
    struct Case {
        const char* name;
        const char* extension;
    };
    // Trailing dots do not always give an empty result: "a.png." yields "png" but "name." yields
    // nothing. Folders are not split off, so a dot in "sprites.v2/ship" counts too.
    const Case cases[] = {
        {"image.png", "png"},     {"pack.tar.gz", "gz"}, {"README", ""},   {"name.", ""},
        {".", ""},                {".png", "png"},       {"../data/ship", ""}, {"..", ""},
        {"sprites.v2/ship", "v2/ship"}, {"", ""},
        {"a.....png", "png"},     {"....", ""},          {"..png", ""},  {"a.png.", "png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(velko::getFileExtension(c.name), c.extension) << c.name;

    // Image names of 1.6 MB full of dots.
    std::string pieces;
    // Makes 400000 pieces, 800000 characters; the text ending in a dot then gives "x", as "a.png."
    // gives "png".
    for (int i = 0; i < 400000; ++i)
        pieces += "x.";
    EXPECT_EQ(velko::getFileExtension(pieces + "png"), "png");
    EXPECT_EQ(velko::getFileExtension(pieces), "x");
    EXPECT_EQ(velko::getFileExtension(std::string(1600000, '.')), "");
}

TEST(GetAvailableMemory, ScalesByUnit)
{
    float bytes = velko::getAvailableMemory(velko::MemoryUnit::Byte);
    float megabytes = velko::getAvailableMemory(velko::MemoryUnit::MegaByte);
    EXPECT_GT(bytes, 0.0f);
    // Free memory can change between the two readings, hence the slack: 1% plus 16 MB, so 96 MB at
    // 8000 MB.
    EXPECT_NEAR(megabytes, bytes / (1024.0f * 1024.0f), megabytes * 0.01f + 16.0f);
    EXPECT_GE(getProcessorCount(), 1);
}

TEST_F(TempDir, ParseDirectoryListsMatchingEntriesInNameOrder)
{
    // "b.PNG" and "b.png" must be two files, so this needs a case-sensitive file system.
    for (const char* name : {"c.png", "a.png", "b.PNG", "d.jpg", "e.png.txt", "b.png"})
        touch(name);
    fs::create_directory(m_root / "folder.png");

    std::vector<std::string> withSlash{"kept"};
    parseDirectoryFilesWithExt(root() + "/", withSlash, "png", false);
    // Results are added after the entries already in the list, and a folder with a matching name
    // is listed like a file.
    EXPECT_EQ(withSlash, (std::vector<std::string>{"kept", "a.png", "b.png", "c.png", "folder.png"}));

    std::vector<std::string> withoutSlash{"kept"};
    parseDirectoryFilesWithExt(root(), withoutSlash, "png", false);
    EXPECT_EQ(withoutSlash, withSlash);

    std::vector<std::string> upper;
    parseDirectoryFilesWithExt(root(), upper, "PNG", false);
    EXPECT_EQ(upper, (std::vector<std::string>{"b.PNG"}));

    // Stripping covers the whole list, not just the new entries: "old.name.png" loses "png" and
    // its remaining pieces are joined without the dot.
    std::vector<std::string> stripped{"old.name.png"};
    parseDirectoryFilesWithExt(root(), stripped, "jpg", true);
    EXPECT_EQ(stripped, (std::vector<std::string>{"oldname", "d"}));
}

TEST_F(TempDir, ParseDirectoryKeepsTheWorkingDirectoryAndSkipsMissingFolders)
{
    // The working directory is shared by the whole process, so a scan must leave it unchanged; it
    // is compared after both a missing and an existing folder.
    const fs::path before = fs::current_path();
    std::vector<std::string> list{"kept"};
    parseDirectoryFilesWithExt(root() + "/missing", list, "png", false);
    EXPECT_EQ(list, std::vector<std::string>{"kept"});
    touch("x.png");
    parseDirectoryFilesWithExt(root(), list, "png", false);
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(TempDir, FileIsInDirectoryJoinsAsGiven)
{
    touch("ship.png");
    // "sub" stays empty, so a true answer for "/sub" can only come from "subship.png" beside it.
    fs::create_directory(m_root / "sub");
    std::ofstream(m_root / "subship.png") << "x";
    EXPECT_TRUE(fileIsInDirectory(root() + "/", "ship.png"));
    EXPECT_FALSE(fileIsInDirectory(root() + "/", "boss.png"));
    EXPECT_TRUE(fileIsInDirectory(root() + "/sub", "ship.png")); // runs together: "subship.png"
    EXPECT_TRUE(fileIsInDirectory(root() + "/", "sub"));
}

TEST_F(TempDir, CreateDirectoryAnswersTrueOnFailure)
{
    // False means the folder was created. True covers both an existing folder and a missing
    // parent, which is not created on the way.
    EXPECT_FALSE(createDirectory(root() + "/new"));
    EXPECT_TRUE(fs::is_directory(m_root / "new"));
    EXPECT_TRUE(createDirectory(root() + "/new"));
    EXPECT_TRUE(createDirectory(root() + "/missing/child"));
    EXPECT_FALSE(fs::exists(m_root / "missing"));
}

TEST(RemoveExtension, CutsTheLastPiece)
{
    std::vector<std::string> names{"a.png", "a.b.png", "plain", ".png", "...", "x.y.z.w"};
    removeExtensionFromFilesNames(names, "ignored");
    // The second argument has no effect on these names. Inner dots vanish with the last piece, as
    // in "x.y.z.w" to "xyz", while names with a single piece keep it: ".png" becomes "png".
    EXPECT_EQ(names, (std::vector<std::string>{"a", "ab", "plain", "png", "...", "xyz"}));
}

TEST_F(TempDir, CreateDirectoryTreeCreatesMissingLevels)
{
    const std::string deep = root() + "/one/two/";
    // The part after the last slash is taken as a file name, so "f" is not needed as a folder, and
    // a second call finds nothing left to create and answers false.
    EXPECT_TRUE(createDirectoryTree(deep + "f"));
    EXPECT_TRUE(fs::is_directory(m_root / "one" / "two"));
    EXPECT_FALSE(createDirectoryTree(deep + "f"));
    EXPECT_FALSE(createDirectoryTree("nofolder"));
    // Without a slash there is no folder part; this also rules out a folder named after the text
    // less its last character.
    EXPECT_FALSE(fs::exists("nofolde"));

    // No length limit.
    std::string longPath = root();
    // The 50 levels add 10 * 25 + 40 * 26 = 1290 characters, past 1024 whatever the length of the
    // root.
    for (int i = 0; i < 50; ++i)
        longPath += "/level_with_a_long_name_" + std::to_string(i);
    EXPECT_GT(longPath.size(), 1024u);
    EXPECT_TRUE(createDirectoryTree(longPath + "/x"));
    EXPECT_TRUE(fs::is_directory(longPath));
}
