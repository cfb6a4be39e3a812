/*
 * The spawn call ignores its four arguments and creates no node.
 */
#include "horizontal/bosshorizontal.h"

void spawnBoss(float, float, float, std::int32_t) {}

