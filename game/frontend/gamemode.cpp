#include "frontend/gamemode.h"

namespace {
std::uint8_t g_gameMode = 0;
}

void setGameMode(std::uint8_t _mode)
{
    g_gameMode = _mode;
}

std::uint8_t getGameMode()
{
    return g_gameMode;
}
