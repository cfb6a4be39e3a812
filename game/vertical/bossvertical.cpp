/*
 * Runs a boss fight as a state machine: the boss record holds a pointer to its current step
 * function, which bossUpdate calls once per update and which moves the boss and picks its
 * successor through setStep. The number of pustules left drives the waves: zero sends the boss up
 * for a new set, or to its death move after the last one. Small cannon adds circle the boss, with
 * their own timers and list. All of this shares the single record g_boss, so bossStart has to run
 * before the updates and bossFree ends the fight. Hit tests mostly just mark things as dead; the
 * next update removes them.
 */
#include "vertical/bossvertical.h"

#include "common/recordlist.h"
#include "frontend/buttons.h"
#include "frontend/gamemode.h"
#include "frontend/optionsfile.h"
#include "frontend/screensprites.h"
#include "frontend/spritefinished.h"
#include "frontend/videoscreens.h"
#include "vertical/dialogvertical.h"
#include "vertical/enemiesvertical.h"
#include "vertical/playercombat.h"
#include "vertical/shotsvertical.h"
#include "vertical/verticallevel.h"
#include "velko/graphic/sprite.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

constexpr double kCentreX = 960.0;
constexpr double kStartY = -540.0;
constexpr double kFightY = 300.0;
constexpr double kDeathY = 500.0;
constexpr double kDiveSpeed = 1000.0;
constexpr double kDiveEnd = 1080.0;
constexpr double kDescendSpeed = 150.0;
constexpr double kReturnSpeed = 100.0;
constexpr double kRiseSpeed = 75.0;
constexpr double kRiseEnd = -250.0;
constexpr double kSwayTime = 10.0;
constexpr double kLaserTime = 5.0;
constexpr double kSoloSway = 147.0;
constexpr double kCoopSway = 587.0;

// Windows around the points the moves head for.
constexpr double kWideWindow = 3.0;
// moveToward lands exactly on its target once the rest is within one step, so these windows only
// decide how early a move counts as finished.
constexpr double kNarrowWindow = 1.0;

constexpr double kShieldRadius = 300.0;
constexpr double kCoreRadius = 232.0;
// The core band reaches 192 left and 180 right of the centre. The innermost pustules sit at -202
// and 187, just outside it, so shots at them are not swallowed by the core.
constexpr double kCoreLeft = 192.0;
constexpr double kCoreRight = 180.0;

constexpr int kPustuleHpPerLevel = 30;
constexpr double kPustuleRadius = 10.0;
constexpr double kPustuleShake = 4.0;

constexpr float kWaveScore = 100.0f;
constexpr float kLastWaveScore = 150.0f;
constexpr std::uint32_t kAddScore = 5;
constexpr std::uint32_t kPustuleScore = 20;

constexpr int kSporeDialogue = 3;
constexpr int kChargeDialogue = 4;
constexpr int kLaserDialogue = 5;
constexpr std::uint8_t kArcade = 1;

// Laser: charge and beam below the centre, and the push it gives the boss.
constexpr double kChargeBelow = 350.0;
constexpr double kBeamBelow = 650.0;
// The recoil starts at 1.0 and loses 0.2 per unit of time, so over the laser time of 5.0 it fades
// to about 0 just as the beam ends. Change the two values together.
constexpr double kRecoilFade = 0.2;
constexpr double kRecoilPush = 3.0;
constexpr double kLaserZoneAbove = 300.0;
constexpr double kLaserHalfWidth = 220.0;

// Adds.
constexpr double kAddRadius = 29.0;
constexpr double kFirstSpawn = 20.0;
constexpr double kAddEnterDx = -30.0;
constexpr double kAddEnterSpeed = 100.0;
constexpr double kAddEnterRise = 200.0;
constexpr double kRingRadius = 400.0;
// Distance per call of addOrbit, not scaled by the frame time, unlike the speeds above.
constexpr double kOrbitStep = 12.0;
constexpr double kFirstShot = 2.0;
constexpr std::int8_t kAddShot = 2;
constexpr std::int8_t kAddExplosion = 2;

