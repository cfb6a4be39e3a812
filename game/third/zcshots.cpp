// The third level's shots and the ships-and-shots step.
#include "third/zcshots.h"

#include "frontend/gamemode.h"
#include "frontend/rumble.h"
#include "third/zccollisions.h"
#include "third/zclevel.h"
#include "common/recordlist.h"
#include "third/zcships.h"
#include "third/zcsounds.h"
#include "third/zcvideos.h"
#include "velko_c/input.h"
#include "velko_c/sprite.h"

#include <cmath>
#include <cstdlib>

namespace {

// 30 degrees turned with the 3.14 below: 30 * 3.14 / 180 = 0.5233333. It equals kZcShipAngle, so
// shots run parallel to the ships' own road; change the two together.
constexpr float kTheta = 0.5233333f;
// Degrees to radians here, and in the homing.
constexpr double kPi = 3.14;
constexpr double kHomingPi = 3.14159;
// Length of a step along the angle. At kTheta, 36 becomes about 31.2 across and 18 up.
constexpr float kPlayerShotSpeed = 36.0f;
constexpr float kEnemyShotSpeed = 12.0f;
constexpr int kSpace = 57;
// An axis value below this counts as a pulled trigger.
constexpr float kTrigger = -45.0f;
constexpr float kLevelExit = 2200.0f;

// MoveToTarget, MoveLoops and MoveSways are read by moveEnemyShot; MoveHoming only marks a player
// shot for zcShotsHoming. Whatever moveEnemyShot has no case for flies straight.
enum MoveKind { MoveStraight = 0, MoveToTarget = 2, MoveHoming = 3, MoveLoops = 4, MoveSways = 5 };
// placeShot tells only KindUpper and KindLower apart; the three boss kinds share its last branch,
// with a jitter and the arc's lift.
enum ShotKind { KindUpper = 0, KindLower = 1, KindBossBomb = 2, KindBoss = 3, KindBossCannon = 21 };

float rad(double _degrees)
{
    return static_cast<float>(_degrees * kPi / 180.0);
}

// The origin at (8, 8) is what a shot's picture is placed and turned around. The caller hands the
// sprite to a shot, and zcShotRemove lets it go.
velko::Sprite* picture(const char* _key, bool _animation)
{
    velko::Sprite* sprite = _animation ? spriteCreateFromAnimation(_key) : spriteCreateFromImage(_key);
    spriteSetOrigin(sprite, 8.0f, 8.0f);
    return sprite;
}

// A flying shot of (x, y) moving by (vx, vy) a step, pushed on the list.
ZcShot* make(float _x, float _y, float _vx, float _vy, int _enemy)
{
    ZcShot* shot = new ZcShot{};
    shot->x = _x;
    shot->y = _y;
    shot->vx = _vx;
    shot->vy = _vy;
    shot->enemy = _enemy;
    // Above 0 the shot flies. At 0 or below it stands still as an explosion and firstPass counts
    // it down.
    shot->state = 1;
    return zcShotPush(shot);
}

// Player shots fly up the road (their step is added); enemy shots come down
// it (theirs is subtracted).
ZcShot* playerShot(const ZcShip& _ship, float _x, float _y, float _speed, int _moveKind)
{
    // Screen y grows downwards, so the minus on the sine sends the shot up. A negative speed turns
    // both parts around, which is how the loop's shots go backwards.
    ZcShot* shot = make(_x, _y, std::cos(kTheta) * _speed, -std::sin(kTheta) * _speed, 0);
    // A ship's z is added to its y on the screen, so a larger z means flying lower. Homing
    // compares this third of it with 5, and placeShot uses it for the shadow.
    shot->height = static_cast<int>(_ship.z / 3.0f);
    shot->moveKind = _moveKind;
    return shot;
}

// The step has the same signs as a player shot's, but moveEnemyShot subtracts it: at speed 12 and
// kTheta the shot goes about 10.4 left and 6 down a step.
ZcShot* enemyShot(float _x, float _y, float _speed, float _angle, int _kind, const char* _key, bool _animation)
{
    ZcShot* shot = make(_x, _y, std::cos(_angle) * _speed, -std::sin(_angle) * _speed, 1);
    shot->kind = _kind;
    shot->sprite = picture(_key, _animation);
    shot->shadow = picture("ShadowBall", false);
    spriteSetPosition(shot->sprite, _x, _y);
    return shot;
}

bool triggerPulled()
{
    // Index 2 of the first group of seven axes and the same index of the second group, so either
    // one fires, whichever ship is asking.
    const PadAxesSnapshot& axes = padAxesZc();
    return keyboardGetKey(kSpace) == 2 || axes.axes[2] < kTrigger || axes.axes[7 + 2] < kTrigger;
}

// The volley's guns: three main guns, then the two drones'.
struct Gun {
    // Offsets from the ship's drawn place, that is from x and from y + z.
    float dx;
    float dy;
};
constexpr Gun kGuns[5] = {{65, -75}, {-17, -61}, {43, -27}, {-70, -88}, {52, 22}};
constexpr Gun kLoopGuns[3] = {{0, -62}, {-92, -56}, {28, -12}};

// The offsets are those placeShot uses for each player, so the picture doesn't jump when the shot
// is first placed by secondPass.
void playerPictures(ZcShot* _shot, int _player, float _x, float _y)
{
    if (_player == 2) {
        _shot->sprite = picture("ZC_anim_Tir_J2", true);
        spriteSetPosition(_shot->sprite, _x + 5.0f, _y - 38.0f);
    } else {
        _shot->sprite = picture("ZC_anim_Tir_J1", true);
        spriteSetPosition(_shot->sprite, _x, _y);
    }
    _shot->shadow = picture("ZC_OmbreTirJ1", false);
    spriteSetPosition(_shot->shadow, _x, _y);
}

void firstPass();
void secondPass();

void placeSprite(velko::Sprite* _sprite, float _x, float _y)
{
    if (_sprite != nullptr)
        spriteSetPosition(_sprite, _x, _y);
}
void smoke(ZcShip& _ship, int _player);

} // namespace

