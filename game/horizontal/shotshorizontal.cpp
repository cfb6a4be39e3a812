/*
 * Fires and flies the shots of the level's ships and enemies. playerFire and the enemyFire calls
 * queue gun records; the gun updates turn a gun into one shot or a pattern of them, and the shot
 * updates test hits, move the shots and drop those that are spent or off the view. Four linked
 * lists own the records and their sprites, and alive at 0 marks a record for the next sweep. A gun
 * may read its position through pointers into the shooter's record, so that memory must stay valid
 * until the gun has fired or been released.
 */
#include "horizontal/shotshorizontal.h"

#include "common/recordlist.h"
#include "frontend/spritefinished.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shakes.h"

#include "velko/graphic/sprite.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

PlayerGun* g_playerGuns = nullptr;
ShotNode* g_playerShots = nullptr;
EnemyGun* g_enemyGuns = nullptr;
ShotNode* g_enemyShots = nullptr;

constexpr float kDegrees = 3.141592654f / 180.0f;
constexpr float kViewWidth = 1920.0f;
constexpr float kViewHeight = 1080.0f;
constexpr int kShipHitRadius = 50;
constexpr float kBeamHalfWidth = 32.0f;

constexpr const char* kImages[][2] = {
    {"tir_j1", "../Data/Sprites/Tir_Verti/Tir_Joueur/shoot2.png"},
    {"tir_j2", "../Data/Sprites/Tir_Verti/Tir_Joueur/shoot2.png"},
    {"bouclier_3", "../Data/Sprites/shield3.png"},
    {"bouclier_2", "../Data/Sprites/shield2.png"},
    {"bouclier_1", "../Data/Sprites/shield1.png"},
};
constexpr const char* kAnimations[] = {
    "../Data/Sprites/Tir/Tir_Alien_02/TirAlien.anm",
    "../Data/Sprites/Tir/Tir_Alien_03/TE_expl_tir.anm",
    "../Data/Sprites/Tir/Tir_Alien_03/TE_explosion.anm",
    "../Data/Sprites/Tir/Tir_Alien_03/TE_bombe.anm",
    "../Data/Sprites/Tir/Arme/pink_shooth/pink_shoot.anm",
    "../Data/animation/Tir/Ennemi/Laser/TE_laser_debut.anm",
    "../Data/animation/Tir/Ennemi/Laser/TE_laser_fin.anm",
    "../Data/animation/Tir/Joueur/Tir_J1.anm",
    "../Data/animation/Tir/Joueur/Tir_J2.anm",
    "../Data/animation/Tir/Joueur/Onde/Tir_J1_Onde.anm",
    "../Data/animation/Tir/Joueur/Onde/Tir_J2_Onde.anm",
};

// The shot picture of each player gun kind.
constexpr const char* kPlayerShotAnimation[9] = {"Tir_j1", "Tir_j1", "Tir_J1_Onde", "Tir_j1", "Tir_j2",
                                                 "Tir_j2", "Tir_J2_Onde", "Tir_j2", "Tir_pink"};

float frameTime()
{
    return windowGetFrameTime();
}

// Kind 2 is player 1's bomb and kind 6 player 2's; both stay where they are dropped and strike
// over an area.
bool isBomb(std::int32_t _kind)
{
    return _kind == 2 || _kind == 6;
}

// A sprite playing the animation, centred; none while it is not loaded.
velko::Sprite* animated(const char* _key, float _originX = 0.5f)
{
    if (animationGet(_key) == nullptr)
        return nullptr;
    velko::Sprite* sprite = spriteCreateFromAnimation(_key);
    spriteSetRelativeOrigin(sprite, _originX, 0.5f);
    sprite->playAnimation();
    return sprite;
}

void destroy(velko::Sprite*& _sprite)
{
    if (_sprite != nullptr)
        spriteDestroy(_sprite);
    _sprite = nullptr;
}

// Replaces the shot's picture, destroying the one it had.
void switchPicture(ShotNode* _shot, velko::Sprite* _sprite)
{
    destroy(_shot->sprite);
    _shot->sprite = _sprite;
}

std::string animationOf(const velko::Sprite* _sprite)
{
    return _sprite != nullptr ? _sprite->getAnimationName() : std::string();
}

