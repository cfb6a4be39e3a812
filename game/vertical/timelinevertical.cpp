/*
 * Turns one of two fixed tables of event codes into a list of times, chosen by game mode and
 * spaced by player count, and fires each event once when the level clock passes it. The clock is
 * the window's elapsed time less the start moment and the time spent paused, so a pause or hold
 * has to be marked when it begins. A fired code goes through a table of ranges to a small handler
 * that spawns, triggers or opens something in another module. One global record holds the list,
 * the clock and the hold, and a handler may rebuild the list while it is being walked.
 */
#include "vertical/timelinevertical.h"

#include "frontend/gamemode.h"
#include "frontend/statehandlers.h"
#include "frontend/videoscreens.h"
#include "utils/loghook.h"
#include "vertical/dialogvertical.h"
#include "vertical/enemiesvertical.h"
#include "vertical/powerups.h"
#include "vertical/verticallevel.h"
#include "vertical/wavefile.h"
#include "velko_c/windowmanager.h"

#include <string>

namespace {

constexpr int kLastArcadeLoop = 5;
constexpr std::uint8_t kStory = 0;
constexpr std::uint8_t kArcade = 1;

// How an event's time follows from the one before.
enum class Gap : std::uint8_t {
    At,         // the value itself
    B,          // + b
    C,          // + c
    Plus,       // + the value
    AfterNine,  // the nineteenth event's time + the value
};

struct TimelineEntry {
    std::uint8_t code;
    Gap gap;
    float value;
};

// With one player (b 4, c 5) wave 19 comes at 2 + 9 * 4 = 38 s, the mini-boss at 44 s and the boss
// at 73 + 18 = 91 s. Wave 17 also falls on 44 s; table order fires it before the mini-boss.
constexpr TimelineEntry kStoryTimeline[] = {
    {10, Gap::At, 2.0f},   {11, Gap::B, 0.0f},    {12, Gap::B, 0.0f},   {13, Gap::B, 0.0f},
    {14, Gap::B, 0.0f},    {15, Gap::B, 0.0f},    {16, Gap::B, 0.0f},   {17, Gap::B, 0.0f},
    {18, Gap::B, 0.0f},    {19, Gap::B, 0.0f},    {153, Gap::B, 0.0f},  {17, Gap::Plus, 2.0f},
    {100, Gap::Plus, 0.0f}, {20, Gap::Plus, 4.0f}, {21, Gap::C, 0.0f},   {22, Gap::C, 0.0f},
    {23, Gap::C, 0.0f},    {24, Gap::C, 0.0f},    {153, Gap::C, 0.0f},  {151, Gap::Plus, 1.0f},
    {12, Gap::Plus, 4.0f}, {101, Gap::AfterNine, 22.0f - 4.0f},
};

// Gap::Plus 2 stands for the arcade's d.
constexpr TimelineEntry kArcadeTimeline[] = {
    {10, Gap::At, 2.0f},   {11, Gap::B, 0.0f},   {12, Gap::B, 0.0f},   {13, Gap::B, 0.0f},  {14, Gap::B, 0.0f},
    {15, Gap::B, 0.0f},    {16, Gap::B, 0.0f},   {17, Gap::B, 0.0f},   {18, Gap::B, 0.0f},  {19, Gap::B, 0.0f},
    {20, Gap::B, 0.0f},    {153, Gap::C, 0.0f},  {21, Gap::Plus, 2.0f}, {22, Gap::C, 0.0f}, {23, Gap::C, 0.0f},
    {24, Gap::C, 0.0f},    {153, Gap::C, 0.0f},  {151, Gap::Plus, 2.0f}, {100, Gap::Plus, 2.0f},
};

// Zero-based index. AfterNine reads this record while the list is still growing, so an entry with
// that gap needs at least nineteen entries ahead of it.
constexpr int kNineteenth = 18;

struct Timeline {
    std::vector<TimelineEvent> records;
    float clock = 0.0f;
    float start = 0.0f;
    // The moment the clock stopped less the pause time already counted, so that now() minus this
    // value is the total paused time.
    float pauseMark = 0.0f;
    float pausedTime = 0.0f;
    std::int32_t arcadeLoop = 0;
    std::uint8_t hold = 0;
};

Timeline g_timeline;

float now()
{
    return windowGetElapsedTime();
}

// Keeps a running time, so changing one gap moves every entry after it up to the next At or
// AfterNine, which set the time outright.
template <std::size_t N>
void build(const TimelineEntry (&_table)[N], float _b, float _c)
{
    g_timeline.records.clear();
    float time = 0.0f;
    for (const TimelineEntry& entry : _table) {
        switch (entry.gap) {
        case Gap::At:
            time = entry.value;
            break;
        case Gap::B:
            time += _b;
            break;
        case Gap::C:
            time += _c;
            break;
        case Gap::Plus:
            time += entry.value;
            break;
        case Gap::AfterNine:
            time = g_timeline.records[kNineteenth].time + entry.value;
            break;
        }
        g_timeline.records.push_back(TimelineEvent{entry.code, time, 0});
    }
}

// Code 17 reads kind 1, digit 7. The digits only name the file; the enemies' types come from the
// codes inside it.
void runWave(int _code)
{
    readWaveFile(_code / 10, _code % 10);
}

// In the story the clock is held, so later events wait for verticalTimelineReleaseHold. In arcade
// it runs on, the mini-boss being the table's last entry.
void runMiniBoss(int)
{
    if (getGameMode() == kStory) {
        verticalTimelineMarkPause();
        g_timeline.hold = 1;
    }
    miniBossTrigger();
}

void runBoss(int)
{
    bossTrigger();
}

void runNextLoop(int)
{
    if (getGameMode() == kArcade)
        verticalTimelineNextLoop();
}

// One power-up per player column, above the view.
void runPowerUp(int _code)
{
    const auto type = static_cast<std::int8_t>(_code - 150);
    const int players = getPlayerCount();
    if (players == 1) {
        powerUpSpawn(960.0f, -100.0f, type);
    } else if (players == 2) {
        powerUpSpawn(480.0f, -100.0f, type);
        powerUpSpawn(1440.0f, -100.0f, type);
    }
}

void runDialogue(int _code)
{
    dialogVerticalOpen(_code - 200);
}

void runLevelDone(int)
{
    verticalBossVideoDone();
}

void runThirdLevel(int)
{
    shipSelectStartZc();
}

struct EventRange {
    int first;
    int last;
    void (*run)(int _code);
};

// Both ends are inclusive and the first match ends the search, so ranges must not overlap. Codes
// such as 127 or 200 stand in neither timeline; only a direct call of dispatchLevelEvent brings
// them here.
constexpr EventRange kDispatch[] = {
    {10, 29, runWave},
    {100, 100, runMiniBoss},
    {101, 101, runBoss},
    {127, 127, runNextLoop},
    {150, 153, runPowerUp},
    {200, 206, runDialogue},
    {253, 253, runLevelDone},
    {254, 254, runThirdLevel},
};

} // namespace