// From here on the list holds the shot, and zcShotRemove is what frees it.
ZcShot* zcShotPush(ZcShot* _node)
{
    return listPush(zcShotList, _node);
}

// Returns the node after the removed one, because a loop can't read next from a freed shot. Both
// passes step on with this value.
ZcShot* zcShotRemove(ZcShot* _node)
{
    ZcShot* const following = listUnlink(zcShotList, _node);
    zcReplaceSprite(_node->sprite, nullptr);
    zcReplaceSprite(_node->shadow, nullptr);
    delete _node;
    return following;
}

// The ship comes by value, so nothing set here would reach the real record. No cooldown is tested
// or changed: that stays with the caller.
void zcShipFire(ZcShip _ship)
{
    if (!triggerPulled())
        return;
    // Without drones i runs 0 to 2; with hasDrones at 1 it runs 0 to 4. The second test keeps i
    // inside kGuns for a larger hasDrones.
    for (int i = 0; i <= 2 + 2 * _ship.hasDrones && i < 5; ++i) {
        // The main guns are silent during a loop and until it has ended.
        if (i < 3 && _ship.loopTimer >= 0)
            continue;
        const float x = _ship.x + kGuns[i].dx, y = _ship.y + _ship.z + kGuns[i].dy;
        // A homing count of 349 still gives seeking shots, 350 gives straight ones.
        ZcShot* shot = playerShot(_ship, x, y, kPlayerShotSpeed, _ship.homing > 349 ? MoveStraight : MoveHoming);
        shot->owner = _ship.playerNumber;
        playerPictures(shot, _ship.playerNumber, x, y);
        zcPlayEffect(ZcEffectPlayerShot);
    }
}

// Always a seeking shot, whatever the ship's homing count. Its pictures get no place here;
// placeShot gives them one in the next secondPass.
void zcShipFireSingle(ZcShip _ship)
{
    if (!triggerPulled())
        return;
    const float x = _ship.x + 60.0f, y = _ship.y - 52.0f + _ship.z;
    ZcShot* shot = playerShot(_ship, x, y, kPlayerShotSpeed, MoveHoming);
    shot->owner = _ship.playerNumber;
    const bool two = _ship.playerNumber == 2;
    shot->sprite = picture(two ? "ZC_TirJ2" : "ZC_TirJ1", false);
    shot->shadow = picture(two ? "ZC_OmbreTirJ2" : "ZC_OmbreTirJ1", false);
    zcPlayEffect(ZcEffectPlayerShot);
}

