#ifndef GAME_THIRD_ZCOBJECTS_H
#define GAME_THIRD_ZCOBJECTS_H

// The object creators: each makes its nodes at view positions, pushes them
// on zcObjectList (the last made first) and places their main pictures.
// Hit points grow with the difficulty, the bosses killed and, for some,
// the second player. The list operations are in third/zclevel.h.

void zcScrollerLineCreate(int _a, int _b);
void zcScrollerCreate(int _a, int _b);
void zcShooterGroupCreate(int _a, int _b);
void zcBarrierCreate(int _variant, int _a, int _b);
void zcCraterCreate(int _a, int _b);
void zcMiniBossCreate();
void zcSwarmCreate(int _a, int _b);
void zcBossCreate();
void zcTentaclesCreate();
void zcLeverCreate();
void zcRailCreate(int _piece);
void zcBonusCreate(int _a, int _b, int _kind);
void zcDiverGroupCreate(int _a, int _b);
void zcTurretCreate(int _a, int _b);
void zcDustLineCreate(int _a, int _b);
void zcBananaCreate(int _a, int _b);

#endif
