/*
 * Follows the vertical level's timeline from its event tables through its clock to what each event
 * code sets off. Starting the timeline builds a table from the game mode and the player count;
 * updating it fires the events whose time the clock has passed, and their codes go on to waves,
 * power-ups, dialogues, holds or state changes. The tests read the results from global lists and
 * flags, which the fixture puts back between tests. Several tests also call the dispatcher or the
 * wave reader directly, without waiting for the clock.
 */
#include "frontend/gamemode.h"
#include "frontend/statemachine.h"
#include "vertical/dialogvertical.h"
#include "vertical/enemiesvertical.h"
#include "vertical/powerups.h"
#include "vertical/timelinevertical.h"
#include "vertical/verticallevel.h"
#include "velko_c/resources.h"

#include "verticaltestdata.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<int, float>>;

// A copy in table order, which is not time order in the late arcade loops. The times are whole
// seconds, so comparing the floats exactly works.
Pairs pairs()
{
    Pairs out;
    for (const TimelineEvent& event : verticalTimelineEvents())
        out.emplace_back(event.code, event.time);
    return out;
}

// Every wave file holds one heavy enemy whose x is its code, so the spawned
// enemies tell which waves fired, and in which order (the newest first).
class TimelineTest : public VerticalDataTest {
protected:
    static void SetUpTestSuite()
    {
        VerticalDataTest::SetUpTestSuite();
        if (s_root.empty())
            return;
        animationLoad("../data/Animations/Vertical/Ennemis/Lourd/G1A_Lourd.anm", nullptr);
        for (const char* players : {"s", "c"})
            for (int kind = 1; kind <= 2; ++kind)
                for (int digit = 0; digit <= 9; ++digit) {
                    // Kind 1 and digit 3 give code 13 in w_s_e_3.event, kind 2 and digit 4 give
                    // code 24 in w_s_m_4.event. The "s" and "c" files hold the same entry, so a
                    // wave reads back as the same code for one player or two.
                    const int code = 10 * kind + digit;
                    waveFile(std::string("w_") + players + "_" + (kind == 1 ? "e" : "m") + "_" + std::to_string(digit) +
                                 ".event",
                             {{20, code, 0}});
                }
    }

    void SetUp() override
    {
        VerticalDataTest::SetUp();
        verticalSetSubState(VerticalPlay);
        stateTableReset();
    }

    void TearDown() override
    {
        // The enemies, the timeline, the sub-state and the state handlers are all global. A test
        // that stops during a pause, or that has put in its own handlers, would otherwise pass
        // them on to the next one.
        g1aReset();
        verticalTimelineFree();
        verticalSetSubState(VerticalPlay);
        stateTableReset();
        VerticalDataTest::TearDown();
    }

    // The codes of the waves spawned so far, in firing order.
    static std::vector<int> wavesFired()
    {
        // The list runs from the newest enemy to the oldest, so inserting at the front restores
        // the firing order. This relies on each enemy's x still being the one it spawned with.
        std::vector<int> codes;
        for (const VerticalEnemy* enemy = enemiesFirst(); enemy != nullptr; enemy = enemy->next)
            codes.insert(codes.begin(), static_cast<int>(enemy->x));
        return codes;
    }

    // Frames of a quarter second (exact in floats) until the clock has
    // passed _seconds.
    static void runUntil(float _seconds)
    {
        // Stops at the first quarter second above _seconds: runUntil(2.0f) leaves the clock at
        // 2.25. The clock must be running, because during a pause or a hold this loop would not
        // end; use runFor there.
        while (verticalTimelineClock() <= _seconds) {
            frames(1, 0.25f);
            verticalTimelineUpdate();
        }
    }

    // Quarter-second frames for _seconds of the window's time.
    static void runFor(float _seconds)
    {
        // Counts frames instead of reading the clock, so it also ends while the clock stands
        // still. A part of a quarter second is dropped.
        for (int i = 0; i < static_cast<int>(_seconds * 4.0f); ++i) {
            frames(1, 0.25f);
            verticalTimelineUpdate();
        }
    }
};