constexpr const char* kBodyImage = "G1A_Boss";
constexpr const char* kUpperImage = "G1A_BossSup";
constexpr const char* kLowerImage = "G1A_BossInf";
constexpr const char* kAddImage = "G1A_AddCanon";
constexpr const char* kLaserAnimation = "G1A_LaserBoss";
constexpr const char* kChargeAnimation = "G1A_ChargeLaserBoss";

struct PustulePlace {
    double offsetX;
    double offsetY;
};

// Offsets from the boss centre, six on the left and then six on the right. The position in this
// table also selects the animation: entry 0 uses G1A_Pustule_01.
constexpr PustulePlace kPustulePlaces[kBossPustules] = {
    {-258, 176}, {-248, 66}, {-319, -6}, {-207, -40}, {-278, -126}, {-202, -168},
    {236, 151},  {312, 31},  {192, 44},  {253, -29},  {187, -99},   {220, -171},
};

struct PhaseShield {
    BossStep step;
    bool shielded;
};

// Shielded steps take shots without harm to the pustules. A step that is not listed counts as
// unshielded, so a new shielded step needs an entry here.
constexpr PhaseShield kPhaseShields[] = {
    {bossDive, true},   {bossDescend, false}, {bossSway1, false},  {bossSway2, false},     {bossSway3, false},
    {bossRise, false},  {bossLaser, true},    {bossReturn, true},  {bossDeathMove, true},
};

// bossLaser passes through these in order, from none to firing, and laserEnd returns to none.
enum LaserState : std::int8_t { LaserNone = 0, LaserCharging = 1, LaserFire = 2, LaserFiring = 3 };

// The count, the slots in use and the list length have to agree; addSpawn and addRemove change all
// three together.
struct Adds {
    bool slots[kBossAddSlots] = {};
    std::int8_t count = 0;
    BossAdd* list = nullptr;
    // Restarted on each addsUpdate to number the living adds without gaps, so the ring closes up
    // when one goes.
    std::uint8_t ringCounter = 0;
    double ringPhase = 0.0;
    double spawnTimer = 0.0;
    // Angle between neighbours on the ring, recomputed from the count while there are adds.
    double ringStep = std::numbers::pi;
};

struct BossModule {
    Boss boss{};
    bool active = false;
    // Set when the boss reaches its death position, not when the last pustule goes.
    bool defeated = false;
    bool laserOn = false;
    std::int8_t laserState = LaserNone;
    velko::Sprite* laser = nullptr;
    velko::Sprite* charge = nullptr;
    double recoil = 0.0;
    double swayPhase = 0.0;
    Pustule* pustules = nullptr;
    Adds adds;
};

BossModule g_boss;

double frameTime()
{
    return windowGetFrameTime();
}

velko::Sprite* centred(velko::Sprite* _sprite)
{
    spriteSetRelativeOrigin(_sprite, 0.5f, 0.5f);
    return _sprite;
}

void place(velko::Sprite* _sprite, double _x, double _y)
{
    if (_sprite != nullptr)
        spriteSetPosition(_sprite, static_cast<float>(_x), static_cast<float>(_y));
}

// Keeps the step and its shield flag in agreement; a step assigned directly would leave the shield
// of the previous one.
void setStep(Boss& _boss, BossStep _step)
{
    _boss.step = _step;
    _boss.shielded = bossPhaseShielded(_step);
}

// Tests an open square around the point rather than a circle; a boss exactly on its edge is still
// outside.
bool within(const Boss& _boss, double _x, double _y, double _window)
{
    return _x - _window < _boss.x && _boss.x < _x + _window && _y - _window < _boss.y && _boss.y < _y + _window;
}

// With two players the boss sweeps x 373 to 1547, otherwise 813 to 1107.
double swayAmplitude()
{
    return verticalGetPlayerMode() == 2 ? kCoopSway : kSoloSway;
}

// The position comes from the phase and not from the previous x. bossDescend zeroes the phase, so
// every sway begins at the centre without a jump; a full swing takes about 6.28 units of time.
void sway(Boss& _boss)
{
    _boss.x = kCentreX + swayAmplitude() * std::sin(g_boss.swayPhase);
    g_boss.swayPhase += frameTime();
}

