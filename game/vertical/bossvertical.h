#ifndef GAME_VERTICAL_BOSSVERTICAL_H
#define GAME_VERTICAL_BOSSVERTICAL_H

#include <cstdint>

namespace velko {
class Sprite;
}

// The vertical level's boss: a body whose only weak points are its twelve
// pustules, fought in three waves with adds orbiting it, charges through the
// view and, in the last wave, a laser; its death starts the boss video. The
// module owns the one record, the pustules, the adds and their sprites; the
// explosions they leave go to the enemy module's list. The enemy module runs
// its update, draws and hit tests.

struct Boss;
typedef void (*BossStep)(Boss& _boss);

struct Boss {
    BossStep step;
    // The phase taken at the end of the next descent.
    BossStep nextStep;
    // The sway phase of the next wave; null during the last wave.
    BossStep afterStep;
    velko::Sprite* body;
    velko::Sprite* upper;
    velko::Sprite* lower;
    double x;
    double y;
    // Seconds of the sway and laser phases.
    double timer;
    std::int16_t coreLeft;
    std::int16_t coreRight;
    // Pustules alive; -1 once a finished wave has been handled.
    std::int8_t pustuleCount;
    // Shots within 300 pixels are absorbed.
    bool shielded;
};

struct Pustule {
    velko::Sprite* sprite;
    Pustule* next;
    double offsetX;
    double offsetY;
    double x;
    double y;
    double radius;
    std::int32_t hp;
    std::uint8_t index;
    bool hitFlash;
};

struct BossAdd;
typedef void (*BossAddStep)(BossAdd& _add);

struct BossAdd {
    BossAddStep behaviour;
    velko::Sprite* sprite;
    BossAdd* next;
    double x;
    double y;
    double shotTimer;
    std::uint8_t ringIndex;
    std::uint8_t slot;
    bool entering;
    bool dead;
};

constexpr int kBossPustules = 12;
constexpr int kBossAddSlots = 32;

bool bossIsActive();
void bossStart();
void bossUpdate();
void bossDraw();
// A player shot; true when it is stopped.
bool bossShotHit(std::int16_t _x, std::int16_t _y, double _radius, std::int8_t _damage, std::uint32_t* _score);
// A ship touching the body.
bool bossShipHit(std::int16_t _x, std::int16_t _y, double _radius);
// The laser's zone while it fires: below (x, y) within 220 pixels of x.
bool bossLaserZone(std::int16_t* _zoneX, std::int16_t* _zoneY);
// Every add the ship touches is removed with its explosion.
bool addsShipHit(std::int16_t _x, std::int16_t _y, double _radius);
void bossFree();

// The phases.
void bossDive(Boss& _boss);
void bossDescend(Boss& _boss);
void bossSway1(Boss& _boss);
void bossSway2(Boss& _boss);
void bossSway3(Boss& _boss);
void bossRise(Boss& _boss);
void bossLaser(Boss& _boss);
void bossReturn(Boss& _boss);
void bossDeathMove(Boss& _boss);
// Whether a phase keeps the shield up.
bool bossPhaseShielded(BossStep _step);

// Adds.
double addsCount();
void addsReset();
void addsUpdate();
void addsFill();
void addSpawn();
void addEnter(BossAdd& _add);
void addOrbit(BossAdd& _add);

// Moves (x, y) toward (_toX, _toY) by at most _distance; lands on the point
// when it is that close.
void moveToward(double& _x, double& _y, double _toX, double _toY, double _distance);

// Read (and, for the tests, write) access.
Boss& bossRecord();
bool bossIsDefeated();
bool bossLaserOn();
int bossLaserState();
Pustule* bossPustulesFirst();
BossAdd* bossAddsFirst();
double addsSpawnTimer();
void addsSetSpawnTimer(double _seconds);
velko::Sprite* bossLaserSprite();
velko::Sprite* bossChargeSprite();

#endif
