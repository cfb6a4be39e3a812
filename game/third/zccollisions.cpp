// The third level's collisions and damage.
#include "third/zccollisions.h"

#include "third/zcframe.h"
#include "third/zclevel.h"
#include "third/zcsounds.h"
#include "velko_c/sprite.h"

namespace {

constexpr int kDamageCooldown = 20;
// One more than the x where the boss ends its entry, so hits count only once it has arrived.
constexpr float kBossReach = 921.0f;

// Distances stay squared and are compared with squared radii, which saves the square root.
float squared(float _x, float _y)
{
    return _x * _x + _y * _y;
}

// These types are hit by shots with a height under 10, the lower ones by shots over 10; at exactly
// 10 a shot hits neither.
bool upperTarget(int _type)
{
    return _type == ZcScroller || _type == ZcShooter || _type == ZcMiniBoss || _type == ZcSwarm || _type == ZcDiver;
}

bool lowerTarget(int _type)
{
    return _type == ZcTurret || _type == ZcDust;
}

// An enemy shot against a ship, by the shot's kind and the ship's layer.
bool shotTouches(const ZcShot& _shot, const ZcShip& _ship, bool _secondPlayer)
{
    const int x = static_cast<int>(_shot.x + 8.0f), y = static_cast<int>(_shot.y);
    const float dx = _ship.x + 8.0f - static_cast<float>(x) - 10.0f, dy = _ship.y - static_cast<float>(y) - 10.0f;
    const float d = squared(dx, dy);
    const float r = 45.0f * static_cast<float>(_shot.bossShot) + 45.0f;
    // This is a radius and is squared below, while the next value is squared already. For a plain
    // shot the upper radius is 45 for player 1 and 19 for player 2; with bossShot at 1 it is 90
    // and 64.
    const float upper = _secondPlayer ? (45.0f * static_cast<float>(_shot.bossShot) + 19.0f) : r;
    const float lower = _secondPlayer ? r * r : 2025.0f + 2070.0f * static_cast<float>(_shot.bossShot);
    if (d < upper * upper && _ship.z < 30.0f && _shot.kind == 0)
        return true;
    if (d < lower && _ship.z > 29.0f && _shot.kind == 1)
        return true;
    if (d < r * r && _shot.kind == 2)
        return true;
    // The boss's cannon shells spare player 2.
    return d < r * r && (_shot.kind == 3 || (_shot.kind == 21 && !_secondPlayer));
}

// The kill counts: the schedule's start moves on, the owner scores.
void kill(const ZcShot& _shot, const ZcObject* _node)
{
    // The step is never lowered below 10 here.
    if (zcWaveStep > 10)
        zcWaveStep -= 1;
    zcAddScore(_shot.owner, _node);
}

// A hit on an upper-layer mob; answers whether the shot explodes.
bool hitUpper(const ZcShot& _shot, ZcObject* _node, int _damage)
{
    if (_node->hp > 0)
        _node->hp -= _damage;
    // Both values are tested because a damage of 2 can jump over zero: 1 hp becomes -1.
    if (_node->hp == 0 || _node->hp == -1)
        kill(_shot, _node);
    // Down to -4 a dead mob still stops shots; from -5 on they pass through.
    return _node->hp > -5;
}

// A hit on a turret or a dust mob.
bool hitLower(const ZcShot& _shot, ZcObject* _node, int _damage, bool _scoreOnKillOnly)
{
    if (_node->hp > -3)
        _node->hp -= _damage;
    // A boosted hit scores at 0 or -1 only, a plain one whenever hp is under 1. So a mob already
    // at -1 scores for a plain hit, but not for a boosted one that takes it to -3.
    if (_scoreOnKillOnly ? (_node->hp == 0 || _node->hp == -1) : _node->hp < 1)
        zcAddScore(_shot.owner, _node);
    return true;
}

// A player shot against one object; answers whether the shot hit.
bool playerShotAgainst(ZcShot& _shot, ZcObject* _node)
{
    const float x = static_cast<float>(static_cast<int>(_node->x)), y = static_cast<float>(static_cast<int>(_node->y));
    // The object's centre is taken as 60, 50 from its corner. The limits below are radii of 60 for
    // a plain shot, 150 for a boosted one and 100 for the last block.
    const float d = squared(_shot.x + 8.0f - x - 60.0f, _shot.y - y - 50.0f);
    const int type = _node->type;
    // In the lines below the hit functions stand left of the ||, so their damage is done even when
    // hit is already true.
    bool hit = false;
    if (_shot.boosted == 0 && d < 3600.0f && _shot.state > 0) {
        if (upperTarget(type) && _shot.height < 10 && _node->x < 1900.0f && _node->y > 10.0f)
            hit = hitUpper(_shot, _node, 1) || hit;
        else if (lowerTarget(type) && _shot.height > 10 && _node->x < 1900.0f && _node->y > 1000.0f)
            hit = hitLower(_shot, _node, 1, false) || hit;
    }
    if (_shot.boosted != 0 && d < 22500.0f && _shot.state > 0) {
        if (upperTarget(type) && _shot.height < 10)
            hit = hitUpper(_shot, _node, 2) || hit;
        else if (lowerTarget(type) && _shot.height > 10)
            hit = hitLower(_shot, _node, 2, true) || hit;
    }
    // This block comes on top of the two above: a boosted shot at the lower height, 90 from a
    // turret's centre, takes 2 hp there and 1 more here.
    if (d < 10000.0f && _shot.state > 0) {
        if (type == ZcBanana && _shot.height < 10) {
            // Only the loop's backward shots hurt it.
            if (_shot.reversed != 0) {
                if (_node->hp > 0)
                    _node->hp -= 1;
            } else {
                // 300 marks a shot that bounced off; zcCollisionsUpdate turns it into the
                // no-damage animation.
                _shot.state = 300;
            }
            if (_node->hp == 0 || _node->hp == -1)
                kill(_shot, _node);
            if (_node->hp > 0)
                hit = true;
        } else if (lowerTarget(type) && _shot.height > 10) {
            hit = hitLower(_shot, _node, 1, false) || hit;
        }
    }
    return hit;
}

void explode(ZcShot& _shot, const char* _animation)
{
    zcReplaceSprite(_shot.sprite, spriteCreateFromAnimation(_animation));
    _shot.x -= 40.0f;
    _shot.y -= 40.0f;
    spriteSetPosition(_shot.sprite, _shot.x, _shot.y);
    // A negative state fails the state > 0 tests, so an exploding player shot hurts nothing more.
    _shot.state = -1;
}

// An object touching a ship; player 1's hurts make its sound.
void contact(ZcObject* _node, ZcShip& _ship, int _player)
{
    const float x = static_cast<float>(static_cast<int>(_node->x)), y = static_cast<float>(static_cast<int>(_node->y));
    // A touch is a distance under 90 from the object's centre.
    const bool near = squared(_ship.x - x - 60.0f, _ship.y - y - 50.0f) < 8100.0f;
    const int type = _node->type;
    const bool solid = type != ZcCrater && type != ZcTentacle && type != ZcBonus && type != ZcTurret && type != ZcDust;
    if (solid && _node->hp > 0) {
        if (near && _ship.z < 30.0f && _ship.spawnTimer == 0) {
            zcContactDamage(_ship);
            if (_player == 1)
                zcPlayEffect(ZcEffectShipHit);
        }
    } else if (type == ZcCrater && (_node->flameCounter > 200 || _ship.z > 30.0f)) {
        // A flame counter over 200 burns a ship at any height; otherwise only a ship with z above
        // 30 is hurt.
        if (near && _ship.spawnTimer == 0) {
            zcContactDamage(_ship);
            if (_player == 1)
                zcPlayEffect(ZcEffectShipHit);
        }
    } else if (type == ZcBonus && near) {
        switch (_node->bonusKind) {
        case 1:
            // A ship that has its drones leaves them to its partner.
            if (_ship.hasDrones == 0) {
                _ship.hasDrones = 1;
                _node->hp = 0;
            }
            break;
        case 2:
            _ship.bombs = 3;
            _node->hp = 0;
            break;
        case 3:
            _ship.homing = 0;
            _node->hp = 0;
            break;
        case 4:
            _ship.health = 6;
            _node->hp = 0;
            break;
        default:
            break;
        }
    } else if ((type == ZcTurret || type == ZcDust) && _ship.z > 30.0f && near) {
        zcContactDamage(_ship);
        zcPlayEffect(ZcEffectShipHit);
    }
}

// Boss hit circles: centre, radius; the first two wound it.
struct BossCircle {
    float x;
    float y;
    float radius;
    bool wounds;
    bool flashes;
};
constexpr BossCircle kBossCircles[3] = {{197, 567, 95, true, true}, {355, 455, 107, true, false}, {525, 240, 114, false, false}};

// The barriers' circles along their length.
struct BarrierCircle {
    float x;
    float y;
    float radius;
};
// Neighbouring circles overlap: the first two centres are about 174 apart with radii of 115 each,
// so a ship can't slip between them.
constexpr BarrierCircle kBarrierCircles[7] = {{130, 78, 115}, {280, 166, 115}, {410, 236, 115}, {540, 306, 115},
                                              {670, 376, 115}, {800, 446, 135}, {940, 544, 135}};

// A ship that a touch kills: out of its spawn time. A touch kills it once,
// the later points of the same step find it respawning.
bool alive(int _player)
{
    if (_player == 1)
        return zcShip1.spawnTimer == 0;
    return _player == 2 && zcShip2.spawnTimer == 0;
}

} // namespace

