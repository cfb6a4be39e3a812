/*
 * Runs the vertical level's enemies and explosions as two linked lists it owns, and passes
 * updates, draws and hits on to the boss and mini-boss. A spawn picks an init from the behaviour
 * table, and that init sets the movement function called on each update. A kill clears the alive
 * flag but leaves the record linked; the next g1aUpdate removes it and, if the killed flag is set,
 * adds an explosion. Hit tests therefore skip dead records. Call g1aLoad before spawning, and
 * g1aReset or g1aFree to release what is left.
 */
#include "vertical/enemiesvertical.h"

#include "common/recordlist.h"
#include "frontend/buttons.h"
#include "frontend/optionsfile.h"
#include "frontend/spritefinished.h"
#include "vertical/bossvertical.h"
#include "vertical/minibossvertical.h"
#include "vertical/shotsvertical.h"
#include "vertical/verticallevel.h"
#include "velko/graphic/sprite.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// Spawn heights are shifted up by this much, so a light enemy at 300 pixels a second reaches the y
// it was given after 3.6 seconds.
constexpr double kEntryOffset = 1080.0;
constexpr double kLeaveBelow = 1330.0;
constexpr double kDodgeSpeed = 900.0;
constexpr double kDodgeTime = 0.2;
// Widens an enemy's circle against player shots: a light enemy of radius 14 is hit as if it were
// 17.5. Ship contact uses the plain radius.
constexpr double kShotRadiusFactor = 1.25;
constexpr int kFlashShake = 4;
constexpr double kHeavyGunBelow = 100.0;

// The numbers that set light and heavy enemies apart. Dodgers have no entry of their own: they
// take the light values with another animation, explosion and shot pattern.
struct EnemyKind {
    const char* animation;
    // hp = hpPerLevel x (difficulty + 1).
    int hpPerLevel;
    std::int16_t speed;
    std::int16_t score;
    double radius;
    // Shot delay: base + (offset + r mod spread) / 100 seconds.
    double delayBase;
    int delayOffset;
    int delaySpread;
};

// With these values a light enemy waits 2.12 to 4.35 seconds between shots and a heavy one 3.28 to
// 5.83. At difficulty 2 their hit points are 6 and 30.
constexpr EnemyKind kLight = {"G1A_Leger", 2, 300, 10, 14.0, 1.0, 112, 224};
constexpr EnemyKind kHeavy = {"G1A_Lourd", 10, 220, 40, 30.0, 2.0, 128, 256};
constexpr const char* kDodgerAnimation = "G1A_Dodger";
// Row of enemyInitDodger in enemyBehaviourTable; it must follow that row if the table is
// reordered.
constexpr int kDodgerBehaviour = 7;

// Explosion animations by kind: light, heavy, boss add, dodger.
constexpr const char* kExplosionAnimations[] = {"G1A_ExplosionLeger", "ExploEnnemis2", "G1A_ExploAdd",
                                                "G1A_DodgerExplosion"};

constexpr const char* kDir = "../data/Animations/Vertical/Ennemis/";

// Animation files under kDir, in loading order, with the names they declare.
struct AnimationFile {
    const char* file;
    // Loading goes by file but sprites and unloading go by this name, so it has to match the one
    // inside the file.
    const char* name;
};

constexpr AnimationFile kAnimations[] = {
    {"Leger/G1A_Leger.anm", "G1A_Leger"},
    {"Lourd/G1A_Lourd.anm", "G1A_Lourd"},
    {"Dodger/G1A_Dodger.anm", "G1A_Dodger"},
    {"MiniBoss/Corps/CorpsMiniBoss.anm", "G1A_MiniBossCorps"},
    {"MiniBoss/Tete/TeteMiniBoss.anm", "G1A_MiniBossTete"},
};

constexpr AnimationFile kLaterAnimations[] = {
    {"MiniBoss/explosion/G1AExploMiniBoss.anm", "G1A_ExploMiniBoss"},
    {"MiniBoss/Ombre/G1A_AnimMiniBossOmbre.anm", "G1A_AnimMiniBossOmbre"},
};