void place(ShotNode* _shot)
{
    if (_shot->sprite != nullptr)
        spriteSetPosition(_shot->sprite, _shot->x, _shot->y);
}

void stepStraight(ShotNode* _shot)
{
    // Only the local speed is turned by the angle; the extra speed stays along the view's axes. A
    // player shot at 30 degrees with local 2 and extra 30 moves about 31.7 right and 1 down per
    // step.
    const float a = _shot->angle * kDegrees;
    _shot->x += std::cos(a) * _shot->localVx - std::sin(a) * _shot->localVy + _shot->extraVx;
    _shot->y += std::cos(a) * _shot->localVy + std::sin(a) * _shot->localVx + _shot->extraVy;
}

void stepTurned(ShotNode* _shot)
{
    // Here the extra speed is turned too, so the whole motion follows the angle: local 20 and
    // extra 10 at 180 degrees move the shot 30 to the left.
    const float a = _shot->angle * kDegrees;
    const float vx = _shot->localVx + _shot->extraVx;
    const float vy = _shot->localVy + _shot->extraVy;
    _shot->x += std::cos(a) * vx - std::sin(a) * vy;
    _shot->y += std::cos(a) * vy + std::sin(a) * vx;
}

bool offView(const ShotNode* _shot)
{
    return _shot->x < 0.0f || _shot->y < 0.0f || _shot->x > kViewWidth || _shot->y > kViewHeight;
}

// Unlinks and frees the node after _before (the head when _before is null);
// answers the node that followed it.
template <typename Node>
Node* unlinkAfter(Node*& _head, Node* _before, Node* _node)
{
    // _before has to be the direct predecessor; with a wrong one the list would lose nodes or keep
    // a pointer to the freed one.
    Node* following = _node->next;
    (_before != nullptr ? _before->next : _head) = following;
    // Compiled in for node types that have a sprite member, which the node owns.
    if constexpr (requires { _node->sprite; })
        destroy(_node->sprite);
    delete _node;
    return following;
}

// Drops the records whose alive is 0 or less, keeping a trailing pointer.
template <typename Node>
void sweep(Node*& _head)
{
    Node* before = nullptr;
    for (Node* node = _head; node != nullptr;) {
        Node* following = node->next;
        if (node->alive <= 0)
            unlinkAfter(_head, before, node);
        else
            before = node;
        node = following;
    }
}

template <typename Node>
void clear(Node*& _head)
{
    while (_head != nullptr)
        unlinkAfter(_head, static_cast<Node*>(nullptr), _head);
}

template <typename Gun>
ShotNode* shotFromGun(const Gun& _gun, std::int32_t _kind)
{
    // The shot is a copy and needs nothing from the gun afterwards. Its start point stays that of
    // the fire call, and the hit code passes it to the shakes to find the side the blow came from.
    ShotNode* shot = new ShotNode{};
    shot->kind = _kind;
    shot->startX = _gun.startX;
    shot->startY = _gun.startY;
    shot->x = _gun.x;
    shot->y = _gun.y;
    shot->angle = _gun.angle;
    shot->spin = _gun.spin;
    shot->pause = _gun.pause;
    shot->localVx = _gun.localVx;
    shot->localVy = _gun.localVy;
    shot->extraVx = _gun.extraVx;
    shot->extraVy = _gun.extraVy;
    shot->damage = _gun.damage;
    shot->count = _gun.count;
    shot->alive = _gun.alive;
    return shot;
}

void playerShotSpawn(const PlayerGun& _gun)
{
    ShotNode* shot = shotFromGun(_gun, _gun.kind);
    const int kind = _gun.kind >= 0 && _gun.kind <= 8 ? _gun.kind : 0;
    shot->sprite = animated(kPlayerShotAnimation[kind]);
    if (shot->sprite != nullptr) {
        const float scale = isBomb(kind) ? 1.0f : 0.5f;
        spriteSetScale(shot->sprite, scale, scale);
    }
    place(shot);
    listPush(g_playerShots, shot);
}

