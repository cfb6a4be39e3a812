#ifndef GAME_THIRD_ZCOBJECTSTEP_H
#define GAME_THIRD_ZCOBJECTSTEP_H

struct ZcObject;

// The objects' half of the gameplay step: the wave schedule, each object's
// behaviour and the collision pass, pictures, the off-screen rules and the
// removal of the destroyed objects (their death animations first).
void zcObjectsUpdate();
// Makes the group of a wave step (11 .. 0; others make nothing).
void zcWaveGroupCreate(int _step);
// The removal pass alone.
void zcObjectsRemoveDestroyed();

// The behaviours, by object type.
void zcScrollerUpdate(ZcObject* _node);
void zcShooterUpdate(ZcObject* _node);
void zcBarrierUpdate(ZcObject* _node);
void zcCraterUpdate(ZcObject* _node);
void zcMiniBossUpdate(ZcObject* _node);
void zcSwarmUpdate(ZcObject* _node);
void zcTentacleUpdate(ZcObject* _node);
void zcLeverUpdate(ZcObject* _node);
void zcRailUpdate(ZcObject* _node);
void zcBonusUpdate(ZcObject* _node);
void zcDiverUpdate(ZcObject* _node);
void zcTurretUpdate(ZcObject* _node);
void zcDustUpdate(ZcObject* _node);
void zcBananaUpdate(ZcObject* _node);
// Does nothing.
void zcIdleStep();

#endif