// A player count other than 1 or 2 makes both gaps 0, and the events spaced by b or c then share
// the time of the one before.
void buildStoryTimeline()
{
    const int players = getPlayerCount();
    const float b = players == 1 || players == 2 ? 4.0f : 0.0f;
    const float c = players == 1 ? 5.0f : players == 2 ? 7.0f : 0.0f;
    build(kStoryTimeline, b, c);
}

// Each loop takes a second off both gaps. For one player, b is 4 in loop 0 and 3 in loop 1, which
// moves wave 20 from 42 s to 32 s; Plus gaps keep their length.
void buildArcadeTimeline(int _loop)
{
    const int players = getPlayerCount();
    const float loop = static_cast<float>(_loop);
    const float b = players == 1 || players == 2 ? 4.0f - loop : 0.0f;
    const float c = players == 1 ? 6.0f - loop : players == 2 ? 7.0f - loop : 0.0f;
    build(kArcadeTimeline, b, c);
}

void verticalTimelineStart()
{
    g_timeline.hold = 0;
    g_timeline.arcadeLoop = 0;
    g_timeline.clock = 0.0f;
    g_timeline.start = now();
    g_timeline.records.clear();
    if (getGameMode() == kStory)
        buildStoryTimeline();
    else if (getGameMode() == kArcade)
        buildArcadeTimeline(g_timeline.arcadeLoop);
    g_timeline.pauseMark = 0.0f;
    g_timeline.pausedTime = 0.0f;
}