void enemyShotSpawn(const EnemyGun& _gun)
{
    ShotNode* shot = shotFromGun(_gun, _gun.type);
    if (_gun.type == 7) {
        // The origin sits on the left edge, so the beam turns about its muzzle rather than its
        // middle.
        shot->sprite = animated("Tir_laser_debut", 0.0f);
    } else if (_gun.sprite != nullptr) {
        // A copy of its own, since the gun's sprite is destroyed with the gun and one gun may
        // spawn many shots.
        shot->sprite = new velko::Sprite(*_gun.sprite);
        float fx = 0.5f, fy = 0.5f;
        spriteGetRelativeOrigin(_gun.sprite, &fx, &fy);
        spriteSetRelativeOrigin(shot->sprite, fx, fy);
        spriteSetScaleV(shot->sprite, spriteGetScaleV(_gun.sprite));
    }
    place(shot);
    // The pictures of these kinds are turned half a circle from the flight angle; a shot at 180
    // degrees is rotated by 360.
    if (shot->sprite != nullptr && (shot->kind == 1 || shot->kind == 3 || shot->kind == 6 || shot->kind == 7))
        spriteRotate(shot->sprite, shot->angle + 180.0f);
    listPush(g_enemyShots, shot);
}

template <typename Gun>
void fromSource(Gun* _gun)
{
    // Read at the moment of firing, so a shot leaves from where the shooter is now. Without a
    // source the position given to the fire call stands.
    if (_gun->sourceX != nullptr) {
        _gun->x = *_gun->sourceX;
        _gun->y = *_gun->sourceY;
    }
}

// Single, triple and ring: fire when the delay allows, once.
void playerGunOnce(PlayerGun* _gun)
{
    if (_gun->count > 0) {
        // A gun in this group never fires more than one volley, whatever count it holds.
        _gun->count = 1;
        if (_gun->delay <= 0.0f) {
            fromSource(_gun);
            if (_gun->kind == 1 || _gun->kind == 5) {
                // Half the usual 4 for each of three shots, so a full hit does 6 against the
                // single shot's 4.
                _gun->damage = 2.0f;
                const float angle = _gun->angle;
                for (float turn : {-30.0f, 0.0f, 30.0f}) {
                    _gun->angle = angle + turn;
                    playerShotSpawn(*_gun);
                }
                _gun->angle = 0.0f;
            } else if (_gun->kind == 3 || _gun->kind == 7) {
                for (int step = 0; step < 36; ++step) {
                    _gun->angle = static_cast<float>(step * 10);
                    playerShotSpawn(*_gun);
                }
            } else {
                playerShotSpawn(*_gun);
            }
            _gun->delay = 0.2f;
            --_gun->count;
        } else {
            _gun->delay -= frameTime();
        }
    }
    // Marked here and freed by the sweep that opens the next playerGunsUpdate.
    if (_gun->count < 1)
        _gun->alive = 0;
}

void playerGunBomb(PlayerGun* _gun)
{
    if (_gun->count > 0) {
        _gun->count = 0;
        _gun->delay = 1.0f;
        _gun->damage = 20.0f;
        fromSource(_gun);
        playerShotSpawn(*_gun);
    }
    if (_gun->count < 1)
        _gun->alive = 0;
}

// The colliding enemies in list order, gathered once per pass of the player
// shots: every shot tests every enemy, and nothing in the pass moves them,
// changes their frames or whether they collide. Kept in columns, in whole
// blocks of kLanes, so that a shot first tests a block of centres and
// reaches at once (most blocks hold no enemy within reach).
constexpr std::size_t kLanes = 8;

struct Targets {
    std::vector<float> x;
    std::vector<float> y;
    // The frame's diagonal, squared.
    std::vector<float> reachSquared;
    std::vector<HorizontalEnemy*> enemies;

    void clear()
    {
        x.clear();
        y.clear();
        reachSquared.clear();
        enemies.clear();
    }
};

Targets g_targets;

void targetsGather()
{
    g_targets.clear();
    for (HorizontalEnemy* enemy = enemyListFirst(); enemy != nullptr; enemy = enemy->next) {
        const FrameSet* set = enemy->set;
        // The frame indexes diagonals below, so enemies without a set or with a frame outside it
        // are left out.
        if (enemy->collides == 0 || set == nullptr || enemy->frame < 0 || enemy->frame >= set->count)
            continue;
        const float reach = static_cast<float>(set->diagonals[static_cast<std::size_t>(enemy->frame)]);
        g_targets.x.push_back(enemy->x);
        g_targets.y.push_back(enemy->y);
        g_targets.reachSquared.push_back(reach * reach);
        g_targets.enemies.push_back(enemy);
    }
    // The last block filled out: no distance is within a negative reach.
    while (g_targets.x.size() % kLanes != 0) {
        g_targets.x.push_back(0.0f);
        g_targets.y.push_back(0.0f);
        g_targets.reachSquared.push_back(-1.0f);
    }
}

