#ifndef GAME_VERTICAL_SHOTSVERTICAL_H
#define GAME_VERTICAL_SHOTSVERTICAL_H

#include "velkp/maths/vector2.h"

#include <cstdint>

namespace velko {
class Sprite;
}

// The vertical level's enemy shots: a list of shots that fly in any
// direction and are tested against the player ships. The module owns the
// records and their sprites.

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
void enemyShotsClear();
// Both clears, then the images are unloaded.
void shotsFree();

// One enemy shot of a type (0 light, 1 heavy, 2 dodgers, adds and canons)
// at an angle in degrees, 0 straight down, positive toward the left.
void enemyShotSpawn(double _x, double _y, std::int8_t _type, float _angle);
void enemyShotStep(EnemyShot& _shot);

// Read access for the level and the tests.
EnemyShot* enemyShotsFirst();
int enemyShotsCount();

#endif
