/*
 * Keeps a ship number for each player and a two-player flag in file-local bytes that start at
 * zero; setters store the byte unchanged and getters return it.
 */
#include "third/zcchoices.h"

namespace {
std::uint8_t g_playerOneShip = 0;
std::uint8_t g_playerTwoShip = 0;
std::uint8_t g_twoPlayers = 0;
} // namespace

void setZcPlayerOneShip(std::uint8_t _ship)
{
    g_playerOneShip = _ship;
}

std::uint8_t getZcPlayerOneShip()
{
    return g_playerOneShip;
}

void setZcPlayerTwoShip(std::uint8_t _ship)
{
    g_playerTwoShip = _ship;
}

std::uint8_t getZcPlayerTwoShip()
{
    return g_playerTwoShip;
}

void setZcTwoPlayers(std::uint8_t _twoPlayers)
{
    g_twoPlayers = _twoPlayers;
}

std::uint8_t getZcTwoPlayers()
{
    return g_twoPlayers;
}
