/*
 * Runs a boss made of one body and seven attached pieces, along with its homing projectile and a
 * helper that passes hits to an owner. The body holds the health and steps through movement and
 * attack patterns, each of which chooses its successor. Every piece follows its body through
 * links, copies its state and place, and the hittable ones hand their damage over to it. A second
 * chain through the draw entries lets the body find pieces and move the whole boss between the
 * front and back draw lists. The aux array carries the pattern number, counters and flags between
 * updates.
 */
#include "horizontal/boss.h"

#include "horizontal/bulbchain.h"
#include "horizontal/dialoghorizontal.h"
#include "horizontal/effects.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/levelstream.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/steering.h"
#include "horizontal/wasps.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

using namespace horizontal;

constexpr float kRadians = 3.1415927f / 180.0f;

constexpr int kBodySet = 15;
constexpr int kProjectileSet = 43;
constexpr int kProjectileDeathSet = 72;

constexpr std::uint32_t kAlive = 1;
constexpr std::uint32_t kDying = 3;
constexpr std::uint32_t kRemoval = 4;

// Within 5 pixels.
constexpr float kNearSquared = 25.0f;

// The digits are the period passed to the step calls in pieceUpdate: 005 stands for 0.05 and 01
// for 0.1.
enum class Anim { Backward005, Loop005, Backward01 };

struct PieceSpec {
    int set;
    HorizontalEnemy* (*update)(HorizontalEnemy*);
    // Offsets from the body, before its scale; the first with flipX.
    float dxFlip;
    float dx;
    float dy;
    bool hittable;
    Anim anim;
};

enum Piece { Mouth, BigFin, SmallFin, Tail, GunA, GunB, Sacs, PieceCount };

// Indexed by Piece, so the rows must keep the order of that enum. Both guns use set 20 and differ
// only in offset and update function.
const PieceSpec kPieces[PieceCount] = {
    {16, bossMouthUpdate, 332.0f, -332.0f, 144.0f, true, Anim::Backward005},
    {17, bossBigFinUpdate, -173.0f, 173.0f, 222.0f, true, Anim::Loop005},
    {18, bossSmallFinUpdate, 99.0f, -99.0f, 241.0f, true, Anim::Loop005},
    {19, bossTailUpdate, -794.0f, 794.0f, 18.0f, true, Anim::Loop005},
    {20, bossTopGunAUpdate, -154.0f, 154.0f, -218.0f, false, Anim::Backward01},
    {20, bossTopGunBUpdate, -230.0f, 230.0f, -202.0f, false, Anim::Backward01},
    {21, bossSacsUpdate, -192.0f, 192.0f, -170.0f, false, Anim::Backward01},
};

// The current pattern is kept as a float in aux[0]; the numbers are small whole values, which a
// float holds exactly.
int pattern(const HorizontalEnemy* _body)
{
    return static_cast<int>(_body->aux[0]);
}

void setPattern(HorizontalEnemy* _body, int _pattern)
{
    _body->aux[0] = static_cast<float>(_pattern);
}

// Comparing squares avoids a separate case for the sign. A distance of exactly 5 does not count as
// near.
bool nearX(const HorizontalEnemy* _enemy, float _x)
{
    return (_x - _enemy->x) * (_x - _enemy->x) < kNearSquared;
}

bool nearY(const HorizontalEnemy* _enemy, float _y)
{
    return (_y - _enemy->y) * (_y - _enemy->y) < kNearSquared;
}

void touch(HorizontalEnemy* _enemy)
{
    enemyTouchPlayers(_enemy, false);
}

// Steering with the acceleration scaled for this step only.
void steerScaled(HorizontalEnemy* _body, float _x, float _y, float _factor)
{
    const float acceleration = _body->acceleration;
    _body->acceleration *= _factor;
    steerTowards(_body, _x, _y);
    _body->acceleration = acceleration;
}

// The body a piece belongs to: the sacs through linkB, gun A through gun B.
HorizontalEnemy* bodyOf(HorizontalEnemy* _piece)
{
    if (_piece->update == bossSacsUpdate)
        return _piece->linkB;
    if (_piece->update == bossTopGunAUpdate)
        return _piece->linkA != nullptr ? _piece->linkA->linkA : nullptr;
    return _piece->linkA;
}

