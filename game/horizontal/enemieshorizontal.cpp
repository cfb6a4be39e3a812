#include "horizontal/enemieshorizontal.h"

#include "horizontal/framesets.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shakes.h"

#include "velko/graphic/sprite.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

namespace {

HorizontalEnemy* g_enemyList = nullptr;
DrawEntry* g_drawList = nullptr;
DrawEntry* g_backDrawList = nullptr;
std::uint8_t g_bossDefeated = 0;

DrawEntry* drawListRemove(DrawEntry* _entry, DrawEntry*& _head)
{
    DrawEntry* following = _entry->next;
    if (_entry->previous != nullptr)
        _entry->previous->next = following;
    else
        _head = following;
    if (following != nullptr)
        following->previous = _entry->previous;
    delete _entry;
    return following;
}

void drawPass(DrawEntry*& _head)
{
    for (DrawEntry* entry = _head; entry != nullptr;) {
        HorizontalEnemy* enemy = entry->enemy;
        if (enemy->sprite != nullptr && enemy->set != nullptr) {
            spriteSetPosition(enemy->sprite, enemy->x + enemy->shakeX, enemy->y + enemy->shakeY);
            spriteSetRotation(enemy->sprite, static_cast<float>(enemy->set->baseAngle) + enemy->heading);
            windowDraw(enemy->sprite);
        }
        entry = enemy->state == 4 ? drawListRemove(entry, _head) : entry->next;
    }
}

} // namespace

void enemiesHorizontalInit()
{
    enemiesHorizontalFree();
    loadHorizontalFrameSets();
}

void enemiesHorizontalFree()
{
    // No shake may outlive its target.
    shakesClear();
    while (g_drawList != nullptr)
        drawListRemove(g_drawList, g_drawList);
    while (g_backDrawList != nullptr)
        drawListRemove(g_backDrawList, g_backDrawList);
    while (g_enemyList != nullptr) {
        HorizontalEnemy* following = g_enemyList->next;
        delete[] g_enemyList->aux;
        delete g_enemyList;
        g_enemyList = following;
    }
    // The ships' current frames belong to the sets.
    for (HorizontalPlayer* player = horizontalPlayersFirst(); player != nullptr; player = player->next)
        if (player->ownsShipSprite == 0)
            player->shipSprite = nullptr;
    freeFrameSets();
}

void enemiesUpdateAll()
{
    updateHorizontalDt();
    for (HorizontalEnemy* enemy = g_enemyList; enemy != nullptr;)
        enemy = enemy->update != nullptr ? enemy->update(enemy) : enemy->next;
}

void horizontal::enemiesDraw()
{
    drawPass(g_drawList);
}

void horizontal::enemiesDrawBack()
{
    drawPass(g_backDrawList);
}

HorizontalEnemy* enemyListFirst()
{
    return g_enemyList;
}

void enemyPush(HorizontalEnemy* _enemy)
{
    _enemy->next = g_enemyList;
    g_enemyList = _enemy;
}

std::uint8_t isBossDefeated()
{
    return g_bossDefeated;
}

void setBossDefeated(std::uint8_t _value)
{
    g_bossDefeated = _value;
}