// No trigger test here: calling it is the release. Each ring has 28 shots, 0 to 351 degrees by 13,
// so a bomb pushes 84. Their owner is left at its default, unlike the guns' shots.
void zcShipBomb(ZcShip _ship)
{
    for (int ring = 0; ring < 3; ++ring) {
        // The rings' centres lie at 0, -50 and +100 on both axes from the ship.
        const float offset = 50.0f * static_cast<float>(ring) * (ring % 2 == 0 ? 1.0f : -1.0f);
        for (int degrees = 0; degrees <= 351; degrees += 13) {
            const float a = rad(degrees);
            // Both parts are added as they are, so the angle runs clockwise on the screen. A shot
            // that later finds a target leaves this speed of 12 for the homing speed of 36.
            ZcShot* shot = make(_ship.x + offset, _ship.y + offset, 12.0f * std::cos(a), 12.0f * std::sin(a), 0);
            shot->height = static_cast<int>(_ship.z / 3.0f);
            shot->moveKind = _ship.homing >= 350 ? MoveStraight : MoveHoming;
            shot->sprite = _ship.playerNumber == 2 ? picture("ZC_anim_Tir_J2", true) : picture("ZC_TirJ1", false);
            shot->shadow = picture("ZC_OmbreTirJ1", false);
            // The unturned picture points 30 degrees above the horizontal. A shot at 0 degrees
            // flies flat to the right, so it needs 30 degrees clockwise.
            spriteSetRotation(shot->sprite, static_cast<float>(degrees + 30));
            spriteSetRotation(shot->shadow, static_cast<float>(degrees + 30));
        }
    }
}

void zcShipLoopFire(ZcShip _ship)
{
    for (const Gun& gun : kLoopGuns) {
        const float x = _ship.x + gun.dx, y = _ship.y + _ship.z + gun.dy;
        ZcShot* shot = playerShot(_ship, x, y, -kPlayerShotSpeed, MoveStraight);
        shot->reversed = 1;
        shot->owner = _ship.playerNumber;
        playerPictures(shot, _ship.playerNumber, x, y);
        // Scaling by -1 on both axes is a half turn around the origin, so the picture points the
        // way the shot flies.
        spriteSetScale(shot->sprite, -1.0f, -1.0f);
        zcPlayEffect(ZcEffectPlayerShot);
    }
}

void zcEnemyShotCreate(int _a, int _b)
{
    enemyShot(static_cast<float>(_a), static_cast<float>(_b), kEnemyShotSpeed, kTheta, KindUpper, "_Zc_Tir_Ennemi", true);
    zcPlayEffect(ZcEffectEnemyShot);
}

void zcEnemyLowShotCreate(int _a, int _b)
{
    ZcShot* shot = enemyShot(static_cast<float>(_a), static_cast<float>(_b), kEnemyShotSpeed, kTheta, KindLower, "_Zc_Tir_Ennemi", true);
    spriteSetPosition(shot->sprite, static_cast<float>(_a), static_cast<float>(_b + 10));
    zcPlayEffect(ZcEffectEnemyShot);
}

void zcEnemyFanCreate(int _a, int _b)
{
    // 25, 30 and 35 degrees with the 3.14 of kPi: a fan of 5 degrees on either side of the road.
    for (float angle : {0.4361111f, 0.5233333f, 0.6105556f}) {
        enemyShot(static_cast<float>(_a), static_cast<float>(_b), kEnemyShotSpeed, angle, KindUpper, "_Zc_Tir_Ennemi", true);
        zcPlayEffect(ZcEffectEnemyShot);
    }
}

void zcEnemyLoopShotCreate(int _a, int _b)
{
    ZcShot* shot = enemyShot(static_cast<float>(_a), static_cast<float>(_b), kEnemyShotSpeed, kTheta, KindBoss, "_Zc_Tir_Ennemi", true);
    spriteSetPosition(shot->sprite, static_cast<float>(_a), static_cast<float>(_b + 10));
    shot->moveKind = MoveLoops;
    // Start of the turning part that moveEnemyShot adds, in degrees; it grows by 13 a step, so a
    // loop takes about 28 steps.
    shot->angleA = 30.0;
    zcPlayEffect(ZcEffectEnemyShot);
}

