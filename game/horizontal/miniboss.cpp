/*
 * Runs a walking enemy made of four list nodes, each with its own update function, joined by linkA
 * and linkB. The body's state machine goes from arriving to walking right and sliding back left
 * until its health is gone. Damage on the plate is passed to the body. The tail takes its position
 * and target from the body and writes a ready flag and the muzzle point into the body's aux, which
 * the body reads to fire. A dying body unlinks its pieces and sends them to removal.
 */
#include "horizontal/miniboss.h"

#include "horizontal/backgroundhorizontal.h"
#include "horizontal/dialoghorizontal.h"
#include "horizontal/effects.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/levelstream.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shotshorizontal.h"
#include "horizontal/steering.h"
#include "horizontal/wasps.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRadians = 3.1415927f / 180.0f;

constexpr int kBodySet = 44;
constexpr int kLegsSet = 46;
constexpr int kPlateSet = 47;
constexpr int kTailSet = 48;
constexpr int kDeathSet = 49;
constexpr int kTailFrames = 40;

// Body states.
constexpr std::uint32_t kArriving = 0;
constexpr std::uint32_t kSliding = 1;
constexpr std::uint32_t kDead = 3;
constexpr std::uint32_t kRemoval = 4;
constexpr std::uint32_t kWalking = 5;

constexpr float kGroundRatio = 1.25f;
constexpr float kTailMin = 90.0f;
constexpr float kTailMax = 324.0f;
constexpr std::int32_t kBullet = 1;
constexpr std::int32_t kBomb = 2;
constexpr int kMiniBossTrigger = 5;

void toRemoval(HorizontalEnemy* _node)
{
    // A node already in removal keeps its timer, so repeated calls do not start its removal over.
    if (_node->state != kRemoval) {
        _node->state = kRemoval;
        _node->timer = 0.0f;
    }
    _node->collides = 0;
}

// The plate and every node down the linkB chain go to removal, unlinked.
void releasePieces(HorizontalEnemy* _body)
{
    if (HorizontalEnemy* plate = _body->linkA; plate != nullptr) {
        toRemoval(plate);
        plate->linkB = nullptr;
        _body->linkA = nullptr;
    }
    HorizontalEnemy* piece = _body->linkB;
    _body->linkB = nullptr;
    while (piece != nullptr) {
        // Read first, because the links are cleared below. With both ends cleared, no piece can
        // follow a pointer to a node that has left the list.
        HorizontalEnemy* next = piece->linkB;
        toRemoval(piece);
        piece->linkA = nullptr;
        piece->linkB = nullptr;
        piece = next;
    }
}

void rideGround(HorizontalEnemy* _body)
{
    _body->x -= getBackgroundScrollSpeed() / kGroundRatio;
}

void standStill(HorizontalEnemy* _body)
{
    if (_body->linkB != nullptr)
        animSetFrame(_body->linkB, 10);
    animSetFrame(_body, 5);
}

void legsTakeBodyFrame(HorizontalEnemy* _body)
{
    if (_body->linkB != nullptr)
        animSetFrame(_body->linkB, _body->frame);
}

void fireFromTail(HorizontalEnemy* _body, std::int32_t _type, float _period)
{
    float* aux = _body->aux;
    if (_body->fireTimer > 0.0f || aux[0] == 0.0f || _body->target == nullptr)
        return;
    // Measured from the direction (1, 0) with a limit of 180, the turn is not cut short and serves
    // as the absolute heading to the target.
    const float angle = turnToward(1.0f, 0.0f, _body->target->x - aux[2], _body->target->y - aux[3], 180.0f);
    enemyFire(aux[2], aux[3], angle, _type);
    // Added rather than set, so an overrun shortens the next wait: -0.01 with a period of 0.3
    // becomes 0.29.
    _body->fireTimer += _period;
}

// Calls in a bombardier about every 10 seconds, but only once the plate is off; the countdown in
// aux[1] stands still while linkA is set.
void reinforce(HorizontalEnemy* _body)
{
    if (_body->linkA != nullptr)
        return;
    _body->aux[1] -= getHorizontalDt();
    if (_body->aux[1] < 0.0f) {
        spawnBombardier(2304.0f, 150.0f, 180.0f, 0);
        _body->aux[1] += 10.0f;
    }
}

void takeDamage(HorizontalEnemy* _body)
{
    _body->health -= _body->pendingDamage;
    if (_body->health <= 0.0f) {
        enemyKill(_body);
        // A one-time mark: the dead state clears it when it lowers the stream's mini-boss count,
        // so the count drops once per mini-boss.
        _body->timer = 1.0f;
        for (HorizontalEnemy* piece = _body->linkB; piece != nullptr; piece = piece->linkB)
            piece->state = kDead;
    }
    _body->pendingDamage = 0.0f;
}

// The plate follows the body's bob, while the legs keep the body's own height and share its shake.
// The tail places itself in its own update.
void placePieces(HorizontalEnemy* _body)
{
    if (HorizontalEnemy* plate = _body->linkA; plate != nullptr) {
        plate->x = _body->x;
        plate->y = _body->y - horizontal::miniBossBob(_body->frame);
    }
    if (HorizontalEnemy* legs = _body->linkB; legs != nullptr) {
        legs->x = _body->x;
        legs->y = _body->y;
        legs->shakeX = _body->shakeX;
        legs->shakeY = _body->shakeY;
    }
}