// Pustules.

void pustuleAdd(int _index)
{
    char key[40];
    std::snprintf(key, sizeof key, "G1A_Pustule_%02d", _index + 1);
    Pustule* pustule = new Pustule{};
    pustule->sprite = centred(spriteCreateFromAnimation(key));
    pustule->offsetX = kPustulePlaces[_index].offsetX;
    pustule->offsetY = kPustulePlaces[_index].offsetY;
    pustule->x = g_boss.boss.x + pustule->offsetX;
    pustule->y = g_boss.boss.y + pustule->offsetY;
    pustule->radius = kPustuleRadius;
    // 30 points at difficulty 0, 60 at 1 and 90 at 2.
    pustule->hp = kPustuleHpPerLevel * (getDifficulty() + 1);
    pustule->index = static_cast<std::uint8_t>(_index);
    pustule->hitFlash = false;
    listPush(g_boss.pustules, pustule);
    ++g_boss.boss.pustuleCount;
}

// Does nothing while pustules remain. The count must be 0, not -1, when a new set is due, because
// pustuleAdd counts up from it.
void pustulesBuild()
{
    if (g_boss.boss.pustuleCount > 0)
        return;
    for (int i = 0; i < kBossPustules; ++i)
        pustuleAdd(i);
}

// Follows the boss by its fixed offset. A hit shows for one update, red and 4 to the right, and
// then the flag is cleared.
void pustuleStep(Pustule& _pustule, double _x, double _y)
{
    _pustule.x = _x + _pustule.offsetX;
    _pustule.y = _y + _pustule.offsetY;
    if (_pustule.hitFlash) {
        place(_pustule.sprite, _pustule.x + kPustuleShake, _pustule.y);
        spriteSetColor(_pustule.sprite, colorCreate(255, 0, 0, 255));
        _pustule.hitFlash = false;
    } else {
        place(_pustule.sprite, _pustule.x, _pustule.y);
        spriteSetColor(_pustule.sprite, colorCreate(255, 255, 255, 255));
    }
}

bool pustuleHit(Pustule& _pustule, int _x, int _y, double _radius, int _damage)
{
    if (!circlesOverlap(_x, _y, static_cast<float>(_radius), static_cast<int>(_pustule.x),
                        static_cast<int>(_pustule.y), static_cast<float>(_pustule.radius)))
        return false;
    // Damage equal to or above the remaining points sets exactly 0, the value bossShotHit takes as
    // a kill. The record stays in the list until pustulesUpdate removes it.
    if (_damage < _pustule.hp) {
        _pustule.hp -= _damage;
        _pustule.hitFlash = true;
    } else {
        _pustule.hp = 0;
    }
    return true;
}

// Unlinks the pustule after *_link.
void pustuleRemove(Pustule** _link, bool _explosion)
{
    // Working through the link handles the list's head and middle alike. Afterwards the link
    // already names the next pustule, so a loop must not advance it as well.
    Pustule* pustule = *_link;
    spriteDestroy(pustule->sprite);
    if (_explosion) {
        char key[40];
        std::snprintf(key, sizeof key, "G1A_Pustule_%02d_Explosion", pustule->index + 1);
        explosionSpawnAnimation(key, viewInt16(pustule->x), viewInt16(pustule->y));
    }
    --g_boss.boss.pustuleCount;
    *_link = pustule->next;
    delete pustule;
}

// Called after the boss has moved, so the pustules sit on its new position. Removing the last one
// brings the count to 0, which the next bossUpdate takes as the end of the wave.
void pustulesUpdate(Boss& _boss)
{
    Pustule** link = &g_boss.pustules;
    while (*link != nullptr) {
        if ((*link)->hp > 0) {
            pustuleStep(**link, _boss.x, _boss.y);
            link = &(*link)->next;
        } else {
            pustuleRemove(link, true);
        }
    }
}

// Adds.

