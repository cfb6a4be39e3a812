#ifndef GAME_VERTICAL_PLAYERVERTICAL_H
#define GAME_VERTICAL_PLAYERVERTICAL_H

#include "velkp/maths/vector2.h"

#include <cstdint>

struct PlayerSlot;
struct VerticalHud;

// One player ship of the vertical level, in a singly linked list.
struct VerticalPlayer {
    // Where the ship was made; the respawn point.
    velkp::Vector2<float> spawnPosition;
    velkp::Vector2<float> velocity;
    // Centre of the ship, in pixels.
    velkp::Vector2<float> position;
    // Set by whoever makes the player.
    VerticalHud* hud;
    VerticalPlayer* next;
    std::uint32_t score;
    std::int32_t energy;
    std::int32_t bombs;
    // Gamepad id; negative for the keyboard.
    std::int8_t pad;
    // 0 heavy, 1 light.
    std::uint8_t shipType;
    // 1 once made.
    std::uint8_t active;
};

// Makes a ship for a slot at the start position and pushes it at the head;
// the shared lives become 3 for one ship, 5 for more.
VerticalPlayer* playerVerticalCreate(PlayerSlot* _slot, velkp::Vector2<float> _start);
// Unlinks and frees one record with its HUD; answers the record that followed.
VerticalPlayer* playerVerticalRemove(VerticalPlayer* _player);
void playersVerticalClear();

VerticalPlayer* verticalPlayersFirst();
int verticalPlayerCount();
// 0-based from the head, null past the end.
VerticalPlayer* verticalPlayerAt(int _i);
// 1-based position from the head, 0 when absent.
int verticalPlayerNumber(const VerticalPlayer* _player);

std::int32_t getVerticalLives();
void setVerticalLives(std::int32_t _lives);

#endif
