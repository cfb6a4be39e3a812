#ifndef GAME_HORIZONTAL_ENEMIESHORIZONTAL_H
#define GAME_HORIZONTAL_ENEMIESHORIZONTAL_H

#include <cstdint>

namespace velko {
class Sprite;
}
struct FrameSet;
struct HorizontalPlayer;
struct EnemyGroup;
struct DrawEntry;

// Every enemy of the horizontal level, and every separately drawn piece of a
// large one, is one node of the enemy list; its frames belong to its set.
struct HorizontalEnemy {
    float health;
    float maxHealth;
    // Damage taken since the last update; the kind's update applies it.
    float pendingDamage;
    float timer;
    // Pixels per second.
    float vx;
    float vy;
    float acceleration;
    float speed;
    // Degrees, 0 right, 90 down; also the drawn rotation.
    float heading;
    float turnRate;
    float fireTimer;
    float animTimer;
    float scaleX;
    float scaleY;
    float shakeX;
    float shakeY;
    float flashTimer;
    // Centre, view pixels.
    float x;
    float y;
    // Kind-specific values, owned by the node.
    float* aux;
    std::uint8_t collides;
    std::uint8_t flipY;
    std::uint8_t flipX;
    std::uint8_t inGroup;
    std::uint8_t shakeable;
    std::int32_t scoreValue;
    std::int32_t frame;
    // Slot of the death animation; 0: an explosion instead.
    std::int32_t deathSet;
    EnemyGroup* group;
    std::uint32_t state;
    // The current frame, owned by the set.
    velko::Sprite* sprite;
    FrameSet* set;
    HorizontalEnemy* next;
    HorizontalEnemy* linkA;
    HorizontalEnemy* linkB;
    HorizontalEnemy* (*update)(HorizontalEnemy*);
    DrawEntry* drawEntry;
    HorizontalPlayer* target;
    // 1 or 2: the player whose shot hit last; 0 none.
    std::int32_t lastHitBy;
    void (*onDeath)();
};

// One entry of a draw list.
struct DrawEntry {
    DrawEntry* next;
    DrawEntry* previous;
    DrawEntry* bossNext;
    HorizontalEnemy* enemy;
};

// Frees what the level had, then loads the frame sets.
void enemiesHorizontalInit();
// Removes every node and entry, then frees the frame sets.
void enemiesHorizontalFree();
// The frame's update: sets the level's frame time, then updates every node.
void enemiesUpdateAll();
// The draw passes over the level and behind the scenery; the vertical
// level has an enemiesDraw of its own.
namespace horizontal {
void enemiesDraw();
void enemiesDrawBack();
}

HorizontalEnemy* enemyListFirst();
// Pushes a node at the head of the enemy list, which then owns it.
void enemyPush(HorizontalEnemy* _enemy);

std::uint8_t isBossDefeated();
void setBossDefeated(std::uint8_t _value);

#endif
