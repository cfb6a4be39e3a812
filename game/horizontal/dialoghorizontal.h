#ifndef GAME_HORIZONTAL_DIALOGHORIZONTAL_H
#define GAME_HORIZONTAL_DIALOGHORIZONTAL_H

#include <cstdint>

namespace velko {
class Sprite;
}

// The story's dialogue window in the horizontal level: at the top of the
// view, the story texts d1 to d4 while screens 2 to 5 stream, and the event
// texts d5 to d12 that the bosses ask for through the triggers; each showing
// opens with the window animation "FondDialogues". The module owns its
// record and every sprite in it; the pictures stay in the data manager.

// One per event text (trigger i shows d(i + 5)): 1 asked for by an enemy,
// 2 once shown. Cleared at the start of every run (init and play again).
inline constexpr int kDialogTriggerCount = 8;
extern std::int16_t horizontalDialogTriggers[kDialogTriggerCount];
// Sets a trigger to 1 only while it is 0.
void dialogTriggerRaise(int _index);
// Every trigger back to 0: a new run shows every text again, and none asked
// for in an earlier run.
void dialogTriggersClear();

inline constexpr int kDialogTextCount = 12;

struct HorizontalDialog {
    // d1 to d12; null when a picture did not load.
    velko::Sprite* texts[kDialogTextCount];
    // The blinking "carefull" banner of trigger 0.
    velko::Sprite* warning;
    // The opening window of the current showing; null before the first.
    velko::Sprite* window;
    // 2 to 5 while the story texts are due, 0 when an event may open the
    // window, 1 while an event window is open.
    std::int32_t step;
    // Whether the window's animation had finished when last looked at.
    std::uint8_t windowOpen;
    // Frames the current event text has been up.
    std::int32_t eventTimer;
    std::int16_t warningAlpha;
    std::int16_t warningStep;
};

// Loads d1 to d12, "carefull" and the window animation; makes the sprites.
void dialogHorizontalLoad();
// Updates and draws the window, once a frame in the story.
void dialogHorizontalUpdate();
// Blinks and draws the warning.
void dialogWarningBlink();
// Destroys the sprites and resets the record (the triggers stay).
void dialogHorizontalFree();

// Read access for the level and the tests.
const HorizontalDialog& dialogHorizontal();
// Whether text _number (1 to 12) was drawn by the latest update.
bool dialogHorizontalTextShown(int _number);

#endif
