#ifndef GAME_VERTICAL_SHOTSVERTICAL_H
#define GAME_VERTICAL_SHOTSVERTICAL_H

#include "velkp/maths/vector2.h"

#include <cstdint>

namespace velko {
class Sprite;
}

struct VerticalPlayer;

// The vertical level's shots: the players' shots, which fly up and are
// tested against everything the enemy module can hit, and the enemies' shots,
// which fly in any direction and are tested against the player ships. The
// module owns both lists, their records and their sprites.

struct PlayerShot {
    // Null for a player number other than 1 or 2.
    velko::Sprite* bullet;
    velko::Sprite* muzzle;
    velko::Sprite* impact;
    PlayerShot* next;
    void (*step)(PlayerShot& _shot);
    velkp::Vector2<float> direction;
    // 3 muzzle flash, 2 bullet, 1 impact, 0 finished.
    std::uint8_t state;
    // 0 when fired by the first player of the list, 1 otherwise.
    std::uint8_t owner;
};

struct EnemyShot {
    velko::Sprite* sprite;
    EnemyShot* next;
    void (*step)(EnemyShot& _shot);
    velkp::Vector2<float> direction;
    // 2 flying, 0 finished.
    std::uint8_t state;
};

// Loads the shots' images and animations.
void shotsLoad();
// Every shot's step, then the finished ones are removed.
void shotsUpdate();
void shotsDraw();
void playerShotsClear();
void enemyShotsClear();
// Both clears, then the images are unloaded.
void shotsFree();

// One player shot from the player's gun.
void playerShotSpawn(VerticalPlayer* _player, velkp::Vector2<float> _position);
void playerShotStep(PlayerShot& _shot);

// One enemy shot of a type (0 light, 1 heavy, 2 dodgers, adds and canons)
// at an angle in degrees, 0 straight down, positive toward the left.
void enemyShotSpawn(double _x, double _y, std::int8_t _type, float _angle);
void enemyShotStep(EnemyShot& _shot);
// The same with the frame time given (shotsUpdate reads it once per pass).
void enemyShotStepBy(EnemyShot& _shot, float _frameTime);

// Read access for the level and the tests.
PlayerShot* playerShotsFirst();
int playerShotsCount();
EnemyShot* enemyShotsFirst();
int enemyShotsCount();

#endif
