/*
 * Runs the mini-boss from its arrival to its departure as a small state machine held in g_mini.
 * miniBossStart creates everything and enters state 1, where a table of shadow steps plays the
 * intro; its last step switches to state 2, the fight. There the current behaviour function moves
 * the boss or fires its canons, and the sprites are then placed around the boss's position. When
 * its hit points run out, miniBossEnd goes back to state 1 for the outro steps, the last of which
 * returns to state 0, so that a new start is accepted.
 */
#include "vertical/minibossvertical.h"

#include "common/recordlist.h"
#include "frontend/buttons.h"
#include "frontend/optionsfile.h"
#include "frontend/screensprites.h"
#include "frontend/spritefinished.h"
#include "vertical/playercombat.h"
#include "vertical/shotsvertical.h"
#include "vertical/timelinevertical.h"
#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko_c/input.h"
#include "velko/graphic/sprite.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr double kCentreX = 960.0;
constexpr double kStartY = -300.0;
constexpr double kFightY = 200.0;
constexpr double kHeadDx = -5.0;
constexpr double kHeadDy = 203.0;
constexpr int kHpPerLevel = 300;
constexpr double kFirstIdle = 4.0;
constexpr double kIdleAfterAttack = 10.5;
// The burst only fires in its last 2 seconds, so this start value means 8.5 seconds of pause after
// a fan, against half a second when the burst is chosen alone.
constexpr double kBurstAfterFan = 10.5;
constexpr double kBurstAlone = 2.5;
constexpr double kBurstFires = 2.0;
constexpr double kSweepTime = 5.0;
constexpr double kFanStart = 90.0;
constexpr double kFanEnd = 10.0;
constexpr double kFanSpeed = 20.0;
constexpr int kSweepMiddle = 4;
constexpr int kSweepLast = 16;
constexpr std::int8_t kCanonShot = 2;
constexpr float kDefeatScore = 250.0f;
constexpr int kNextLoopEvent = 127;

constexpr int kKeyB = 1;
constexpr int kKeyN = 13;

// Head and body circles, and the ship box around the position.
constexpr double kHeadRadius = 19.0;
constexpr double kHeadBelow = 45.0;
constexpr double kBodyRadius = 47.0;
constexpr double kBodyBelow = 160.0;
constexpr double kBoxLeft = 80.0;
constexpr double kBoxRight = 70.0;
constexpr double kBoxTop = 60.0;
constexpr double kBoxBottom = 215.0;

constexpr const char* kBodyAnimation = "G1A_MiniBossCorps";
constexpr const char* kHeadAnimation = "G1A_MiniBossTete";
constexpr const char* kShadowAnimation = "G1A_AnimMiniBossOmbre";
constexpr const char* kExplosionAnimation = "G1A_ExploMiniBoss";
// The explosion frame after which the shadow lifts off.
constexpr const char* kLiftFrame = "miniboss_00029.png";
// Seconds of frame time after which the outro lifts off anyway.
constexpr double kLiftWaitLimit = 5.0;

// Shadow motion.
constexpr double kShadowStartY = -1400.0;
constexpr float kShadowStartScale = 4.0f;
constexpr double kShadowSpeed = 400.0;
constexpr double kHalfPi = 1.57079;
constexpr double kShadowBottom = 1080.0;
constexpr double kLiftSpeed = 200.0;
constexpr float kOutroScale = 3.5f;
constexpr double kFlyAwayPull = 100.0;
constexpr double kFlyAwayEnd = 3000.0;

// The offset runs from the boss's position to the canon's pivot, and the origin is that pivot
// inside the canon's image. The place in kCanonPlaces is the canon's index.
struct CanonPlace {
    int offsetX;
    int offsetY;
    float originX;
    float originY;
};