constexpr AnimationFile kExplosionFiles[] = {
    {"Leger/Explosions/Explosion.anm", "G1A_ExplosionLeger"},
    {"Lourd/Explosions/Explosion.anm", "ExploEnnemis2"},
    {"Boss/explo_add/ExploAdd.anm", "G1A_ExploAdd"},
    {"Dodger/Explosion/G1A_DodgerExplosion.anm", "G1A_DodgerExplosion"},
};

constexpr AnimationFile kLaserFiles[] = {
    {"Boss/Laser/LaserBossG1A.anm", "G1A_LaserBoss"},
    {"Boss/ChargeLaser/ChargeLaserBossG1A.anm", "G1A_ChargeLaserBoss"},
};

struct ImageFile {
    const char* key;
    const char* file;
};

// g1aLoad loads entry 0 on its own and the rest in a later loop, so the first place in this table
// matters.
constexpr ImageFile kImages[] = {
    {"G1A_OmbreMiniBoss", "MiniBoss/G1A_MiniBoss_Ombre.png"},
    {"G1A_TirsEnnemisLourds", "Lourd/Shoot_Alien_Lourd.png"},
    {"G1A_Boss", "Boss/G1A_Boss.png"},
    {"G1A_BossSup", "Boss/G1A_BossSup.png"},
    {"G1A_BossInf", "Boss/G1A_BossInf.png"},
};

constexpr int kCanons = 9;
constexpr int kPustules = 12;

struct VerticalExplosion {
    velko::Sprite* sprite;
    VerticalExplosion* next;
};

VerticalEnemy* g_enemies = nullptr;
VerticalExplosion* g_explosions = nullptr;
// A mini-boss asked for while the last one's outro plays: it comes when the
// outro ends.
bool g_miniBossWaiting = false;
// The mini-boss's first outro step (its steps 6 to 10).
constexpr int kMiniBossOutro = 6;

std::string dirPath(const std::string& _file)
{
    return std::string(kDir) + _file;
}

// File names use letters: index 0 gives "Boss/pustule_a/PustuleA.anm", and index 2 with the
// explosion gives "Boss/pustule_c_explosion/PustuleCExplosion.anm".
std::string pustuleFile(int _index, bool _explosion)
{
    const char letter = static_cast<char>('a' + _index);
    const char upper = static_cast<char>('A' + _index);
    if (_explosion)
        return std::string("Boss/pustule_") + letter + "_explosion/Pustule" + upper + "Explosion.anm";
    return std::string("Boss/pustule_") + letter + "/Pustule" + upper + ".anm";
}

// Declared names count from 01 where the files use letters: index 0 is "G1A_Pustule_01". The
// longest result, with "_Explosion", has 24 characters and fits the buffer.
std::string pustuleName(int _index, bool _explosion)
{
    char name[40];
    std::snprintf(name, sizeof name, "G1A_Pustule_%02d%s", _index + 1, _explosion ? "_Explosion" : "");
    return name;
}

std::string canonKey(int _index)
{
    return "G1A_Canon" + std::to_string(_index + 1);
}

// In player mode 1 dodgers keep to a strip 1040 pixels wide, from 440 to 1480; otherwise they have
// the full 1920.
double dodgeLeft()
{
    return verticalGetPlayerMode() == 1 ? 440.0 : 0.0;
}

double dodgeRight()
{
    return verticalGetPlayerMode() == 1 ? 1480.0 : 1920.0;
}

const EnemyKind& kindOf(const VerticalEnemy& _enemy)
{
    return (_enemy.flags & kEnemyHeavy) != 0 ? kHeavy : kLight;
}

// Drawn anew for each shot, so enemies spawned together drift out of step. The remainder is below
// delaySpread, which therefore must not be zero.
double shotDelay(const EnemyKind& _kind)
{
    return _kind.delayBase + static_cast<double>(_kind.delayOffset + std::rand() % _kind.delaySpread) / 100.0;
}

bool alive(const VerticalEnemy& _enemy)
{
    return (_enemy.flags & kEnemyAlive) != 0;
}

