#ifndef GAME_FRONTEND_LOBBY_H
#define GAME_FRONTEND_LOBBY_H

#include <cstdint>

// Lobby (state 2): game mode, players and level before a game. The state
// handlers lobbyInit, lobbyUpdate and lobbyExit are in statehandlers.h; the
// game-wide choices in gamemode.h.

enum LobbyGroup { LobbyGroupMode = 0, LobbyGroupPlayers = 1, LobbyGroupOptions = 2, LobbyGroupLevel = 3 };

void lobbyInput();
void lobbyLogic();
void lobbyDraw();
// Starts a game when the selected level is playable in the current mode.
void lobbyStart();

// Whether a level may be played in the mode the mode toggle shows.
bool lobbyLevelPlayable(int _level);

// The focused group (LobbyGroup).
std::int8_t lobbyGetFocus();
// Test seam: focuses a group as if the player had moved there.
void lobbySetFocus(std::int8_t _group);
// The progress value minus 4, read at each init.
std::int32_t lobbyGetUnlocked();
// The toggles' flags: the mode (0 story, 1 arcade) and the player count minus 1;
// -1 while the lobby is not built.
int lobbyGetModeToggle();
int lobbyGetPlayersToggle();
// Whether the last drawn frame showed the lock over the level picture.
bool lobbyLockDrawn();
// The x of a background copy (0..2), or 0 when it does not exist.
float lobbyGetBackgroundX(int _copy);
// Whether the lobby's sprites and buttons exist (between init and exit).
bool lobbyIsBuilt();

#endif