constexpr CanonPlace kCanonPlaces[kMiniBossCanons] = {
    {-6, -7, 21, 21},  {-45, 44, 16, 16}, {34, 26, 16, 16},   {-6, 74, 16, 16},  {-52, 89, 13, 13},
    {44, 92, 13, 13},  {-31, 126, 11, 12}, {23, 127, 11, 12}, {-4, 154, 11, 12},
};

// Canons of the fan attack: the ones that fire at +angle, then -angle.
constexpr int kFanPlus[] = {1, 4};
constexpr int kFanMinus[] = {2, 5};

// The burst: canon and angle.
struct BurstGun {
    int canon;
    float angle;
};
constexpr BurstGun kBurst[] = {{0, 0.0f}, {3, 1.0f}, {8, -1.0f}};

struct MiniBossModule {
    MiniBoss boss{};
    // 0 absent, 1 shadow intro or outro, 2 fight.
    std::int8_t state = 0;
    // Also holds the explosion during the first two outro steps.
    velko::Sprite* shadow = nullptr;
    int shadowStep = 0;
    double shadowAngle = 0.0;
    double velocityX = 0.0;
    double velocityY = 0.0;
    double liftWait = 0.0;
    MiniBossCanon* canons = nullptr;
    // True during the descent as well, which keeps fightUpdate from choosing an attack before the
    // boss has arrived.
    bool attacking = false;
    double idleTimer = 0.0;
    double attackTimer = 0.0;
    double fanAngle = 0.0;
    // Twice the place in miniBossSweepOrder, from 0 to kSweepLast.
    std::int8_t sweepPos = 0;
    std::int8_t sweepDir = 0;
};

MiniBossModule g_mini;

double frameTime()
{
    return windowGetFrameTime();
}

velkp::Vector2<float> shadowPosition()
{
    return spriteGetPositionV(g_mini.shadow);
}

// Moves the shadow and brings it back to the middle column.
void shadowMoveDown(double _dy)
{
    spriteMove(g_mini.shadow, 0.0f, static_cast<float>(_dy));
    spriteSetPosition(g_mini.shadow, static_cast<float>(kCentreX), shadowPosition().getY());
}

void shadowPlace(double _x, double _y)
{
    spriteSetPosition(g_mini.shadow, static_cast<float>(_x), static_cast<float>(_y));
}

velko::Sprite* centredAnimation(const char* _animation)
{
    velko::Sprite* sprite = spriteCreateFromAnimation(_animation);
    spriteSetRelativeOrigin(sprite, 0.5f, 0.5f);
    return sprite;
}

void nextShadowStep()
{
    ++g_mini.shadowStep;
}

void shadowIntroFall()
{
    shadowMoveDown(kShadowSpeed * frameTime());
    if (shadowPosition().getY() >= kShadowBottom) {
        shadowPlace(kCentreX, kShadowBottom);
        nextShadowStep();
    }
}

void shadowIntroBrake()
{
    // The angle runs from a quarter turn down to 0 in about 1.57 seconds, so the sine eases the
    // speed from 400 to 0. shadowIntroClimb runs it back up, which returns the shadow to about
    // where the braking began.
    g_mini.shadowAngle -= frameTime();
    shadowMoveDown(kShadowSpeed * std::sin(g_mini.shadowAngle) * frameTime());
    if (g_mini.shadowAngle <= 0.0)
        nextShadowStep();
}

void shadowIntroClimb()
{
    g_mini.shadowAngle += frameTime();
    shadowMoveDown(-kShadowSpeed * std::sin(g_mini.shadowAngle) * frameTime());
    if (g_mini.shadowAngle >= kHalfPi)
        nextShadowStep();
}

void shadowIntroRise()
{
    shadowMoveDown(-kShadowSpeed * frameTime());
    if (shadowPosition().getY() <= kStartY) {
        shadowPlace(kCentreX, kStartY);
        nextShadowStep();
    }
}