void addRemove(BossAdd** _link)
{
    BossAdd* add = *_link;
    Adds& adds = g_boss.adds;
    // Shortens a long wait when an add is lost: with 4 adds and 15 left on the timer, it drops to
    // 4. The count is read before it goes down.
    if (adds.count < adds.spawnTimer)
        adds.spawnTimer = adds.count;
    explosionSpawn(packPosition(add->x, add->y), kAddExplosion);
    --adds.count;
    adds.slots[add->slot] = false;
    spriteDestroy(add->sprite);
    *_link = add->next;
    delete add;
}

void addsClear()
{
    while (g_boss.adds.list != nullptr)
        addRemove(&g_boss.adds.list);
}

bool addTouches(const BossAdd& _add, int _x, int _y, double _radius)
{
    return circlesOverlap(_x, _y, static_cast<float>(_radius), static_cast<int>(_add.x), static_cast<int>(_add.y),
                          static_cast<float>(kAddRadius));
}

// Marks only the first living add it touches, so one shot destroys one add; addsUpdate removes it
// later. The score pointer may be null.
bool addsShotHit(int _x, int _y, double _radius, std::uint32_t* _score)
{
    for (BossAdd* add = g_boss.adds.list; add != nullptr; add = add->next)
        if (!add->dead && addTouches(*add, _x, _y, _radius)) {
            add->dead = true;
            if (_score != nullptr)
                *_score += kAddScore;
            return true;
        }
    return false;
}

void addsDraw(bool _entering)
{
    for (BossAdd* add = g_boss.adds.list; add != nullptr; add = add->next)
        if (add->entering == _entering)
            windowDraw(add->sprite);
}

// Laser.

void laserEnd(Boss& _boss)
{
    // The boss goes back through bossDescend, which undoes the rise from the recoil. nextStep is
    // unchanged, so the same sway follows again.
    _boss.timer = kSwayTime;
    setStep(_boss, bossDescend);
    g_boss.laserOn = false;
    screenSpriteDestroy(g_boss.laser);
    screenSpriteDestroy(g_boss.charge);
    g_boss.laserState = LaserNone;
}

// A wave's pustules are gone: points, then the next wave, the death move or
// (once the death position is reached) the video.
void waveDone(Boss& _boss)
{
    // Marks the wave as handled. Left at 0, the count would bring bossUpdate here again and award
    // the points on every update.
    _boss.pustuleCount = -1;
    addScoreToPlayers(kWaveScore);
    // Reached a second time after the last wave, when bossDeathMove sets the count back to 0. The
    // last wave gives 100 + 150 points, and arriving at the death position another 100.
    if (g_boss.defeated) {
        if (getGameMode() != kArcade)
            bossVideoStart();
    } else if (_boss.afterStep == nullptr) {
        addScoreToPlayers(kLastWaveScore);
        setStep(_boss, bossDeathMove);
    } else {
        setStep(_boss, bossReturn);
    }
}

} // namespace

bool bossIsActive()
{
    return g_boss.active;
}

// Overwrites the body sprites without releasing them, so an active boss needs bossFree first. The
// position has to be set before pustulesBuild, which places the pustules around it.
void bossStart()
{
    Boss& boss = g_boss.boss;
    boss.x = kCentreX;
    boss.y = kStartY;
    boss.body = centred(spriteCreateFromImage(kBodyImage));
    boss.upper = centred(spriteCreateFromImage(kUpperImage));
    boss.lower = centred(spriteCreateFromImage(kLowerImage));
    for (velko::Sprite* part : {boss.body, boss.upper, boss.lower})
        place(part, boss.x, boss.y);
    boss.pustuleCount = 0;
    setStep(boss, bossDive);
    boss.nextStep = bossSway1;
    boss.afterStep = bossSway2;
    boss.timer = kSwayTime;
    boss.coreLeft = viewInt16(boss.x - kCoreLeft);
    boss.coreRight = viewInt16(boss.x + kCoreRight);
    g_boss.active = true;
    g_boss.defeated = false;
    g_boss.laserOn = false;
    g_boss.laserState = LaserNone;
    g_boss.swayPhase = 0.0;
    while (g_boss.pustules != nullptr)
        pustuleRemove(&g_boss.pustules, false);
    // Removing leftovers counted below zero, so the count is set again before the new set is
    // built.
    boss.pustuleCount = 0;
    addsReset();
    pustulesBuild();
}