void zcShotDamage(ZcShip& _ship)
{
    // A nonzero type loses 2 health and gets no help from the bubble; type 0 loses 1, and nothing
    // while its bubble lasts.
    if (_ship.shipType != 0) {
        if (_ship.damageCooldown < 0)
            _ship.health -= 2;
    } else if (_ship.damageCooldown < 0 && _ship.bubbleTimer < 1) {
        _ship.health -= 1;
    }
    // The cooldown restarts on each call, even when no health was lost, so steady fire keeps the
    // ship protected.
    _ship.damageCooldown = kDamageCooldown;
}

void zcContactDamage(ZcShip& _ship)
{
    // Neither cooldown nor bubble counts here, so a lasting touch costs health at each call.
    _ship.health -= _ship.shipType != 0 ? 2 : 1;
}

void zcCollisionsUpdate()
{
    const bool two = zcTwoPlayers == 1;
    for (ZcShot* shot = zcShotList; shot != nullptr; shot = shot->next) {
        bool hit = false;
        if (shot->enemy == 1) {
            if (shotTouches(*shot, zcShip1, false) && zcShip1.spawnTimer == 0) {
                zcShotDamage(zcShip1);
                hit = true;
            }
            if (two && shotTouches(*shot, zcShip2, true) && zcShip2.spawnTimer == 0) {
                zcShotDamage(zcShip2);
                hit = true;
            }
        } else {
            // The loop does not stop at the first hit: the shot's state changes only afterwards,
            // so one shot can hurt several objects in the same step.
            for (ZcObject* node = zcObjectList; node != nullptr; node = node->next)
                hit = playerShotAgainst(*shot, node) || hit;
        }
        if (shot->state == 300) {
            explode(*shot, "_Zc_NODAMAGE");
        } else {
            // Only a shot in flight goes to 0. The block below then explodes it and leaves it at
            // -1, so the animation and the sound start once.
            if (hit && shot->state > 0)
                shot->state = 0;
            if (shot->state == 0) {
                explode(*shot, shot->arc != 0 ? "_Zc_Explo2_boss" : "_Zc_Explo2");
                zcPlayEffect(ZcEffectExplosion);
            }
        }
        if (hit) {
            zcShakeAmpX = 7.0f;
            zcShakeAmpY = 7.0f;
        }
    }
    // Contacts come after the shots, so a mob shot down in this step no longer hurts the ship that
    // touches it.
    for (ZcObject* node = zcObjectList; node != nullptr; node = node->next) {
        contact(node, zcShip1, 1);
        if (two)
            contact(node, zcShip2, 2);
    }
}

