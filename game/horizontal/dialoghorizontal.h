#ifndef GAME_HORIZONTAL_DIALOGHORIZONTAL_H
#define GAME_HORIZONTAL_DIALOGHORIZONTAL_H

// The story's dialogue window in the horizontal level.
void dialogHorizontalLoad();
void dialogHorizontalUpdate();
void dialogHorizontalFree();

#endif
