/*
 * Steps the horizontal levels' object stream frame by frame and checks what it spawns, when and
 * where, and what makes it hold or start over. Screens are written to a scratch folder with the
 * editor's own writers, then run() calls the arcade or the story step while a recording spawner
 * logs spawns with the current frame number. The log, the frame counter, the stream, the enemy and
 * power-up lists and the level settings are globals shared between tests, so SetUp and TearDown
 * put them back. Console output is captured from SetUp to TearDown, and a test that reads it must
 * leave a new capture running.
 */
#include "horizontal/levelstream.h"

#include "frontend/optionsfile.h"
#include "horizontal/boss.h"
#include "horizontal/dialoghorizontal.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/miniboss.h"
#include "horizontal/levelscreens.h"
#include "horizontal/playerhorizontal.h"
#include "vertical/powerups.h"

#include "filetestdir.h"
#include "horizontalclock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Spawned {
    int frame;
    int type;
    float x;
    float y;
    std::int32_t level;
};

std::vector<Spawned> g_spawned;
// Moved on only by run(), after the step, so a test's first step is frame 0 and a second run()
// goes on counting: after run(740) the next step is frame 740.
int g_frame = 0;

// Records the spawn and puts a grouped enemy in the list, as the kinds do.
void recordSpawn(int _type, float _x, float _y, std::int32_t _level)
{
    g_spawned.push_back({g_frame, _type, _x, _y, _level});
    enemyCreate()->inGroup = 1;
}

// One object as the editor's canvas holds it. The expected numbers fit level = (canvas - (192,
// 54)) * 1.25: canvas x 992 gives 800 * 1.25 = 1000 and y 454 gives 400 * 1.25 = 500.
struct Placed {
    std::uint16_t type;
    std::int32_t canvasX;
    std::int32_t canvasY;
};

// Screens in a scratch data folder, the stream from its start, spawns recorded.
class LevelStream : public FileTestDir {
protected:
    void SetUp() override
    {
        FileTestDir::SetUp();
        std::filesystem::create_directories(path("data/savedevstory"));
        levelStreamReset();
        // levelStreamReset() leaves this mark alone, so without this line a life given in an
        // earlier test would keep the story stream from giving one here.
        setStreamLifeGiven(0);
        levelStreamSetSpawner(recordSpawn);
        // Base 1 and difficulty 2 are chosen to differ, so a spawn's level shows which rule was
        // used: 1 in arcade, 1 + 2 = 3 in story.
        setHorizontalLevelBase(1);
        setHorizontalLives(3);
        optionsRecord().difficulty = 2;
        g_spawned.clear();
        g_frame = 0;
        testing::internal::CaptureStdout();
        // The folder has no developer counter yet: no developer screen, whatever
        // an earlier test saved.
        devLevelScreenCountRead();
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStdout();
        // A null spawner means the level's own spawners, so no later test calls the recorder by
        // accident.
        levelStreamSetSpawner(nullptr);
        levelStreamReset();
        editorObjectsFree();
        enemiesHorizontalFree();
        powerUpsFree();
        levelEditorSetSaveCount(0);
        velko::SFMLManager::destroyInstance();
        FileTestDir::TearDown();
    }
    // Saves screens through the editor's writers: the user or the developer set.
    static void save(bool _developer, const std::vector<std::vector<Placed>>& _screens)
    {
        // Screens are pushed and written one at a time. The expected spawns rely on a write
        // leaving the editor's list empty, or the second screen would hold the first one's objects
        // too.
        for (const std::vector<Placed>& screen : _screens) {
            for (const Placed& p : screen)
                editorObjectPush(new EditorObject{p.type, p.canvasX, p.canvasY, nullptr, 1, 0, 0, 0, nullptr});
            // ASSERT_TRUE returns from save() alone: the test is marked failed, but its body goes
            // on.
            ASSERT_TRUE(_developer ? devLevelScreenWrite() : levelScreenWrite());
        }
    }
    static void run(void (*_step)(), int _frames)
    {
        for (int i = 0; i < _frames; ++i, ++g_frame)
            _step();
    }
    static std::vector<int> framesOf(int _type)
    {
        std::vector<int> frames;
        for (const Spawned& s : g_spawned)
            if (s.type == _type)
                frames.push_back(s.frame);
        return frames;
    }
};