void zcEnemyWaveShotCreate(int _a, int _b)
{
    ZcShot* shot = enemyShot(static_cast<float>(_a), static_cast<float>(_b), kEnemyShotSpeed, kTheta, KindBoss, "_Zc_Tir_Ennemi", true);
    spriteSetPosition(shot->sprite, static_cast<float>(_a), static_cast<float>(_b + 10));
    shot->moveKind = MoveSways;
    shot->angleB = 30.0;
    zcPlayEffect(ZcEffectEnemyShot);
}

void zcTurretShotCreate(int _a, int _b, float _radians)
{
    // Drawn in two statements so that the first number always goes to y and the second to x.
    // Inside one call's arguments the order of the two draws would be open.
    const int r1 = std::rand();
    const int r2 = std::rand();
    ZcShot* shot = enemyShot(static_cast<float>(_a), static_cast<float>(_b), 18.0f, _radians, KindLower, "ZC_TirJ2", false);
    spriteSetPosition(shot->sprite, static_cast<float>(_a + r2 % 10 - 5), static_cast<float>(_b + 25 + r1 % 10));
    zcPlayEffect(ZcEffectEnemyShot);
}

void zcBossShotCreate(int _a, int _b)
{
    ZcShot* shot = enemyShot(static_cast<float>(_a), static_cast<float>(_b), 54.0f, kTheta, KindUpper, "ZC_Tire_Boss", false);
    // enemyShot has already made a ShadowBall, so it is replaced rather than assigned over.
    zcReplaceSprite(shot->shadow, picture("ZC_Tire_Boss", false));
    shot->bossShot = 1;
    zcPlayEffect(ZcEffectEnemyShot);
}

void zcBossFastShotCreate(int _a, int _b)
{
    ZcShot* shot = enemyShot(static_cast<float>(_a), static_cast<float>(_b), 72.0f, kTheta, KindBoss, "ZC_Tire_Boss", false);
    spriteSetPosition(shot->sprite, static_cast<float>(_a), static_cast<float>(_b + 10));
    zcReplaceSprite(shot->shadow, picture("ZC_Tire_Boss", false));
    shot->bossShot = 1;
    zcPlayEffect(ZcEffectEnemyShot);
}

void zcBossCannonShotCreate(int _a, int _b, int _degrees)
{
    ZcShot* shot = enemyShot(static_cast<float>(_a - 100), static_cast<float>(_b), kEnemyShotSpeed, rad(_degrees), KindBossCannon, "tirdebase", false);
    // Makes firstPass turn the shell by -12 degrees every step, starting from the rotation set
    // below.
    shot->spin = 1;
    const float turn = _degrees < 30 ? static_cast<float>(_degrees) : (_degrees > 30 ? -static_cast<float>(_degrees) : 0.0f);
    spriteSetRotation(shot->sprite, turn);
    spriteSetRotation(shot->shadow, turn);
    zcPlayEffect(ZcEffectEnemyShot);
}

void zcBossBombsCreate(float _a, float _b)
{
    // The bombs start at one point and part on the way: each draws its own target, x from 0 to 999
    // and y from 400 to 879.
    for (int i = 0; i < 55; ++i) {
        ZcShot* shot = enemyShot(_a, _b, 24.0f, kTheta, KindBossBomb, "bombe_boss", false);
        shot->moveKind = MoveToTarget;
        shot->targetX = std::rand() % 1000;
        shot->targetY = std::rand() % 480 + 400;
        // Any arc above 0 puts the shot through firstPass's bomb steps. placeShot draws it 8
        // higher for each unit, so a bomb starts 80 up.
        shot->arc = 10;
    }
}

