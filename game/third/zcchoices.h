#ifndef GAME_THIRD_ZCCHOICES_H
#define GAME_THIRD_ZCCHOICES_H

#include <cstdint>

// The third level's ship choices, written by the ship selection (and the
// level's own ship menu) before the level starts: a ship type per player
// (1 light, 0 heavy) and 1 when two players were confirmed.
inline std::int32_t zcShipTypeP1 = 1;
inline std::int32_t zcShipTypeP2 = 1;
inline std::int32_t zcCoopSelected = 0;

#endif