TEST_F(TimelineTest, StoryTimelinesForOneAndTwoPlayers)
{
    const Pairs solo = {{10, 2},  {11, 6},  {12, 10}, {13, 14}, {14, 18},  {15, 22},  {16, 26}, {17, 30},
                        {18, 34}, {19, 38}, {153, 42}, {17, 44}, {100, 44}, {20, 48}, {21, 53}, {22, 58},
                        {23, 63}, {24, 68}, {153, 73}, {151, 74}, {12, 78}, {101, 91}};
    // Two players get the same codes in the same order with more room late on: waves 20 to 24 come
    // 7 s apart instead of 5, which moves code 101 from 91 s to 101 s.
    const Pairs duo = {{10, 2},  {11, 6},  {12, 10}, {13, 14}, {14, 18},  {15, 22},  {16, 26}, {17, 30},
                       {18, 34}, {19, 38}, {153, 42}, {17, 44}, {100, 44}, {20, 48}, {21, 55}, {22, 62},
                       {23, 69}, {24, 76}, {153, 83}, {151, 84}, {12, 88}, {101, 101}};
    for (const auto& [players, expected] : {std::pair{1, solo}, std::pair{2, duo}}) {
        SCOPED_TRACE(players);
        setPlayerCount(players);
        verticalTimelineStart();
        EXPECT_EQ(pairs(), expected);
    }
    // The table just filled for two players must be emptied, not kept.
    setGameMode(2);
    verticalTimelineStart();
    EXPECT_TRUE(verticalTimelineEvents().empty());
}

