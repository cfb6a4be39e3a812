#ifndef GAME_THIRD_ZCCHOICES_H
#define GAME_THIRD_ZCCHOICES_H

#include <cstdint>

// The third level's ship choices, written by the ship selection before the
// level starts: a ship type per player (0 heavy, 1 light) and the
// two-player flag.
void setZcPlayerOneShip(std::uint8_t _ship);
std::uint8_t getZcPlayerOneShip();
void setZcPlayerTwoShip(std::uint8_t _ship);
std::uint8_t getZcPlayerTwoShip();
void setZcTwoPlayers(std::uint8_t _twoPlayers);
std::uint8_t getZcTwoPlayers();

#endif