void shadowIntroShrink()
{
    const velkp::Vector2<float> scale = spriteGetScaleV(g_mini.shadow);
    const float step = static_cast<float>(frameTime());
    // One unit of scale a second: from 4 down to 1 takes about 3 seconds, while the shadow waits
    // above the view.
    spriteSetScale(g_mini.shadow, scale.getX() - step, scale.getY() - step);
    const velkp::Vector2<float> now = spriteGetScaleV(g_mini.shadow);
    if (now.getX() <= 1.0f && now.getY() <= 1.0f) {
        screenSpriteDestroy(g_mini.shadow);
        g_mini.shadowStep = 0;
        // The fight starts with the next update. The body, head and canons have existed since
        // miniBossStart but are only drawn in state 2.
        g_mini.state = 2;
        g_mini.boss.behaviour = miniBossDescend;
    }
}

bool explosionAtLiftFrame()
{
    const velko::AnimationCursor* cursor = spriteGetAnimationCursor(g_mini.shadow);
    if (cursor == nullptr)
        return false;
    // The image is held in a ResourcePtr while its name is read, and an empty one counts as not
    // there yet.
    const velko::ResourcePtr image = cursor->getCurrentImage();
    return image.get() != nullptr && image->getName() == kLiftFrame;
}

// Waits for the explosion's lift-off frame; a missing frame or animation
// does not keep the mini-boss for ever.
void shadowOutroWait()
{
    g_mini.liftWait += frameTime();
    if (explosionAtLiftFrame() || spriteAnimationFinished(g_mini.shadow) || g_mini.liftWait >= kLiftWaitLimit)
        nextShadowStep();
}

void shadowOutroLift()
{
    spriteMove(g_mini.shadow, 0.0f, static_cast<float>(-kLiftSpeed * frameTime()));
    if (shadowPosition().getY() < kStartY) {
        // The explosion is out of view by now, so it can be swapped for the shadow animation
        // unseen.
        screenSpriteDestroy(g_mini.shadow);
        g_mini.shadow = centredAnimation(kShadowAnimation);
        shadowPlace(kCentreX, kStartY);
        nextShadowStep();
    }
}

void shadowOutroGrow()
{
    const velkp::Vector2<float> scale = spriteGetScaleV(g_mini.shadow);
    const float step = static_cast<float>(frameTime());
    spriteSetScale(g_mini.shadow, scale.getX() + step, scale.getY() + step);
    if (spriteGetScaleV(g_mini.shadow).getX() >= kOutroScale) {
        spriteSetScale(g_mini.shadow, kOutroScale, kOutroScale);
        nextShadowStep();
    }
}

void shadowOutroDrop()
{
    spriteMove(g_mini.shadow, 0.0f, static_cast<float>(kShadowSpeed * frameTime()));
    if (shadowPosition().getY() >= 0.0f) {
        shadowPlace(kCentreX, 0.0);
        // The last step starts with the speed of the drop, so the change from falling to curving
        // away does not show.
        g_mini.velocityX = 0.0;
        g_mini.velocityY = kShadowSpeed;
        nextShadowStep();
    }
}

void shadowOutroFlyAway()
{
    const double dt = frameTime();
    // The pull to the right and upwards bends the fall into an arc. The downward speed of 400 is
    // used up after 4 seconds, about 800 pixels lower, and x passes 3000 after roughly 6.4
    // seconds.
    g_mini.velocityX += kFlyAwayPull * dt;
    g_mini.velocityY -= kFlyAwayPull * dt;
    spriteMove(g_mini.shadow, static_cast<float>(g_mini.velocityX * dt), static_cast<float>(g_mini.velocityY * dt));
    if (shadowPosition().getX() >= kFlyAwayEnd) {
        screenSpriteDestroy(g_mini.shadow);
        g_mini.shadowStep = 0;
        g_mini.state = 0;
    }
}