// The adds are updated before and after the boss's step, so while the boss is active their timers
// and ring phase advance by two frame times per update. Body parts and pustules are placed only
// after the step has moved the boss.
void bossUpdate()
{
    Boss& boss = g_boss.boss;
    addsUpdate();
    if (boss.pustuleCount == 0)
        waveDone(boss);
    // Tested after waveDone, so that the step is skipped if ending the wave also ended the fight.
    if (!g_boss.active)
        return;
    boss.step(boss);
    boss.coreLeft = viewInt16(boss.x - kCoreLeft);
    boss.coreRight = viewInt16(boss.x + kCoreRight);
    for (velko::Sprite* part : {boss.body, boss.upper, boss.lower})
        place(part, boss.x, boss.y);
    pustulesUpdate(boss);
    addsUpdate();
}

void bossDraw()
{
    const Boss& boss = g_boss.boss;
    // The laser lies under the whole boss. Entering adds are drawn between the upper and lower
    // parts, so they seem to come out from under the lower one; orbiting adds are on top.
    if (g_boss.laserOn) {
        if (g_boss.laserState == LaserCharging && g_boss.charge != nullptr)
            windowDraw(g_boss.charge);
        else if (g_boss.laserState == LaserFiring && g_boss.laser != nullptr)
            windowDraw(g_boss.laser);
    }
    windowDraw(boss.body);
    for (Pustule* pustule = g_boss.pustules; pustule != nullptr; pustule = pustule->next)
        windowDraw(pustule->sprite);
    windowDraw(boss.upper);
    addsDraw(true);
    windowDraw(boss.lower);
    addsDraw(false);
}

// Tests in order of what covers what: adds first, then the shield or the core, and the pustules
// last. True means the shot is used up, not that it did damage.
bool bossShotHit(std::int16_t _x, std::int16_t _y, double _radius, std::int8_t _damage, std::uint32_t* _score)
{
    const Boss& boss = g_boss.boss;
    if (addsShotHit(_x, _y, _radius, _score))
        return true;
    const int centreX = static_cast<int>(boss.x);
    const int centreY = static_cast<int>(boss.y);
    // While shielded, the full circle of 300 takes the shot and the pustules behind it are not
    // tested.
    if (boss.shielded)
        return circlesOverlap(_x, _y, static_cast<float>(_radius), centreX, centreY, static_cast<float>(kShieldRadius));
    // The core stops a shot only if the shot's own x is also inside the band. At boss x 960 that
    // is between 768 and 1140, both ends excluded.
    if (circlesOverlap(_x, _y, static_cast<float>(_radius), centreX, centreY, static_cast<float>(kCoreRadius)) &&
        boss.coreLeft < _x && _x < boss.coreRight)
        return true;
    for (Pustule* pustule = g_boss.pustules; pustule != nullptr; pustule = pustule->next) {
        // A pustule already at 0 but not yet removed lets the shot pass, so it cannot score twice.
        if (pustule->hp <= 0 || !pustuleHit(*pustule, _x, _y, _radius, _damage))
            continue;
        if (pustule->hp == 0 && _score != nullptr)
            *_score += kPustuleScore;
        return true;
    }
    return false;
}

bool bossShipHit(std::int16_t _x, std::int16_t _y, double _radius)
{
    return circlesOverlap(_x, _y, static_cast<float>(_radius), static_cast<int>(g_boss.boss.x),
                          static_cast<int>(g_boss.boss.y), static_cast<float>(kShieldRadius));
}

// The zone is written even when the answer is false, so callers must go by the result. It starts
// 300 above the boss centre and reaches downward.
bool bossLaserZone(std::int16_t* _zoneX, std::int16_t* _zoneY)
{
    *_zoneX = viewInt16(g_boss.boss.x);
    *_zoneY = viewInt16(g_boss.boss.y - kLaserZoneAbove);
    return g_boss.laserState == LaserFiring && g_boss.laserOn;
}