// The vertical anchor creeps down one pixel a second to the record's y.
void followAnchor(VerticalEnemy& _enemy, double _dt)
{
    const double target = static_cast<std::int16_t>(_enemy.anchorY);
    // A step may carry yAnchor past the target by less than one frame's time; the next call then
    // sets it exactly on the target.
    if (target > _enemy.yAnchor)
        _enemy.yAnchor += _dt;
    else
        _enemy.yAnchor = target;
}

// Goes through enemyKill without setting kEnemyKilled, so an enemy that flies out of view
// disappears with no explosion and no score.
void leaveBelowView(VerticalEnemy& _enemy)
{
    if (_enemy.y > kLeaveBelow)
        enemyKill(_enemy);
}

// Returns null, with nothing allocated, when the index has no init. Otherwise the list owns the
// new enemy, and the returned pointer is good until an update or a clear removes it.
VerticalEnemy* spawn(const EnemyKind& _kind, std::uint32_t _flags, const char* _animation, bool _dodger, int _x,
                     int _y, int _index)
{
    if (!enemyBehaviourHasInit(_index))
        return nullptr;
    VerticalEnemy* enemy = new VerticalEnemy{};
    enemy->isDodger = _dodger;
    enemy->sprite = spriteCreateFromAnimation(_animation);
    enemy->dodging = false;
    enemy->dodgeDir = 0;
    enemy->flags = _flags;
    spriteSetRelativeOrigin(enemy->sprite, 0.5f, 0.5f);
    spriteSetPosition(enemy->sprite, 0.0f, -540.0f);
    enemy->speed = _kind.speed;
    enemy->score = _kind.score;
    enemy->shotTimer = shotDelay(_kind);
    enemy->hp = _kind.hpPerLevel * (getDifficulty() + 1);
    enemy->radius = _kind.radius;
    enemy->hitFlash = false;
    enemy->shakeSign = 1;
    listPush(g_enemies, enemy);
    // Has to precede the movement call below, because the init chooses that function. The
    // figure-eight and circle inits set just the anchor and leave x and y to the zero-time step: a
    // figure eight anchored at x 960 starts at 1260.
    enemyBehaviourTable[_index].init(*enemy, _x, _y);
    // The first movement step's place, so that nothing is hit or drawn at a stale one.
    enemy->movement(*enemy, 0.0);
    spriteSetPosition(enemy->sprite, static_cast<float>(enemy->x), static_cast<float>(enemy->y));
    return enemy;
}

// Unlinks the enemy after *_link; an enemy killed by damage or a ship
// explodes where it was.
void removeEnemy(VerticalEnemy** _link)
{
    VerticalEnemy* enemy = *_link;
    spriteDestroy(enemy->sprite);
    if ((enemy->flags & kEnemyKilled) != 0) {
        // These numbers index kExplosionAnimations. The dodger test comes first, since a dodger
        // carries no heavy flag and would otherwise get the light explosion.
        const int kind = enemy->isDodger ? 3 : ((enemy->flags & kEnemyHeavy) != 0 ? 1 : 0);
        explosionSpawn(packPosition(enemy->x, enemy->y), static_cast<std::int8_t>(kind));
    }
    *_link = enemy->next;
    delete enemy;
}

// Walks by the address of each link, so the head and inner records are unlinked the same way.
void updateEnemies(double _dt)
{
    VerticalEnemy** link = &g_enemies;
    while (*link != nullptr) {
        VerticalEnemy& enemy = **link;
        if (!alive(enemy)) {
            // The link already points at the following enemy after the removal, so advancing here
            // would skip one.
            removeEnemy(link);
            continue;
        }
        enemy.movement(enemy, _dt);
        // A hit shows for one update: red and 4 pixels to one side, with the side changing at each
        // flash. The shift goes to the sprite and not to x, so the path is not disturbed.
        if (enemy.hitFlash) {
            enemy.hitFlash = false;
            spriteSetPosition(enemy.sprite, static_cast<float>(enemy.x + kFlashShake * enemy.shakeSign),
                              static_cast<float>(enemy.y));
            spriteSetColor(enemy.sprite, colorCreate(255, 0, 0, 255));
            enemy.shakeSign = static_cast<std::int8_t>(-enemy.shakeSign);
        } else {
            spriteSetPosition(enemy.sprite, static_cast<float>(enemy.x), static_cast<float>(enemy.y));
            spriteSetColor(enemy.sprite, colorCreate(255, 255, 255, 255));
        }
        // When the time left is no more than this frame's, the enemy fires once and a new delay is
        // drawn; the remainder is not carried over.
        if (enemy.shotTimer > _dt) {
            enemy.shotTimer -= _dt;
        } else {
            enemyShoot(enemy);
            enemy.shotTimer = shotDelay(kindOf(enemy));
        }
        link = &enemy.next;
    }
}