int zcBarriersTouch(float _x, float _y, float _z, int _player)
{
    const int player = _player == 1 ? 1 : 2;
    for (ZcObject* node = zcObjectList; node != nullptr; node = node->next) {
        // A z of exactly 30 touches neither variant.
        if (node->type != ZcBarrier || !((node->variant == 1 && _z < 30.0f) || (node->variant == 2 && _z > 30.0f)))
            continue;
        for (const BarrierCircle& circle : kBarrierCircles)
            if (squared(node->x + circle.x - _x, node->y + circle.y - _y) < circle.radius * circle.radius && alive(player))
                zcShipRespawn(player);
    }
    return 0;
}

int zcTentaclesTouch(float _x, float _y, int _mode, int _player)
{
    int result = 0;
    for (ZcObject* node = zcObjectList; node != nullptr; node = node->next) {
        // The reach is 105 around the centre. A tentacle at 1 hp or less is skipped, so hits here
        // bring it down to 1 and no further.
        if (node->type != ZcTentacle || node->hp <= 1 || squared(node->x + 117.0f - _x, node->y + 54.0f - _y) >= 11025.0f)
            continue;
        // Mode 1 tests a ship and leaves the tentacle's hp alone; other modes count as a shot.
        if (_mode == 1) {
            if (alive(_player) && node->hp > 2)
                zcShipRespawn(_player);
        } else {
            node->hp -= 1;
            result = 1;
        }
    }
    return result;
}

