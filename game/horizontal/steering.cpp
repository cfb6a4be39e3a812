/*
 * Accelerates, brakes, turns and swings enemies, and picks the ships they go for. The functions
 * that move something read the frame time themselves and advance by one frame, writing position
 * and velocity straight into the enemy or the references passed in. The single-axis law underlies
 * steerTowards, steerAxisY and dodgePlayers, while seekArrive applies a similar law along the
 * straight line to its point. Target choice rests on nearestPlayer, which keepTarget and
 * nearestPlayerOffset build on.
 */
#include "horizontal/steering.h"

#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/playerhorizontal.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegrees = 180.0f / kPi;
constexpr float kRadians = kPi / 180.0f;

// The root of dot² + cross² is the product of both lengths, so neither vector has to be
// normalised. _epsilon keeps the divisor above zero: a zero vector gives acos(0), 90 degrees,
// instead of NaN.
float angleOf(float _hx, float _hy, float _tx, float _ty, float _epsilon, float& _cross)
{
    _cross = _hx * _ty - _hy * _tx;
    const float dot = _hx * _tx + _hy * _ty;
    return std::acos(dot / std::sqrt(dot * dot + _cross * _cross + _epsilon)) * kDegrees;
}

// One axis of the accelerate-and-brake law; the vertical axis judges its
// braking distance by the velocity after the step, the horizontal one before.
void steerAxis(float& _position, float& _velocity, float _target, float _acceleration, bool _afterStep)
{
    const float diff = _target - _position;
    const float step = _acceleration * getHorizontalDt() * (diff < 0.0f ? -1.0f : 1.0f);
    const float v = _afterStep ? _velocity + step : _velocity;
    // Stopping distance v² / 2a: at speed 200 with acceleration 400 it is 50 pixels. The
    // acceleration must not be zero.
    const float braking = (v / 2.0f) * (v / _acceleration);
    const bool canStop = _acceleration * _acceleration >= _velocity * _velocity;
    // It speeds up while it can still stop in time, or when it is moving away from the target;
    // otherwise the same step is taken off.
    if (braking * braking < diff * diff || _velocity * diff < 0.0f)
        _velocity += step;
    else
        _velocity -= step;
    _position += _velocity * getHorizontalDt();
    // A product of zero or less means this frame reached or crossed the target. Snapping there
    // ends the overshoot, but only when the speed on entry was no larger than the acceleration; a
    // faster enemy flies past and comes back.
    if ((_target - _position) * diff <= 0.0f && canStop) {
        _position = _target;
        _velocity = 0.0f;
    }
}

} // namespace

float angleBetween(float _hx, float _hy, float _tx, float _ty, float& _cross)
{
    return angleOf(_hx, _hy, _tx, _ty, 0.0001f, _cross);
}

// The cross product gives the side: from (1, 0) toward (0, 1) it is 1, so with _maxStep 5 the
// result is +5. Straight ahead and straight behind have cross 0 and take the positive sign.
float turnToward(float _hx, float _hy, float _tx, float _ty, float _maxStep)
{
    float cross = 0.0f;
    const float angle = std::fmin(_maxStep, angleOf(_hx, _hy, _tx, _ty, 1e-9f, cross));
    return cross < 0.0f ? -angle : angle;
}

// Each axis brakes on its own, so the path is generally not a straight line and one axis may
// arrive before the other.
void steerTowards(HorizontalEnemy* _enemy, float _tx, float _ty)
{
    steerAxis(_enemy->y, _enemy->vy, _ty, _enemy->acceleration, true);
    steerAxis(_enemy->x, _enemy->vx, _tx, _enemy->acceleration, false);
}

void steerAxisY(HorizontalEnemy* _enemy, float _ty)
{
    steerAxis(_enemy->y, _enemy->vy, _ty, _enemy->acceleration, true);
}

void seekArrive(HorizontalEnemy* _enemy, float _tx, float _ty)
{
    const float dt = getHorizontalDt();
    const float speed = std::hypot(_enemy->vx, _enemy->vy);
    const float braking = (speed / 2.0f) * (speed / _enemy->acceleration);
    const float dx = _tx - _enemy->x;
    const float dy = _ty - _enemy->y;
    const float distance = std::hypot(dx, dy);
    const float step = _enemy->acceleration * dt;
    // The small addend avoids dividing by zero when the enemy already sits on the point; the push
    // is then zero and it stays there.
    const float ux = step * dx / (distance + 0.00001f);
    const float uy = step * dy / (distance + 0.00001f);
    if (braking < distance || _enemy->vx * dx + _enemy->vy * dy <= 0.0f) {
        _enemy->vx += ux;
        _enemy->vy += uy;
    } else if (step * step < _enemy->vx * _enemy->vx + _enemy->vy * _enemy->vy) {
        // Braking pushes away from the point rather than against the velocity, so sideways speed
        // is not removed directly.
        _enemy->vx -= ux;
        _enemy->vy -= uy;
    } else {
        // At or below one step of speed, another braking step could reverse the motion, so it
        // lands exactly on the point.
        _enemy->x = _tx;
        _enemy->y = _ty;
        _enemy->vx = 0.0f;
        _enemy->vy = 0.0f;
        return;
    }
    _enemy->x += _enemy->vx * dt;
    _enemy->y += _enemy->vy * dt;
}

