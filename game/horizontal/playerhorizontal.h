#ifndef GAME_HORIZONTAL_PLAYERHORIZONTAL_H
#define GAME_HORIZONTAL_PLAYERHORIZONTAL_H

#include <cstdint>

struct PlayerSlot;

// One player ship of the horizontal level, in a singly linked list.
struct HorizontalPlayer {
    // Centre of the ship, in view pixels.
    float x;
    float y;
    // 1 or 2.
    std::int32_t playerNumber;
    std::int32_t energy;
    std::int32_t bombs;
    std::int32_t weapon;
    // 0 heavy, 1 light.
    std::int32_t shipType;
    // Gamepad id; negative for the keyboard.
    std::int8_t pad;
    HorizontalPlayer* next;
};

// Makes a player for a confirmed slot and pushes it at the head; the shared
// lives become 3 for one player, 5 for more.
HorizontalPlayer* playerHorizontalCreate(PlayerSlot* _slot);
void playersHorizontalClear();
HorizontalPlayer* horizontalPlayersFirst();
int horizontalPlayerCount();

// The level's steps for its ships: load at init, limits and update in the
// logic step, draw (which ends with the front scenery), free at exit.
void playersHorizontalLoad();
void clampPlayersHorizontal();
void playersHorizontalUpdate();
void playersHorizontalDraw();
void playersHorizontalFree();

std::int32_t getHorizontalLives();
void setHorizontalLives(std::int32_t _lives);

#endif
