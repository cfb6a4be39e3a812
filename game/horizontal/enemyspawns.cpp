/*
 * Turns an object type and its position into enemies through one table lookup. Each row pairs a
 * type number with a captureless lambda that adds the heading and, for some types, a fixed height
 * or a line of several enemies, then forwards to the spawner.
 */
#include "horizontal/enemyspawns.h"

#include "horizontal/boss.h"
#include "horizontal/bulbchain.h"
#include "horizontal/miniboss.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/wasps.h"

#include <cstdlib>

namespace {

constexpr float kLeft = 180.0f;
// Types 14 and 15 ignore the object's own y and stand at these heights.
constexpr float kGroundY = 910.0f;
constexpr float kMiniBossY = 812.5f;

struct TypeSpawner {
    int type;
    void (*spawn)(float _x, float _y, int _level);
};

constexpr TypeSpawner kSpawners[] = {
    {9, [](float _x, float _y, int _level) { spawnRedWasp(_x, _y, kLeft, _level); }},
    {10, [](float _x, float _y, int _level) { spawnBulbChain(_x, _y, kLeft, _level); }},
    {11, [](float _x, float _y, int _level) { spawnBombardier(_x, _y, kLeft, _level); }},
    {12, [](float _x, float _y, int _level) { horizontal::spawnBoss(_x, _y, kLeft, _level); }},
    {13,
     [](float _x, float _y, int _level) {
         // With a level base of 0 this gives 1 to 9 wasps, with a base of 2 it gives 3 to 11.
         const int count = std::rand() % 9 + getHorizontalLevelBase() + 1;
         spawnWaspLine(count, 120.0f, 200.0f, _x, _y, kLeft, 180.0f, _level);
     }},
    {14, [](float _x, float, int _level) { spawnGroundTurret(_x, kGroundY, kLeft, _level); }},
    {15, [](float _x, float, int _level) { horizontal::spawnMiniBoss(_x, kMiniBossY, kLeft, _level); }},
    {16, [](float _x, float _y, int _level) { spawnSniper(_x, _y, kLeft, _level); }},
};

} // namespace

bool horizontalSpawnByType(int _type, float _x, float _y, int _level)
{
    for (const TypeSpawner& spawner : kSpawners)
        if (spawner.type == _type) {
            spawner.spawn(_x, _y, _level);
            return true;
        }
    return false;
}
