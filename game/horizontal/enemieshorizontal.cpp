#include "horizontal/enemieshorizontal.h"

#include "common/recordlist.h"
#include "horizontal/effects.h"
#include "horizontal/framesets.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shakes.h"
#include "horizontal/shotshorizontal.h"
#include "horizontal/sparerecords.h"
#include "vertical/powerups.h"

#include "velko/graphic/sprite.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

// A removal step and a plain mover's update read only the first cache line.
static_assert(offsetof(HorizontalEnemy, shakeable) < 64 && offsetof(HorizontalEnemy, group) == 64);

namespace {

HorizontalEnemy* g_enemyList = nullptr;
DrawEntry* g_drawList = nullptr;
DrawEntry* g_backDrawList = nullptr;
EnemyGroup* g_groups = nullptr;
HorizontalEnemy* g_waveMark = nullptr;
std::uint8_t g_bossDefeated = 0;

// Freed nodes kept for the next spawns.
SpareRecords<HorizontalEnemy, 4096> g_spareNodes;

constexpr float kDeadly = 1000000.0f;
constexpr float kFlashTime = 0.6f;
constexpr float kCullDistanceSquared = 1920.0f * 1920.0f;
constexpr float kPi = 3.1415927f;
constexpr int kShipStillSet = 22;
constexpr std::uintptr_t kWalkAhead = 6;

void dropPowerUp(int _x, int _y, int _type)
{
    powerUpSpawn(static_cast<float>(_x), static_cast<float>(_y), static_cast<std::int8_t>(_type));
}
void (*g_dropPowerUp)(int, int, int) = dropPowerUp;

void touchOne(HorizontalEnemy* _enemy, HorizontalPlayer* _player)
{
    if (_player->blinkTimer > 0.0f)
        return;
    _player->energy -= 1;
    shakePlayer(_enemy->x, _enemy->y, _player);
}

DrawEntry* entryOf(HorizontalEnemy* _enemy, DrawEntry* _head)
{
    DrawEntry* entry = _head;
    while (entry != nullptr && entry->enemy != _enemy)
        entry = entry->next;
    return entry;
}

void insertAfter(DrawEntry* _entry, DrawEntry* _before)
{
    _entry->previous = _before;
    _entry->next = _before->next;
    if (_before->next != nullptr)
        _before->next->previous = _entry;
    _before->next = _entry;
}

void unlink(DrawEntry* _entry, DrawEntry*& _head)
{
    if (_entry->previous != nullptr)
        _entry->previous->next = _entry->next;
    else
        _head = _entry->next;
    if (_entry->next != nullptr)
        _entry->next->previous = _entry->previous;
    _entry->next = nullptr;
    _entry->previous = nullptr;
}

// Unlinks a node of the enemy list through its previous link (nothing when
// it is not in the list); answers the one that followed it.
HorizontalEnemy* unlinkEnemy(HorizontalEnemy* _enemy)
{
    HorizontalEnemy* const following = _enemy->next;
    if (_enemy->previous != nullptr)
        _enemy->previous->next = following;
    else if (g_enemyList == _enemy)
        g_enemyList = following;
    else
        return following;
    if (following != nullptr)
        following->previous = _enemy->previous;
    _enemy->previous = nullptr;
    return following;
}

// Places, turns and draws the node's sprite, scaled when its scale is not 1.
void drawNode(const HorizontalEnemy* _enemy, velko::Sprite* _sprite)
{
    spriteSetPosition(_sprite, _enemy->x + _enemy->shakeX, _enemy->y + _enemy->shakeY);
    spriteSetRotation(_sprite, static_cast<float>(_enemy->set->baseAngle) + _enemy->heading);
    if (_enemy->scaleX != 1.0f || _enemy->scaleY != 1.0f) {
        spriteSetScale(_sprite, _enemy->scaleX, _enemy->scaleY);
        windowDraw(_sprite);
        spriteSetScale(_sprite, 1.0f, 1.0f);
    } else {
        windowDraw(_sprite);
    }
}

void setFlips(const HorizontalEnemy* _enemy, velko::Sprite* _sprite, bool _on)
{
    if (_enemy->flipY != 0)
        spriteSetFlipY(_sprite, _on);
    if (_enemy->flipX != 0)
        spriteSetFlipX(_sprite, _on);
}

void drawFront(HorizontalEnemy* _enemy, velko::Sprite* _sprite)
{
    const float dt = getHorizontalDt();
    setFlips(_enemy, _sprite, true);
    if (_enemy->shakeable != 0) {
        const float sx2 = _enemy->shakeX * _enemy->shakeX;
        const float sy2 = _enemy->shakeY * _enemy->shakeY;
        if (sx2 * sy2 > 1.0f) {
            _enemy->shakeX /= 1.0f + 32.0f * dt;
            _enemy->shakeY /= 1.0f + 32.0f * dt;
            if (_enemy->flashTimer <= 0.0f)
                _enemy->flashTimer += kFlashTime;
        }
        if (static_cast<int>(_enemy->flashTimer * 10.0f) % 2 != 0)
            spriteSetColor(_sprite, velko::Color(255, 100, 100, 255));
    } else {
        _enemy->shakeX = 0.0f;
        _enemy->shakeY = 0.0f;
    }
    drawNode(_enemy, _sprite);
    if (_enemy->flashTimer != 0.0f) {
        if (_enemy->flashTimer < 0.0f)
            _enemy->flashTimer = 0.0f;
        _enemy->flashTimer -= dt;
        spriteSetColor(_sprite, velko::Color(255, 255, 255, 255));
    }
    setFlips(_enemy, _sprite, false);
}

void drawBack(HorizontalEnemy* _enemy, velko::Sprite* _sprite)
{
    setFlips(_enemy, _sprite, true);
    if (_enemy->collides == 0) {
        _enemy->shakeX = 0.0f;
        _enemy->shakeY = 0.0f;
    }
    spriteSetColor(_sprite, velko::Color(128, 128, 128, 255));
    drawNode(_enemy, _sprite);
    spriteSetColor(_sprite, velko::Color(255, 255, 255, 255));
    setFlips(_enemy, _sprite, false);
}

void drawPass(DrawEntry*& _head, void (*_draw)(HorizontalEnemy*, velko::Sprite*))
{
    for (DrawEntry* entry = _head; entry != nullptr;) {
        HorizontalEnemy* enemy = entry->enemy;
        // A node without a frame (a missing picture) is not drawn.
        if (enemy->sprite != nullptr && enemy->set != nullptr)
            _draw(enemy, enemy->sprite);
        entry = enemy->state == 4 ? drawListRemove(entry, _head) : entry->next;
    }
}

} // namespace

