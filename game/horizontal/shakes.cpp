/*
 * Makes struck enemies and ships tremble, and holds two small overlap tests. shakeEnemy and
 * shakePlayer write a starting offset into the target and push a record; shakeUpdateAll then adds
 * a shrinking offset to the target's shakeX and shakeY at each step, and deletes the record once
 * it is at rest or its target is out of play. Records reach their targets through plain pointers,
 * so a target may be freed only after its records are gone.
 */
#include "horizontal/shakes.h"

#include "common/recordlist.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/playerhorizontal.h"

#include "frontend/rumble.h"
#include "velko_c/windowmanager.h"

namespace {

ShakeRecord* g_shakes = nullptr;

constexpr int kEnemyMagnitude = 8;
constexpr int kPlayerMagnitude = 4;
constexpr float kStep = 0.1f;
constexpr float kBlinkPerFirePeriod = 20.0f;
constexpr float kRumbleSpeed = 0.5f;

// Away from the hit: -m when the hit is past the centre, 0 level with it.
int startOffset(float _hit, float _centre, int _magnitude)
{
    if (_hit > _centre)
        return -_magnitude;
    return _hit == _centre ? 0 : _magnitude;
}

void push(std::int32_t _dx, std::int32_t _dy, HorizontalEnemy* _enemy, HorizontalPlayer* _player)
{
    g_shakes = new ShakeRecord{_dx, _dy, 0, _enemy, _player, kStep, g_shakes};
}

// The next step of the offsets, each product truncated toward zero.
void nextStep(std::int32_t& _dx, std::int32_t& _dy)
{
    // From (8, 8) the steps run (-7, -7), (-6, 6), (5, 5), (-4, -4) and on to (0, 0). Truncation
    // takes at least 1 off each nonzero offset, which is what brings the record to rest.
    float fx = -0.9f;
    float fy = 0.9f;
    if (_dx < 0 && _dy < 0) {
        fx = 0.9f;
        fy = -0.9f;
    } else if (_dx > 0 && _dy != 0) {
        fy = -0.9f;
    }
    _dx = static_cast<std::int32_t>(static_cast<float>(_dx) * fx);
    _dy = static_cast<std::int32_t>(static_cast<float>(_dy) * fy);
}

} // namespace

void shakeEnemy(float _hitX, float _hitY, HorizontalEnemy* _enemy)
{
    const int dx = startOffset(_hitX, _enemy->x, kEnemyMagnitude);
    const int dy = startOffset(_hitY, _enemy->y, kEnemyMagnitude);
    _enemy->shakeX = static_cast<float>(dx);
    _enemy->shakeY = static_cast<float>(dy);
    push(dx, dy, _enemy, nullptr);
}

void shakePlayer(float _hitX, float _hitY, HorizontalPlayer* _player)
{
    // With a fire period of 0.05 this is 1 s, during which hitShips and laserStrike pass over the
    // ship.
    _player->blinkTimer = _player->firePeriod * kBlinkPerFirePeriod;
    rumbleStart(_player->pad, kRumbleSpeed, &_player->rumbleTimer);
    const int dx = startOffset(_hitX, _player->x, kPlayerMagnitude);
    const int dy = startOffset(_hitY, _player->y, kPlayerMagnitude);
    _player->shakeX = static_cast<float>(dx);
    _player->shakeY = static_cast<float>(dy);
    push(dx, dy, nullptr, _player);
}

void shakeUpdateAll()
{
    const float dt = windowGetFrameTime();
    ShakeRecord* before = nullptr;
    for (ShakeRecord* record = g_shakes; record != nullptr;) {
        const bool still = record->dx == 0 && record->dy == 0;
        // Exactly one of the two targets is set, so a null enemy means the record has a player.
        const bool gone = record->enemy != nullptr ? record->enemy->state == 4 : record->player->energy <= 0;
        if (still || gone) {
            record->done = 1;
            // before stays where it is, since its next now skips the deleted record.
            ShakeRecord* following = record->next;
            (before != nullptr ? before->next : g_shakes) = following;
            delete record;
            record = following;
            continue;
        }
        if (record->timer > 0.0f) {
            record->timer -= dt;
        } else {
            nextStep(record->dx, record->dy);
            record->timer = kStep;
            float& x = record->enemy != nullptr ? record->enemy->shakeX : record->player->shakeX;
            float& y = record->enemy != nullptr ? record->enemy->shakeY : record->player->shakeY;
            // Added, not assigned, so records running on the same target combine.
            x += static_cast<float>(record->dx);
            y += static_cast<float>(record->dy);
        }
        before = record;
        record = record->next;
    }
}

ShakeRecord* shakeRemove(ShakeRecord* _record)
{
    ShakeRecord* following = listUnlink(g_shakes, _record);
    delete _record;
    return following;
}

void shakesClear()
{
    while (g_shakes != nullptr)
        shakeRemove(g_shakes);
}

ShakeRecord* shakesFirst()
{
    return g_shakes;
}

bool pointInCircle(int _r, int _x1, int _y1, int _x2, int _y2)
{
    // Widened before squaring: a difference above 46340 would overflow a 32-bit product.
    const long long dx = _x1 - _x2;
    const long long dy = _y1 - _y2;
    // A radius of 0 holds no point, not even the centre.
    return dx * dx + dy * dy < static_cast<long long>(_r) * _r;
}

bool squareOverlapsRect(int _cx, int _cy, int _side, int _rx, int _ry, int _size)
{
    const float half = static_cast<float>(_side) / 2.0f;
    const float cx = static_cast<float>(_cx);
    const float cy = static_cast<float>(_cy);
    return static_cast<float>(_rx + _size) > cx - half && static_cast<float>(_rx) < cx + half &&
           static_cast<float>(_ry + _size) > cy - half && static_cast<float>(_ry) < cy + half;
}
