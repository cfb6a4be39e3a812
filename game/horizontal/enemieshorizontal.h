#ifndef GAME_HORIZONTAL_ENEMIESHORIZONTAL_H
#define GAME_HORIZONTAL_ENEMIESHORIZONTAL_H

#include <cstdint>
#include <initializer_list>

namespace velko {
class Sprite;
}
struct FrameSet;
struct HorizontalPlayer;
struct EnemyGroup;
struct DrawEntry;

// Every enemy of the horizontal level, and every separately drawn piece of a
// large one, is one node of the enemy list; its frames belong to its set.
struct alignas(64) HorizontalEnemy {
    // The first cache line holds what the list walk, the hit tests' early
    // outs, the dying and removal states and a plain mover read.
    HorizontalEnemy* next;
    HorizontalEnemy* (*update)(HorizontalEnemy*);
    FrameSet* set;
    // Centre, view pixels.
    float x;
    float y;
    std::int32_t frame;
    std::uint32_t state;
    float health;
    // Damage taken since the last update; the kind's update applies it.
    float pendingDamage;
    float timer;
    // Pixels per second.
    float vx;
    float vy;
    std::uint8_t collides;
    std::uint8_t flipY;
    std::uint8_t flipX;
    std::uint8_t shakeable;
    // The second, what a death and a removal read.
    EnemyGroup* group;
    // Kind-specific values, owned by the node; auxCount of them when made by
    // enemyAuxAlloc (guns firing from them go with the node).
    float* aux;
    // The node before this one in the enemy list (null at its head), so that
    // a removal does not walk the list.
    HorizontalEnemy* previous;
    void (*onDeath)();
    std::int32_t auxCount;
    std::int32_t scoreValue;
    // Slot of the death animation; 0: an explosion instead.
    std::int32_t deathSet;
    // 1 or 2: the player whose shot hit last; 0 none.
    std::int32_t lastHitBy;
    // Degrees, 0 right, 90 down; also the drawn rotation.
    float heading;
    float maxHealth;
    float speed;
    float turnRate;
    // The current frame, owned by the set.
    velko::Sprite* sprite;
    HorizontalEnemy* linkA;
    HorizontalEnemy* linkB;
    DrawEntry* drawEntry;
    HorizontalPlayer* target;
    float acceleration;
    float fireTimer;
    float animTimer;
    float scaleX;
    float scaleY;
    float shakeX;
    float shakeY;
    float flashTimer;
    std::uint8_t inGroup;
};

// One entry of a draw list.
struct DrawEntry {
    DrawEntry* next;
    DrawEntry* previous;
    DrawEntry* bossNext;
    HorizontalEnemy* enemy;
};

// A wave group: enemies spawned together that pay a bonus and drop a
// power-up when every one of them was killed. The group list owns it.
struct EnemyGroup {
    std::int32_t bonus;
    // 0 life, 1 energy, 2 bomb, 3 shots.
    std::uint8_t powerUpType;
    // Members not yet freed, members not yet killed.
    std::int32_t alive;
    std::int32_t remaining;
    std::int32_t count;
    // A slot is null once its member is freed.
    HorizontalEnemy** members;
    EnemyGroup* next;
};

// Frees what the level had, then loads the frame sets and the death sounds.
void enemiesHorizontalInit();
// Removes every node, group, draw entry and effect, then frees the frame
// sets and the death sounds.
void enemiesHorizontalFree();
// The frame's update: the level's frame time, the effects, every node that
// was in the list when it began, then the groups.
void enemiesUpdateAll();
// The draw passes over the level and behind the scenery (darker); the
// vertical level has an enemiesDraw of its own.
namespace horizontal {
void enemiesDraw();
void enemiesDrawBack();
}

