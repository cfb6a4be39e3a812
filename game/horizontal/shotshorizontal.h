#ifndef GAME_HORIZONTAL_SHOTSHORIZONTAL_H
#define GAME_HORIZONTAL_SHOTSHORIZONTAL_H

#include <cstdint>

namespace velko {
class Sprite;
}

// Everything fired in the horizontal level. A gun is a short-lived pattern
// that spawns shots; shots move in pixels per frame, hit and go. Four lists
// (player guns and shots, enemy guns and shots) own their records and the
// records own their sprites. A gun reads its source point through pointers
// into a ship or an enemy, which must outlive the gun.
struct ShotNode {
    velko::Sprite* sprite;
    std::int32_t kind;
    float startX;
    float startY;
    float x;
    float y;
    // Degrees.
    float angle;
    float spin;
    float timer;
    float pause;
    // Pixels per frame: turned by the angle, and added.
    float localVx;
    float localVy;
    float extraVx;
    float extraVy;
    float damage;
    std::int32_t count;
    // 0 or less: removed at the end of the update.
    std::int32_t alive;
    // 1 once an enemy bomb has started its burst or a laser its fade: each
    // shot ends on its own, with or without pictures.
    std::int32_t ending;
    ShotNode* next;
};

struct PlayerGun {
    std::int32_t kind;
    float startX;
    float startY;
    float x;
    float y;
    float angle;
    float spin;
    float delay;
    float pause;
    float localVx;
    float localVy;
    float extraVx;
    float extraVy;
    float damage;
    const float* sourceX;
    const float* sourceY;
    std::int32_t count;
    std::int32_t alive;
    PlayerGun* next;
};

struct EnemyGun {
    // The picture its shots copy; none for the laser.
    velko::Sprite* sprite;
    std::int32_t type;
    float startX;
    float startY;
    float x;
    float y;
    float angle;
    float spin;
    float delay;
    float pause;
    float localVx;
    float localVy;
    float extraVx;
    float extraVy;
    float damage;
    // None for a gun fired at a fixed point.
    const float* sourceX;
    const float* sourceY;
    std::int32_t count;
    std::int32_t alive;
    EnemyGun* next;
};

// Player gun kinds: 0/4 single, 1/5 triple, 2/6 bomb (player 1/player 2),
// 3/7 ring. Enemy gun types: 0, 1 single, 2 bomb, 3 spread, 4 fixed spread,
// 5 ring, 6 cross, 7 laser (its beam strikes at once).
void playerFire(const float& _sourceX, const float& _sourceY, float _angle, std::int32_t _kind);
void enemyFire(const float& _sourceX, const float& _sourceY, float _angle, std::int32_t _type);
void enemyFireAt(float _x, float _y, float _angle, std::int32_t _type);
// Guns whose source point lies in [begin, end) (a record being freed) fire no more.
void enemyGunsRelease(const void* _begin, const void* _end);

// A pattern no gun kind uses: bursts of five shots 0.1 s apart, 2 s between
// bursts, for ever.
void playerGunBurst(PlayerGun* _gun);
// Turns the shot by 20 degrees, then moves it straight.
void shotStepSpiral(ShotNode* _shot);
float shotVectorLength(float _x, float _y);
float shotVectorDot(float _ax, float _ay, float _bx, float _by);
// The angle between two vectors in radians, 0 to pi; 0 when one is zero.
float shotVectorAngle(float _ax, float _ay, float _bx, float _by);

void shotsHorizontalLoad();
void shotsHorizontalUpdate();
void shotsHorizontalDraw();
// Removes every gun and shot and unloads the shots' pictures.
void shotsHorizontalFree();
// Removes every gun and shot; the pictures stay loaded.
void shotsHorizontalClear();
void playerGunsUpdate();
void playerShotsUpdate();
void enemyGunsUpdate();
void enemyShotsUpdate();

// The vertical level has lists of the same names.
namespace horizontal {
PlayerGun* playerGunsFirst();
ShotNode* playerShotsFirst();
EnemyGun* enemyGunsFirst();
ShotNode* enemyShotsFirst();
}

#endif
