// The default level screens, read back through the game's own readers.
#include "catalog.h"
#include "generator.h"

#include "horizontal/levelscreens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A copy of the three fields the tests look at, so the game's own object list can be freed before
// any check runs.
struct Object {
    int type;
    int x;
    int y;
};

// A scratch root: the generator writes <root>/data, the game runs in <root>/run.
class LevelScreenSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/zmara_levelsets_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_previous = fs::current_path();
        gamedata::addLevelScreenSets(m_catalog);
    }
    // The object list and the save count are process-wide game state that the next test would
    // inherit. The working directory moves back before the tree that holds it is deleted.
    void TearDown() override
    {
        editorObjectsFree();
        levelEditorSetSaveCount(0);
        fs::current_path(m_previous);
        fs::remove_all(m_root);
    }
    // Leaves the process inside <root>/run, so the game's relative paths reach the data just
    // written. current_path throws if that folder does not exist. The root is absolute, so a test
    // can call this again after the move.
    gamedata::Stats generate()
    {
        gamedata::Options options;
        options.root = m_root;
        options.threads = 1;
        const gamedata::Stats stats = gamedata::generate(m_catalog, options);
        fs::current_path(m_root / "run");
        return stats;
    }
    // The canvas list the reader filled, emptied; failing when it warned.
    static std::vector<Object> take(const std::string& _warned)
    {
        // The readers report trouble on stdout, and the word "damaged" in the captured text is
        // what counts as a warning. An EXPECT lets the list still be copied and freed below.
        EXPECT_EQ(_warned.find("damaged"), std::string::npos) << _warned;
        std::vector<Object> objects;
        for (const EditorObject* o = editorObjectsFirst(); o != nullptr; o = o->next)
            objects.push_back({o->type, o->x, o->y});
        editorObjectsFree();
        return objects;
    }
    // Directory order is unspecified, so the names are sorted to compare with a fixed list; dot
    // files are left out. Upper case sorts first, which puts "Nombre_de_save" ahead of
    // "modeStory_0".
    std::vector<std::string> userFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_root / "data/save"))
            if (entry.path().filename().string()[0] != '.')
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string read(const fs::path& _path)
    {
        std::ifstream in(_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path m_root;
    fs::path m_previous;
    gamedata::Catalog m_catalog;
};

// Story screens are numbered from 1 to the count, arcade screens from 0 to one below it, so the
// two loops have different bounds.
TEST_F(LevelScreenSets, EveryScreenReadsCleanlyAndFollowsTheLevelsRules)
{
    generate();
    devLevelScreenCountRead();
    const int story = getDevScreenCount();
    ASSERT_GE(story, 12);
    ASSERT_LE(story, 16);
    int miniBosses = 0;
    int bosses = 0;
    for (int n = 1; n <= story; ++n) {
        SCOPED_TRACE("story screen " + std::to_string(n));
        // One capture for each screen, so a warning is reported under the screen that caused it.
        testing::internal::CaptureStdout();
        devLevelScreenRead(n);
        const std::vector<Object> screen = take(testing::internal::GetCapturedStdout());
        ASSERT_FALSE(screen.empty());
        if (n <= 4) {
            EXPECT_LE(screen.size(), 2u) << "light while the story's texts show";
        }
        for (const Object& o : screen) {
            EXPECT_GE(o.type, 9);
            EXPECT_LE(o.type, 16);
            // One screen to the right, on level points that the canvas holds exactly.
            EXPECT_GE(o.x, 1920);
            EXPECT_LE(o.x, 3840);
            EXPECT_GE(o.y, 0);
            EXPECT_LE(o.y, 1080);
            EXPECT_EQ(o.x % 5, 0);
            EXPECT_EQ(o.y % 5, 0);
            if (o.type == 15) {
                ++miniBosses;
                EXPECT_EQ(screen.size(), 1u) << "the mini-boss is alone";
                // The mini-boss belongs to the middle of the story: with 12 screens that is 4 to
                // 8, with 16 it is 5 to 11.
                EXPECT_GE(n, story / 3);
                EXPECT_LE(n, story - story / 3);
            }
            if (o.type == 12) {
                ++bosses;
                EXPECT_EQ(screen.size(), 1u) << "the boss is alone";
                EXPECT_EQ(n, story) << "the boss ends the story";
            }
        }
    }
    // The checks inside the loop say nothing when neither type turns up, so the totals are needed
    // to prove that each appears once.
    EXPECT_EQ(miniBosses, 1);
    EXPECT_EQ(bosses, 1);

    levelScreenCountRead();
    const int arcade = getUserScreenCount();
    EXPECT_GE(arcade, 3);
    EXPECT_LE(arcade, 5);
    for (int n = 0; n < arcade; ++n) {
        SCOPED_TRACE("arcade screen " + std::to_string(n));
        testing::internal::CaptureStdout();
        levelScreenRead(n);
        const std::vector<Object> screen = take(testing::internal::GetCapturedStdout());
        EXPECT_FALSE(screen.empty());
        for (const Object& o : screen) {
            EXPECT_GE(o.type, 9);
            EXPECT_LE(o.type, 16);
            EXPECT_NE(o.type, 12) << "arcade has no boss";
        }
    }
}

// Three states in turn: a first run that seeds, a run after a reset with the marker present, and a
// run with the marker gone but a user's screen in place.
TEST_F(LevelScreenSets, TheArcadeSetIsSeededOnceAndNeverOverTheUsersScreens)
{
    generate();
    ASSERT_FALSE(userFiles().empty());
    EXPECT_TRUE(fs::exists(gamedata::resolve(m_root, gamedata::kArcadeSeedMarker)));
    // The options' reset-all, then the generator again (a rebuild, a new generator).
    levelScreenCountRead();
    levelScreensDeleteAll();
    EXPECT_TRUE(userFiles().empty());
    const gamedata::Stats again = generate();
    EXPECT_TRUE(userFiles().empty()) << "a reset stays reset";
    // The catalogue holds nothing but the level screen sets, so zero also means that the story
    // files were left as they were.
    EXPECT_EQ(again.written, 0);

    // A save folder that already holds the user's own screens, without our marker.
    fs::remove(gamedata::resolve(m_root, gamedata::kArcadeSeedMarker));
    editorObjectPush(new EditorObject{9, 300, 300, nullptr, 1, 0, 0, 0, nullptr});
    ASSERT_TRUE(levelScreenWrite());
    // Taken before the generator runs again, to compare the bytes afterwards.
    const std::string own = read(m_root / "data/save/modeStory_0");
    generate();
    // The exact list shows that no seeded screen was added beside the user's one, and the counter
    // below must still say one.
    EXPECT_EQ(userFiles(), (std::vector<std::string>{"Nombre_de_save", "modeStory_0"}));
    EXPECT_EQ(read(m_root / "data/save/modeStory_0"), own);
    EXPECT_EQ(read(m_root / "data/save/Nombre_de_save"), levelCounterBytes(1));
}

} // namespace
