#ifndef GAME_VERTICAL_VERTICALLEVEL_H
#define GAME_VERTICAL_VERTICALLEVEL_H

#include <cstdint>

// The vertical level (state 6): its init, update and exit handlers (declared
// with the state table's in frontend/statehandlers.h), its sub-states with
// the pause and game-over menus, the replay, and the order in which each
// frame calls the level's modules. The module owns the menus' sprites and
// buttons.

enum VerticalSubState : std::uint8_t { VerticalPlay = 0, VerticalPause = 1, VerticalGameOver = 2 };

// How the game-over menu's replay was chosen; each resets its own module.
enum class VerticalRestartBy { Mouse, Pad, Keyboard };

std::uint8_t verticalGetSubState();
void verticalSetSubState(std::uint8_t _subState);
// 1 when the level runs with one player, 2 otherwise (0 before the first draw).
std::uint8_t verticalGetPlayerMode();
// Sets the player mode from the players there are (every play draw does).
void verticalUpdatePlayerMode();

// The three steps of the update.
void verticalInput();
void verticalLogic();
void verticalDraw();
// Replays the level from the game-over menu.
void verticalRestart(VerticalRestartBy _by);

// Read access for the tests.
std::int8_t verticalGetPauseSelection();
std::int8_t verticalGetGameOverSelection();
bool verticalGameOverSpritePlays(const char* _animation);

#endif