// Unlike a shot, the ship removes the adds at once, and one call can take several.
bool addsShipHit(std::int16_t _x, std::int16_t _y, double _radius)
{
    bool hit = false;
    BossAdd** link = &g_boss.adds.list;
    while (*link != nullptr) {
        if (addTouches(**link, _x, _y, _radius)) {
            addRemove(link);
            hit = true;
        } else {
            link = &(*link)->next;
        }
    }
    return hit;
}

// Does nothing unless the boss is active, so a second call is harmless. The pustules go without
// their explosions; the adds still spawn theirs.
void bossFree()
{
    if (!g_boss.active)
        return;
    Boss& boss = g_boss.boss;
    g_boss.active = false;
    screenSpriteDestroy(boss.body);
    screenSpriteDestroy(boss.upper);
    screenSpriteDestroy(boss.lower);
    screenSpriteDestroy(g_boss.laser);
    screenSpriteDestroy(g_boss.charge);
    g_boss.laserOn = false;
    g_boss.laserState = LaserNone;
    addsClear();
    while (g_boss.pustules != nullptr)
        pustuleRemove(&g_boss.pustules, false);
}

// Runs both for the entrance and after each rise, with the shield on. The y is held at 1080
// however long the frame was.
void bossDive(Boss& _boss)
{
    _boss.y += kDiveSpeed * frameTime();
    if (_boss.y >= kDiveEnd) {
        _boss.y = kDiveEnd;
        setStep(_boss, bossDescend);
        dialogVerticalOpen(kSporeDialogue);
    }
}

// Heads for the fight position from either side: down from -540 after a return, up from 1080 after
// a dive. Phase and timer are reset all the way, so the sway that follows starts fresh, with every
// add slot filled.
void bossDescend(Boss& _boss)
{
    moveToward(_boss.x, _boss.y, kCentreX, kFightY, kDescendSpeed * frameTime());
    g_boss.swayPhase = 0.0;
    _boss.timer = kSwayTime;
    if (within(_boss, kCentreX, kFightY, kWideWindow)) {
        setStep(_boss, _boss.nextStep);
        addsFill();
    }
}

// Has no timer, so it lasts until the wave's pustules are gone. afterStep names the sway of the
// next wave.
void bossSway1(Boss& _boss)
{
    _boss.afterStep = bossSway2;
    // Takes up the last few units that the arrival window of bossDescend may leave.
    _boss.y = kFightY;
    sway(_boss);
}

// When the timer runs out the boss rises, dives and descends into this same sway, because nextStep
// changes only with a new wave.
void bossSway2(Boss& _boss)
{
    _boss.afterStep = bossSway3;
    _boss.timer -= frameTime();
    sway(_boss);
    if (_boss.timer <= 0.0) {
        setStep(_boss, bossRise);
        dialogVerticalOpen(kChargeDialogue);
    }
}

void bossSway3(Boss& _boss)
{
    // No sway follows, which tells waveDone that this was the last wave.
    _boss.afterStep = nullptr;
    _boss.timer -= frameTime();
    sway(_boss);
    if (_boss.timer > 0.0)
        return;
    if (std::rand() % 2 == 1) {
        _boss.timer = kSwayTime;
        setStep(_boss, bossRise);
    } else {
        setStep(_boss, bossLaser);
        g_boss.laserOn = true;
        _boss.timer = kLaserTime;
        // Makes the first call of bossLaser create new sprites.
        g_boss.laserState = LaserNone;
        dialogVerticalOpen(kLaserDialogue);
    }
}

// From height 300 the way to -250 is 550, about 7.3 units of time at speed 75, and then the next
// dive begins.
void bossRise(Boss& _boss)
{
    _boss.y -= kRiseSpeed * frameTime();
    if (_boss.y <= kRiseEnd) {
        _boss.y = kRiseEnd;
        setStep(_boss, bossDive);
    }
}