// Four lanes of floats, in the compiler's vector registers.
using Lanes = float __attribute__((vector_size(4 * sizeof(float))));
using LaneMask = std::int32_t __attribute__((vector_size(4 * sizeof(std::int32_t))));
static_assert(kLanes % 4 == 0);

Lanes lanesAt(const float* _values)
{
    Lanes lanes;
    // memcpy puts no alignment demand on the float arrays, which a cast to the vector type would.
    std::memcpy(&lanes, _values, sizeof lanes);
    return lanes;
}

// Whether every centre of the block lies beyond its reach from the point.
bool blockOutOfReach(float _x, float _y, const float* _xs, const float* _ys, const float* _reaches)
{
    // All bits set in each lane. A vector comparison gives -1 for true and 0 for false, so a lane
    // stays -1 only while its centres are out of reach.
    LaneMask beyond = ~LaneMask{};
    for (std::size_t lane = 0; lane < kLanes; lane += 4) {
        const Lanes dx = _x - lanesAt(_xs + lane);
        const Lanes dy = _y - lanesAt(_ys + lane);
        beyond &= dx * dx + dy * dy > lanesAt(_reaches + lane);
    }
    // Folds the four lanes into one value that is nonzero only if none of the eight centres is
    // near enough.
    std::int32_t all = -1;
    for (int lane = 0; lane < 4; ++lane)
        all &= beyond[lane];
    return all != 0;
}

void hitEnemies(ShotNode* _shot)
{
    // enemyMaskHit, on the gathered centres and reaches.
    const float sx = _shot->x;
    const float sy = _shot->y;
    const std::size_t count = g_targets.enemies.size();
    const float* xs = g_targets.x.data();
    const float* ys = g_targets.y.data();
    const float* reaches = g_targets.reachSquared.data();
    for (std::size_t block = 0; block < count; block += kLanes) {
        if (blockOutOfReach(sx, sy, xs + block, ys + block, reaches + block))
            continue;
        // The bound keeps the filler out: with 11 targets the columns hold 16 entries and the
        // second block visits 8 to 10.
        for (std::size_t i = block; i < std::min(block + kLanes, count); ++i) {
            const float dx = sx - xs[i];
            const float dy = sy - ys[i];
            HorizontalEnemy* enemy = g_targets.enemies[i];
            // A block passes as soon as one centre is near, so each target's own distance is
            // checked again before the mask test.
            if (dx * dx + dy * dy > reaches[i] || !enemyMaskHitWithin(enemy, dx, dy))
                continue;
            enemy->pendingDamage += _shot->damage;
            // The loop goes on after a hit, so one shot can damage several overlapping enemies.
            _shot->alive = 0;
            shakeEnemy(_shot->startX, _shot->startY, enemy);
            // Kinds 0 to 3 belong to player 1 and those from 4 up to player 2.
            enemy->lastHitBy = _shot->kind >= 4 ? 2 : 1;
        }
    }
    if (!isBomb(_shot->kind))
        return;
    // The blast reaches half the sprite's scaled width and adds to any mask hit above, in each
    // pass the bomb lives. Without a sprite the radius is 0 and pointInCircle finds nobody.
    const int radius = _shot->sprite != nullptr ? static_cast<int>(spriteGetScaledSize(_shot->sprite).getX() / 2.0f) : 0;
    for (HorizontalEnemy* enemy = enemyListFirst(); enemy != nullptr; enemy = enemy->next)
        if (enemy->collides != 0 && pointInCircle(radius, static_cast<int>(_shot->x), static_cast<int>(_shot->y),
                                                  static_cast<int>(enemy->x), static_cast<int>(enemy->y))) {
            enemy->pendingDamage += _shot->damage;
            shakeEnemy(_shot->startX, _shot->startY, enemy);
        }
}