// Index 0 is no step; 1..5 the intro, 6..10 the outro.
constexpr void (*kShadowSteps[])() = {
    nullptr,          shadowIntroFall, shadowIntroBrake, shadowIntroClimb, shadowIntroRise, shadowIntroShrink,
    shadowOutroWait, shadowOutroLift, shadowOutroGrow,  shadowOutroDrop,  shadowOutroFlyAway,
};
constexpr int kFirstIntroStep = 1;
// Has to stay the index of shadowOutroWait in kShadowSteps; a step added to the intro shifts it.
// nextShadowStep only counts up, so the table's order is the order of play.
constexpr int kFirstOutroStep = 6;

void canonAdd(int _index)
{
    const CanonPlace& place = kCanonPlaces[_index];
    MiniBossCanon* canon = new MiniBossCanon{};
    // Image names count from 1 while indices count from 0: index 0 uses G1A_Canon1.
    canon->sprite = spriteCreateFromImage(("G1A_Canon" + std::to_string(_index + 1)).c_str());
    spriteSetOrigin(canon->sprite, place.originX, place.originY);
    canon->offsetX = place.offsetX;
    canon->offsetY = place.offsetY;
    canon->index = static_cast<std::uint8_t>(_index);
    listPush(g_mini.canons, canon);
}

void canonPlace(MiniBossCanon& _canon)
{
    spriteSetPosition(_canon.sprite, static_cast<float>(g_mini.boss.x + _canon.offsetX),
                      static_cast<float>(g_mini.boss.y + _canon.offsetY));
}

void canonsPlace()
{
    for (MiniBossCanon* canon = g_mini.canons; canon != nullptr; canon = canon->next)
        canonPlace(*canon);
}

void canonsClear()
{
    while (g_mini.canons != nullptr) {
        MiniBossCanon* canon = g_mini.canons;
        spriteDestroy(canon->sprite);
        // The list head moves on before the record is deleted, since the link to the next canon is
        // inside that record.
        g_mini.canons = canon->next;
        delete canon;
    }
}

void canonFire(int _index, float _angle)
{
    // Shots leave from the canon's pivot, computed from the boss's position rather than read from
    // the sprite. An index without a canon fires nothing.
    if (MiniBossCanon* canon = miniBossCanon(_index))
        enemyShotSpawn(g_mini.boss.x + canon->offsetX, g_mini.boss.y + canon->offsetY, kCanonShot, _angle);
}

void canonTurn(int _index, float _angle)
{
    if (MiniBossCanon* canon = miniBossCanon(_index))
        spriteSetRotation(canon->sprite, _angle);
}

void startFan()
{
    g_mini.boss.behaviour = miniBossFanAttack;
    g_mini.fanAngle = kFanStart;
}

void startBurst(double _timer)
{
    g_mini.boss.behaviour = miniBossBurstAttack;
    g_mini.attackTimer = _timer;
}

void startSweep()
{
    g_mini.boss.behaviour = miniBossSweepAttack;
    g_mini.sweepDir = -1;
    g_mini.sweepPos = kSweepMiddle;
    g_mini.attackTimer = kSweepTime;
}

void backToIdle(MiniBoss& _boss)
{
    _boss.behaviour = miniBossIdle;
    g_mini.idleTimer = kIdleAfterAttack;
    // The phase is left alone, so the idle sway resumes at the point where the attack froze it and
    // the boss does not jump.
    g_mini.attacking = false;
}

void releaseBody()
{
    canonsClear();
    screenSpriteDestroy(g_mini.boss.body);
    screenSpriteDestroy(g_mini.boss.head);
}

void defeat()
{
    addScoreToPlayers(kDefeatScore);
    // Needs state 2 to play the outro; in any other state the same call would remove the mini-boss
    // at once.
    miniBossEnd(false);
    dispatchLevelEvent(kNextLoopEvent);
    verticalTimelineReleaseHold();
}