void enemiesHorizontalInit()
{
    enemiesHorizontalFree();
    loadHorizontalFrameSets();
    deathSoundsInit();
}

void enemiesHorizontalFree()
{
    // No shake may outlive its target.
    shakesClear();
    while (g_enemyList != nullptr)
        enemyRemove(g_enemyList);
    while (g_groups != nullptr)
        enemyGroupRemove(g_groups);
    while (g_drawList != nullptr)
        drawListRemove(g_drawList, g_drawList);
    while (g_backDrawList != nullptr)
        drawListRemove(g_backDrawList, g_backDrawList);
    fxClear();
    g_spareNodes.clear();
    g_waveMark = nullptr;
    // The ships' current frames belong to the sets.
    for (HorizontalPlayer* player = horizontalPlayersFirst(); player != nullptr; player = player->next)
        if (player->ownsShipSprite == 0)
            player->shipSprite = nullptr;
    freeFrameSets();
    deathSoundsFree();
}

void enemiesUpdateAll()
{
    updateHorizontalDt();
    // Nodes and groups made during this walk wait for the next frame.
    HorizontalEnemy* first = g_enemyList;
    EnemyGroup* firstGroup = g_groups;
    fxUpdateAll();
    for (HorizontalEnemy* enemy = first; enemy != nullptr;) {
        // Nodes made one after another lie one after another, the newer
        // higher, and the walk goes newest first: fetch the node a few
        // steps ahead by its likely address (a wrong guess costs nothing).
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(enemy) -
                                                         kWalkAhead * sizeof(HorizontalEnemy)),
                           1);
        enemy = enemy->update != nullptr ? enemy->update(enemy) : enemy->next;
    }
    for (EnemyGroup* group = firstGroup; group != nullptr;)
        group = enemyGroupUpdate(group);
}

void horizontal::enemiesDraw()
{
    drawPass(g_drawList, drawFront);
}

