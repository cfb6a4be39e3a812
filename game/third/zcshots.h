#ifndef GAME_THIRD_ZCSHOTS_H
#define GAME_THIRD_ZCSHOTS_H

struct ZcShip;

// The ships' and shots' half of the gameplay step: the level's end and the
// game over, smoke, shown scores, the shake, the shots' moves and pictures,
// the ships' step and their cooldowns.
void zcShipsAndShotsUpdate();

// A ship's shots, from a copy of its record: the volley (main guns and the
// drones'), one shot, the bomb's three rings, the loop's shots backwards.
void zcShipFire(ZcShip _ship);
void zcShipFireSingle(ZcShip _ship);
void zcShipBomb(ZcShip _ship);
void zcShipLoopFire(ZcShip _ship);

// Enemy shots, from a point of the view; angles as named.
void zcEnemyShotCreate(int _a, int _b);
void zcEnemyLowShotCreate(int _a, int _b);
void zcEnemyFanCreate(int _a, int _b);
void zcEnemyLoopShotCreate(int _a, int _b);
void zcEnemyWaveShotCreate(int _a, int _b);
void zcTurretShotCreate(int _a, int _b, float _radians);
void zcBossShotCreate(int _a, int _b);
void zcBossFastShotCreate(int _a, int _b);
void zcBossCannonShotCreate(int _a, int _b, int _degrees);
void zcBossBombsCreate(float _a, float _b);

// The explosions after the boss's death, by the slow-motion counter.
void zcBossDeathExplosions();
// Player shots turn once toward an object in range.
void zcShotsHoming();
// Player shots passing the partner's raised bubble are boosted.
void zcShotsShieldBoost();

#endif