// Handles one state per call. The creating and charging states return early, so the boss stands
// still and the laser time runs only while the beam fires.
void bossLaser(Boss& _boss)
{
    switch (g_boss.laserState) {
    case LaserNone:
        screenSpriteDestroy(g_boss.laser);
        screenSpriteDestroy(g_boss.charge);
        g_boss.laser = centred(spriteCreateFromAnimation(kLaserAnimation));
        g_boss.charge = centred(spriteCreateFromAnimation(kChargeAnimation));
        place(g_boss.charge, _boss.x, _boss.y + kChargeBelow);
        g_boss.laserState = LaserCharging;
        return;
    case LaserCharging:
        if (spriteAnimationFinished(g_boss.charge))
            g_boss.laserState = LaserFire;
        return;
    case LaserFire:
        place(g_boss.laser, _boss.x, _boss.y + kBeamBelow);
        g_boss.laserState = LaserFiring;
        g_boss.recoil = 1.0;
        break;
    default:
        break;
    }
    const double dt = frameTime();
    g_boss.recoil -= kRecoilFade * dt;
    // Pushes the boss up by almost 3 per update at first and by nearly nothing at the end, so the
    // beam has to be placed again after it.
    _boss.y -= kRecoilPush * g_boss.recoil;
    place(g_boss.laser, _boss.x, _boss.y + kBeamBelow);
    _boss.timer -= dt;
    if (_boss.timer <= 0.0)
        laserEnd(_boss);
}

// Takes the boss above the view, shielded, before the next wave's pustules appear on it.
void bossReturn(Boss& _boss)
{
    moveToward(_boss.x, _boss.y, kCentreX, kStartY, kReturnSpeed * frameTime());
    if (within(_boss, kCentreX, kStartY, kNarrowWindow)) {
        _boss.nextStep = _boss.afterStep;
        setStep(_boss, bossDescend);
        // The count is -1 here. Counting up from that, twelve pustules would give 11, and the wave
        // would end with one still alive.
        _boss.pustuleCount = 0;
        pustulesBuild();
    }
}

void bossDeathMove(Boss& _boss)
{
    moveToward(_boss.x, _boss.y, kCentreX, kDeathY, kReturnSpeed * frameTime());
    // The flag lets this happen once. The count of 0 then makes the next bossUpdate call waveDone
    // for the end of the fight.
    if (!g_boss.defeated && within(_boss, kCentreX, kDeathY, kWideWindow)) {
        g_boss.defeated = true;
        _boss.pustuleCount = 0;
    }
}

bool bossPhaseShielded(BossStep _step)
{
    for (const PhaseShield& phase : kPhaseShields)
        if (phase.step == _step)
            return phase.shielded;
    return false;
}

double addsCount()
{
    return g_boss.adds.count;
}

// Resets the numbers but not the list, so the list has to be empty already, as after addsClear;
// otherwise count and slots would no longer match it.
void addsReset()
{
    Adds& adds = g_boss.adds;
    adds.count = 0;
    adds.spawnTimer = kFirstSpawn;
    adds.ringPhase = 0.0;
    for (bool& slot : adds.slots)
        slot = false;
}

void addsUpdate()
{
    Adds& adds = g_boss.adds;
    const double dt = frameTime();
    adds.ringCounter = 0;
    adds.ringPhase += dt;
    if (adds.count < kBossAddSlots) {
        adds.spawnTimer -= dt;
        if (adds.spawnTimer < 0.0) {
            addSpawn();
            // The next wait equals the number of adds, including the new one, so a thin ring
            // refills faster: with 1 add the timer is 1, with 4 it is 4.
            adds.spawnTimer = adds.count;
        }
    }
    // A full circle divided by the count: 4 adds stand a quarter turn apart. With no adds the old
    // value stays, which avoids a division by zero.
    if (adds.count > 0)
        adds.ringStep = std::numbers::pi / (adds.count / 2.0);
    std::int16_t zoneX = 0;
    std::int16_t zoneY = 0;
    const bool laser = bossLaserZone(&zoneX, &zoneY);
    BossAdd** link = &adds.list;
    while (*link != nullptr) {
        BossAdd& add = **link;
        // Adds marked since the last pass go here. addRemove already moves the link on, and the
        // removed add takes no ring index.
        if (add.dead) {
            addRemove(link);
            continue;
        }
        add.ringIndex = adds.ringCounter++;
        add.behaviour(add);
        add.shotTimer -= dt;
        if (add.shotTimer <= 0.0) {
            enemyShotSpawn(add.x, add.y, kAddShot, 0.0f);
            // Draws 0 to 9; after a 0 the add fires again on the next pass.
            add.shotTimer = std::rand() % 10;
        }
        place(add.sprite, add.x, add.y);
        // The boss's own beam destroys adds below the zone's top and within 220 on either side.
        // They are removed on the next pass and give no score.
        if (laser && add.y > zoneY && zoneX - kLaserHalfWidth < add.x && add.x < zoneX + kLaserHalfWidth)
            add.dead = true;
        link = &add.next;
    }
}