void enemyGunSpawnAt(EnemyGun* _gun, float _angle)
{
    _gun->angle = _angle;
    enemyShotSpawn(*_gun);
}

bool delayAllows(EnemyGun* _gun)
{
    // Does not rearm the delay; the pattern that fires sets it. A call that counts down answers
    // false even if it reaches 0.
    if (_gun->delay <= 0.0f)
        return true;
    _gun->delay -= frameTime();
    return false;
}

void enemyGunPattern(EnemyGun* _gun)
{
    // A pattern that fires ends at count = 0, so a gun gives a single volley; one still waiting
    // returns early and keeps its count.
    switch (_gun->type) {
    case 0:
    case 1:
        if (!delayAllows(_gun))
            return;
        fromSource(_gun);
        enemyShotSpawn(*_gun);
        _gun->delay = 0.2f;
        break;
    case 2:
        _gun->localVx = 20.0f;
        fromSource(_gun);
        enemyShotSpawn(*_gun);
        _gun->delay = 500.0f + static_cast<float>(std::rand() % 501);
        break;
    case 3: {
        if (!delayAllows(_gun))
            return;
        _gun->localVx = 10.0f;
        _gun->extraVx = 10.0f;
        fromSource(_gun);
        // enemyGunSpawnAt changes the gun's angle, so the middle one is kept: 180 gives 180, 170
        // and 190.
        const float angle = _gun->angle;
        enemyGunSpawnAt(_gun, angle);
        enemyGunSpawnAt(_gun, angle - 10.0f);
        enemyGunSpawnAt(_gun, angle + 10.0f);
        _gun->delay = 0.2f;
        break;
    }
    case 4:
        if (!delayAllows(_gun))
            return;
        fromSource(_gun);
        // Fixed directions; the angle passed to the fire call is not used.
        for (float angle : {120.0f, 110.0f, 130.0f})
            enemyGunSpawnAt(_gun, angle);
        _gun->angle = 120.0f;
        _gun->delay = 0.05f;
        break;
    case 5:
        // enemyBombStep asks for this ring of twelve, 30 degrees apart, when a bomb's explosion
        // has played out.
        _gun->localVx = 1.0f;
        _gun->extraVx = 0.0f;
        for (int step = 0; step < 12; ++step)
            enemyGunSpawnAt(_gun, static_cast<float>(step * 30));
        break;
    case 6:
        _gun->localVx = 20.0f;
        for (float angle : {30.0f, 120.0f, 210.0f, 300.0f})
            enemyGunSpawnAt(_gun, angle);
        break;
    case 7:
        // With the half turn in enemyShotSpawn this makes a full circle, so the beam's picture
        // ends up at the angle given to enemyFire. The forward speeds are cleared so that the beam
        // is not carried along.
        _gun->angle += 180.0f;
        _gun->localVx = 0.0f;
        _gun->extraVx = 0.0f;
        fromSource(_gun);
        enemyShotSpawn(*_gun);
        break;
    default:
        break;
    }
    _gun->count = 0;
}

EnemyGun* makeEnemyGun(float _x, float _y, float _angle, std::int32_t _type)
{
    EnemyGun* gun = new EnemyGun{};
    // This sprite is the model that enemyShotSpawn copies. A laser gun has none, as its shot makes
    // its own beam.
    if (_type == 2) {
        gun->sprite = animated("Te_bombe_01");
    } else if (_type != 7) {
        gun->sprite = animated("Tir_alien01");
        if (gun->sprite != nullptr)
            spriteSetScale(gun->sprite, 1.0f, 0.8f);
    }
    gun->type = _type;
    gun->startX = gun->x = _x;
    gun->startY = gun->y = _y;
    gun->angle = _angle;
    gun->pause = 2.0f;
    gun->localVx = 5.0f;
    gun->extraVx = 5.0f;
    gun->damage = 1.0f;
    gun->count = 1;
    gun->alive = 1;
    listPush(g_enemyGuns, gun);
    return gun;
}