// The eight entries move to the front of the other list, in the same order.
void moveBossEntries(HorizontalEnemy* _body, DrawEntry*& _source, DrawEntry*& _dest)
{
    // The chain is rebuilt as the entries move, since pieceOf walks it from the body's drawEntry.
    // The link to the next entry is read first because the old entry is given up by
    // drawListRemove.
    DrawEntry* previous = nullptr;
    DrawEntry* entry = _body->drawEntry;
    while (entry != nullptr) {
        DrawEntry* next = entry->bossNext;
        DrawEntry* fresh = listPush(entry->enemy, _dest);
        if (previous == nullptr)
            _body->drawEntry = fresh;
        else
            previous->bossNext = fresh;
        previous = fresh;
        drawListRemove(entry, _source);
        entry = next;
    }
}

// Recognises a piece by its update function and answers null if the chain has none, which callers
// must allow for.
HorizontalEnemy* pieceOf(HorizontalEnemy* _body, HorizontalEnemy* (*_update)(HorizontalEnemy*))
{
    for (DrawEntry* entry = _body->drawEntry; entry != nullptr; entry = entry->bossNext)
        if (entry->enemy->update == _update)
            return entry->enemy;
    return nullptr;
}

void pieceUpdate(HorizontalEnemy* _piece, const PieceSpec& _spec)
{
    HorizontalEnemy* body = bodyOf(_piece);
    if (body == nullptr)
        return;
    if (_spec.hittable) {
        // During the background pass the boss is scenery, so its pieces stop colliding and skip
        // the contact test. This is set again on each update, so it follows the pattern without
        // further bookkeeping.
        if (pattern(body) == BossBackgroundPass) {
            _piece->collides = 0;
        } else {
            _piece->collides = 1;
            touch(_piece);
        }
    }
    switch (_spec.anim) {
    case Anim::Backward005:
        // The mouth runs forward only during the charge and backward in every other pattern.
        if (pattern(body) == BossCharge)
            animStepForward(_piece, 0.05f);
        else
            animStepBackward(_piece, 0.05f);
        break;
    case Anim::Loop005:
        animStepLoop(_piece, 0.05f);
        break;
    case Anim::Backward01:
        animStepBackward(_piece, 0.1f);
        break;
    }
    // Hits on a piece count against the body's health. This must come before the copies below,
    // which would otherwise replace the piece's fresh shake and flash with the body's old ones.
    // Clearing the amount keeps it from being counted twice.
    if (_spec.hittable && _piece->pendingDamage > 0.0f) {
        body->pendingDamage += _piece->pendingDamage;
        _piece->pendingDamage = 0.0f;
        body->shakeX = _piece->shakeX;
        body->shakeY = _piece->shakeY;
        body->flashTimer = _piece->flashTimer;
        // The kill's score goes to whoever hit a piece last.
        if (_piece->lastHitBy != 0)
            body->lastHitBy = _piece->lastHitBy;
    }
    // Copying from the body makes all the pieces shake, flash and leave together, whichever of
    // them was hit.
    _piece->state = body->state;
    _piece->shakeX = body->shakeX;
    _piece->shakeY = body->shakeY;
    _piece->scaleX = body->scaleX;
    _piece->scaleY = body->scaleY;
    _piece->flipX = body->flipX;
    _piece->flashTimer = body->flashTimer;
    // Offsets shrink with the body. A flipped mouth on a body at x 1000 sits at 1332 at full
    // scale, and at 1000 + 332 * 0.3 = 1099.6 during the background pass.
    _piece->x = body->x + (body->flipX != 0 ? _spec.dxFlip : _spec.dx) * body->scaleX;
    _piece->y = body->y + _spec.dy * body->scaleY;
}

HorizontalEnemy* pieceStep(HorizontalEnemy* _piece, Piece _which)
{
    // Tested before pieceUpdate, so a piece on its way out no longer follows its links to a body
    // that may be gone.
    if (_piece->state == kRemoval)
        return enemyRemovalStep(_piece);
    pieceUpdate(_piece, kPieces[_which]);
    return _piece->next;
}

