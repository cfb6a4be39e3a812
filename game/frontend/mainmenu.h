#ifndef GAME_FRONTEND_MAINMENU_H
#define GAME_FRONTEND_MAINMENU_H

#include <cstdint>

// Main menu (state 1).
void mainMenuInit();
void mainMenuUpdate();
void mainMenuInput();
void mainMenuAnimate();
void mainMenuDraw();
void mainMenuExit();

// The selected entry: 0 Play, 1 Editor, 2 Options, 3 Credits, 4 Quit, 5 Replay.
std::int8_t mainMenuGetSelected();
// The selection bar's y, or -1 when it does not exist.
float mainMenuGetBarY();

#endif
