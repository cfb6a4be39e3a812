#ifndef GAME_THIRD_ZCLEVEL_H
#define GAME_THIRD_ZCLEVEL_H

// The third level's globals and records. Values here are those at program
// start; only the code that the level runs resets them. The lists own their
// nodes and each node owns its sprites.

#include <cstdint>

namespace velko {
class Sprite;
class Text;
} // namespace velko

// A player ship; zcShip1 is player 1, zcShip2 player 2.
struct ZcShip {
    float x;
    float y;
    // Depth below the upper flight layer: 0 (top) to 50, in steps of 10.
    float z;
    // 0 none, 1 climb, 2 descend.
    std::int32_t altitudeInput;
    velko::Sprite* shipSprite;
    velko::Sprite* shadowSprite;
    velko::Sprite* droneSprite1;
    velko::Sprite* droneSprite2;
    velko::Sprite* droneShadow1;
    velko::Sprite* droneShadow2;
    std::int32_t hasDrones;
    float shotPower;
    float fireCooldown;
    float bombCooldown;
    float spareCooldown;
    velko::Sprite* spawnSprite;
    velko::Sprite* gaugeSprite;
    velko::Sprite* labelSprite;
    std::int32_t spawning;
    std::int32_t spawnTimer;
    std::int32_t bubbleTimer;
    std::int32_t lean;
    // 1 light, 0 heavy.
    std::int32_t shipType;
    std::int32_t health;
    std::int32_t respawnSpare;
    std::int32_t bombs;
    std::int32_t homing;
    float score;
    std::int32_t playerNumber;
    std::int32_t loopTimer;
    std::int32_t damageCooldown;
    velko::Text* scoreText;
    // zcShip1's is the lives counter both players share.
    std::int32_t lives;
    velko::Sprite* smokeSprite;
    std::int32_t smokeCounter;
    velko::Sprite* flashSprite;
    velko::Sprite* explosionSprite;
    // Frames since the ship type was switched.
    std::int32_t switchCounter;
};

// An object node: mob, turret, barrier, crater, bosses and their pieces,
// tentacle, lever, rail piece, bonus, banana.
struct ZcObject {
    ZcObject* next;
    float vx;
    float vy;
    float x;
    float y;
    std::int32_t type;
    std::int32_t hp;
    std::int32_t timer;
    std::int32_t flameCounter;
    std::int32_t stage;
    std::int32_t spawnedNext;
    std::int32_t dead;
    float speedFactor;
    std::int32_t bonusKind;
    std::int32_t hitFlash;
    std::int32_t railPiece;
    std::int32_t variant;
    velko::Sprite* sprite;
    velko::Sprite* sprite2;
    velko::Sprite* shadow;
    velko::Sprite* headSprite;
    velko::Sprite* wheelSprite;
    velko::Sprite* cannonSprite;
    velko::Sprite* lightningSprite;
};

// Object type codes.
enum ZcObjectType {
    ZcScroller = 1,
    ZcShooter = 2,
    ZcBarrier = 3,
    ZcCrater = 4,
    ZcMiniBoss = 5,
    ZcSwarm = 6,
    ZcBoss = 7,
    ZcTentacle = 8,
    ZcLever = 9,
    ZcRail = 10,
    ZcBonus = 11,
    ZcDiver = 12,
    ZcTurret = 13,
    ZcDust = 14,
    ZcBanana = 15
};

// A shot or an explosion.
struct ZcShot {
    ZcShot* next;
    float vx;
    float vy;
    float x;
    float y;
    std::int32_t moveKind;
    double angleA;
    double angleB;
    std::int32_t enemy;
    std::int32_t kind;
    // 1 flying, 0 about to explode, below 0 exploding, 300 deflected.
    std::int32_t state;
    std::int32_t height;
    std::int32_t boosted;
    std::int32_t targetX;
    std::int32_t targetY;
    std::int32_t arc;
    std::int32_t owner;
    std::int32_t homed;
    std::int32_t bossShot;
    std::int32_t landed;
    std::int32_t reversed;
    std::int32_t spin;
    velko::Sprite* sprite;
    velko::Sprite* shadow;
};

// Scenery parts in world positions, and the drifting particles.
struct ZcMapPart {
    ZcMapPart* next;
    float x;
    float y;
    std::int32_t active;
    velko::Sprite* ground;
    velko::Sprite* foreground;
    velko::Sprite* trees1;
    velko::Sprite* trees2;
    velko::Sprite* endPiece;
};

struct ZcSandPart {
    ZcSandPart* next;
    float x;
    float y;
    std::int32_t active;
    velko::Sprite* sand1;
    velko::Sprite* sand2;
    velko::Sprite* foreground;
    velko::Sprite* sand3;
};

struct ZcParticle {
    ZcParticle* next;
    float x;
    float y;
    float scale;
    std::int32_t growing;
    velko::Sprite* sprite;
};

// Level state.
inline std::int32_t zcSubState = 0; // 0 play, 1 pause, 2 game over
inline std::int32_t zcOptionsOpen = 0;
inline std::int32_t zcVideoKind = 0; // 1 first ending, 2 game over, 3 second ending
inline std::int32_t zcPauseDebounce = 50;
inline std::int32_t zcSlowMotionCounter = 251;
inline std::int32_t zcWaveStep = 13;
inline std::int32_t zcWaveTimer = 500;
inline float zcTravelAngle = 0.5233334f;
inline float zcParticleAngle = 0.5233333f;
inline std::int32_t zcTwoPlayers = 0;
inline std::int32_t zcHelpStep = 0;
inline std::int32_t zcBossKills = 0;
inline std::int32_t zcBossFlameOn = 0;
inline std::int32_t zcBossHeadOpen = 0;
inline std::int32_t zcAutopilot = 0;
inline std::int32_t zcRailShadowX = 3700;
inline std::int32_t zcRailShadowY = 2500;
inline float zcScorePanelOffset1 = 0.0f;
inline float zcScorePanelOffset2 = 0.0f;
inline std::int32_t zcHelpTimer = 0;
inline std::int32_t zcBossFrame = 0;
inline std::int32_t zcRailEndSpawned = 0;
inline std::int32_t zcBossCannonState = 0;

inline float zcShownScore1 = 0.0f;
inline float zcShownScore2 = 0.0f;
inline float zcShakeX = 0.0f;
inline float zcShakeY = 0.0f;
inline float zcShakeAmpX = 0.0f;
inline float zcShakeAmpY = 0.0f;

// The picture offsets of each player's current loop frame (index 0: player 1).
inline std::int32_t zcLoopDx[2] = {0, 0};
inline std::int32_t zcLoopDy[2] = {0, 0};

inline ZcShip zcShip1{};
inline ZcShip zcShip2{};

inline ZcObject* zcObjectList = nullptr;
inline ZcShot* zcShotList = nullptr;
inline ZcMapPart* zcMapPartList = nullptr;
inline ZcSandPart* zcSandPartList = nullptr;
inline ZcParticle* zcParticleList = nullptr;

// The object and shot lists: push puts a node in front and returns it;
// remove unlinks a node of the list, destroys its sprites, frees it and
// returns the node that followed it.
ZcObject* zcObjectPush(ZcObject* _node);
ZcObject* zcObjectRemove(ZcObject* _node);
ZcShot* zcShotPush(ZcShot* _node);
ZcShot* zcShotRemove(ZcShot* _node);

// Destroys the sprite a slot holds, then stores the new one (null allowed).
void zcReplaceSprite(velko::Sprite*& _slot, velko::Sprite* _sprite);

#endif