// An explosion lives as long as its animation. The link is moved on only when nothing was removed,
// as in updateEnemies.
void updateExplosions()
{
    VerticalExplosion** link = &g_explosions;
    while (*link != nullptr) {
        VerticalExplosion* explosion = *link;
        if (spriteAnimationFinished(explosion->sprite)) {
            spriteDestroy(explosion->sprite);
            *link = explosion->next;
            delete explosion;
        } else {
            link = &explosion->next;
        }
    }
}

// Enemies go first, because removing a killed one adds an explosion that the second loop then has
// to free.
void clearLists()
{
    while (g_enemies != nullptr)
        removeEnemy(&g_enemies);
    while (g_explosions != nullptr) {
        VerticalExplosion* explosion = g_explosions;
        spriteDestroy(explosion->sprite);
        g_explosions = explosion->next;
        delete explosion;
    }
}

} // namespace

// Rows 0 to 7 hold inits and rows 8 to 16 hold movements. The inits fetch their movement by fixed
// row number (8, 11, 12, 14 and 16), so inserting or moving a row means changing those numbers and
// kDodgerBehaviour.
const EnemyBehaviour enemyBehaviourTable[kEnemyBehaviours] = {
    {enemyInitStraight, nullptr},   {enemyInitStraight, nullptr},    {enemyInitFigureEight, nullptr},
    {enemyInitCircle, nullptr},     {enemyInitStraight, nullptr},    {enemyInitStraight, nullptr},
    {enemyInitSine, nullptr},       {enemyInitDodger, nullptr},      {nullptr, enemyMoveStraight},
    {nullptr, enemyMoveNone},       {nullptr, enemyMoveNone},        {nullptr, enemyMoveFigureEight},
    {nullptr, enemyMoveCircle},     {nullptr, enemyMoveNone},        {nullptr, enemyMoveSine},
    {nullptr, enemyMoveNone},       {nullptr, enemyMoveDodger},
};

// The range is tested before the table is read. Rows 8 to 16 are refused too, since they have a
// movement but no init.
bool enemyBehaviourHasInit(int _index)
{
    return _index >= 0 && _index < kEnemyBehaviours && enemyBehaviourTable[_index].init != nullptr;
}

void enemyInitStraight(VerticalEnemy& _enemy, int _x, int _y)
{
    _enemy.x = _x;
    _enemy.y = _y - kEntryOffset;
    _enemy.movement = enemyBehaviourTable[8].move;
}

void enemyInitFigureEight(VerticalEnemy& _enemy, int _x, int _y)
{
    _enemy.phase = 0.0;
    _enemy.anchorX = _x;
    _enemy.anchorY = _y;
    // Starts 1080 above the anchor; followAnchor then lowers it while the figure is being flown.
    _enemy.yAnchor = _y - kEntryOffset;
    _enemy.movement = enemyBehaviourTable[11].move;
}

void enemyInitCircle(VerticalEnemy& _enemy, int _x, int _y)
{
    // Borrows the anchor and phase setup, then replaces the movement it chose, so the order of
    // these two lines matters.
    enemyInitFigureEight(_enemy, _x, _y);
    _enemy.movement = enemyBehaviourTable[12].move;
}

void enemyInitSine(VerticalEnemy& _enemy, int _x, int _y)
{
    // A random phase from 0 to 6.282, just under a full turn, keeps sine enemies from swinging in
    // step. x is left to the first movement call.
    _enemy.phase = static_cast<double>(std::rand() % 6283) / 1000.0;
    _enemy.anchorX = _x;
    _enemy.y = _y - kEntryOffset;
    _enemy.movement = enemyBehaviourTable[14].move;
}

