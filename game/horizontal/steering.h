#ifndef GAME_HORIZONTAL_STEERING_H
#define GAME_HORIZONTAL_STEERING_H

struct HorizontalEnemy;
struct HorizontalPlayer;

// The motion laws the horizontal level's enemies share: turning toward a
// point, accelerating and braking onto it, wobbles, ballistic jumps, dodges
// and target choice. Degrees, 0 right and 90 down; the level's frame time.

// The unsigned angle between two directions; the cross product goes to _cross.
float angleBetween(float _hx, float _hy, float _tx, float _ty, float& _cross);
// The signed turn toward a direction, at most _maxStep degrees.
float turnToward(float _hx, float _hy, float _tx, float _ty, float _maxStep);
void steerTowards(HorizontalEnemy* _enemy, float _tx, float _ty);
void steerAxisY(HorizontalEnemy* _enemy, float _ty);
void seekArrive(HorizontalEnemy* _enemy, float _tx, float _ty);
// A sideways displacement by the sine of a phase, replacing last frame's.
void wobbleStep(float& _x, float& _y, float& _offsetX, float& _offsetY, float& _phase, float _heading,
                float _phaseSpeed, float _amplitude);
// The start velocity of a jump covering (dx, dy) under gravity.
void ballisticLaunch(int _dx, int _dy, float _gravity, float& _vx, float& _vy);
void dodgePlayers(HorizontalEnemy* _enemy);
// The nearest living ship, or null.
HorizontalPlayer* nearestPlayer(float _x, float _y);
// Replaces a missing or dead target; whether there is one.
bool keepTarget(HorizontalEnemy* _enemy);
void nearestPlayerOffset(float _x, float _y, float& _dx, float& _dy);

#endif