TEST_F(LevelStream, ArcadeReadsAScreenEvery240FramesAndStartsOver)
{
    // Canvas (992, 454) is level (1000, 500); the stream adds a screen width.
    save(false, {{{9, 992, 454}}, {{10, 192, 54}, {12, 500, 500}}, {{11, 1728, 918}}});
    // Frame 720 reads the third screen and frame 721 is the new start, so the first screen returns
    // at 721 + 240 = 961. Its next return, at 1201 or later, lies outside the run.
    run(levelStreamUser, 1000);
    // After the third screen the stream starts over from 0.
    EXPECT_EQ(framesOf(9), (std::vector<int>{240, 961}));
    EXPECT_EQ(framesOf(10), (std::vector<int>{480}));
    EXPECT_EQ(framesOf(11), (std::vector<int>{720}));
    EXPECT_TRUE(framesOf(12).empty()) << "arcade drops the boss";
    EXPECT_EQ(getStreamBossCount(), 0);
    // The indexed checks below need three entries. They follow the frame order: type 9, then 10,
    // then 11, with the boss leaving no entry.
    ASSERT_GE(g_spawned.size(), 3u);
    EXPECT_FLOAT_EQ(g_spawned[0].x, 2920.0f);
    EXPECT_FLOAT_EQ(g_spawned[0].y, 500.0f);
    // Canvas x 192 is the level's left edge, 0, and 1728 its right edge, 1920. With the added
    // screen width they become 1920 and 3840.
    EXPECT_FLOAT_EQ(g_spawned[1].x, 1920.0f);
    EXPECT_FLOAT_EQ(g_spawned[2].x, 3840.0f);
    EXPECT_FLOAT_EQ(g_spawned[2].y, 1080.0f);
    for (const Spawned& s : g_spawned)
        EXPECT_EQ(s.level, 1) << "arcade adds no difficulty";
    EXPECT_EQ(powerUpsCount(), 0) << "arcade has no life power-up";
    EXPECT_EQ(streamObjectsFirst(), nullptr) << "spawned objects are freed";
}

// Counts occurrences, not lines: the text found twice in one line counts as two.
int linesSaying(const std::string& _text, const std::string& _line)
{
    int count = 0;
    for (std::size_t at = _text.find(_line); at != std::string::npos; at = _text.find(_line, at + 1))
        ++count;
    return count;
}

// The options' reset-all deletes the counter file: the arcade stream reads
// that as no saved screen and says so once, not every frame.
TEST_F(LevelStream, AMissingCounterIsNoScreenSaidOnce)
{
    save(false, {{{9, 992, 454}}, {{10, 192, 54}}});
    run(levelStreamUser, 10);
    std::filesystem::remove(path("data/save/Nombre_de_save"));
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    // 600 frames go past the marks at 240 and 480, where both saved screens would have spawned, so
    // an empty log shows they were not read.
    run(levelStreamUser, 600);
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(linesSaying(said, "erreur de chargement"), 1);
    EXPECT_EQ(getUserScreenCount(), 0);
    EXPECT_TRUE(g_spawned.empty()) << "the screen files left behind are not read";

    // Saved again, then lost again: said once more.
    save(false, {{{11, 992, 454}}});
    testing::internal::CaptureStdout();
    // The stream must see the good file for one frame before it is removed, as that is what lets
    // the message be said a second time.
    run(levelStreamUser, 1);
    EXPECT_EQ(getUserScreenCount(), 1);
    std::filesystem::remove(path("data/save/Nombre_de_save"));
    run(levelStreamUser, 5);
    said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(linesSaying(said, "erreur de chargement"), 1);
    // TearDown ends a capture, so one has to be running when the body returns.
    testing::internal::CaptureStdout();
}

// A damaged (short) counter file keeps the count; the stream, which reads it
// every frame, says so once, and once more for a new damage after a good file.
TEST_F(LevelStream, ADamagedCounterIsSaidOnce)
{
    save(false, {{{9, 992, 454}}, {{10, 192, 54}}});
    run(levelStreamUser, 10);
    // The length is passed because the text holds a zero byte, where a plain literal would end;
    // both bytes have to reach the file.
    writeBytes("data/save/Nombre_de_save", std::string("\x02\x00", 2));
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    run(levelStreamUser, 600);
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(linesSaying(said, "erreur de chargement"), 1);
    EXPECT_EQ(getUserScreenCount(), 2) << "a damaged counter keeps the count";

    // Mended, then damaged again, and missing: each said once.
    testing::internal::CaptureStdout();
    writeBytes("data/save/Nombre_de_save", levelCounterBytes(2));
    run(levelStreamUser, 5);
    writeBytes("data/save/Nombre_de_save", std::string("\x02", 1));
    run(levelStreamUser, 5);
    std::filesystem::remove(path("data/save/Nombre_de_save"));
    run(levelStreamUser, 5);
    said = testing::internal::GetCapturedStdout();
    // One for the damaged file and one for the missing one. No good file comes between the two, so
    // the stream tells the two troubles apart, and the mended file adds no message.
    EXPECT_EQ(linesSaying(said, "erreur de chargement"), 2);
    testing::internal::CaptureStdout();
}