void acidVolley(HorizontalEnemy* _body, float _startX, float _startY, float _aimX)
{
    const HorizontalPlayer* target = _body->target;
    for (int drop = 0; drop < 18; ++drop) {
        const int j = std::rand() % 256;
        HorizontalEnemy* acid = spawnAcidDrop(_startX, _startY, 180.0f, 0);
        drawListMoveAfter(acid, _body, enemyDrawList(), enemyDrawList());
        const int i = std::rand() % 256;
        // Passes the offset from the start to a point scattered -128 to +127 pixels around the aim
        // on both axes, so the 18 drops spread out instead of flying as one.
        ballisticLaunch(static_cast<int>(_aimX + static_cast<float>(i) - 128.0f - _startX),
                        static_cast<int>(target->y + static_cast<float>(j) - 128.0f - _startY), 600.0f, acid->vx,
                        acid->vy);
    }
}

// Answers 0 without a frame set or with a frame outside it, so the caller's goal falls back to the
// plain screen edge.
int bodyWidth(const HorizontalEnemy* _body)
{
    const FrameSet* set = _body->set;
    if (set == nullptr || _body->frame < 0 || _body->frame >= set->count)
        return 0;
    return set->widths[static_cast<std::size_t>(_body->frame)];
}

void sweepFire(HorizontalEnemy* _body)
{
    // aux[7] switches between 0 and 1 on each shot, so the two guns take turns, gun A firing when
    // it is 0.
    HorizontalEnemy* gun = pieceOf(_body, _body->aux[7] == 0.0f ? bossTopGunAUpdate : bossTopGunBUpdate);
    _body->aux[7] = _body->aux[7] == 0.0f ? 1.0f : 0.0f;
    deathSoundAcid();
    HorizontalEnemy* sacs = pieceOf(_body, bossSacsUpdate);
    // These pieces play their frames backward, so jumping to the last frame restarts the firing
    // motion, which then runs down to the first.
    for (HorizontalEnemy* piece : {gun, sacs})
        if (piece != nullptr && piece->set != nullptr)
            animSetFrame(piece, piece->set->count - 1);
    const float gunX = gun != nullptr ? gun->x : _body->x;
    const float gunY = gun != nullptr ? gun->y : _body->y;
    HorizontalEnemy* acid = spawnAcidDrop(gunX, gunY - 60.0f, 180.0f, 0);
    // The target point lies 0 to 1079 pixels above the start and from 480 left to 479 right of it.
    const int dy = -(std::rand() % 1080);
    const int dx = std::rand() % 960 - 480;
    ballisticLaunch(dx, dy, 600.0f, acid->vx, acid->vy);
}

void killBoss(HorizontalEnemy* _body)
{
    enemyKill(_body);
    _body->timer = 5.0f;
    _body->aux[8] = 5.0f;
}

} // namespace