int zcLeverTouch(float _x, float _y)
{
    int result = 0;
    for (ZcObject* lever = zcObjectList; lever != nullptr; lever = lever->next) {
        if (lever->type != ZcLever || squared(lever->x + 32.0f - _x, lever->y + 32.0f - _y) >= 1024.0f)
            continue;
        // One touched lever lowers each tentacle by one stage, and stage 1 is the lowest it can
        // reach.
        for (ZcObject* node = zcObjectList; node != nullptr; node = node->next)
            if (node->type == ZcTentacle && node->stage > 1)
                node->stage -= 1;
        result = 1;
    }
    return result;
}

int zcBossTouch(float _x, float _y, int _mode, int _player)
{
    // 0 means no touch, 1 a wound, and 2 a touch that does no harm to the boss.
    int result = 0;
    for (ZcObject* node = zcObjectList; node != nullptr; node = node->next) {
        if (node->type != ZcBoss)
            continue;
        for (const BossCircle& circle : kBossCircles) {
            // The first two circles overlap a little, with centres about 194 apart and radii
            // adding up to 202. A point inside both costs the boss 2 hp.
            if (squared(node->x + circle.x - _x, node->y + circle.y - _y) >= circle.radius * circle.radius)
                continue;
            const bool inReach = node->x < kBossReach;
            if (circle.wounds) {
                if (inReach)
                    node->hp -= 1;
                if (node->hp == 0 || node->hp == -1) {
                    zcReplaceSprite(node->sprite, spriteCreateFromAnimation("Anim_boss_dead"));
                    spriteSetPosition(node->sprite, node->x, node->y);
                }
                // This extra step moves the hp past the test above: a hit at 0 gives -1, sets the
                // dead sprite again and ends at -2, so later hits no longer restart the animation.
                if (node->hp < 0)
                    node->hp -= 1;
                if (circle.flashes)
                    node->hitFlash = 3;
                result = inReach ? 1 : 2;
            } else {
                result = 2;
            }
            if (_mode == 1 && alive(_player))
                zcShipRespawn(_player);
        }
    }
    return result;
}