TEST_F(LevelStream, StoryWithoutScreensScrollsAndDropsTheLifeOnce)
{
    for (bool counterFile : {false, true}) {
        SCOPED_TRACE(counterFile ? "counter 0" : "no counter");
        if (counterFile)
            writeBytes("data/savedevstory/Nombre_de_save", levelCounterBytes(0));
        levelStreamReset();
        setStreamLifeGiven(0);
        powerUpsFree();
        run(levelStreamDev, 500);
        EXPECT_TRUE(g_spawned.empty());
        // Frames 240 and 480 each pass a screen, so a number counted from 1 stands at 3 after 500
        // frames.
        EXPECT_EQ(getStreamScreen(), 3) << "the distance runs: two screens passed";
        ASSERT_EQ(powerUpsCount(), 1);
        EXPECT_EQ(powerUpsFirst()->type, 0);
        EXPECT_FLOAT_EQ(powerUpsFirst()->x, 1800.0f);
        EXPECT_FLOAT_EQ(powerUpsFirst()->y, 500.0f);
    }
    // The level's exit does not give it again; lives at 0 do.
    levelStreamReset();
    run(levelStreamDev, 10);
    EXPECT_EQ(powerUpsCount(), 1);
    setHorizontalLives(0);
    // A single frame without lives is enough to forget the gift. The first power-up is still in
    // the list, so the next one brings the count to 2.
    run(levelStreamDev, 1);
    setHorizontalLives(3);
    levelStreamReset();
    run(levelStreamDev, 1);
    EXPECT_EQ(powerUpsCount(), 2);
}

TEST_F(LevelStream, StoryLevelBossAndMiniBossHoldTheScrolling)
{
    save(true, {{{15, 992, 454}}, {{9, 300, 300}}, {{12, 992, 454}}, {{13, 400, 400}}});
    run(levelStreamDev, 240 + 500);
    ASSERT_EQ(framesOf(15), std::vector<int>{240});
    EXPECT_FLOAT_EQ(g_spawned[0].x, 2920.0f);
    EXPECT_FLOAT_EQ(g_spawned[0].y, 812.5f) << "the mini-boss stands on the ground";
    EXPECT_EQ(g_spawned[0].level, 3) << "story: base plus difficulty";
    EXPECT_EQ(getStreamMiniBossCount(), 1);
    EXPECT_TRUE(framesOf(9).empty()) << "held while the mini-boss lives";
    ASSERT_NE(enemyGroupsFirst(), nullptr) << "the mini-boss's frame ends a wave";
    EXPECT_EQ(enemyGroupsFirst()->powerUpType, 3);

    // The recorder creates no real mini-boss that could die, so the test clears the count itself
    // to let the stream go on.
    setStreamMiniBossCount(0);
    // 481 steps cover frames 740 to 1220. The distance stood still during the hold, so the second
    // screen comes 240 frames after the release and the third, with the boss, on the very last
    // step.
    run(levelStreamDev, 481);
    EXPECT_EQ(framesOf(9), std::vector<int>{740 + 240});
    ASSERT_EQ(framesOf(12), std::vector<int>{740 + 480});
    EXPECT_FLOAT_EQ(g_spawned.back().x, 2920.0f - 3840.0f);
    EXPECT_EQ(getStreamBossCount(), 1);
    // The fourth screen would be due at 1220 + 240 = 1460, well inside these 500 frames.
    run(levelStreamDev, 500);
    EXPECT_TRUE(framesOf(13).empty()) << "held while the boss lives";
}