void wobbleStep(float& _x, float& _y, float& _offsetX, float& _offsetY, float& _phase, float _heading,
                float _phaseSpeed, float _amplitude)
{
    const float w = _amplitude * std::sin(_phase * kRadians);
    const float theta = _heading * kRadians;
    const float newX = -w * std::sin(theta);
    const float newY = w * std::cos(theta);
    // Only the change since the last frame is added, so other movement and further wobbles add up
    // freely. With heading 0 and amplitude 200, phase 30 gives an offset of (0, 100). Each wobble
    // needs its own offset and phase variables.
    _x += newX - _offsetX;
    _y += newY - _offsetY;
    _offsetX = newX;
    _offsetY = newY;
    _phase += _phaseSpeed * getHorizontalDt();
}

// The flight is split into a rise to the peak and a fall to the target, and the horizontal speed
// spreads _dx over both times. For _dx 300, _dy 0 and gravity 600, h is 75, each half takes 0.5 s,
// and the velocity is (300, -300). _dx and _dy must not both be zero, or the divisor for h
// vanishes.
void ballisticLaunch(int _dx, int _dy, float _gravity, float& _vx, float& _vy)
{
    const float c = static_cast<float>(std::abs(_dx));
    const float dy = static_cast<float>(_dy);
    float rise = 0.0f;
    float fall = 0.0f;
    if (_dy <= 0) {
        const float h = c * (c / 4.0f) / (c - dy);
        rise = std::sqrt(2.0f * (h - dy) / _gravity);
        fall = std::sqrt(2.0f * h / _gravity);
    } else {
        const float k = 3.0f + static_cast<float>(std::rand() % 100) / 100.0f;
        const float h = c * (c / k) / (dy + c);
        rise = std::sqrt(2.0f * h / _gravity);
        fall = std::sqrt(2.0f * (dy + h) / _gravity);
    }
    _vy = -_gravity * rise;
    _vx = static_cast<float>(_dx) / (rise + fall);
}

// aux[1] holds the height to keep and aux[5] is nonzero while a dodge runs; no new dodge starts
// until that one is within 2 pixels of its height. A ship less than 96 pixels above or below
// triggers it.
void dodgePlayers(HorizontalEnemy* _enemy)
{
    float* aux = _enemy->aux;
    if (aux[5] != 0.0f) {
        steerAxisY(_enemy, aux[1]);
        if ((aux[1] - _enemy->y) * (aux[1] - _enemy->y) < 4.0f) {
            _enemy->y = aux[1];
            aux[5] = 0.0f;
        }
        return;
    }
    for (const HorizontalPlayer* player = horizontalPlayersFirst(); player != nullptr; player = player->next) {
        const float dy = player->y - _enemy->y;
        if (dy * dy >= 9216.0f)
            continue;
        float c = static_cast<float>(200 + std::rand() % 50);
        if ((std::rand() & 1) != 0)
            c = -c;
        aux[1] += c;
        // A shift that leaves 100 to 780 is mirrored: from 700, +230 would give 930, so it ends at
        // 470.
        if (aux[1] < 100.0f || aux[1] > 780.0f)
            aux[1] -= 2.0f * c;
        aux[5] = 1.0f;
        return;
    }
}

HorizontalPlayer* nearestPlayer(float _x, float _y)
{
    HorizontalPlayer* nearest = nullptr;
    float best = 10000.0f * 10000.0f + 10000.0f * 10000.0f;
    for (HorizontalPlayer* player = horizontalPlayersFirst(); player != nullptr; player = player->next) {
        if (player->energy <= 0)
            continue;
        const float dx = player->x - _x;
        const float dy = player->y - _y;
        // The strict comparison keeps the earlier ship in the list when two are equally far.
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = player;
        }
    }
    return nearest;
}

// A living target is kept even when another ship comes closer.
bool keepTarget(HorizontalEnemy* _enemy)
{
    if (_enemy->target == nullptr || _enemy->target->energy < 1)
        _enemy->target = nearestPlayer(_enemy->x, _enemy->y);
    return _enemy->target != nullptr;
}

// With no living ship the offset stays (0, 0). A living nearest ship also proves the list is not
// empty, so the first ship can be read without a null check.
void nearestPlayerOffset(float _x, float _y, float& _dx, float& _dy)
{
    _dx = 0.0f;
    _dy = 0.0f;
    const HorizontalPlayer* nearest = nearestPlayer(_x, _y);
    if (nearest == nullptr)
        return;
    // The list's first ship counts even when it is dead.
    const HorizontalPlayer* first = horizontalPlayersFirst();
    const float fx = first->x - _x;
    const float fy = first->y - _y;
    const float nx = nearest->x - _x;
    const float ny = nearest->y - _y;
    if (fx * fx + fy * fy < nx * nx + ny * ny)
        nearest = first;
    _dx = nearest->x - _x;
    _dy = nearest->y - _y;
}