void horizontal::enemiesDrawBack()
{
    drawPass(g_backDrawList, drawBack);
}

HorizontalEnemy* enemyListFirst()
{
    return g_enemyList;
}

HorizontalEnemy* enemyCreate()
{
    HorizontalEnemy* enemy = g_spareNodes.take();
    enemyPush(enemy);
    return enemy;
}

void enemyPush(HorizontalEnemy* _enemy)
{
    _enemy->previous = nullptr;
    if (g_enemyList != nullptr)
        g_enemyList->previous = _enemy;
    listPush(g_enemyList, _enemy);
}

void enemyLink(HorizontalEnemy* _a, HorizontalEnemy* _b)
{
    _a->linkB = _b;
    _b->linkA = _a;
}

HorizontalEnemy* enemyNodeMake(int _slot, float _x, float _y, float _heading, float _health)
{
    HorizontalEnemy* enemy = g_spareNodes.take();
    enemy->health = _health;
    enemy->maxHealth = _health;
    enemy->scaleX = 1.0f;
    enemy->scaleY = 1.0f;
    enemy->x = _x;
    enemy->y = _y;
    enemy->heading = _heading;
    enemy->set = _slot >= 0 && _slot < kFrameSetSlots ? frameSets[_slot] : nullptr;
    enemy->sprite = enemy->set != nullptr && !enemy->set->sprites.empty() ? enemy->set->sprites[0] : nullptr;
    return enemy;
}

float* enemyAuxAlloc(HorizontalEnemy* _enemy, int _count)
{
    delete[] _enemy->aux;
    _enemy->aux = new float[static_cast<std::size_t>(_count)]{};
    _enemy->auxCount = _count;
    return _enemy->aux;
}

HorizontalEnemy* enemyRemove(HorizontalEnemy* _enemy)
{
    enemyLeaveGroup(_enemy);
    // Guns read their source point in the node or its values.
    enemyGunsRelease(_enemy, _enemy + 1);
    if (_enemy->aux != nullptr)
        enemyGunsRelease(_enemy->aux, _enemy->aux + _enemy->auxCount);
    fxForgetEnemy(_enemy);
    HorizontalEnemy* following = unlinkEnemy(_enemy);
    if (g_waveMark == _enemy)
        g_waveMark = following;
    delete[] _enemy->aux;
    g_spareNodes.give(_enemy);
    return following;
}

HorizontalEnemy* enemyRemovalStep(HorizontalEnemy* _enemy)
{
    _enemy->collides = 0;
    _enemy->timer -= 1.0f;
    return _enemy->timer < -1.0f ? enemyRemove(_enemy) : _enemy->next;
}

void enemyDeathFramesStep(HorizontalEnemy* _enemy)
{
    _enemy->collides = 0;
    animStepForward(_enemy, 0.05f);
    if (_enemy->set == nullptr || _enemy->frame >= _enemy->set->count - 1) {
        _enemy->state = 4;
        _enemy->timer = 0.0f;
    }
}

void enemyApplyDamage(HorizontalEnemy* _enemy)
{
    _enemy->health -= _enemy->pendingDamage;
    if (_enemy->health <= 0.0f)
        enemyKill(_enemy);
    _enemy->pendingDamage = 0.0f;
}

