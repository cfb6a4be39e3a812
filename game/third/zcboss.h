#ifndef GAME_THIRD_ZCBOSS_H
#define GAME_THIRD_ZCBOSS_H

struct ZcObject;

// The boss's behaviour: its entry, then its attack cycle by phase.
void zcBossUpdate(ZcObject* _node);

#endif
