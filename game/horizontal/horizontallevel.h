#ifndef GAME_HORIZONTAL_HORIZONTALLEVEL_H
#define GAME_HORIZONTAL_HORIZONTALLEVEL_H

#include <cstdint>

struct MenuButton;
namespace velko {
class Sprite;
}

// State 7: the horizontal level (game modes 0 story and 1 arcade) or the
// level editor (mode 2). This module owns the menus' sprites and buttons and
// runs every other module of the level in its fixed order each frame.

enum HorizontalSubState : std::uint8_t { HorizontalPlay = 0, HorizontalPause = 1, HorizontalGameOver = 2 };

void horizontalInit();
void horizontalUpdate();
void horizontalExit();
void horizontalInput();
void horizontalLogic();
void horizontalDraw();
// Play again after a game over: the level made anew with the same players.
void horizontalRestart();

void horizontalMenusInit();
void horizontalMenusFree();

void horizontalSetSubState(std::uint8_t _value);
std::uint8_t horizontalGetSubState();

// Menu buttons: 0 resume, 1 options, 2 quit (pause); 3 play again, 4 main
// menu (game over). Null outside the level.
MenuButton* horizontalMenuButton(int _index);
// The game-over title's sprite; null until the game-over screen shows.
velko::Sprite* horizontalGameOverSprite();

#endif
