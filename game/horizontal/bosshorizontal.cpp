#include "horizontal/bosshorizontal.h"

void spawnBoss(float, float, float, std::int32_t) {}

void spawnMiniBoss(float, float, float, std::int32_t) {}