// Each call adds a batch from the row that holds the counter. At 180 the row ends at 199: 10 + 20
// = 30 explosions, x from 970 to 1669, y from -160 to 459.
void zcBossDeathExplosions()
{
    const int counter = zcSlowMotionCounter;
    if (counter >= 250)
        return;
    // More and wider as the wreck burns.
    struct Spread {
        int upTo; // the last counter value of the row
        int more;
        int width;
        int left;
        int height;
        int top;
    };
    constexpr Spread kSpreads[] = {
        {49, 0, 200, 1020, 150, 250},  {99, 0, 250, 1120, 200, 150},   {149, 0, 200, 1320, 150, 50},  {174, 10, 500, 1070, 420, -160},
        {199, 20, 700, 970, 620, -160}, {224, 30, 1000, 820, 820, -160}, {249, 40, 1300, 570, 920, -160},
    };
    const Spread* spread = &kSpreads[0];
    // Ends inside the table because the counter is below 250 here and the last row goes up to 249.
    // Raising the early return's limit needs another row.
    while (counter > spread->upTo)
        ++spread;
    for (int i = 0; i < 10 + spread->more; ++i) {
        const int r1 = std::rand();
        const int r2 = std::rand();
        ZcShot* shot = make(static_cast<float>(r1 % spread->width + spread->left), static_cast<float>(r2 % spread->height + spread->top), 0.0f, 0.0f, 0);
        // Born as an explosion: it never flies or touches anything, and firstPass removes it once
        // the count falls below -25.
        shot->state = -1;
        shot->sprite = picture("_Zc_Explo_rall", true);
        shot->shadow = picture("ShadowBall", false);
        zcPlayEffect(ZcEffectExplosion);
        if (counter > 241 && getGameMode() == 0)
            zcAutopilot = 1;
    }
}

// Looks through all objects for each shot and takes the first one that fits in list order, not the
// nearest. Range is about 387, the root of 150000. Objects must lie right of and above player 1's
// ship, for player 2's shots too.
void zcShotsHoming()
{
    for (ZcShot* shot = zcShotList; shot != nullptr; shot = shot->next) {
        for (ZcObject* node = zcObjectList; node != nullptr; node = node->next) {
            const float dx = shot->x - node->x + 60.0f, dy = shot->y - node->y + 60.0f;
            if (dx * dx + dy * dy >= 150000.0f || shot->enemy != 0 || shot->moveKind != MoveHoming || node->x <= zcShip1.x ||
                node->y >= zcShip1.y)
                continue;
            const int type = node->type;
            // Height splits the targets: below 5 a shot seeks the flying types, above 5 the turret
            // and dust. At exactly 5, from a z of 15 to just under 18, it seeks neither.
            const bool upper = (type == ZcScroller || type == ZcShooter || type == ZcMiniBoss || type == ZcSwarm || type == ZcBoss ||
                                   type == ZcDiver) &&
                shot->height < 5;
            const bool lower = (type == ZcTurret || type == ZcDust) && shot->height > 5;
            if (shot->homed != 0 || (!upper && !lower))
                continue;
            const double g = node->x + 60.0 - shot->x, h = node->y + 60.0 - shot->y;
            const double l = std::sqrt(g * g + h * h);
            // A target on the shot itself gives no direction.
            if (l < 0.001)
                continue;
            // For a target up and to the right, g = 100 and h = -100 give -45, which the next test
            // turns into +45. The step becomes about (25.5, -25.5) and the picture turns by 30 -
            // 45 = -15. With g at 0 and h negative the division gives minus infinity and the angle
            // 90, straight up.
            double m = std::atan(h / g) * 180.0 / kHomingPi;
            if (std::asin(h / l) < 0.0)
                m = -m;
            double a = m * kHomingPi / 180.0;
            if (a < -1.0)
                a = -a;
            shot->vx = static_cast<float>(36.0 * std::cos(a));
            shot->vy = static_cast<float>(-36.0 * std::sin(a));
            for (velko::Sprite* sprite : {shot->sprite, shot->shadow})
                if (sprite != nullptr)
                    spriteRotate(sprite, static_cast<float>(30.0 - m));
            // One turn in a shot's life. This also stops the objects still to come in the inner
            // loop from turning it again.
            shot->homed = 1;
        }
    }
}