// The laser's beam strikes every ship in front of it within 32 pixels of its line.
void laserStrike(float _x, float _y, float _angle)
{
    const float a = _angle * kDegrees;
    for (HorizontalPlayer* ship = horizontalPlayersFirst(); ship != nullptr; ship = ship->next) {
        if (ship->blinkTimer > 0.0f)
            continue;
        const float dx = ship->x - _x;
        const float dy = ship->y - _y;
        // Splits the offset to the ship into a part across the beam and a part along it. A beam at
        // 180 degrees from (1000, 500) sees a ship at (400, 520) 20 off its line and 600 ahead, a
        // hit.
        const float across = std::cos(a) * dy - std::sin(a) * dx;
        const float along = std::sin(a) * dy + std::cos(a) * dx;
        if (std::fabs(across) < kBeamHalfWidth && along > 0.0f) {
            --ship->energy;
            shakePlayer(_x, _y, ship);
        }
    }
}

void hitShips(ShotNode* _shot)
{
    for (HorizontalPlayer* ship = horizontalPlayersFirst(); ship != nullptr; ship = ship->next) {
        if (ship->blinkTimer > 0.0f ||
            !pointInCircle(kShipHitRadius, static_cast<int>(ship->x), static_cast<int>(ship->y), static_cast<int>(_shot->x),
                           static_cast<int>(_shot->y)))
            continue;
        // Energy is whole, so the damage is truncated: 1.0 takes 1 and anything below 1 takes
        // nothing.
        ship->energy -= static_cast<std::int32_t>(_shot->damage);
        _shot->alive = 0;
        shakePlayer(_shot->startX, _shot->startY, ship);
    }
}

void enemyBombStep(ShotNode* _shot)
{
    // A random brake of 0.01 to 1.50 per step. Leaving at 20, a bomb needs at least 14 steps to
    // stop.
    const float slow = static_cast<float>(1 + std::rand() % 150) / 100.0f;
    _shot->localVx = std::fmax(_shot->localVx - slow, 0.0f);
    _shot->extraVx = std::fmax(_shot->extraVx - slow, 0.0f);
    const bool exploding = animationOf(_shot->sprite) == "Tir_alien03";
    if (!exploding && _shot->sprite != nullptr)
        spriteRotate(_shot->sprite, -9.0f);
    stepTurned(_shot);
    if (_shot->localVx > 0.0f || _shot->extraVx > 0.0f || _shot->timer > 0.0f) {
        _shot->timer -= frameTime();
        return;
    }
    // Done once, or the explosion would start again at each step.
    if (_shot->ending == 0) {
        switchPicture(_shot, animated("Tir_alien03"));
        _shot->ending = 1;
    }
    if (spriteAnimationFinished(_shot->sprite)) {
        // This only queues the ring's gun. enemyGunsUpdate has already run in this update, so the
        // ring appears in the next one.
        enemyFireAt(_shot->x, _shot->y, 0.0f, 5);
        _shot->alive = 0;
    }
}

void enemyLaserStep(ShotNode* _shot)
{
    stepStraight(_shot);
    // Two stages: the opening animation runs out, then the closing picture shows for 0.6 s before
    // the shot ends.
    if (_shot->ending == 0 && spriteAnimationFinished(_shot->sprite)) {
        switchPicture(_shot, animated("Tir_laser_fin", 0.0f));
        // The new sprite lacks the turn that enemyShotSpawn gave the old one, so it is applied
        // again.
        if (_shot->sprite != nullptr)
            spriteRotate(_shot->sprite, _shot->angle + 180.0f);
        _shot->timer = 0.6f;
        _shot->ending = 1;
        return;
    }
    if (_shot->ending != 0) {
        _shot->timer -= frameTime();
        if (_shot->timer <= 0.0f)
            _shot->alive = 0;
    }
}