namespace horizontal {

// Builds the body and its pieces, links them, and enters them in the enemy list and the draw list.
// The third parameter is ignored.
HorizontalEnemy* spawnBoss(float _x, float _y, float, int _level)
{
    HorizontalEnemy* body = enemyNodeMake(kBodySet, _x, _y, 0.0f, static_cast<float>(400 * _level + 2000));
    float* aux = enemyAuxAlloc(body, 13);
    aux[4] = 1.0f;
    aux[12] = 1.0f;
    body->speed = 400.0f;
    body->acceleration = 400.0f;
    body->scoreValue = 250;
    body->animTimer = 0.1f;
    body->update = bossUpdate;
    body->state = kAlive;
    body->collides = 1;
    body->target = nearestPlayer(_x, _y);
    body->inGroup = 1;
    body->shakeable = 1;

    HorizontalEnemy* pieces[PieceCount] = {};
    for (int i = 0; i < PieceCount; ++i) {
        pieces[i] = enemyNodeMake(kPieces[i].set, _x, _y, 0.0f, 0.0f);
        pieces[i]->update = kPieces[i].update;
        pieces[i]->shakeable = 1;
        pieces[i]->linkA = body;
    }
    pieces[BigFin]->collides = 1;
    pieces[SmallFin]->collides = 1;
    // Overrides the links the loop has just set: gun A hangs on gun B, and the sacs use linkB.
    // bodyOf relies on exactly this layout.
    pieces[GunA]->linkA = pieces[GunB];
    pieces[Sacs]->linkA = nullptr;
    pieces[Sacs]->linkB = body;
    body->linkA = pieces[Sacs];
    body->linkB = pieces[GunB];
    pieces[GunB]->linkB = pieces[GunA];

    for (HorizontalEnemy* node :
         {pieces[Sacs], pieces[GunA], pieces[GunB], pieces[Tail], pieces[SmallFin], pieces[BigFin], pieces[Mouth], body})
        enemyPush(node);
    // The draw order differs from the update order above, with the body between the fins and the
    // mouth and guns. bossNext ties the eight entries together, starting at the body's drawEntry.
    DrawEntry* previous = nullptr;
    for (HorizontalEnemy* node : {pieces[Tail], pieces[Sacs], pieces[SmallFin], pieces[BigFin], body, pieces[Mouth],
                                  pieces[GunA], pieces[GunB]}) {
        DrawEntry* entry = listPush(node, enemyDrawList());
        if (previous == nullptr)
            body->drawEntry = entry;
        else
            previous->bossNext = entry;
        previous = entry;
    }
    dialogTriggerRaise(0);
    return body;
}

HorizontalEnemy* bossUpdate(HorizontalEnemy* _body)
{
    // When this answers false the rest is skipped for this update, so the pattern steps can read
    // target without a check of their own.
    if (!keepTarget(_body))
        return _body->next;
    switch (_body->state) {
    case kAlive: {
        // Set before the step runs, because the background pass turns it off again; the other way
        // round the boss could be hit while it is scenery.
        _body->collides = 1;
        // Indexed by the pattern number, so the order must match the Boss pattern constants. A
        // number outside the table runs no step, but damage is still taken.
        static void (*const kSteps[])(HorizontalEnemy*) = {
            bossPatternApproach, bossPatternCharge, bossPatternRetreat,  bossPatternBackgroundPass,
            bossPatternExit,     bossPatternCenter, bossPatternRise,     bossPatternDive,
            bossPatternAcidRain, bossPatternSweep,
        };
        const int step = pattern(_body);
        if (step >= 0 && step < static_cast<int>(std::size(kSteps)))
            kSteps[step](_body);
        _body->health -= _body->pendingDamage;
        if (_body->health <= 0.0f)
            killBoss(_body);
        _body->pendingDamage = 0.0f;
        break;
    }
    case kDying:
        _body->collides = 0;
        dialogTriggerRaise(6);
        dialogTriggerRaise(7);
        _body->timer -= getHorizontalDt();
        if (_body->timer < _body->aux[8]) {
            _body->aux[8] -= 0.1f;
            // Drawn in separate statements, which fixes the order of the two rand calls; as
            // arguments of one call their order would be unspecified.
            const int dy = std::rand() % 1000;
            const int dx = std::rand() % 1900;
            fxExplosion(_body->x - 950.0f + static_cast<float>(dx), _body->y - 500.0f + static_cast<float>(dy), 0.0f,
                        0.0f, 0.0f, 0.0f);
        }
        _body->state = kRemoval;
        _body->timer = 0.0f;
        break;
    case kRemoval:
        _body->collides = 0;
        // The timer goes from 0 to -1 and then -2, so the body is removed on its second update in
        // this state. That leaves each piece an update in which to copy the removal state while
        // the body still exists.
        _body->timer -= 1.0f;
        if (_body->timer < -1.0f) {
            setStreamBossCount(getStreamBossCount() - 1);
            setBossDefeated(1);
            return enemyRemove(_body);
        }
        break;
    default:
        break;
    }
    return _body->next;
}

void bossPatternApproach(HorizontalEnemy* _body)
{
    const HorizontalPlayer* target = _body->target;
    _body->flipX = 1;
    touch(_body);
    const float gx = target->x - 1200.0f;
    const float gy = target->y - 100.0f;
    steerTowards(_body, gx, gy);
    // Ready when within 200 pixels across and 50 down of the goal, and slower than the
    // acceleration value, 400 at spawn. The aim is then stored, so the charge goes to where the
    // target was and does not follow it.
    if ((gx - _body->x) * (gx - _body->x) < 40000.0f && (gy - _body->y) * (gy - _body->y) < 2500.0f &&
        _body->acceleration * _body->acceleration > _body->vx * _body->vx + _body->vy * _body->vy) {
        _body->aux[1] = target->x;
        _body->aux[2] = target->y - 100.0f;
        setPattern(_body, BossCharge);
    }
    dialogTriggerRaise(1);
}

void bossPatternCharge(HorizontalEnemy* _body)
{
    float* aux = _body->aux;
    _body->flipX = 1;
    touch(_body);
    steerScaled(_body, aux[1], aux[2], 3.0f);
    if (nearX(_body, aux[1]) && nearY(_body, aux[2])) {
        // The same point, moved 1200 pixels to the left, becomes the goal of the retreat.
        aux[1] -= 1200.0f;
        aux[3] += 1.0f;
        setPattern(_body, BossRetreat);
        // The third charge leaves through BossExit instead of retreating. No later pattern leads
        // back to the approach, so the charges form an opening phase.
        if (aux[3] >= 3.0f) {
            aux[3] = 0.0f;
            setPattern(_body, BossExit);
        }
    }
    dialogTriggerRaise(2);
}

// Backs off at twice the normal acceleration, against three times for the charge. The body makes
// no contact test of its own here, though its hittable pieces still do.
void bossPatternRetreat(HorizontalEnemy* _body)
{
    _body->flipX = 1;
    steerScaled(_body, _body->aux[1], _body->aux[2], 2.0f);
    if (nearX(_body, _body->aux[1]) && nearY(_body, _body->aux[2]))
        setPattern(_body, BossApproach);
}

void bossPatternExit(HorizontalEnemy* _body)
{
    steerTowards(_body, -2000.0f, _body->y);
    touch(_body);
    if (nearX(_body, -2000.0f)) {
        setPattern(_body, BossBackgroundPass);
        // Changed only once the boss is far left of the screen, so the jump to mid height and 0.3
        // scale is not seen. Moving the draw entries puts it behind the scenery for the pass.
        _body->y = 540.0f;
        _body->scaleX = 0.3f;
        _body->scaleY = 0.3f;
        moveBossEntries(_body, enemyDrawList(), enemyBackDrawList());
    }
}

void bossPatternBackgroundPass(HorizontalEnemy* _body)
{
    float* aux = _body->aux;
    _body->flipX = 1;
    steerTowards(_body, 2880.0f, _body->y);
    _body->collides = 0;
    // aux[12] allows one wasp cluster per pass. It is cleared first, so the loop body runs once,
    // and it is set again at the end of the pass for the next one.
    while (aux[12] != 0.0f) {
        aux[12] = 0.0f;
        spawnWaspCluster(6, 180.0f, 135.0f, -360.0f, static_cast<float>(360 + std::rand() % 360), 0.0f, 90.0f, 0);
    }
    if (nearX(_body, 2880.0f)) {
        setPattern(_body, BossAcidRain);
        _body->flipX = 0;
        _body->timer = 10.0f;
        _body->scaleX = 1.0f;
        _body->scaleY = 1.0f;
        moveBossEntries(_body, enemyBackDrawList(), enemyDrawList());
        aux[12] = 1.0f;
    }
}

void bossPatternAcidRain(HorizontalEnemy* _body)
{
    float* aux = _body->aux;
    const HorizontalPlayer* target = _body->target;
    const float dt = getHorizontalDt();
    touch(_body);
    _body->flipX = 0;
    // Keeps a quarter of the body's width inside the right edge: a width of 1000 gives 1920 - 250
    // = 1670 as the goal.
    steerTowards(_body, 1920.0f - static_cast<float>(bodyWidth(_body)) / 4.0f, target->y - 150.0f);
    aux[5] = _body->x - 980.0f;
    aux[6] = _body->y + 150.0f;
    _body->fireTimer -= dt;
    if (_body->fireTimer <= 0.0f) {
        deathSoundAcid();
        dialogTriggerRaise(3);
        acidVolley(_body, _body->x - 154.0f, _body->y + 29.0f, target->x + 700.0f);
        acidVolley(_body, _body->x - 192.0f, _body->y + 38.0f, target->x);
        acidVolley(_body, _body->x - 243.0f, _body->y + 41.0f, target->x - 700.0f);
        // Adding instead of assigning carries the overrun into the next wait, so the volleys
        // average 1.6 apart whatever the frame length.
        _body->fireTimer += 1.6f;
    }
    _body->timer -= dt;
    if (_body->timer <= 0.0f) {
        // aux[4] makes the rain end in turn with a dive and a rise. It starts at 1, so the first
        // rain is followed by the dive and the sweep, the next by the rise and the centre attack.
        if (aux[4] == 0.0f) {
            setPattern(_body, BossRise);
            aux[4] = 1.0f;
        } else {
            setPattern(_body, BossDive);
            aux[4] = 0.0f;
        }
    }
}

void bossPatternDive(HorizontalEnemy* _body)
{
    steerTowards(_body, _body->x, 1080.0f);
    if (nearY(_body, 1080.0f))
        setPattern(_body, BossSweep);
}

void bossPatternSweep(HorizontalEnemy* _body)
{
    const float dt = getHorizontalDt();
    // Moves at a fixed rate without steering: from x 1500 the crossing takes 7.5, enough for about
    // 25 shots at 0.3 each.
    _body->x -= 200.0f * dt;
    touch(_body);
    _body->fireTimer -= dt;
    if (_body->fireTimer < 0.0f) {
        sweepFire(_body);
        _body->fireTimer += 0.3f;
    }
    if (_body->x <= 0.0f)
        setPattern(_body, BossExit);
}

void bossPatternRise(HorizontalEnemy* _body)
{
    steerTowards(_body, _body->x, 0.0f);
    touch(_body);
    if (nearY(_body, 0.0f))
        setPattern(_body, BossCenter);
}

void bossPatternCenter(HorizontalEnemy* _body)
{
    const float x = _body->x;
    const float y = _body->y;
    steerTowards(_body, 960.0f, y);
    touch(_body);
    // The timer is held at 6 until the body is near the centre, so the attack below starts on
    // arrival. Drifting out of the 5 pixel band sets it back to 6.
    if (!nearX(_body, 960.0f)) {
        _body->timer = 6.0f;
        return;
    }
    // Fires while the timer is above 5 and then sets it to 5, so one arrival gives one attack,
    // followed by a wait of 5 before the exit.
    if (_body->aux[4] != 0.0f && _body->timer > 5.0f) {
        dialogTriggerRaise(4);
        spawnBossProjectile(x + 275.0f, y + 106.0f, 45.0f, 0);
        spawnBossProjectile(x + 331.0f, y + 73.0f, 45.0f, 0);
        spawnBossProjectile(x + 380.0f, y + 63.0f, 45.0f, 0);
        spawnBulbChain(x + 171.0f, y + 39.0f, -10.0f, 0);
        spawnBulbChain(x + 176.0f, y + 69.0f, -10.0f, 0);
        // Fifteen of the fresh entries go behind the body, in their order.
        HorizontalEnemy* current = _body;
        // The head is read anew each time because moving it brings up another one. Advancing
        // current puts each entry after the previous one and so keeps their order.
        for (int i = 0; i < 15; ++i) {
            DrawEntry* front = enemyDrawList();
            if (front == nullptr)
                break;
            drawListMoveAfter(front->enemy, current, enemyDrawList(), enemyDrawList());
            current = front->enemy;
        }
        struct Offset {
            float dx;
            float dy;
        };
        for (const Offset& at : {Offset{280.0f, 136.0f}, Offset{336.0f, 103.0f}, Offset{385.0f, 93.0f}}) {
            HorizontalEnemy* projectile = spawnBossProjectile(x + at.dx, y + at.dy, 45.0f, 0);
            // Each of these goes directly after the body, not after the one before, so the last
            // one made ends up nearest to it.
            drawListMoveAfter(projectile, _body, enemyDrawList(), enemyDrawList());
        }
        _body->timer = 5.0f;
    }
    _body->timer -= getHorizontalDt();
    if (_body->timer <= 0.0f)
        setPattern(_body, BossExit);
}

HorizontalEnemy* bossMouthUpdate(HorizontalEnemy* _piece)
{
    return pieceStep(_piece, Mouth);
}

HorizontalEnemy* bossBigFinUpdate(HorizontalEnemy* _piece)
{
    return pieceStep(_piece, BigFin);
}

HorizontalEnemy* bossSmallFinUpdate(HorizontalEnemy* _piece)
{
    return pieceStep(_piece, SmallFin);
}

HorizontalEnemy* bossTailUpdate(HorizontalEnemy* _piece)
{
    return pieceStep(_piece, Tail);
}

HorizontalEnemy* bossTopGunAUpdate(HorizontalEnemy* _piece)
{
    return pieceStep(_piece, GunA);
}

HorizontalEnemy* bossTopGunBUpdate(HorizontalEnemy* _piece)
{
    return pieceStep(_piece, GunB);
}

HorizontalEnemy* bossSacsUpdate(HorizontalEnemy* _piece)
{
    return pieceStep(_piece, Sacs);
}

HorizontalEnemy* spawnBossProjectile(float _x, float _y, float _heading, int _level)
{
    HorizontalEnemy* projectile =
        enemyNodeMake(kProjectileSet, _x, _y, 0.0f, 0.2f * static_cast<float>(_level) + 1.0f);
    float* aux = enemyAuxAlloc(projectile, 2);
    // aux[0] is the direction of flight in degrees, while heading only spins the picture; aux[1]
    // picks the sense of that spin.
    aux[0] = _heading;
    aux[1] = std::rand() % 2 == 0 ? 1.0f : -1.0f;
    projectile->heading = static_cast<float>(std::rand() % 360);
    projectile->turnRate = 90.0f;
    projectile->speed = 300.0f;
    projectile->update = bossProjectileUpdate;
    projectile->state = kAlive;
    projectile->collides = 1;
    projectile->target = nearestPlayer(_x, _y);
    projectile->scoreValue = 5;
    projectile->deathSet = kProjectileDeathSet;
    projectile->shakeable = 1;
    enemyPushDrawn({projectile});
    return projectile;
}

HorizontalEnemy* bossProjectileUpdate(HorizontalEnemy* _enemy)
{
    enemyCullOffscreen(_enemy);
    if (!keepTarget(_enemy))
        return _enemy->next;
    const float dt = getHorizontalDt();
    float* aux = _enemy->aux;
    switch (_enemy->state) {
    case kAlive: {
        animStepLoop(_enemy, 0.4f);
        enemyTouchPlayers(_enemy, true);
        const float a = aux[0] * kRadians;
        // Homes in on the target by adding a turn limited through turnRate * dt, 1.5 degrees at a
        // dt of 1/60. The velocity is then rebuilt from the new angle, so the speed stays the same
        // in a curve.
        aux[0] += turnToward(std::cos(a), std::sin(a), _enemy->target->x - _enemy->x, _enemy->target->y - _enemy->y,
                             _enemy->turnRate * dt);
        _enemy->vx = _enemy->speed * std::cos(aux[0] * kRadians);
        _enemy->vy = _enemy->speed * std::sin(aux[0] * kRadians);
        _enemy->x += _enemy->vx * dt;
        _enemy->y += _enemy->vy * dt;
        _enemy->heading += 180.0f * aux[1] * dt;
        enemyApplyDamage(_enemy);
        break;
    }
    case kDying:
        animStepForward(_enemy, 0.033f);
        // Raised only around the contact test, so the burst can still touch players but is left as
        // not colliding when the update returns.
        _enemy->collides = 1;
        enemyTouchPlayers(_enemy, false);
        _enemy->collides = 0;
        // Waits for the last frame of the death animation; without a frame set there is nothing to
        // wait for and removal starts at once.
        if (_enemy->set == nullptr || _enemy->frame >= _enemy->set->count - 1) {
            _enemy->state = kRemoval;
            _enemy->timer = 0.0f;
        }
        break;
    case kRemoval:
        return enemyRemovalStep(_enemy);
    default:
        break;
    }
    return _enemy->next;
}

// Stands in for an owner at a fixed offset held in aux[0] and aux[1]: it takes the hits and passes
// them on. Without an owner it stays where it is.
HorizontalEnemy* enemyHitProxyUpdate(HorizontalEnemy* _proxy)
{
    if (_proxy->state == kRemoval)
        return enemyRemovalStep(_proxy);
    HorizontalEnemy* owner = _proxy->linkA;
    if (owner == nullptr)
        return _proxy->next;
    if (owner->collides != 0)
        touch(_proxy);
    owner->shakeX = _proxy->shakeX;
    owner->shakeY = _proxy->shakeY;
    owner->pendingDamage += _proxy->pendingDamage;
    _proxy->pendingDamage = 0.0f;
    // Dividing makes the shake fade without changing sign, and a longer frame fades it more: at a
    // dt of 1/60 the divisor is about 1.53. The owner received the value from before this step.
    const float damping = 1.0f + 32.0f * getHorizontalDt();
    _proxy->shakeX /= damping;
    _proxy->shakeY /= damping;
    _proxy->collides = owner->collides;
    // Once the owner reaches removal the proxy copies that state and, from its next update, goes
    // through enemyRemovalStep without touching the owner again.
    _proxy->state = owner->state;
    _proxy->x = owner->x + _proxy->aux[0];
    _proxy->y = owner->y + _proxy->aux[1];
    return _proxy->next;
}

} // namespace horizontal