void verticalTimelineUpdate()
{
    // While stopped, the paused time grows as fast as now(), so the clock keeps its value. With 3
    // s already paused and a stop at 50 s the mark is 47; at 60 s the paused time is 13 s, the old
    // 3 plus the new 10.
    if (verticalGetSubState() == 1 || g_timeline.hold == 1)
        g_timeline.pausedTime = now() - g_timeline.pauseMark;
    g_timeline.clock = now() - g_timeline.start - g_timeline.pausedTime;
    // A dispatched event may rebuild the records: index and size are read anew.
    for (std::size_t i = 0; i < g_timeline.records.size(); ++i) {
        TimelineEvent& event = g_timeline.records[i];
        if (g_timeline.clock > event.time && event.fired == 0) {
            // Set before the dispatch, which may clear the records and leave this reference
            // dangling.
            event.fired = 1;
            dispatchLevelEvent(event.code);
        }
    }
}

void verticalTimelineFree()
{
    g_timeline = Timeline{};
}

void verticalTimelineMarkPause()
{
    g_timeline.pauseMark = now() - g_timeline.pausedTime;
}

void verticalTimelineReleaseHold()
{
    g_timeline.hold = 0;
}

// The rebuilt events are all unfired. Zeroing the clock keeps a walk still running in
// verticalTimelineUpdate from firing them against the old time.
void verticalTimelineNextLoop()
{
    if (g_timeline.arcadeLoop < kLastArcadeLoop)
        ++g_timeline.arcadeLoop;
    buildArcadeTimeline(g_timeline.arcadeLoop);
    g_timeline.clock = 0.0f;
    g_timeline.start = now();
    g_timeline.pausedTime = 0.0f;
    g_timeline.pauseMark = 0.0f;
}

// Fired flags stay, so past events do not repeat; an unfired one moved behind the clock fires at
// the next update.
void verticalTimelineShift(float _seconds)
{
    for (TimelineEvent& event : g_timeline.records)
        event.time -= _seconds;
}

void verticalTimelineResetClock()
{
    g_timeline.clock = 0.0f;
}

void verticalTimelineRestartClock()
{
    g_timeline.start = now();
}

void dispatchLevelEvent(int _code)
{
    for (const EventRange& range : kDispatch)
        if (_code >= range.first && _code <= range.last) {
            range.run(_code);
            return;
        }
}

// Inside the file, tens 1 means a light enemy and tens 2 a heavy one, with the behaviour in the
// units: 13 is a light enemy with behaviour 3. Other tens, such as 30, are passed over without a
// warning.
void readWaveFile(int _kind, int _digit)
{
    const std::string path = waveFilePath(getPlayerCount(), _kind, _digit);
    std::vector<WaveEntry> entries;
    waveFileRead(path, entries);
    for (const WaveEntry& entry : entries) {
        const int tens = entry.code / 10;
        const int behaviour = entry.code - 10 * tens;
        if (tens != 1 && tens != 2)
            continue;
        if (!enemyBehaviourHasInit(behaviour)) {
            tools::logWarning("Wave file %s: code %d names no behaviour, skipped\n", path.c_str(),
                              static_cast<int>(entry.code));
            continue;
        }
        if (tens == 1)
            enemyLightSpawn(entry.x, entry.y, static_cast<std::int8_t>(behaviour));
        else
            enemyHeavySpawn(entry.x, entry.y, static_cast<std::int8_t>(behaviour));
    }
}

const std::vector<TimelineEvent>& verticalTimelineEvents()
{
    return g_timeline.records;
}

float verticalTimelineClock()
{
    return g_timeline.clock;
}

int verticalTimelineArcadeLoop()
{
    return g_timeline.arcadeLoop;
}

bool verticalTimelineHeld()
{
    return g_timeline.hold == 1;
}