void enemyKill(HorizontalEnemy* _enemy)
{
    _enemy->state = 3;
    _enemy->timer = 0.0f;
    _enemy->collides = 0;
    _enemy->shakeable = 0;
    enemyGroupCountKill(_enemy);
    if (_enemy->deathSet != 0) {
        _enemy->set = _enemy->deathSet > 0 && _enemy->deathSet < kFrameSetSlots ? frameSets[_enemy->deathSet] : nullptr;
        _enemy->sprite = _enemy->set != nullptr && !_enemy->set->sprites.empty() ? _enemy->set->sprites[0] : nullptr;
        _enemy->frame = 0;
        _enemy->animTimer = 0.05f;
    } else {
        fxExplosion(_enemy->x, _enemy->y, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    if (_enemy->onDeath != nullptr)
        _enemy->onDeath();
    if (_enemy->lastHitBy == 0)
        return;
    for (HorizontalPlayer* player = horizontalPlayersFirst(); player != nullptr; player = player->next)
        if (player->playerNumber == _enemy->lastHitBy) {
            player->score += _enemy->scoreValue;
            _enemy->scoreValue = 0;
            return;
        }
}

bool enemyCullOffscreen(HorizontalEnemy* _enemy)
{
    const float cx = 960.0f - _enemy->x;
    const float cy = 540.0f - _enemy->y;
    const float radians = _enemy->heading * kPi / 180.0f;
    if (cx * cx + cy * cy > kCullDistanceSquared && _enemy->state != 4 &&
        std::cos(radians) * cx + std::sin(radians) * cy < 0.0f) {
        _enemy->state = 4;
        _enemy->timer = 0.0f;
        _enemy->collides = 0;
        return true;
    }
    return false;
}

void enemyTouchPlayers(HorizontalEnemy* _enemy, bool _selfDestroy)
{
    if (_enemy->collides == 0)
        return;
    for (HorizontalPlayer* player = horizontalPlayersFirst(); player != nullptr; player = player->next) {
        if (!enemyMaskHit(_enemy, player->x, player->y) || player->energy <= 0)
            continue;
        touchOne(_enemy, player);
        if (_selfDestroy) {
            _enemy->pendingDamage += kDeadly;
            return;
        }
    }
}

bool enemyTouchPlayersByShip(HorizontalEnemy* _enemy, bool _selfDestroy)
{
    bool touched = false;
    for (HorizontalPlayer* player = horizontalPlayersFirst(); player != nullptr; player = player->next) {
        if (!frameSetMaskHit(kShipStillSet, 0, player->x, player->y, _enemy->x, _enemy->y) || player->energy <= 0)
            continue;
        touchOne(_enemy, player);
        touched = true;
        if (_selfDestroy) {
            _enemy->pendingDamage += kDeadly;
            return true;
        }
    }
    return touched;
}

bool enemyTouchFirstPlayer(HorizontalEnemy* _enemy, bool _selfDestroy)
{
    for (HorizontalPlayer* player = horizontalPlayersFirst(); player != nullptr; player = player->next) {
        if (!enemyMaskHit(_enemy, player->x, player->y) || player->energy <= 0)
            continue;
        touchOne(_enemy, player);
        if (_selfDestroy)
            _enemy->pendingDamage += 100000.0f;
        return true;
    }
    return false;
}

void enemyFlashOnDamage(HorizontalEnemy* _enemy)
{
    if (_enemy->pendingDamage > 0.0f)
        _enemy->flashTimer = kFlashTime;
}

HorizontalEnemy* enemyBlinkOverlayUpdate(HorizontalEnemy* _enemy)
{
    if (_enemy->state == 4)
        return enemyRemovalStep(_enemy);
    const HorizontalEnemy* source = _enemy->linkA;
    _enemy->x = -1000.0f;
    _enemy->y = -1000.0f;
    if (source->shakeX * source->shakeX > 1.0f && _enemy->timer <= 0.0f)
        _enemy->timer = 1.0f;
    if (_enemy->timer > 0.0f) {
        _enemy->timer -= getHorizontalDt();
        if (static_cast<int>(_enemy->timer * 10.0f) % 2 != 0) {
            _enemy->shakeX = source->shakeX;
            _enemy->shakeY = source->shakeY;
            _enemy->x = source->x;
            _enemy->y = source->y;
            _enemy->heading = source->heading;
        }
    }
    if (source->state == 4) {
        _enemy->state = 4;
        _enemy->timer = 0.0f;
    }
    return _enemy->next;
}

void enemyWaveBegin()
{
    g_waveMark = g_enemyList;
}

void enemyWaveEnd(std::uint8_t _powerUpType)
{
    int count = 0;
    for (HorizontalEnemy* enemy = g_enemyList; enemy != nullptr && enemy != g_waveMark; enemy = enemy->next)
        if (enemy->inGroup == 1)
            ++count;
    if (count == 0)
        return;
    EnemyGroup* group = new EnemyGroup{};
    group->count = count;
    group->alive = count;
    group->remaining = count;
    group->powerUpType = _powerUpType;
    group->members = new HorizontalEnemy*[static_cast<std::size_t>(count)];
    int i = 0;
    for (HorizontalEnemy* enemy = g_enemyList; enemy != nullptr && enemy != g_waveMark; enemy = enemy->next) {
        if (enemy->inGroup != 1)
            continue;
        group->members[i++] = enemy;
        enemy->group = group;
        group->bonus += enemy->scoreValue / 2;
    }
    listPush(g_groups, group);
}

void enemyGroupCountKill(HorizontalEnemy* _enemy)
{
    if (_enemy->group != nullptr)
        _enemy->group->remaining -= 1;
}

void enemyLeaveGroup(HorizontalEnemy* _enemy)
{
    EnemyGroup* group = _enemy->group;
    if (group == nullptr)
        return;
    group->alive -= 1;
    for (int i = 0; i < group->count; ++i)
        if (group->members[i] == _enemy)
            group->members[i] = nullptr;
    _enemy->group = nullptr;
}

EnemyGroup* enemyGroupUpdate(EnemyGroup* _group)
{
    if (_group->remaining == 0) {
        HorizontalEnemy* last = nullptr;
        for (int i = 0; i < _group->count; ++i) {
            HorizontalEnemy* member = _group->members[i];
            if (member != nullptr && (last == nullptr || member->timer > last->timer))
                last = member;
        }
        if (last != nullptr)
            g_dropPowerUp(static_cast<int>(last->x), static_cast<int>(last->y), _group->powerUpType);
        for (HorizontalPlayer* player = horizontalPlayersFirst(); player != nullptr; player = player->next)
            player->score += _group->bonus;
        for (int i = 0; i < _group->count; ++i)
            if (_group->members[i] != nullptr)
                _group->members[i]->group = nullptr;
        return enemyGroupRemove(_group);
    }
    if (_group->alive == 0)
        return enemyGroupRemove(_group);
    return _group->next;
}

EnemyGroup* enemyGroupRemove(EnemyGroup* _group)
{
    EnemyGroup* following = listUnlink(g_groups, _group);
    // Members still in the list leave it.
    for (int i = 0; i < _group->count; ++i)
        if (_group->members[i] != nullptr && _group->members[i]->group == _group)
            _group->members[i]->group = nullptr;
    delete[] _group->members;
    delete _group;
    return following;
}

EnemyGroup* enemyGroupsFirst()
{
    return g_groups;
}

void enemyGroupSetPowerUpDrop(void (*_drop)(int, int, int))
{
    g_dropPowerUp = _drop != nullptr ? _drop : dropPowerUp;
}

DrawEntry*& enemyDrawList()
{
    return g_drawList;
}

DrawEntry*& enemyBackDrawList()
{
    return g_backDrawList;
}

DrawEntry* listPush(HorizontalEnemy* _enemy, DrawEntry*& _head)
{
    DrawEntry* entry = new DrawEntry{};
    entry->enemy = _enemy;
    entry->next = _head;
    if (_head != nullptr)
        _head->previous = entry;
    _head = entry;
    return entry;
}

void enemyPushDrawn(std::initializer_list<HorizontalEnemy*> _nodes)
{
    for (HorizontalEnemy* node : _nodes) {
        enemyPush(node);
        listPush(node, g_drawList);
    }
}

DrawEntry* drawListInsertAt(HorizontalEnemy* _enemy, int _n)
{
    DrawEntry* reached = g_drawList;
    int steps = 0;
    while (reached != nullptr && reached->next != nullptr && steps < _n) {
        reached = reached->next;
        ++steps;
    }
    if (steps == 0)
        return listPush(_enemy, g_drawList);
    DrawEntry* entry = new DrawEntry{};
    entry->enemy = _enemy;
    insertAfter(entry, reached);
    return entry;
}

void drawListMoveAfter(HorizontalEnemy* _a, HorizontalEnemy* _b, DrawEntry*& _sourceHead, DrawEntry*& _destHead)
{
    DrawEntry* moved = entryOf(_a, _sourceHead);
    DrawEntry* after = entryOf(_b, _destHead);
    if (moved == nullptr || after == nullptr || moved == after)
        return;
    unlink(moved, _sourceHead);
    insertAfter(moved, after);
}

DrawEntry* drawListRemove(DrawEntry* _entry, DrawEntry*& _head)
{
    DrawEntry* following = _entry->next;
    unlink(_entry, _head);
    delete _entry;
    return following;
}

std::uint8_t isBossDefeated()
{
    return g_bossDefeated;
}

void setBossDefeated(std::uint8_t _value)
{
    g_bossDefeated = _value;
}
