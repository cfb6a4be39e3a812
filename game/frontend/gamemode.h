#ifndef GAME_FRONTEND_GAMEMODE_H
#define GAME_FRONTEND_GAMEMODE_H

#include <cstdint>

// The chosen game mode (2: editor).
void setGameMode(std::uint8_t _mode);
std::uint8_t getGameMode();

#endif