void enemyInitDodger(VerticalEnemy& _enemy, int _x, int _y)
{
    _enemy.x = _x;
    _enemy.y = _y - kEntryOffset;
    _enemy.movement = enemyBehaviourTable[16].move;
}

void enemyMoveStraight(VerticalEnemy& _enemy, double _dt)
{
    _enemy.y += _enemy.speed * _dt;
    leaveBelowView(_enemy);
}

void enemyMoveNone(VerticalEnemy&, double) {}

// The vertical swing runs at twice the horizontal rate, which draws the eight; one pass takes
// about 6.28 seconds. Neither this movement nor the circle tests for leaving the view, so these
// enemies stay until they are killed or the list is cleared.
void enemyMoveFigureEight(VerticalEnemy& _enemy, double _dt)
{
    _enemy.phase += _dt;
    _enemy.x = _enemy.anchorX + 300.0 * std::cos(_enemy.phase);
    _enemy.y = _enemy.yAnchor + 150.0 * std::sin(2.0 * _enemy.phase);
    followAnchor(_enemy, _dt);
}

void enemyMoveCircle(VerticalEnemy& _enemy, double _dt)
{
    _enemy.phase += _dt;
    _enemy.x = _enemy.anchorX + 150.0 * std::cos(_enemy.phase);
    _enemy.y = _enemy.yAnchor + 150.0 * std::sin(_enemy.phase);
    followAnchor(_enemy, _dt);
}

// Falls at the enemy's speed while swinging 150 pixels to each side of anchorX.
void enemyMoveSine(VerticalEnemy& _enemy, double _dt)
{
    _enemy.phase += _dt;
    _enemy.y += _enemy.speed * _dt;
    _enemy.x = _enemy.anchorX + 150.0 * std::sin(_enemy.phase);
    leaveBelowView(_enemy);
}

// Falls straight until enemyShotTest sets dodging; then it moves sideways alone, about 180 pixels
// in 0.2 seconds at 900 pixels a second.
void enemyMoveDodger(VerticalEnemy& _enemy, double _dt)
{
    if (!_enemy.dodging) {
        enemyMoveStraight(_enemy, _dt);
        return;
    }
    _enemy.x += _enemy.dodgeDir * kDodgeSpeed * _dt;
    // Past an edge the direction is reversed for the steps that follow; x itself is not clamped.
    if (_enemy.x < dodgeLeft() || _enemy.x > dodgeRight())
        _enemy.dodgeDir = static_cast<std::int8_t>(-_enemy.dodgeDir);
    _enemy.dodgeTimer -= _dt;
    if (_enemy.dodgeTimer <= 0.0) {
        _enemy.dodging = false;
        _enemy.dodgeDir = 0;
    }
}

// Loads the graphics first and then drops enemies, explosions, bosses and a waiting mini-boss left
// from an earlier run, so that a level starts empty.
void g1aLoad()
{
    for (const AnimationFile& animation : kAnimations)
        animationLoad(dirPath(animation.file).c_str(), nullptr);
    for (int i = 0; i < kCanons; ++i)
        imageLoad(canonKey(i).c_str(), dirPath("MiniBoss/Canons/" + std::to_string(i + 1) + ".png").c_str(), nullptr);
    for (const AnimationFile& animation : kLaterAnimations)
        animationLoad(dirPath(animation.file).c_str(), nullptr);
    imageLoad(kImages[0].key, dirPath(kImages[0].file).c_str(), nullptr);
    for (const AnimationFile& animation : kExplosionFiles)
        animationLoad(dirPath(animation.file).c_str(), nullptr);
    for (std::size_t i = 1; i < std::size(kImages); ++i)
        imageLoad(kImages[i].key, dirPath(kImages[i].file).c_str(), nullptr);
    for (bool explosion : {false, true})
        for (int i = 0; i < kPustules; ++i)
            animationLoad(dirPath(pustuleFile(i, explosion)).c_str(), nullptr);
    for (const AnimationFile& animation : kLaserFiles)
        animationLoad(dirPath(animation.file).c_str(), nullptr);
    imageLoad("G1A_AddCanon", dirPath("Boss/add_canon.png").c_str(), nullptr);
    clearLists();
    bossFree();
    miniBossEnd(true);
    g_miniBossWaiting = false;
}

