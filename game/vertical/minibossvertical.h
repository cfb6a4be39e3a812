#ifndef GAME_VERTICAL_MINIBOSSVERTICAL_H
#define GAME_VERTICAL_MINIBOSSVERTICAL_H

#include <cstdint>

namespace velko {
class Sprite;
}

// The vertical level's mini-boss: a body with a head and nine canons that a
// huge shadow announces, that sways and fires its three attacks until its
// head gives in, then explodes while the shadow flies away. The module owns
// its one record, the canons and every sprite of them. The enemy module
// runs its update, draws and hit tests.

struct MiniBoss;
typedef void (*MiniBossBehaviour)(MiniBoss& _boss);

struct MiniBoss {
    MiniBossBehaviour behaviour;
    velko::Sprite* body;
    velko::Sprite* head;
    double x;
    double y;
    // Phase of the idle sway, seconds.
    double phase;
    std::int32_t hp;
    bool hitFlash;
};

struct MiniBossCanon {
    velko::Sprite* sprite;
    MiniBossCanon* next;
    // From the mini-boss position to the canon's origin.
    std::int32_t offsetX;
    std::int32_t offsetY;
    std::uint8_t index;
};

constexpr int kMiniBossCanons = 9;

// 0 no mini-boss, 1 shadow sequence, 2 fight.
int miniBossGetState();
// Starts the intro when there is no mini-boss.
void miniBossStart();
void miniBossUpdate();
// True when the shot is stopped.
bool miniBossShotHit(std::int16_t _x, std::int16_t _y, double _radius, std::int8_t _damage);
// Whether a ship is inside the body's box.
bool miniBossShipHit(std::int16_t _x, std::int16_t _y, double _radius);
// Ends the mini-boss; with _free set, releases everything it holds at once.
void miniBossEnd(bool _free);
void miniBossDraw();
void miniBossCanonsDraw();
void miniBossShadowDraw();

void miniBossDescend(MiniBoss& _boss);
void miniBossIdle(MiniBoss& _boss);
void miniBossFanAttack(MiniBoss& _boss);
void miniBossBurstAttack(MiniBoss& _boss);
void miniBossSweepAttack(MiniBoss& _boss);

// The canons' sweep angles by index, and their order from the one aiming
// at 90 degrees to the one aiming at -90.
extern const float miniBossSweepAngles[kMiniBossCanons];
extern const std::uint8_t miniBossSweepOrder[kMiniBossCanons];

// Read (and, for the tests, write) access.
MiniBoss& miniBossRecord();
MiniBossCanon* miniBossCanonsFirst();
MiniBossCanon* miniBossCanon(int _index);
// The shadow, or during the outro first the explosion.
velko::Sprite* miniBossShadow();
bool miniBossAttacking();
double miniBossIdleTimer();
double miniBossAttackTimer();
double miniBossFanAngle();
int miniBossSweepPos();
int miniBossSweepDir();
// Which intro or outro step runs: 1..5 intro, 6..10 outro, 0 none.
int miniBossShadowStep();

#endif
