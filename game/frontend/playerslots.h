#ifndef GAME_FRONTEND_PLAYERSLOTS_H
#define GAME_FRONTEND_PLAYERSLOTS_H

#include "velkp/maths/vector2.h"

#include <cstdint>

// The keyboard's device number in a slot; read as a signed byte it is negative.
constexpr std::uint8_t kPlayerSlotKeyboard = 255;

// A player who joined on the ship selection. The list outlives the screen:
// the levels make their players from it.
struct PlayerSlot {
    // Centre of the player's column on the ship selection.
    velkp::Vector2<float> cursor;
    PlayerSlot* next;
    // 0 or 1 a joystick id, 255 the keyboard.
    std::uint8_t pad;
    std::uint8_t confirmed;
    // 0 heavy, 1 light.
    std::uint8_t ship;
    // 1 exactly when pad is the keyboard.
    std::uint8_t keyboard;
};

// The centre x of a player's column (1-based player) among n columns on a
// target of the given width: (width / n) * player - width / (2n), the first
// division an integer one.
float playerSlotColumnX(int _width, int _slots, int _player);

// The device of the slot made k-th (0 or 1) for a player count, given which
// of joysticks 0 and 1 are connected.
std::uint8_t playerSlotDevice(int _k, int _players, bool _pad0, bool _pad1);

// Makes a slot for the lobby's player count and pushes it at the head.
PlayerSlot* playerSlotAdd();
// Unlinks one slot and frees it; a slot not in the list is left alone.
void playerSlotRemove(PlayerSlot* _slot);
void playerSlotsClear();
int playerSlotCount();
PlayerSlot* playerSlotsFirst();
// The i-th slot from the head (0 = head), null past the end.
PlayerSlot* playerSlotAt(int _i);
// The player number counted from the tail (the tail is 1), 0 when absent.
int playerSlotIndex(const PlayerSlot* _slot);

#endif