void g1aUpdate()
{
    if (bossIsActive())
        bossUpdate();
    if (miniBossGetState() != 0) {
        miniBossUpdate();
        // A request kept by miniBossTrigger is served in the same update in which the outro ends.
        // The flag is cleared first so that the request is used once.
        if (g_miniBossWaiting && miniBossGetState() == 0) {
            g_miniBossWaiting = false;
            miniBossTrigger();
        }
    }
    // Explosions are updated after the enemies, so one left by an enemy removed in this update is
    // already in the list.
    updateEnemies(windowGetFrameTime());
    updateExplosions();
}

void g1aReset()
{
    clearLists();
    bossFree();
    miniBossEnd(true);
    g_miniBossWaiting = false;
    // Ending the boss pushes no explosion, but a list must end empty.
    clearLists();
}

void g1aFree()
{
    // Sprites must be gone before the animations and images they show are unloaded.
    g1aReset();
    for (const AnimationFile& animation : kAnimations)
        animationUnload(animation.name);
    for (const AnimationFile& animation : kLaterAnimations)
        animationUnload(animation.name);
    for (const AnimationFile& animation : kExplosionFiles)
        animationUnload(animation.name);
    for (const AnimationFile& animation : kLaserFiles)
        animationUnload(animation.name);
    for (bool explosion : {false, true})
        for (int i = 0; i < kPustules; ++i)
            animationUnload(pustuleName(i, explosion).c_str());
    for (const ImageFile& image : kImages)
        imageUnload(image.key);
    imageUnload("G1A_AddCanon");
    for (int i = 0; i < kCanons; ++i)
        imageUnload(canonKey(i).c_str());
}

void enemyLightSpawn(int _x, int _y, std::int8_t _index)
{
    // Checked here as well as in spawn, because a dodger replaces the index with its own valid row
    // and a bad index would then still produce an enemy.
    if (!enemyBehaviourHasInit(_index))
        return;
    // One value in nine makes a dodger: 1 at difficulty 0, 5 at difficulty 2. A dodger uses its
    // own behaviour whatever index was asked for.
    const bool dodger = std::rand() % 9 - 2 * getDifficulty() == 1;
    spawn(kLight, kEnemyAlive, dodger ? kDodgerAnimation : kLight.animation, dodger, _x, _y,
          dodger ? kDodgerBehaviour : _index);
}

void enemyHeavySpawn(int _x, int _y, std::int8_t _index)
{
    spawn(kHeavy, kEnemyAlive | kEnemyHeavy, kHeavy.animation, false, _x, _y, _index);
}

// Marks the enemy for removal without an explosion. A caller that wants one sets kEnemyKilled as
// well; the record stays in the list, so this can be called while walking it.
void enemyKill(VerticalEnemy& _enemy)
{
    _enemy.hp = 0;
    _enemy.flags &= ~kEnemyAlive;
}

// Damage equal to the hit points kills: 2 hit points and 2 damage end the enemy, while 1 damage
// leaves 1 and starts the flash.
void enemyDamage(VerticalEnemy& _enemy, int _damage)
{
    if (_damage < _enemy.hp) {
        _enemy.hp -= _damage;
        _enemy.hitFlash = true;
    } else {
        _enemy.flags |= kEnemyKilled;
        _enemy.hp = 0;
        _enemy.flags &= ~kEnemyAlive;
    }
}

