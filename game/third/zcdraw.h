#ifndef GAME_THIRD_ZCDRAW_H
#define GAME_THIRD_ZCDRAW_H

// Draws one frame of the level into the frame's render target; it also
// counts the boss's hit flash down, so it runs once a frame.
void zcDraw();
// The level itself, without the menus and the options overlay.
void zcLevelPictureDraw();

#endif