// The story's bosses through the level's own spawners: one boss body two
// screen widths left of its mark, one mini-boss on the ground at its mark.
TEST_F(LevelStream, StoryBringsTheRealBossAndMiniBossInOnce)
{
    startHorizontalClock();
    // Fully solid 80 by 80 masks, 40 frames for each slot, stand in for the sprites the real
    // spawners look up, as the scratch folder has no pictures.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskByteCount(80, 80)), 0xFF);
    for (int slot : {15, 16, 17, 18, 19, 20, 21, 44, 46, 47, 48, 49})
        frameSets[slot] = frameSetFromMasks(0, std::vector<std::int32_t>(40, 80), std::vector<std::int32_t>(40, 80),
                                            std::vector<std::vector<std::uint8_t>>(40, mask));
    levelStreamSetSpawner(nullptr);
    save(true, {{{12, 992, 454}, {15, 592, 254}}});
    // Stops on frame 240, the one that reads the screen, so the positions below are those of the
    // spawn.
    run(levelStreamDev, 241);

    std::vector<const HorizontalEnemy*> bosses;
    std::vector<const HorizontalEnemy*> miniBosses;
    for (const HorizontalEnemy* node = enemyListFirst(); node != nullptr; node = node->next) {
        // The update function identifies a body; other nodes the spawners may add to the list are
        // passed over.
        if (node->update == horizontal::bossUpdate)
            bosses.push_back(node);
        if (node->update == horizontal::miniBossUpdate)
            miniBosses.push_back(node);
    }
    ASSERT_EQ(bosses.size(), 1u);
    EXPECT_FLOAT_EQ(bosses[0]->x, 2920.0f - 3840.0f);
    EXPECT_FLOAT_EQ(bosses[0]->y, 500.0f);
    ASSERT_EQ(miniBosses.size(), 1u);
    // (592 - 192) * 1.25 + 1920 = 2420. The height drawn on the canvas would be 250, but the
    // ground's 812.5 replaces it.
    EXPECT_FLOAT_EQ(miniBosses[0]->x, 2420.0f);
    EXPECT_FLOAT_EQ(miniBosses[0]->y, 812.5f);
    EXPECT_EQ(getStreamBossCount(), 1);
    EXPECT_EQ(getStreamMiniBossCount(), 1);
    EXPECT_EQ(horizontalDialogTriggers[0], 1) << "the boss's warning";
    EXPECT_EQ(horizontalDialogTriggers[5], 1) << "the mini-boss's text";
    // The triggers are global and no fixture step clears them, so they would still be set in the
    // next test.
    for (std::int16_t& trigger : horizontalDialogTriggers)
        trigger = 0;
}

TEST_F(LevelStream, AKeptTypeIsNeverSpawnedNorFreed)
{
    save(false, {{{17, 400, 400}, {9, 500, 500}, {3, 600, 600}}});
    run(levelStreamUser, 241);
    EXPECT_EQ(framesOf(9), std::vector<int>{240});
    EXPECT_TRUE(framesOf(17).empty());
    EXPECT_TRUE(framesOf(3).empty()) << "blocks spawn nothing";
    ASSERT_NE(streamObjectsFirst(), nullptr);
    EXPECT_EQ(streamObjectsFirst()->type, 17);
    EXPECT_EQ(streamObjectsFirst()->spawned, 1);
    EXPECT_EQ(streamObjectsFirst()->next, nullptr);
    // The screen comes again: each reading adds one kept object.
    run(levelStreamUser, 600);
    std::size_t kept = 0;
    for (const EditorObject* object = streamObjectsFirst(); object != nullptr; object = object->next, ++kept)
        EXPECT_EQ(object->type, 17);
    EXPECT_EQ(kept, framesOf(9).size());
    EXPECT_EQ(kept, 3u);
}

TEST_F(LevelStream, AWaveGroupFollowsTheFramesRoll)
{
    // One waiting wasp per frame: the frame's roll of 1 (of rand() mod 5)
    // ends the wave with the power-up rand() mod 4.
    int grouped = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        // Draws the same two numbers the stream will draw, in the same order. An extra rand() call
        // in the stream before or between them would break this test.
        const bool roll = std::rand() % 5 == 1;
        const int type = std::rand() % 4;
        // Drops the group left by the previous seed, so a group found below was made in this
        // frame.
        enemiesHorizontalFree();
        streamObjectPush(new EditorObject{9, 2000, 500, nullptr, 1, 0, 0, 0, nullptr});
        // Seeded again last, after the setup, so that nothing but the stream step takes numbers
        // from the sequence.
        std::srand(seed);
        levelStreamUser();
        ASSERT_EQ(enemyGroupsFirst() != nullptr, roll) << seed;
        if (roll) {
            EXPECT_EQ(enemyGroupsFirst()->powerUpType, type) << seed;
            ++grouped;
        }
    }
    // Makes sure some seed rolled a 1; otherwise the power-up check would have been skipped for
    // all 40.
    EXPECT_GT(grouped, 0);
}

} // namespace