void fightUpdate()
{
    MiniBoss& boss = g_mini.boss;
    if (!g_mini.attacking) {
        if (g_mini.idleTimer <= 0.0) {
            // Each attack has the same chance, and the same one may come twice in a row. It
            // already runs this frame, because the behaviour is called further down.
            switch (std::rand() % 3) {
            case 0:
                startFan();
                break;
            case 1:
                startBurst(kBurstAlone);
                break;
            default:
                startSweep();
                break;
            }
            g_mini.attacking = true;
        } else {
            g_mini.idleTimer -= frameTime();
        }
    }
    if (keyboardGetKey(kKeyB) == 1)
        startFan();
    if (keyboardGetKey(kKeyN) == 1)
        startSweep();
    if (boss.hp <= 0) {
        defeat();
        // The body, head and canons have just been destroyed, so nothing below may run.
        return;
    }
    // The behaviour may move the boss, so the head, body and canons are placed after it; otherwise
    // they would trail by a frame.
    boss.behaviour(boss);
    spriteSetPosition(boss.head, static_cast<float>(boss.x + kHeadDx), static_cast<float>(boss.y + kHeadDy));
    // The flag is set by miniBossShotHit and cleared here, so a hit colours the head red until the
    // next update without a new hit.
    if (boss.hitFlash) {
        spriteSetColor(boss.head, colorCreate(255, 0, 0, 255));
        boss.hitFlash = false;
    } else {
        spriteSetColor(boss.head, colorCreate(255, 255, 255, 255));
    }
    spriteSetPosition(boss.body, static_cast<float>(boss.x), static_cast<float>(boss.y));
    canonsPlace();
}

} // namespace

const float miniBossSweepAngles[kMiniBossCanons] = {0.0f, 90.0f, -90.0f, 22.5f, 67.5f, -67.5f, 45.0f, -45.0f, -22.5f};
// Canons sorted by their angle in miniBossSweepAngles, from 90 for canon 1 to -90 for canon 2.
// Stepping through the places therefore swings the fire evenly from one side to the other.
const std::uint8_t miniBossSweepOrder[kMiniBossCanons] = {1, 4, 6, 3, 0, 8, 7, 5, 2};

int miniBossGetState()
{
    return g_mini.state;
}

void miniBossStart()
{
    if (g_mini.state != 0)
        return;
    MiniBoss& boss = g_mini.boss;
    boss.x = kCentreX;
    boss.y = kStartY;
    boss.body = centredAnimation(kBodyAnimation);
    boss.head = spriteCreateFromAnimation(kHeadAnimation);
    spriteSetRelativeOrigin(boss.head, 0.49f, 0.79f);
    spriteSetPosition(boss.body, static_cast<float>(boss.x), static_cast<float>(boss.y));
    spriteSetPosition(boss.head, static_cast<float>(boss.x + kHeadDx), static_cast<float>(boss.y + kHeadDy));
    g_mini.shadow = centredAnimation(kShadowAnimation);
    shadowPlace(kCentreX, kShadowStartY);
    spriteSetScale(g_mini.shadow, kShadowStartScale, kShadowStartScale);
    g_mini.state = 1;
    // Difficulty 0 gives 300 hit points, difficulty 2 gives 900.
    boss.hp = kHpPerLevel * (getDifficulty() + 1);
    boss.hitFlash = false;
    boss.phase = 0.0;
    boss.behaviour = miniBossDescend;
    g_mini.attacking = true;
    g_mini.idleTimer = kFirstIdle;
    g_mini.shadowAngle = kHalfPi;
    g_mini.shadowStep = kFirstIntroStep;
    for (int i = 0; i < kMiniBossCanons; ++i)
        canonAdd(i);
    canonsPlace();
}

void miniBossUpdate()
{
    if (g_mini.state == 2)
        fightUpdate();
    else if (g_mini.state == 1 && g_mini.shadowStep != 0)
        kShadowSteps[g_mini.shadowStep]();
}

