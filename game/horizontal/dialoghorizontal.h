#ifndef GAME_HORIZONTAL_DIALOGHORIZONTAL_H
#define GAME_HORIZONTAL_DIALOGHORIZONTAL_H

#include <cstdint>

// The story's dialogue window in the horizontal level: the story texts of
// the first screens and the texts the bosses ask for.

// One per event text: 1 asked for by an enemy, 2 once shown.
inline constexpr int kDialogTriggerCount = 8;
extern std::int16_t horizontalDialogTriggers[kDialogTriggerCount];
// Sets a trigger to 1 only while it is 0.
void dialogTriggerRaise(int _index);

void dialogHorizontalLoad();
void dialogHorizontalUpdate();
void dialogHorizontalFree();

#endif
