/*
 * Keeps the chosen mode, level and player count in file-local variables, each stored exactly as
 * given and held until the next set call.
 */
#include "frontend/gamemode.h"

namespace {
std::uint8_t g_gameMode = 0xFF;
std::int8_t g_selectedLevel = 0;
int g_playerCount = 0;
} // namespace

void setGameMode(std::uint8_t _mode)
{
    g_gameMode = _mode;
}

std::uint8_t getGameMode()
{
    return g_gameMode;
}

std::int8_t getSelectedLevel()
{
    return g_selectedLevel;
}

void setSelectedLevel(std::int8_t _level)
{
    g_selectedLevel = _level;
}

void setPlayerCount(int _count)
{
    g_playerCount = _count;
}

int getPlayerCount()
{
    return g_playerCount;
}