// True means that the shot is stopped and damage was done. A dodger at rest is not hurt by the
// first shot that touches it: it starts to dodge and the shot flies on. While dodging it can be
// hit, but with its plain radius.
bool enemyShotTest(VerticalEnemy& _enemy, int _x, int _y, double _radius, int _damage)
{
    const double radius = _enemy.dodging ? _enemy.radius : _enemy.radius * kShotRadiusFactor;
    if (!circlesOverlap(_x, _y, static_cast<float>(_radius), static_cast<int>(_enemy.x), static_cast<int>(_enemy.y),
                        static_cast<float>(radius)))
        return false;
    if (!_enemy.isDodger || _enemy.dodging) {
        enemyDamage(_enemy, _damage);
        return true;
    }
    _enemy.dodging = true;
    _enemy.dodgeTimer = kDodgeTime;
    // Moves away from the shot: an enemy at x 510 and a shot at 500 give 1, to the right. Equal
    // positions give -1.
    _enemy.dodgeDir = _enemy.x - _x > 0.0 ? 1 : -1;
    return false;
}

void enemyShoot(VerticalEnemy& _enemy)
{
    if ((_enemy.flags & kEnemyHeavy) != 0) {
        // Between 1 and 16 shots at once, each with its own random angle.
        const int shots = std::rand() % 16 + 1;
        for (int i = 0; i < shots; ++i) {
            float angle = 90.0f;
            if (std::rand() % 2 == 1)
                angle += 180.0f;
            // Adds -45 to 44, so the angles fall between 45 and 134 or between 225 and 314.
            angle += static_cast<float>(std::rand() % 90 - 45);
            enemyShotSpawn(_enemy.x, _enemy.y + kHeavyGunBelow, 1, angle);
        }
    } else if (_enemy.isDodger) {
        enemyShotSpawn(_enemy.x, _enemy.y, 2, 20.0f);
        enemyShotSpawn(_enemy.x, _enemy.y, 2, -20.0f);
    } else {
        enemyShotSpawn(_enemy.x, _enemy.y, 0, 0.0f);
    }
}

// A shot is used up by the first enemy that stops it, and a kill adds that enemy's score. The
// bosses are asked only if no enemy stopped the shot, and the mini-boss only in its state 2.
bool enemiesShotHit(std::int16_t _x, std::int16_t _y, double _radius, std::int8_t _damage, std::uint32_t* _score)
{
    for (VerticalEnemy* enemy = g_enemies; enemy != nullptr; enemy = enemy->next) {
        if (!alive(*enemy) || !enemyShotTest(*enemy, _x, _y, _radius, _damage))
            continue;
        if ((enemy->flags & kEnemyKilled) != 0 && _score != nullptr)
            *_score += static_cast<std::uint32_t>(enemy->score);
        return true;
    }
    if (bossIsActive())
        return bossShotHit(_x, _y, _radius, _damage, _score);
    if (miniBossGetState() == 2)
        return miniBossShotHit(_x, _y, _radius, _damage);
    return false;
}

// Does not stop at the first enemy as enemiesShotHit does, and leaves the bosses out. A dodger at
// rest answers the blast by dodging and takes no damage.
void enemiesBlastHit(std::int16_t _x, std::int16_t _y, double _radius, std::int8_t _damage, std::uint32_t* _score)
{
    for (VerticalEnemy* enemy = g_enemies; enemy != nullptr; enemy = enemy->next)
        if (alive(*enemy) && enemyShotTest(*enemy, _x, _y, _radius, _damage) && _score != nullptr)
            *_score += static_cast<std::uint32_t>(enemy->score);
}

// Returns 3 for a boss or the mini-boss, 2 for an enemy, 1 for a boss add and 0 for no contact.
// The first match ends the test, so a ship touching both a boss and an enemy gets 3 and the enemy
// survives.
std::int8_t enemiesShipHit(std::int16_t _x, std::int16_t _y, double _radius)
{
    if (bossIsActive() && bossShipHit(_x, _y, _radius))
        return 3;
    if (miniBossGetState() == 2 && miniBossShipHit(_x, _y, _radius))
        return 3;
    for (VerticalEnemy* enemy = g_enemies; enemy != nullptr; enemy = enemy->next) {
        if (!alive(*enemy))
            continue;
        if (circlesOverlap(_x, _y, static_cast<float>(_radius), static_cast<int>(enemy->x), static_cast<int>(enemy->y),
                           static_cast<float>(enemy->radius))) {
            // Set before enemyKill so that the rammed enemy explodes when it is removed. One enemy
            // is taken per call; another that overlaps is left for a later one.
            enemy->flags |= kEnemyKilled;
            enemyKill(*enemy);
            return 2;
        }
    }
    if (addsShipHit(_x, _y, _radius))
        return 1;
    return 0;
}