TEST_F(TimelineTest, ArcadeTimelinesGetFasterEachLoopUpToTheFifth)
{
    setGameMode(1);
    const Pairs soloFirst = {{10, 2},  {11, 6},  {12, 10}, {13, 14}, {14, 18}, {15, 22}, {16, 26},
                             {17, 30}, {18, 34}, {19, 38}, {20, 42}, {153, 48}, {21, 50}, {22, 56},
                             {23, 62}, {24, 68}, {153, 74}, {151, 76}, {100, 78}};
    const Pairs duoSecond = {{10, 2},  {11, 5},  {12, 8},  {13, 11}, {14, 14}, {15, 17}, {16, 20},
                             {17, 23}, {18, 26}, {19, 29}, {20, 32}, {153, 38}, {21, 40}, {22, 46},
                             {23, 52}, {24, 58}, {153, 64}, {151, 66}, {100, 68}};
    // Waves 10 to 20 are 4 s apart in the first loop, 3 s in the second and -1 s here, so each one
    // comes before the wave listed above it: 2 + 10 * -1 = -8 s for code 20. The later steps are
    // positive again and bring code 100 to 3 s.
    const Pairs soloFifth = {{10, 2},  {11, 1},  {12, 0},  {13, -1}, {14, -2}, {15, -3}, {16, -4},
                             {17, -5}, {18, -6}, {19, -7}, {20, -8}, {153, -7}, {21, -5}, {22, -4},
                             {23, -3}, {24, -2}, {153, -1}, {151, 1}, {100, 3}};
    verticalTimelineStart();
    EXPECT_EQ(pairs(), soloFirst);
    EXPECT_EQ(verticalTimelineArcadeLoop(), 0);
    // Set before the dispatch, since the new loop's table is built for the player count of that
    // moment.
    setPlayerCount(2);
    dispatchLevelEvent(127);
    EXPECT_EQ(pairs(), duoSecond);
    EXPECT_EQ(verticalTimelineArcadeLoop(), 1);
    setPlayerCount(1);
    // Six more steps from loop 1 would make 7; the count stays at 5.
    for (int loop = 2; loop <= 7; ++loop)
        verticalTimelineNextLoop();
    EXPECT_EQ(verticalTimelineArcadeLoop(), 5);
    EXPECT_EQ(pairs(), soloFifth);
    // From loop 4 on, the events at or before 0 s fire in the first frame,
    // in table order.
    runUntil(0.0f);
    EXPECT_EQ(wavesFired(), (std::vector<int>{12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
    // Code 11 at 1 s now comes before code 10 at 2 s, although 10 stands first in the table.
    runUntil(2.0f);
    EXPECT_EQ(wavesFired().back(), 10);
    EXPECT_EQ(wavesFired()[wavesFired().size() - 2], 11);
}

TEST_F(TimelineTest, EventsFireOnceWhenTheClockHasPassedTheirTime)
{
    verticalTimelineStart();
    runUntil(1.75f);
    EXPECT_EQ(verticalTimelineClock(), 2.0f);
    EXPECT_TRUE(wavesFired().empty()) << "the clock must pass the time";
    runUntil(2.0f);
    EXPECT_EQ(wavesFired(), std::vector<int>{10});
    runUntil(6.0f);
    EXPECT_EQ(wavesFired(), (std::vector<int>{10, 11}));
    // Ends with the clock at exactly 44 s, which has not yet passed the events due at 44 s.
    runUntil(43.75f);
    EXPECT_EQ(wavesFired().back(), 19);
    EXPECT_FALSE(verticalTimelineHeld());
    // Codes 17 and 100 share 44 s: the wave, then the hold.
    runUntil(44.0f);
    EXPECT_EQ(wavesFired().back(), 17);
    EXPECT_TRUE(verticalTimelineHeld());
}

TEST_F(TimelineTest, PausesAndTheMiniBossHoldStopTheClockAndAddUp)
{
    verticalTimelineStart();
    runUntil(0.5f);
    // A 10 s pause, then a 5 s one.
    for (float pause : {10.0f, 5.0f}) {
        // The clock stood at 0.75 s. Each pause is followed by half a second of play, so it ends
        // at 0.75 + 0.5 + 0.5 = 1.75 s. If the second pause replaced the first instead of adding
        // to it, the clock would read 16.75 - 5 = 11.75 s.
        verticalTimelineMarkPause();
        verticalSetSubState(VerticalPause);
        const float clock = verticalTimelineClock();
        runFor(pause);
        EXPECT_EQ(verticalTimelineClock(), clock);
        verticalSetSubState(VerticalPlay);
        runFor(0.5f);
    }
    // 16.75 s after the start the clock reads 1.75 s.
    EXPECT_EQ(verticalTimelineClock(), 1.75f);
    EXPECT_TRUE(wavesFired().empty());
    runUntil(2.0f);
    EXPECT_EQ(wavesFired(), std::vector<int>{10});

    // The story's hold at 44 s: the clock waits for the mini-boss, then
    // wave 20 comes 4 s of clock later.
    runUntil(44.0f);
    // The steps below depend on the hold, so the test ends here without it.
    ASSERT_TRUE(verticalTimelineHeld());
    EXPECT_EQ(verticalTimelineClock(), 44.25f);
    runFor(30.0f);
    EXPECT_EQ(verticalTimelineClock(), 44.25f);
    verticalTimelineReleaseHold();
    runFor(3.75f);
    EXPECT_EQ(verticalTimelineClock(), 48.0f);
    EXPECT_EQ(wavesFired().back(), 17);
    runFor(0.25f);
    EXPECT_EQ(wavesFired().back(), 20);
}

TEST_F(TimelineTest, AShiftMovesEveryEventEarlier)
{
    verticalTimelineStart();
    runUntil(2.0f);
    // The shift changes the event times and leaves the clock at 2.25 s. Code 10 moves to -1 s but
    // stays marked as fired, so it appears once in the waves below; code 11 moves from 6 s to 3 s.
    verticalTimelineShift(3.0f);
    const Pairs shifted = pairs();
    EXPECT_EQ(shifted[0], (std::pair<int, float>{10, -1.0f}));
    EXPECT_EQ(shifted[1], (std::pair<int, float>{11, 3.0f}));
    EXPECT_EQ(shifted.back(), (std::pair<int, float>{101, 88.0f}));
    runUntil(3.0f);
    EXPECT_EQ(wavesFired(), (std::vector<int>{10, 11}));
}

void recordZcInit();
int g_zcInits = 0;
void recordZcInit()
{
    ++g_zcInits;
}

TEST_F(TimelineTest, DispatchTable)
{
    verticalTimelineStart();
    stateTableSet(StateZc, StateHandlers{recordZcInit, nullptr, nullptr});
    changeState(StateVertical, nullptr);
    g_zcInits = 0;
    // Codes that do nothing.
    for (int code : {0, 9, 30, 99, 102, 126, 128, 149, 154, 199, 207, 252, 255}) {
        // Apart from 0, these codes are the neighbours of those that act: 9 and 30 around the
        // waves, 99 and 102 around 100 and 101, 126 and 128 around 127, 149 and 154 around the
        // power-ups, 199 and 207 around the dialogues, 252 and 255 around 253 and 254.
        SCOPED_TRACE(code);
        dispatchLevelEvent(code);
        EXPECT_EQ(enemiesCount(), 0);
        EXPECT_FALSE(verticalTimelineHeld());
        EXPECT_EQ(verticalLevelDoneFlag(), 0);
        EXPECT_EQ(getState(), StateVertical);
    }
    // Waves 10 to 29.
    dispatchLevelEvent(10);
    dispatchLevelEvent(29);
    EXPECT_EQ(wavesFired(), (std::vector<int>{10, 29}));
    // 127 starts the next loop in arcade only.
    dispatchLevelEvent(127);
    // Still the 22 events of the solo story.
    EXPECT_EQ(pairs().size(), 22U);
    // 100 holds the story clock.
    dispatchLevelEvent(100);
    EXPECT_TRUE(verticalTimelineHeld());
    verticalTimelineReleaseHold();
    setGameMode(1);
    dispatchLevelEvent(100);
    EXPECT_FALSE(verticalTimelineHeld());
    dispatchLevelEvent(127);
    EXPECT_EQ(verticalTimelineArcadeLoop(), 1);
    // 253 finishes the level, 254 goes on to the third level.
    dispatchLevelEvent(253);
    EXPECT_EQ(verticalLevelDoneFlag(), 1);
    dispatchLevelEvent(254);
    EXPECT_EQ(getState(), StateZc);
    EXPECT_EQ(g_zcInits, 1);
}

// Power-ups of type code - 150 at the top of the view, one per player.
TEST_F(TimelineTest, DispatchTablePowerUps)
{
    struct Case {
        int players;
        int code;
        std::vector<std::pair<float, int>> dropped;
    };
    // One player's power-up falls at the middle of the 1920 px width, two players' at a quarter
    // and three quarters of it. Any type from 0 to 3 is dropped once per player, and a count of 3
    // players drops nothing.
    const Case cases[] = {
        {1, 150, {{960.0f, 0}}},
        {1, 151, {{960.0f, 1}}},
        {1, 152, {{960.0f, 2}}},
        {1, 153, {{960.0f, 3}}},
        {2, 150, {{480.0f, 0}, {1440.0f, 0}}},
        {2, 153, {{480.0f, 3}, {1440.0f, 3}}},
        {3, 151, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        powerUpsFree();
        setPlayerCount(c.players);
        dispatchLevelEvent(c.code);
        std::vector<std::pair<float, int>> dropped;
        for (const PowerUp* p = powerUpsFirst(); p != nullptr; p = p->next) {
            EXPECT_EQ(p->y, -100.0f);
            dropped.insert(dropped.begin(), {p->x, p->type});
        }
        EXPECT_EQ(dropped, c.dropped) << c.players << " players";
    }
    powerUpsFree();
}

// Codes 200 to 206 open the dialogues 0 to 6.
TEST_F(TimelineTest, DispatchTableDialogues)
{
    dialogVerticalFree();
    dialogVerticalLoad();
    for (int code = 200; code <= 206; ++code) {
        SCOPED_TRACE(code);
        // Opening a dialogue leaves the earlier ones active: before code 203, the dialogues 0 to 2
        // read 1 and the rest 0.
        for (int kind = 0; kind < kVerticalDialogues; ++kind)
            EXPECT_EQ(dialogVertical(kind).active, kind < code - 200 ? 1 : 0) << "before " << kind;
        dispatchLevelEvent(code);
        EXPECT_EQ(dialogVertical(code - 200).active, 1);
        EXPECT_EQ(dialogVertical(code - 200).page, 0);
        EXPECT_TRUE(dialogBackgroundShown());
    }
    dialogVerticalFree();
}

TEST_F(TimelineTest, WaveEntriesSpawnByTheirDigits)
{
    // kinds lists the spawned enemies, 1 for heavy and 0 for light; line is a part of the expected
    // console message, or null when nothing may be printed.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> kinds;
        const char* line;
    };
    // In an entry's code the tens choose the enemy, 2 for a heavy one, and the units its
    // behaviour, where 8 and 9 name none. The last argument of waveBytes sets a count that differs
    // from the entries present: reading stops where the data ends, and the entries read until then
    // still spawn.
    const std::vector<Case> cases = {
        {"count 0", waveBytes({}), {}, nullptr},
        {"heavy, behaviour 7: straight down", waveBytes({{27, 500, 100}}), {1}, nullptr},
        {"negative code", waveBytes({{-5, 500, 100}}), {}, nullptr},
        {"units 8 and 9", waveBytes({{18, 500, 100}, {19, 500, 100}, {28, 500, 100}}), {},
         "names no behaviour"},
        {"tens 3", waveBytes({{31, 500, 100}}), {}, nullptr},
        {"short", waveBytes({{20, 500, 100}, {20, 600, 100}}, 3), {1, 1}, "ends early"},
        {"negative count", waveBytes({{20, 500, 100}}, -5), {}, "negative count"},
        {"huge count", waveBytes({{20, 500, 100}}, 0x7FFFFFFF), {1}, "ends early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes("data/ennemi/vertical/w_s_m_4.event", c.bytes);
        testing::internal::CaptureStdout();
        readWaveFile(2, 4);
        const std::string console = testing::internal::GetCapturedStdout();
        std::vector<int> kinds;
        for (const VerticalEnemy* enemy = enemiesFirst(); enemy != nullptr; enemy = enemy->next) {
            kinds.push_back((enemy->flags & kEnemyHeavy) != 0 ? 1 : 0);
            EXPECT_FALSE(enemy->isDodger);
            // A wave is placed one view height higher than its file says, so 100 becomes -980.
            EXPECT_EQ(enemy->y, 100.0 - 1080.0);
        }
        EXPECT_EQ(kinds, c.kinds);
        if (c.line != nullptr)
            EXPECT_NE(console.find(c.line), std::string::npos) << console;
        else
            EXPECT_EQ(console, "");
        // Clears this case's enemies, or the next case would count them too.
        g1aReset();
    }
    // A missing file spawns nothing and names itself.
    std::filesystem::remove(path("data/ennemi/vertical/w_s_m_4.event"));
    testing::internal::CaptureStdout();
    readWaveFile(2, 4);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(enemiesCount(), 0);
    EXPECT_NE(console.find("w_s_m_4.event"), std::string::npos) << console;
}

} // namespace