void enemyShotMove(ShotNode* _shot)
{
    switch (_shot->kind) {
    case 0:
        _shot->localVx = -2.0f;
        // Gains 4 to the left each step: an extra speed of 5 at angle 0 gives steps of -1, -5, -9.
        _shot->extraVx -= 4.0f;
        stepStraight(_shot);
        break;
    case 2:
        enemyBombStep(_shot);
        break;
    case 7:
        enemyLaserStep(_shot);
        break;
    default:
        // Switches on the first move; once the name matches, the growing scale is not set back to
        // 0.5.
        if (_shot->kind == 5 && _shot->sprite != nullptr && animationOf(_shot->sprite) != "Tir_alien03_suite") {
            switchPicture(_shot, animated("Tir_alien03_suite"));
            if (_shot->sprite != nullptr)
                spriteSetScale(_shot->sprite, 0.5f, 0.5f);
        }
        if (_shot->sprite != nullptr) {
            const velkp::Vector2<float> scale = spriteGetScaleV(_shot->sprite);
            // Grows from 0.5 to full size in about 25 steps. The common enemy shot at 1.0 by 0.8
            // is left alone, since both sides must be below 1.
            if (scale.getX() < 1.0f && scale.getY() < 1.0f)
                spriteSetScale(_shot->sprite, scale.getX() + 0.02f, scale.getY() + 0.02f);
        }
        // Replaces the speed the gun gave, so the extra speed is what sets the kinds apart: 30 in
        // all for kind 3, 20 for kind 5.
        _shot->localVx = 20.0f;
        stepTurned(_shot);
        break;
    }
}

} // namespace

void playerGunBurst(PlayerGun* _gun)
{
    if (_gun->count > 0) {
        if (_gun->delay <= 0.0f) {
            playerShotSpawn(*_gun);
            _gun->delay = 0.1f;
            --_gun->count;
        } else {
            _gun->delay -= frameTime();
        }
        return;
    }
    // Counts the pause between bursts: after 2 s the gun is loaded with five shots, which leave at
    // least 0.1 s apart.
    _gun->pause -= frameTime();
    if (_gun->pause <= 0.0f) {
        _gun->count = 5;
        _gun->pause = 2.0f;
    }
}

void shotStepSpiral(ShotNode* _shot)
{
    _shot->angle += 20.0f;
    stepStraight(_shot);
}

float shotVectorLength(float _x, float _y)
{
    return std::sqrt(_x * _x + _y * _y);
}

float shotVectorDot(float _ax, float _ay, float _bx, float _by)
{
    return _ax * _bx + _ay * _by;
}

float shotVectorAngle(float _ax, float _ay, float _bx, float _by)
{
    const float lengths = shotVectorLength(_ax, _ay) * shotVectorLength(_bx, _by);
    if (lengths == 0.0f)
        return 0.0f;
    // Rounding may take the cosine just past 1.
    return std::acos(std::clamp(shotVectorDot(_ax, _ay, _bx, _by) / lengths, -1.0f, 1.0f));
}

void playerFire(const float& _sourceX, const float& _sourceY, float _angle, std::int32_t _kind)
{
    PlayerGun* gun = new PlayerGun{};
    gun->kind = _kind;
    gun->startX = gun->x = _sourceX;
    gun->startY = gun->y = _sourceY;
    gun->angle = _angle;
    gun->pause = 2.0f;
    gun->localVx = 4.0f;
    gun->extraVx = 30.0f;
    gun->damage = 4.0f;
    // The addresses are kept, not just the values, so pass fields that live until the gun has
    // fired, never a temporary.
    gun->sourceX = &_sourceX;
    gun->sourceY = &_sourceY;
    gun->count = 1;
    gun->alive = 1;
    listPush(g_playerGuns, gun);
}

void enemyFire(const float& _sourceX, const float& _sourceY, float _angle, std::int32_t _type)
{
    EnemyGun* gun = makeEnemyGun(_sourceX, _sourceY, _angle, _type);
    gun->sourceX = &_sourceX;
    gun->sourceY = &_sourceY;
    // The strike happens here, once, while the beam's picture waits for the next enemyGunsUpdate.
    if (_type == 7)
        laserStrike(_sourceX, _sourceY, _angle);
}

void enemyFireAt(float _x, float _y, float _angle, std::int32_t _type)
{
    EnemyGun* gun = makeEnemyGun(_x, _y, _angle, _type);
    gun->localVx = 4.0f;
    gun->extraVx = 20.0f;
}

