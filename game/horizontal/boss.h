#ifndef GAME_HORIZONTAL_BOSS_H
#define GAME_HORIZONTAL_BOSS_H

struct HorizontalEnemy;

// The horizontal level's boss: a body and seven pieces (mouth, two fins and
// a tail that pass their hits on, two top guns and the firing sacs), eight
// nodes of the enemy list (which owns them) whose draw entries are chained
// through bossNext. It runs a cycle of ten attack patterns; its removal
// releases the stream's count and raises bossDefeated.
namespace horizontal {

// The patterns, as the body's first value holds them.
enum BossPattern {
    BossApproach = 0,
    BossCharge = 1,
    BossRetreat = 2,
    BossBackgroundPass = 3,
    BossExit = 4,
    BossCenter = 5,
    BossRise = 6,
    BossDive = 7,
    BossAcidRain = 8,
    BossSweep = 9,
};

// Returns the body; the heading is not used.
HorizontalEnemy* spawnBoss(float _x, float _y, float _heading, int _level);
HorizontalEnemy* bossUpdate(HorizontalEnemy* _body);
HorizontalEnemy* bossMouthUpdate(HorizontalEnemy* _piece);
HorizontalEnemy* bossBigFinUpdate(HorizontalEnemy* _piece);
HorizontalEnemy* bossSmallFinUpdate(HorizontalEnemy* _piece);
HorizontalEnemy* bossTailUpdate(HorizontalEnemy* _piece);
HorizontalEnemy* bossTopGunAUpdate(HorizontalEnemy* _piece);
HorizontalEnemy* bossTopGunBUpdate(HorizontalEnemy* _piece);
HorizontalEnemy* bossSacsUpdate(HorizontalEnemy* _piece);

void bossPatternApproach(HorizontalEnemy* _body);
void bossPatternCharge(HorizontalEnemy* _body);
void bossPatternRetreat(HorizontalEnemy* _body);
void bossPatternBackgroundPass(HorizontalEnemy* _body);
void bossPatternExit(HorizontalEnemy* _body);
void bossPatternCenter(HorizontalEnemy* _body);
void bossPatternRise(HorizontalEnemy* _body);
void bossPatternDive(HorizontalEnemy* _body);
void bossPatternAcidRain(HorizontalEnemy* _body);
void bossPatternSweep(HorizontalEnemy* _body);

// A homing projectile that spins as it flies.
HorizontalEnemy* spawnBossProjectile(float _x, float _y, float _heading, int _level);
HorizontalEnemy* bossProjectileUpdate(HorizontalEnemy* _enemy);

// A node that receives hits for its linkA, placed at (aux[0], aux[1]) from it.
HorizontalEnemy* enemyHitProxyUpdate(HorizontalEnemy* _proxy);

} // namespace horizontal

#endif
