#ifndef GAME_TESTS_HORIZONTALENEMYLISTS_H
#define GAME_TESTS_HORIZONTALENEMYLISTS_H

#include "horizontal/enemieshorizontal.h"

#include <vector>

// The horizontal level's enemy and draw lists as the tests read them.

inline bool listed(const HorizontalEnemy* _enemy)
{
    for (const HorizontalEnemy* node = enemyListFirst(); node != nullptr; node = node->next)
        if (node == _enemy)
            return true;
    return false;
}

inline std::vector<HorizontalEnemy*> enemyOrder()
{
    std::vector<HorizontalEnemy*> order;
    for (HorizontalEnemy* node = enemyListFirst(); node != nullptr; node = node->next)
        order.push_back(node);
    return order;
}

// From the front of a draw list.
inline std::vector<HorizontalEnemy*> drawOrder(DrawEntry* _head = enemyDrawList())
{
    std::vector<HorizontalEnemy*> order;
    for (DrawEntry* entry = _head; entry != nullptr; entry = entry->next)
        order.push_back(entry->enemy);
    return order;
}

#endif