void enemyGunsRelease(const void* _begin, const void* _end)
{
    // Compared as integers, because the order of pointers into unrelated objects is unspecified.
    // The range is half open: _end itself is outside.
    const auto begin = reinterpret_cast<std::uintptr_t>(_begin);
    const auto end = reinterpret_cast<std::uintptr_t>(_end);
    for (EnemyGun* gun = g_enemyGuns; gun != nullptr; gun = gun->next) {
        const auto source = reinterpret_cast<std::uintptr_t>(gun->sourceX);
        if (gun->sourceX == nullptr || source < begin || source >= end)
            continue;
        gun->sourceX = nullptr;
        gun->sourceY = nullptr;
        // The gun goes without firing; shots already in flight hold copies and are untouched.
        gun->alive = 0;
        gun->count = 0;
    }
}

void shotsHorizontalLoad()
{
    for (const auto& image : kImages)
        imageLoad(image[0], image[1], "");
    for (const char* animation : kAnimations)
        animationLoad(animation, "");
}

void shotsHorizontalUpdate()
{
    // Guns go before shots on both sides, so a new shot is tested and moved in the update that
    // made it.
    playerGunsUpdate();
    playerShotsUpdate();
    enemyGunsUpdate();
    enemyShotsUpdate();
}

void playerGunsUpdate()
{
    sweep(g_playerGuns);
    for (PlayerGun* gun = g_playerGuns; gun != nullptr; gun = gun->next) {
        if (isBomb(gun->kind))
            playerGunBomb(gun);
        else if (gun->kind >= 0 && gun->kind <= 7)
            playerGunOnce(gun);
    }
}

void playerShotsUpdate()
{
    // No enemy may be freed between this and the clear at the end, as the hits go through the
    // gathered pointers.
    targetsGather();
    ShotNode* before = nullptr;
    for (ShotNode* shot = g_playerShots; shot != nullptr;) {
        if (offView(shot) || shot->alive < 1) {
            shot = unlinkAfter(g_playerShots, before, shot);
            continue;
        }
        hitEnemies(shot);
        if (isBomb(shot->kind)) {
            // A bomb loses all forward speed, and its life is the length of its animation unless
            // it hits directly.
            shot->localVx = 0.0f;
            shot->extraVx = 0.0f;
            if (spriteAnimationFinished(shot->sprite))
                shot->alive = 0;
        } else {
            shot->localVx = 2.0f;
        }
        stepStraight(shot);
        place(shot);
        before = shot;
        shot = shot->next;
    }
    sweep(g_playerShots);
    // The enemies may go before the next pass.
    g_targets.clear();
}

void enemyGunsUpdate()
{
    sweep(g_enemyGuns);
    for (EnemyGun* gun = g_enemyGuns; gun != nullptr; gun = gun->next) {
        if (gun->count < 1)
            gun->alive = 0;
        else
            enemyGunPattern(gun);
    }
}

void enemyShotsUpdate()
{
    ShotNode* before = nullptr;
    for (ShotNode* shot = g_enemyShots; shot != nullptr;) {
        if (offView(shot) || shot->alive <= 0) {
            shot = unlinkAfter(g_enemyShots, before, shot);
            continue;
        }
        // Tested before the move, so a fresh shot is checked at its muzzle.
        hitShips(shot);
        enemyShotMove(shot);
        place(shot);
        before = shot;
        shot = shot->next;
    }
    sweep(g_enemyShots);
}

void shotsHorizontalDraw()
{
    for (ShotNode* list : {g_playerShots, g_enemyShots})
        for (ShotNode* shot = list; shot != nullptr; shot = shot->next)
            if (shot->sprite != nullptr)
                windowDraw(shot->sprite);
}

void shotsHorizontalFree()
{
    // Comes first, as the shots' sprites play the animations unloaded below.
    shotsHorizontalClear();
    for (const auto& image : kImages)
        imageUnload(image[0]);
    for (const char* animation : kAnimations)
        animationUnload(animation);
}

void shotsHorizontalClear()
{
    clear(g_playerShots);
    clear(g_enemyShots);
    clear(g_playerGuns);
    clear(g_enemyGuns);
}

// The list keeps ownership; a pointer from it holds only until the next update or clear.
PlayerGun* horizontal::playerGunsFirst()
{
    return g_playerGuns;
}

ShotNode* horizontal::playerShotsFirst()
{
    return g_playerShots;
}

EnemyGun* horizontal::enemyGunsFirst()
{
    return g_enemyGuns;
}

ShotNode* horizontal::enemyShotsFirst()
{
    return g_enemyShots;
}