// Works only while both ships are in the same band of 20 in z: 5 and 19 share one, 19 and 21
// don't.
void zcShotsShieldBoost()
{
    if (static_cast<int>(zcShip1.z / 20.0f) != static_cast<int>(zcShip2.z / 20.0f))
        return;
    for (ZcShot* shot = zcShotList; shot != nullptr; shot = shot->next) {
        const int sx = static_cast<int>(shot->x + 8.0f), sy = static_cast<int>(shot->y);
        for (int owner = 1; owner <= 2; ++owner) {
            const ZcShip& partner = owner == 1 ? zcShip2 : zcShip1;
            const int dx = static_cast<int>(partner.x + 8.0f) - sx - 10, dy = static_cast<int>(partner.y) - sy - 10;
            // 16384 is 128 squared, so the shot must be closer than 128 to the other player's ship
            // while that ship's bubble is up.
            if (dx * dx + dy * dy >= 16384 || shot->owner != owner || partner.bubbleTimer <= 0)
                continue;
            // Made without picture(), so its origin isn't moved to (8, 8). That is why placeShot
            // has separate offsets for boosted shots.
            zcReplaceSprite(shot->sprite, spriteCreateFromAnimation("ZC_anim_Tir_J1_bonus"));
            spriteSetPosition(shot->sprite, shot->x - 50.0f, shot->y - 80.0f);
            shot->boosted = 1;
            if (shot->reversed != 0)
                spriteSetScale(shot->sprite, -1.0f, -1.0f);
        }
    }
}

// The order matters. Boosting and homing come before the passes, so a new picture is placed and a
// new direction flown in the same step. The ships go last, so a shot they push first moves in the
// next step.
void zcShipsAndShotsUpdate()
{
    zcShotsShieldBoost();
    zcShipsSeparate();
    zcShotsHoming();
    // zcBossDeathExplosions sets the flag near the end of the burning, further down in this
    // function, so the help step changes one step later.
    if (zcAutopilot == 1)
        zcHelpStep = 6;
    if (zcShip1.x > kLevelExit) {
        zcWaveStep = 13;
        zcVideoKind = 1;
        zcVideoStart(ZcVideoEndingFirst);
        zcMusicsStop();
    }
    smoke(zcShip1, 1);
    smoke(zcShip2, 2);
    // Two deaths in one step can take the lives below 0.
    if (zcShip1.lives <= 0) {
        zcSubState = 2;
        zcVideoKind = 2;
        zcVideoStart(ZcVideoGameOver);
    }
    // The shown score climbs one point a step: a gain of 100 takes 100 steps to appear. It never
    // counts down.
    if (zcShip1.score > zcShownScore1)
        zcShownScore1 += 1.0f;
    if (zcShip2.score > zcShownScore2)
        zcShownScore2 += 1.0f;
    zcShip1.damageCooldown -= 1;
    zcShip2.damageCooldown -= 1;
    // A batch on every third count below 250; the counter at 250 or more means no wreck is
    // burning. The shake is set back to full each time.
    if (zcSlowMotionCounter < 250 && zcSlowMotionCounter % 3 == 0) {
        zcBossDeathExplosions();
        zcShakeAmpX = 30.0f;
        zcShakeAmpY = 30.0f;
    }
    // With the amplitude above 1.1, the product stays above 1.01, so the cast gives at least 1 and
    // the modulo never divides by 0. The last step casts to exactly 1 and the remainder is 0, so
    // the view comes to rest in place.
    if (zcShakeAmpX > 1.1f) {
        zcShakeAmpX *= 0.92f;
        zcShakeX = static_cast<float>(std::rand() % static_cast<int>(zcShakeAmpX));
    }
    if (zcShakeAmpY > 1.1f) {
        zcShakeAmpY *= 0.92f;
        zcShakeY = static_cast<float>(std::rand() % static_cast<int>(zcShakeAmpY));
    }
    firstPass();
    secondPass();
    zcPlayersUpdate();
    // Lowered after the ships' step, so that step sees the values left by the one before. A unit
    // of fire cooldown lasts 2 steps, a unit of the other two 100.
    zcShip1.fireCooldown -= 0.5f;
    zcShip1.bombCooldown -= 0.01f;
    zcShip1.spareCooldown -= 0.01f;
    // Player 2's cooldowns stand still in a one-player game.
    if (zcTwoPlayers == 1) {
        zcShip2.fireCooldown -= 0.5f;
        zcShip2.bombCooldown -= 0.01f;
        zcShip2.spareCooldown -= 0.01f;
    }
}

