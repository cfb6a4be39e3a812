#ifndef GAME_FRONTEND_GAMEMODE_H
#define GAME_FRONTEND_GAMEMODE_H

#include <cstdint>

// Game-wide choices made in the lobby and read by the ship selection and the
// levels.

// 0xFF none chosen yet, 0 story, 1 arcade, 2 level editor.
void setGameMode(std::uint8_t _mode);
std::uint8_t getGameMode();

// 0 vertical, 1 horizontal, 2 third level; kept between lobby visits.
std::int8_t getSelectedLevel();
void setSelectedLevel(std::int8_t _level);

// 0 until a game is started from the lobby, then 1 or 2.
void setPlayerCount(int _count);
int getPlayerCount();

#endif
