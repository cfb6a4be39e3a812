#ifndef GAME_VERTICAL_TIMELINEVERTICAL_H
#define GAME_VERTICAL_TIMELINEVERTICAL_H

#include <cstdint>
#include <vector>

// The vertical level's timeline: events (a code and a time on the level
// clock) that fire once when the clock passes them. The clock stands still
// during a pause and, in the story, while the mini-boss holds it.

struct TimelineEvent {
    std::uint8_t code;
    // Seconds of level clock.
    float time;
    // 1 once fired.
    std::uint8_t fired;
};

// Builds the timeline of the game mode and starts the clock.
void verticalTimelineStart();
// Advances the clock and fires the due events in table order.
void verticalTimelineUpdate();
// Frees the events and zeroes the state.
void verticalTimelineFree();
// A pause or the mini-boss hold begins now.
void verticalTimelineMarkPause();
void verticalTimelineReleaseHold();
// Arcade: the next, faster loop (at most loop 5).
void verticalTimelineNextLoop();
// Moves every event earlier by _seconds.
void verticalTimelineShift(float _seconds);
void verticalTimelineResetClock();
void verticalTimelineRestartClock();

// Executes one event code.
void dispatchLevelEvent(int _code);
// Spawns the enemies of the wave file named by a code's tens and units digits.
void readWaveFile(int _kind, int _digit);

// The two builders; they replace the events.
void buildStoryTimeline();
void buildArcadeTimeline(int _loop);

// Read access for the level and the tests.
const std::vector<TimelineEvent>& verticalTimelineEvents();
float verticalTimelineClock();
int verticalTimelineArcadeLoop();
bool verticalTimelineHeld();

#endif