// The mini-boss's canons are drawn before the enemies and so lie beneath them. A dead enemy is
// still drawn until the next update removes it.
void enemiesDraw()
{
    if (miniBossGetState() == 2)
        miniBossCanonsDraw();
    for (VerticalEnemy* enemy = g_enemies; enemy != nullptr; enemy = enemy->next)
        windowDraw(enemy->sprite);
}

void bossesDraw()
{
    if (bossIsActive())
        bossDraw();
    if (miniBossGetState() == 2)
        miniBossDraw();
}

void explosionsDraw()
{
    for (VerticalExplosion* explosion = g_explosions; explosion != nullptr; explosion = explosion->next)
        windowDraw(explosion->sprite);
}

// A request during the outro is kept for g1aUpdate. One made earlier in the mini-boss's run, or
// while the boss is active, is dropped.
void miniBossTrigger()
{
    if (miniBossGetState() == 1 && miniBossShadowStep() >= kMiniBossOutro) {
        g_miniBossWaiting = true;
        return;
    }
    if (miniBossGetState() != 0 || bossIsActive())
        return;
    miniBossStart();
}

// Together with the test in miniBossTrigger this keeps the boss and the mini-boss from being
// active at once; a refused request is not kept.
void bossTrigger()
{
    if (bossIsActive() || miniBossGetState() != 0)
        return;
    bossStart();
}

// Takes a position made by packPosition: x in the low 16 bits, y in the high 16. The casts back to
// 16 bits restore negative values. Kinds outside 0 to 3 are ignored.
void explosionSpawn(std::int32_t _packed, std::int8_t _kind)
{
    if (_kind < 0 || _kind >= static_cast<std::int8_t>(std::size(kExplosionAnimations)))
        return;
    const std::uint32_t bits = static_cast<std::uint32_t>(_packed);
    explosionSpawnAnimation(kExplosionAnimations[_kind], static_cast<std::int16_t>(bits & 0xFFFFu),
                            static_cast<std::int16_t>(bits >> 16));
}

// Centres the animation on the given point and hands the record to the list; updateExplosions
// frees it once the animation has finished.
void explosionSpawnAnimation(const char* _animation, std::int16_t _x, std::int16_t _y)
{
    VerticalExplosion* explosion = new VerticalExplosion{};
    explosion->sprite = spriteCreateFromAnimation(_animation);
    spriteSetRelativeOrigin(explosion->sprite, 0.5f, 0.5f);
    spriteSetPosition(explosion->sprite, _x, _y);
    listPush(g_explosions, explosion);
}

std::int32_t packPosition(double _x, double _y)
{
    // Going through an unsigned 16-bit value keeps the sign bits of a negative x out of y's half:
    // x -5 and y 100 pack to 0x0064FFFB.
    const std::uint32_t x = static_cast<std::uint16_t>(viewInt16(_x));
    const std::uint32_t y = static_cast<std::uint16_t>(viewInt16(_y));
    return static_cast<std::int32_t>(x | (y << 16));
}

// Drops the fraction toward zero, so -80.9 becomes -80. Converting by way of 32 bits keeps values
// beyond the 16-bit range defined; 40000 wraps to -25536.
std::int16_t viewInt16(double _value)
{
    return static_cast<std::int16_t>(static_cast<std::int32_t>(_value));
}

VerticalEnemy* enemiesFirst()
{
    return g_enemies;
}

// Counts linked records, including dead ones that the next update will remove.
int enemiesCount()
{
    int count = 0;
    for (const VerticalEnemy* enemy = g_enemies; enemy != nullptr; enemy = enemy->next)
        ++count;
    return count;
}

int explosionsCount()
{
    int count = 0;
    for (const VerticalExplosion* explosion = g_explosions; explosion != nullptr; explosion = explosion->next)
        ++count;
    return count;
}

velko::Sprite* explosionsFirstSprite()
{
    return g_explosions != nullptr ? g_explosions->sprite : nullptr;
}
