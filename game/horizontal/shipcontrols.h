#ifndef GAME_HORIZONTAL_SHIPCONTROLS_H
#define GAME_HORIZONTAL_SHIPCONTROLS_H

#include <cstdint>

// Steering of the horizontal level's ships: player 1 by the keyboard or pad
// 0, player 2 by its pad; moving, tilting, firing, bombs, the weapon switch
// and the Right key's scroll boost. Runs at the end of the ships' update.
void playersHorizontalControls();
void playerOneControls();
void playerTwoControls();

// The weapons published for the level stream.
std::int16_t getWeaponP1();
std::int16_t getWeaponP2();

#endif