HorizontalEnemy* pieceMake(int _set, float _x, float _y, float _heading,
                           HorizontalEnemy* (*_update)(HorizontalEnemy*))
{
    HorizontalEnemy* piece = enemyNodeMake(_set, _x, _y, _heading, 0.0f);
    piece->update = _update;
    return piece;
}

} // namespace

namespace horizontal {

float miniBossBob(int _frame)
{
    // Frame 5 gives 0.5, as 5 / 2 = 2 is even; frame 7 gives 2 - 0.5 = 1.5, as 7 / 2 = 3 is odd.
    const float half = static_cast<float>(_frame % 2) / 2.0f;
    return (_frame / 2) % 2 == 0 ? half : 2.0f - half;
}

HorizontalEnemy* spawnMiniBoss(float _x, float _y, float _heading, int _level)
{
    // Health grows with the level: level 2 gives 200 x 2 + 1000 = 1400.
    HorizontalEnemy* body = enemyNodeMake(kBodySet, _x, _y, _heading, static_cast<float>(200 * _level + 1000));
    // Slot 0 is the tail's ready flag, 1 the reinforcement countdown, 2 and 3 the muzzle's x and
    // y.
    enemyAuxAlloc(body, 4);
    body->speed = 200.0f;
    body->update = miniBossUpdate;
    body->collides = 1;
    body->inGroup = 1;
    body->scoreValue = 100;
    body->shakeable = 1;
    body->deathSet = kDeathSet;
    body->onDeath = deathSoundMiniBoss;

    HorizontalEnemy* plate = pieceMake(kPlateSet, _x, _y, _heading, miniBossPlateUpdate);
    plate->collides = 1;
    HorizontalEnemy* legs = pieceMake(kLegsSet, _x, _y, _heading, miniBossLegsUpdate);
    legs->shakeable = 1;
    HorizontalEnemy* tail = pieceMake(kTailSet, _x, _y, _heading, miniBossTailUpdate);
    enemyAuxAlloc(tail, 1);
    tail->turnRate = 120.0f;
    tail->shakeable = 1;

    // linkB runs from body to legs to tail and linkA leads back up, except that the body's linkA
    // is the plate and the plate's linkB is the body. The tail reaches the body only through the
    // legs.
    body->linkA = plate;
    body->linkB = legs;
    plate->linkB = body;
    legs->linkA = body;
    legs->linkB = tail;
    tail->linkA = legs;

    for (HorizontalEnemy* node : {tail, legs, body, plate})
        enemyPush(node);
    for (HorizontalEnemy* node : {legs, plate, body, tail})
        listPush(node, enemyDrawList());
    horizontalDialogTriggers[kMiniBossTrigger] = 1;
    return body;
}

// The body rides the ground in to x 960, walks right to 1800, slides back to 480 and walks again;
// at speed 200 a walk from 480 covers 1320 in 6.6 seconds.
HorizontalEnemy* miniBossUpdate(HorizontalEnemy* _body)
{
    enemyCullOffscreen(_body);
    enemyTouchPlayers(_body, false);
    if (!keepTarget(_body))
        return _body->next;
    const float dt = getHorizontalDt();
    if (_body->fireTimer > 0.0f)
        _body->fireTimer -= dt;
    switch (_body->state) {
    case kArriving:
        rideGround(_body);
        standStill(_body);
        _body->shakeable = 0;
        // Damage is thrown away while arriving; the plate does the same until it sees the body
        // leave this state.
        _body->pendingDamage = 0.0f;
        if (_body->x <= 960.0f) {
            _body->state = kWalking;
            _body->target = nearestPlayer(_body->x, _body->y);
            if (_body->linkA != nullptr)
                _body->linkA->shakeable = 1;
            // Standing still left the legs on frame 10 and the body on 5. Starting both from one
            // frame keeps them in step, since walking advances them by the same period.
            legsTakeBodyFrame(_body);
        }
        break;
    case kWalking:
        _body->x += _body->speed * dt;
        animStepLoop(_body, 0.05f);
        if (_body->linkB != nullptr)
            animStepLoop(_body->linkB, 0.05f);
        fireFromTail(_body, kBomb, 1.5f);
        reinforce(_body);
        if (_body->x >= 1800.0f) {
            _body->state = kSliding;
            _body->target = nearestPlayer(_body->x, _body->y);
            _body->fireTimer = 0.5f;
        }
        takeDamage(_body);
        break;
    case kSliding:
        rideGround(_body);
        standStill(_body);
        fireFromTail(_body, kBullet, 0.3f);
        if (_body->x <= 480.0f) {
            _body->state = kWalking;
            _body->fireTimer = 1.0f;
            legsTakeBodyFrame(_body);
        }
        reinforce(_body);
        takeDamage(_body);
        break;
    case kDead:
        animStepForward(_body, 0.05f);
        if (_body->timer != 0.0f) {
            _body->timer = 0.0f;
            setStreamMiniBossCount(getStreamMiniBossCount() - 1);
        }
        rideGround(_body);
        releasePieces(_body);
        break;
    case kRemoval:
        releasePieces(_body);
        return enemyRemovalStep(_body);
    default:
        break;
    }
    placePieces(_body);
    return _body->next;
}

HorizontalEnemy* miniBossPlateUpdate(HorizontalEnemy* _plate)
{
    enemyTouchPlayers(_plate, false);
    HorizontalEnemy* body = _plate->linkB;
    const float dt = getHorizontalDt();
    switch (_plate->state) {
    case 0:
        _plate->pendingDamage = 0.0f;
        if (body != nullptr && body->state != kArriving) {
            _plate->state = 1;
            _plate->shakeable = 1;
        }
        break;
    case 1:
        if (body == nullptr)
            break;
        // Plate hits join the body's pending damage, which takeDamage subtracts in the body's
        // update, so both share one health pool.
        body->pendingDamage += _plate->pendingDamage;
        _plate->pendingDamage = 0.0f;
        // With a maxHealth of 1400 the plate breaks off below 700. Cutting both links lets the
        // reinforcements start and stops the body from moving the plate.
        if (body->health < body->maxHealth / 2.0f) {
            _plate->state = kDead;
            body->collides = 1;
            body->shakeable = 1;
            body->linkA = nullptr;
            _plate->linkB = nullptr;
            // The 400 equals the rate at which vy grows in the dead state; keep the two equal, or
            // the fall leaves the arc computed here.
            ballisticLaunch(1920, 0, 400.0f, _plate->vx, _plate->vy);
        }
        break;
    case kDead:
        _plate->collides = 0;
        _plate->vy += 400.0f * dt;
        _plate->y += _plate->vy * dt;
        _plate->x += _plate->vx * dt;
        _plate->heading += 90.0f * dt;
        if (_plate->y > 1620.0f) {
            _plate->state = kRemoval;
            _plate->timer = 0.0f;
        }
        break;
    case kRemoval:
        if (body != nullptr) {
            if (body->linkA == _plate)
                body->linkA = nullptr;
            _plate->linkB = nullptr;
        }
        return enemyRemovalStep(_plate);
    default:
        break;
    }
    return _plate->next;
}

HorizontalEnemy* miniBossLegsUpdate(HorizontalEnemy* _legs)
{
    enemyTouchPlayers(_legs, false);
    if (_legs->state == kDead) {
        _legs->state = kRemoval;
        _legs->timer = 0.0f;
        _legs->collides = 0;
    } else if (_legs->state == kRemoval) {
        return enemyRemovalStep(_legs);
    }
    return _legs->next;
}

HorizontalEnemy* miniBossTailUpdate(HorizontalEnemy* _tail)
{
    enemyTouchPlayers(_tail, false);
    if (_tail->state == kRemoval)
        return enemyRemovalStep(_tail);
    // Null as soon as either link is cut; the tail then stays where it is until it is removed.
    HorizontalEnemy* body = _tail->linkA != nullptr ? _tail->linkA->linkA : nullptr;
    if (_tail->state != 0 || body == nullptr)
        return _tail->next;
    _tail->x = body->x + 44.0f;
    _tail->y = body->y - 157.0f - miniBossBob(body->frame);
    _tail->shakeX = body->shakeX;
    _tail->shakeY = body->shakeY;
    _tail->flashTimer = body->flashTimer;
    // Without a target the gun aims far left and a little down, at about 169 degrees.
    float aimX = _tail->x - 5000.0f;
    float aimY = _tail->y + 1000.0f;
    if (body->target != nullptr) {
        aimX = body->target->x;
        aimY = body->target->y;
    }
    float& angle = _tail->aux[0];
    const float step = _tail->turnRate * getHorizontalDt();
    const float turn =
        turnToward(std::cos(angle * kRadians), std::sin(angle * kRadians), aimX - _tail->x, aimY - _tail->y, step);
    angle += turn;
    // Cleared first, so the body does not fire when the angle had to be held at one of its limits.
    body->aux[0] = 0.0f;
    if (angle > kTailMax)
        angle = kTailMax;
    else if (angle < kTailMin)
        angle = kTailMin;
    else if (turn < step)
        body->aux[0] = 1.0f;
    // One frame per 4 degrees from 165 up: 245 gives 80 / 4 = 20 and 324 gives 159 / 4 = 39, the
    // last. Angles below 169 share frame 0.
    animSetFrame(_tail, std::clamp(static_cast<int>(angle - 165.0f) / 4, 0, kTailFrames - 1));
    // The muzzle circles at 244 around a pivot 21 right of and 86 below the tail's point; at 180
    // degrees it is at x - 223, y + 86.
    body->aux[2] = _tail->x + 21.0f + 244.0f * std::cos(angle * kRadians);
    body->aux[3] = _tail->y + 86.0f + 244.0f * std::sin(angle * kRadians);
    return _tail->next;
}

} // namespace horizontal
