#ifndef GAME_TESTS_HORIZONTALTESTENEMY_H
#define GAME_TESTS_HORIZONTALTESTENEMY_H

#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"

// The tests' own enemy kind: a node on a frame set that collides, shakes and
// is drawn over the level; killed, it goes to removal at once.

// Pushes it at the head of the enemy list and of the front draw list.
inline HorizontalEnemy* testEnemySpawn(FrameSet* _set, float _x, float _y, int _score,
                                       HorizontalEnemy* (*_update)(HorizontalEnemy*), void (*_onDeath)())
{
    HorizontalEnemy* enemy = enemyCreate();
    enemy->aux = new float[4]{};
    enemy->set = _set;
    enemy->sprite = _set != nullptr && !_set->sprites.empty() ? _set->sprites[0] : nullptr;
    enemy->x = _x;
    enemy->y = _y;
    enemy->health = 10.0f;
    enemy->scoreValue = _score;
    enemy->inGroup = 1;
    enemy->collides = 1;
    enemy->shakeable = 1;
    enemy->scaleX = 1.0f;
    enemy->scaleY = 1.0f;
    enemy->update = _update;
    enemy->onDeath = _onDeath;
    listPush(enemy, enemyDrawList());
    return enemy;
}

// The dying and removal steps; true when they took the node's update (the
// node to update next is then in _next).
inline bool testEnemyLeaving(HorizontalEnemy* _enemy, HorizontalEnemy*& _next)
{
    if (_enemy->state == 4) {
        _next = enemyRemovalStep(_enemy);
        return true;
    }
    if (_enemy->state == 3) {
        _enemy->state = 4;
        _enemy->timer = 0.0f;
        _next = _enemy->next;
        return true;
    }
    return false;
}

#endif