// Ends only because count and slots agree: with no free slot addSpawn adds nothing, and a count
// that was too low would loop forever.
void addsFill()
{
    while (g_boss.adds.count < kBossAddSlots)
        addSpawn();
}

// Takes the lowest free slot and does nothing when all are taken. The slot only limits the number;
// the place on the ring comes from ringIndex.
void addSpawn()
{
    Adds& adds = g_boss.adds;
    int slot = 0;
    while (slot < kBossAddSlots && adds.slots[slot])
        ++slot;
    if (slot == kBossAddSlots)
        return;
    BossAdd* add = new BossAdd{};
    add->behaviour = addEnter;
    add->sprite = centred(spriteCreateFromImage(kAddImage));
    add->shotTimer = kFirstShot + std::rand() % 10;
    add->x = g_boss.boss.x + kAddEnterDx;
    add->y = g_boss.boss.y;
    add->slot = static_cast<std::uint8_t>(slot);
    add->dead = false;
    add->entering = true;
    adds.slots[slot] = true;
    ++adds.count;
    listPush(adds.list, add);
}

// Follows the boss sideways while rising, so the add stays with a swaying boss. At 200 above the
// centre it joins the ring and moves to the other drawing layer.
void addEnter(BossAdd& _add)
{
    const Boss& boss = g_boss.boss;
    _add.x = boss.x + kAddEnterDx;
    _add.y -= kAddEnterSpeed * frameTime();
    if (_add.y <= boss.y - kAddEnterRise) {
        _add.y = boss.y - kAddEnterRise;
        _add.entering = false;
        _add.behaviour = addOrbit;
    }
}

// Chases its ring point instead of being set on it, so adds glide when the spacing changes. Index
// 1 of 4 at phase 0 gives a quarter turn, and the target is 400 below the boss centre.
void addOrbit(BossAdd& _add)
{
    const Adds& adds = g_boss.adds;
    const double angle = _add.ringIndex * adds.ringStep + adds.ringPhase;
    moveToward(_add.x, _add.y, g_boss.boss.x + kRingRadius * std::cos(angle),
               g_boss.boss.y + kRingRadius * std::sin(angle), kOrbitStep);
}

void moveToward(double& _x, double& _y, double _toX, double _toY, double _distance)
{
    const double dx = _toX - _x;
    const double dy = _toY - _y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Landing on the target prevents overshooting and also covers length 0, which would divide by
    // zero below. Otherwise the step is shared by direction: a rest of (3, 4) and a distance of
    // 2.5 move by (1.5, 2).
    if (length <= _distance) {
        _x = _toX;
        _y = _toY;
        return;
    }
    _x += dx / length * _distance;
    _y += dy / length * _distance;
}

// Gives the live record, not a copy. Writing its step directly bypasses setStep and leaves the
// shield flag as it was.
Boss& bossRecord()
{
    return g_boss.boss;
}

bool bossIsDefeated()
{
    return g_boss.defeated;
}

bool bossLaserOn()
{
    return g_boss.laserOn;
}

int bossLaserState()
{
    return g_boss.laserState;
}

Pustule* bossPustulesFirst()
{
    return g_boss.pustules;
}

BossAdd* bossAddsFirst()
{
    return g_boss.adds.list;
}

double addsSpawnTimer()
{
    return g_boss.adds.spawnTimer;
}

void addsSetSpawnTimer(double _seconds)
{
    g_boss.adds.spawnTimer = _seconds;
}

velko::Sprite* bossLaserSprite()
{
    return g_boss.laser;
}

velko::Sprite* bossChargeSprite()
{
    return g_boss.charge;
}
