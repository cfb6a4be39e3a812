#ifndef GAME_HORIZONTAL_BOSSHORIZONTAL_H
#define GAME_HORIZONTAL_BOSSHORIZONTAL_H

#include <cstdint>

// The horizontal level's boss. Its body and attacks are not built yet:
// spawning makes nothing (the stream still counts it).
void spawnBoss(float _x, float _y, float _heading, std::int32_t _level);

#endif
