#ifndef GAME_HORIZONTAL_SHAKES_H
#define GAME_HORIZONTAL_SHAKES_H

#include <cstdint>

struct HorizontalEnemy;
struct HorizontalPlayer;

// Hit shakes: a target pushed away from the point of impact, the offset
// flipping back and dying out in steps of 0.1 s. A record belongs to the
// shake list; its target belongs to the enemies' or the ships' list.
struct ShakeRecord {
    std::int32_t dx;
    std::int32_t dy;
    std::int32_t done;
    HorizontalEnemy* enemy;
    HorizontalPlayer* player;
    float timer;
    ShakeRecord* next;
};

void shakeEnemy(float _hitX, float _hitY, HorizontalEnemy* _enemy);
// Also starts the ship's blink time and half-speed rumble for 0.5 s.
void shakePlayer(float _hitX, float _hitY, HorizontalPlayer* _player);
void shakeUpdateAll();
ShakeRecord* shakeRemove(ShakeRecord* _record);
// Drops every record (with the ships and the enemies they point at).
void shakesClear();
ShakeRecord* shakesFirst();

// Strictly inside the circle of radius r.
bool pointInCircle(int _r, int _x1, int _y1, int _x2, int _y2);
// The square of side _side centred at (cx, cy) against the square of side
// _size whose top-left corner is (rx, ry); touching edges do not overlap.
bool squareOverlapsRect(int _cx, int _cy, int _side, int _rx, int _ry, int _size);

#endif