bool miniBossShotHit(std::int16_t _x, std::int16_t _y, double _radius, std::int8_t _damage)
{
    MiniBoss& boss = g_mini.boss;
    const velkp::Vector2<float> head = spriteGetPositionV(boss.head);
    // The head is tested first because only it takes damage; a shot that meets just the body
    // circle is stopped without effect. With the boss at (960, 200) the head circle is centred at
    // (955, 448) and the body circle at (960, 360). The head sprite has to exist when this is
    // called. Hit points may drop below zero, and fightUpdate notices it at its next run.
    if (circlesOverlap(_x, _y, static_cast<float>(_radius), static_cast<int>(head.getX()),
                       static_cast<int>(head.getY() + kHeadBelow), static_cast<float>(kHeadRadius))) {
        boss.hp -= _damage;
        boss.hitFlash = true;
        return true;
    }
    return circlesOverlap(_x, _y, static_cast<float>(_radius), static_cast<int>(boss.x),
                          static_cast<int>(boss.y + kBodyBelow), static_cast<float>(kBodyRadius));
}

bool miniBossShipHit(std::int16_t _x, std::int16_t _y, double _radius)
{
    const MiniBoss& boss = g_mini.boss;
    // The box grows by the ship's radius on each side, and touching its edge is not a hit. With
    // the boss at (960, 200) and a radius of 10, x must lie between 870 and 1040 and y between 130
    // and 425. The state is not tested here, so that is up to the caller.
    return boss.x - kBoxLeft - _radius < _x && _x < boss.x + kBoxRight + _radius &&
           boss.y - kBoxTop - _radius < _y && _y < boss.y + kBoxBottom + _radius;
}

void miniBossEnd(bool _free)
{
    if (!_free && g_mini.state == 2) {
        releaseBody();
        g_mini.state = 1;
        // The shadow slot is free at this point, since shadowIntroShrink destroyed its sprite
        // before the fight began.
        g_mini.shadow = centredAnimation(kExplosionAnimation);
        shadowPlace(g_mini.boss.x, g_mini.boss.y);
        g_mini.liftWait = 0.0;
        g_mini.shadowStep = kFirstOutroStep;
        return;
    }
    // Anything else ends at once; the intro also holds the body, head and canons.
    releaseBody();
    screenSpriteDestroy(g_mini.shadow);
    g_mini.shadowStep = 0;
    g_mini.state = 0;
}

void miniBossDraw()
{
    if (g_mini.state != 2)
        return;
    windowDraw(g_mini.boss.body);
    windowDraw(g_mini.boss.head);
}

void miniBossCanonsDraw()
{
    if (g_mini.state != 2)
        return;
    for (MiniBossCanon* canon = g_mini.canons; canon != nullptr; canon = canon->next)
        windowDraw(canon->sprite);
}

void miniBossShadowDraw()
{
    // Covers the intro, the explosion and the outro, which all use the same sprite slot.
    if (g_mini.state == 1 && g_mini.shadow != nullptr)
        windowDraw(g_mini.shadow);
}

void miniBossDescend(MiniBoss& _boss)
{
    _boss.x = kCentreX;
    // From -300 to 200 at 100 pixels a second, so the descent takes 5 seconds.
    _boss.y += 100.0 * frameTime();
    if (_boss.y >= kFightY) {
        _boss.y = kFightY;
        _boss.phase = 0.0;
        _boss.behaviour = miniBossIdle;
        g_mini.idleTimer = kFirstIdle;
        // Only now does the idle timer start to run, which leaves 4 seconds before the first
        // attack.
        g_mini.attacking = false;
    }
}

void miniBossIdle(MiniBoss& _boss)
{
    _boss.phase += frameTime();
    // The sideways sway is twice as fast as the vertical one, which draws a flat figure eight
    // around (960, 200) in about 6.3 seconds. Phase 0 lies at its centre, where the descent ends.
    _boss.x = kCentreX + 20.0 * std::sin(2.0 * _boss.phase);
    _boss.y = kFightY + 10.0 * std::sin(_boss.phase);
}