HorizontalEnemy* enemyListFirst();
// A zero-filled node pushed at the head of the enemy list, which owns it.
HorizontalEnemy* enemyCreate();
// Pushes a node made by enemyNodeMake: the list frees its nodes into the
// store they came from.
void enemyPush(HorizontalEnemy* _enemy);
// _b follows _a: _a's linkB is _b and _b's linkA is _a.
void enemyLink(HorizontalEnemy* _a, HorizontalEnemy* _b);
// A kind's node, not yet in any list: health and maxHealth, scale 1, frame 0
// of the set in its slot (no sprite when the slot is empty).
HorizontalEnemy* enemyNodeMake(int _slot, float _x, float _y, float _heading, float _health);
// Zero-filled kind values owned by the node.
float* enemyAuxAlloc(HorizontalEnemy* _enemy, int _count);
// Unlinks and frees a node (leaving its group, taking down the guns that fire
// from it and the glow that follows it); returns the one that followed.
HorizontalEnemy* enemyRemove(HorizontalEnemy* _enemy);
// The removal state's count-down: the node goes on the second update after
// entering it. Returns the node to update next.
HorizontalEnemy* enemyRemovalStep(HorizontalEnemy* _enemy);
// The dying state's step: the death frames play once (a frame every 0.05 s)
// without colliding, then the removal state (4) starts.
void enemyDeathFramesStep(HorizontalEnemy* _enemy);

void enemyApplyDamage(HorizontalEnemy* _enemy);
void enemyKill(HorizontalEnemy* _enemy);
// Beyond 1920 px of the view's centre and moving away: removal, no score.
bool enemyCullOffscreen(HorizontalEnemy* _enemy);
// Contacts with the ships: the ship loses 1 energy and shakes unless it
// blinks; a self-destroying enemy takes a deadly damage.
void enemyTouchPlayers(HorizontalEnemy* _enemy, bool _selfDestroy);
bool enemyTouchPlayersByShip(HorizontalEnemy* _enemy, bool _selfDestroy);
bool enemyTouchFirstPlayer(HorizontalEnemy* _enemy, bool _selfDestroy);
void enemyFlashOnDamage(HorizontalEnemy* _enemy);
// The update of a node that mirrors its linkA while that one blinks.
HorizontalEnemy* enemyBlinkOverlayUpdate(HorizontalEnemy* _enemy);

// A wave: the inGroup nodes spawned between the two calls form a group.
void enemyWaveBegin();
void enemyWaveEnd(std::uint8_t _powerUpType);
void enemyGroupCountKill(HorizontalEnemy* _enemy);
void enemyLeaveGroup(HorizontalEnemy* _enemy);
EnemyGroup* enemyGroupUpdate(EnemyGroup* _group);
EnemyGroup* enemyGroupRemove(EnemyGroup* _group);
EnemyGroup* enemyGroupsFirst();
// Where a finished wave's power-up goes (the shared power-up list unless a
// test records it; null restores that).
void enemyGroupSetPowerUpDrop(void (*_drop)(int _x, int _y, int _type));

// The two draw lists; the lists own their entries.
DrawEntry*& enemyDrawList();
DrawEntry*& enemyBackDrawList();
DrawEntry* listPush(HorizontalEnemy* _enemy, DrawEntry*& _head);
// Each node in turn enters the enemy list and the head of the front draw
// list: the last is first in both, drawn under the others.
void enemyPushDrawn(std::initializer_list<HorizontalEnemy*> _nodes);
// After at most n steps into the front list, or at its head.
DrawEntry* drawListInsertAt(HorizontalEnemy* _enemy, int _n);
// A's entry moves from its list to right after B's (drawn over B).
void drawListMoveAfter(HorizontalEnemy* _a, HorizontalEnemy* _b, DrawEntry*& _sourceHead, DrawEntry*& _destHead);
DrawEntry* drawListRemove(DrawEntry* _entry, DrawEntry*& _head);

std::uint8_t isBossDefeated();
void setBossDefeated(std::uint8_t _value);

#endif