namespace {

// A ship flying low smokes, thicker and thicker.
void smoke(ZcShip& _ship, int _player)
{
    // Climbing back to a z of 20 or less starts the count over. Pictures change only at counts 1,
    // 5, 10 and 15; at other counts the last one stays.
    _ship.smokeCounter = _ship.z > 20.0f ? _ship.smokeCounter + 1 : 0;
    const char* image = _ship.smokeCounter == 1 ? "fumee1" : _ship.smokeCounter == 5 ? "fumee2" : _ship.smokeCounter == 10 ? "fumee3" : nullptr;
    if (image != nullptr) {
        zcReplaceSprite(_ship.smokeSprite, spriteCreateFromImage(image));
        spriteSetPosition(_ship.smokeSprite, _ship.x + 10.0f, _ship.y + 30.0f);
    } else if (_ship.smokeCounter == 15) {
        zcReplaceSprite(_ship.smokeSprite, spriteCreateFromAnimation("Animfumee_zc"));
        if (_player == 1)
            spriteSetPosition(_ship.smokeSprite, _ship.x + 30.0f, _ship.y - 100.0f);
        else
            spriteSetPosition(_ship.smokeSprite, _ship.x + 10.0f, _ship.y + 30.0f);
    }
}

// Spinning shells, the boss bombs' arcs, explosions counting down.
void firstPass()
{
    for (ZcShot* shot = zcShotList; shot != nullptr;) {
        if (shot->spin != 0 && shot->state > 0 && shot->sprite != nullptr) {
            // A shell turns around (35, 35) instead of the (8, 8) set by picture(). At -12 degrees
            // a step a full turn takes 30 steps.
            spriteSetOrigin(shot->sprite, 35.0f, 35.0f);
            spriteRotate(shot->sprite, -12.0f);
        }
        if (shot->arc > 0) {
            // While the bomb is more than 80 right of its target it climbs, 8 more on the screen
            // each step.
            if (shot->x > static_cast<float>(shot->targetX) + 80.0f) {
                shot->arc += 1;
            } else {
                // Done once, on starting down: the falling bomb's picture, put where placeShot
                // would draw it with the current lift.
                if (shot->landed == 0) {
                    const int r1 = std::rand();
                    const int r2 = std::rand();
                    zcReplaceSprite(shot->sprite, spriteCreateFromImage("bombe_enemi_mob_boss"));
                    spriteSetPosition(shot->sprite, shot->x + static_cast<float>(r2 % 10 - 5),
                                      shot->y + static_cast<float>(25 + r1 % 10 - 8 * shot->arc));
                    shot->landed = 1;
                }
                // The arc drops by 5 a step until it is below 9, so it ends between 4 and 8: from
                // 30 it goes 25, 20, 15, 10, 5. It never reaches 0, which keeps the bomb in this
                // block and inside the burst test's limits.
                if (shot->arc < 9)
                    shot->y += 2.0f;
                else
                    shot->arc -= 5;
            }
        }
        // A shot stopped at state 0 is counted down over 26 passes, then removed at -26.
        if (shot->state <= 0)
            shot->state -= 1;
        // Bursts when the falling bomb and its target lie in the same row of 10 pixels: a target
        // of 437 is met by a y from 430 up to 440. State 0 stops the bomb and keeps this from
        // happening twice.
        if (shot->arc > 2 && shot->arc < 10 && shot->state > 0 &&
            static_cast<int>(shot->y / 10.0f) == shot->targetY / 10) {
            zcShakeAmpY = 30.0f;
            shot->state = 0;
        }
        shot = shot->state < -25 ? zcShotRemove(shot) : shot->next;
    }
}

void moveEnemyShot(ZcShot& _shot)
{
    switch (_shot.moveKind) {
    case MoveToTarget:
        // Fixed steps of 12 and 6 toward the target; vx and vy aren't used. The bomb doesn't stop
        // on arrival but swings around the point until firstPass bursts it.
        _shot.x += _shot.x <= static_cast<float>(_shot.targetX) ? 12.0f : -12.0f;
        _shot.y += _shot.y <= static_cast<float>(_shot.targetY) ? 6.0f : -6.0f;
        break;
    case MoveLoops:
        // The road's step plus an ellipse. At the starting 30 degrees x moves by about -31.2,
        // while in y the two parts cancel out.
        _shot.x -= _shot.vx + 24.0f * std::cos(rad(_shot.angleA));
        _shot.y -= _shot.vy + 12.0f * std::sin(rad(_shot.angleA));
        _shot.angleA += 13.0;
        break;
    case MoveSways:
        // The cosine has no factor here, so x keeps nearly its usual pace, within 1, and the swing
        // shows in y only.
        _shot.x -= _shot.vx + std::cos(rad(_shot.angleB));
        _shot.y -= _shot.vy + 12.0f * std::sin(rad(_shot.angleB));
        _shot.angleB += 13.0;
        break;
    default:
        _shot.x -= _shot.vx;
        _shot.y -= _shot.vy;
        break;
    }
}

void placeShot(ZcShot& _shot)
{
    const float lift = 8.0f * static_cast<float>(_shot.arc);
    if (_shot.kind == KindUpper && _shot.boosted == 0 && _shot.reversed == 0) {
        // Enemy shots, player 2's, and player 1's (explosions and bombs too).
        if (_shot.enemy == 1)
            placeSprite(_shot.sprite, _shot.x - 30.0f, _shot.y - 30.0f - lift);
        else if (_shot.owner == 2)
            placeSprite(_shot.sprite, _shot.x + 5.0f, _shot.y - 38.0f - lift);
        else
            placeSprite(_shot.sprite, _shot.x, _shot.y - lift);
    } else if (_shot.kind == KindLower && _shot.boosted == 0) {
        // Drawn anew every step, so low shots tremble: -5 to 4 across and 25 to 34 down. Only the
        // picture moves; x and y, which the touch tests read, don't.
        const int r1 = std::rand();
        const int r2 = std::rand();
        placeSprite(_shot.sprite, _shot.x + static_cast<float>(r2 % 10 - 5), _shot.y + static_cast<float>(25 + r1 % 10));
    } else if (_shot.boosted != 0 && _shot.reversed != 0) {
        // The half turn lays the boosted picture up and left of its origin, hence offsets the
        // other way from the plain boosted ones below.
        placeSprite(_shot.sprite, _shot.x + 170.0f, _shot.y + 35.0f);
    } else if (_shot.boosted != 0) {
        placeSprite(_shot.sprite, _shot.x - 80.0f, _shot.y - 80.0f);
    } else {
        // Boss shots and unboosted loop shots come here. The lift counts only for bombs, whose arc
        // isn't 0.
        const int r1 = std::rand();
        const int r2 = std::rand();
        placeSprite(_shot.sprite, _shot.x + static_cast<float>(r2 % 10 - 5), _shot.y + static_cast<float>(25 + r1 % 10) - lift);
    }
    // The lower the ship that fired, the closer the shadow: 70 below at height 0, 50 below at
    // height 10. The arc's lift is left out, so a bomb's shadow stays on the ground.
    placeSprite(_shot.shadow, _shot.x - 5.0f, _shot.y + 70.0f - 2.0f * static_cast<float>(_shot.height));
}

// Moves, the player shots' touch tests, pictures, the view's box.
void secondPass()
{
    for (ZcShot* shot = zcShotList; shot != nullptr;) {
        if (shot->state > 0 && shot->enemy == 1) {
            moveEnemyShot(*shot);
        } else if (shot->state > 0) {
            // Touches are tested at the place reached in the last step, before this one's move.
            const int boss = zcBossTouch(shot->x + 8.0f, shot->y, 0, 0);
            if (boss == 1)
                shot->state = 0;
            else if (boss == 2)
                shot->state = 300;
            if (zcTentaclesTouch(shot->x + 8.0f, shot->y, 0, 0) == 1)
                shot->state = 0;
            shot->x += shot->vx;
            shot->y += shot->vy;
        }
        placeShot(*shot);
        // Explosions are tested as well as flying shots. The box reaches past the top and bottom
        // of the view but not past its sides.
        const bool out = shot->x > 1920.0f || shot->x < 0.0f || shot->y > 1520.0f || shot->y < -100.0f;
        shot = out ? zcShotRemove(shot) : shot->next;
    }
}

} // namespace