void miniBossFanAttack(MiniBoss&)
{
    // From 90 to 10 at 20 a second, so the fan closes in about 4 seconds. The two canon groups
    // mirror each other and fire on every update.
    g_mini.fanAngle -= kFanSpeed * frameTime();
    const float angle = static_cast<float>(g_mini.fanAngle);
    for (int canon : kFanPlus) {
        canonFire(canon, angle);
        canonTurn(canon, angle);
    }
    for (int canon : kFanMinus) {
        canonFire(canon, -angle);
        canonTurn(canon, -angle);
    }
    // The burst follows without going through idle, so attacking stays set and no other attack is
    // drawn in between.
    if (g_mini.fanAngle <= kFanEnd)
        startBurst(kBurstAfterFan);
}

void miniBossBurstAttack(MiniBoss& _boss)
{
    g_mini.attackTimer -= frameTime();
    if (g_mini.attackTimer <= kBurstFires)
        for (const BurstGun& gun : kBurst)
            canonFire(gun.canon, gun.angle);
    if (g_mini.attackTimer <= 0.0)
        backToIdle(_boss);
}

void miniBossSweepAttack(MiniBoss& _boss)
{
    g_mini.attackTimer -= frameTime();
    for (int i = 0; i < kMiniBossCanons; ++i)
        canonTurn(i, miniBossSweepAngles[i]);
    // Halving holds most places for two updates. Position 4 gives middle 2, so places 1 to 3 fire:
    // canons 4, 6 and 3 at 67.5, 45 and 22.5. At either end one neighbour falls outside the order
    // and is skipped, leaving two canons firing.
    const int middle = g_mini.sweepPos / 2;
    for (int place = middle - 1; place <= middle + 1; ++place)
        if (place >= 0 && place < kMiniBossCanons) {
            const int canon = miniBossSweepOrder[place];
            canonFire(canon, miniBossSweepAngles[canon]);
        }
    if (g_mini.attackTimer <= 0.0)
        backToIdle(_boss);
    // Moves by one per update, not by time, and turns round at 0 and 16.
    g_mini.sweepPos = static_cast<std::int8_t>(g_mini.sweepPos + g_mini.sweepDir);
    if (g_mini.sweepPos <= 0)
        g_mini.sweepDir = 1;
    else if (g_mini.sweepPos >= kSweepLast)
        g_mini.sweepDir = -1;
}

MiniBoss& miniBossRecord()
{
    return g_mini.boss;
}

MiniBossCanon* miniBossCanonsFirst()
{
    return g_mini.canons;
}

MiniBossCanon* miniBossCanon(int _index)
{
    // Searches by the stored index, so callers do not depend on the list's order. Gives null for
    // an unknown index or once the canons are gone.
    for (MiniBossCanon* canon = g_mini.canons; canon != nullptr; canon = canon->next)
        if (canon->index == _index)
            return canon;
    return nullptr;
}

velko::Sprite* miniBossShadow()
{
    return g_mini.shadow;
}

bool miniBossAttacking()
{
    return g_mini.attacking;
}

double miniBossIdleTimer()
{
    // Stands still while attacking is set.
    return g_mini.idleTimer;
}

double miniBossAttackTimer()
{
    // Shared by the burst and the sweep; the fan ends by its angle instead.
    return g_mini.attackTimer;
}

double miniBossFanAngle()
{
    return g_mini.fanAngle;
}

int miniBossSweepPos()
{
    return g_mini.sweepPos;
}

int miniBossSweepDir()
{
    return g_mini.sweepDir;
}

int miniBossShadowStep()
{
    // Zero during the fight and while the mini-boss is absent.
    return g_mini.shadowStep;
}
