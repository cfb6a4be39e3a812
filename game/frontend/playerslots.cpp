/*
 * Keeps the joined players in a singly linked list that owns its slots: playerSlotAdd allocates
 * them, and playerSlotRemove and playerSlotsClear free them, after which pointers to them are
 * dead. A new slot's ship, device and column follow from how many slots exist already, so the
 * order of joining matters. New slots go in at the head, which is why player numbers are counted
 * from the tail.
 */
#include "frontend/playerslots.h"

#include "common/recordlist.h"
#include "frontend/gamemode.h"
#include "frontend/screensprites.h"
#include "velko_c/input.h"

namespace {

PlayerSlot* g_first = nullptr;

constexpr float kCursorY = 540.0f;

} // namespace

float playerSlotColumnX(int _width, int _slots, int _player)
{
    if (_slots <= 0)
        return 0.0f;
    // For a width of 960 and two slots, player 1 is at 480 - 240 = 240 and player 2 at 960 - 240 =
    // 720.
    return static_cast<float>((_width / _slots) * _player) -
           static_cast<float>(_width) / (2.0f * static_cast<float>(_slots));
}

std::uint8_t playerSlotDevice(int _k, int _players, bool _pad0, bool _pad1)
{
    if (_k == 0) {
        if (_players == 1)
            return _pad0 ? 0 : kPlayerSlotKeyboard;
        // Two players: the first takes pad 0 only when both pads are there.
        return (_pad0 && _pad1) ? 0 : kPlayerSlotKeyboard;
    }
    // With two players and one pad, the first has the keyboard and the second takes pad 0.
    return (_pad0 && _pad1) ? 1 : 0;
}

PlayerSlot* playerSlotAdd()
{
    const int k = playerSlotCount();
    PlayerSlot* slot = new PlayerSlot{};
    slot->ship = static_cast<std::uint8_t>(k % 2);
    slot->confirmed = 0;
    slot->pad = playerSlotDevice(k, getPlayerCount(), joystickIsConnected(0) != 0, joystickIsConnected(1) != 0);
    slot->keyboard = slot->pad == kPlayerSlotKeyboard ? 1 : 0;
    listPush(g_first, slot);
    const int count = k + 1;
    // The new player gets the last of the count columns; the cursors of earlier slots are not
    // moved here.
    slot->cursor = velkp::Vector2<float>(playerSlotColumnX(screenTargetWidth(), count, count), kCursorY);
    return slot;
}

void playerSlotRemove(PlayerSlot* _slot)
{
    // Walking the links rather than the slots lets the head be removed like any other slot.
    for (PlayerSlot** link = &g_first; *link != nullptr; link = &(*link)->next) {
        if (*link == _slot) {
            *link = _slot->next;
            delete _slot;
            return;
        }
    }
}

void playerSlotsClear()
{
    while (g_first != nullptr)
        playerSlotRemove(g_first);
}

int playerSlotCount()
{
    int count = 0;
    for (const PlayerSlot* slot = g_first; slot != nullptr; slot = slot->next)
        ++count;
    return count;
}

PlayerSlot* playerSlotsFirst()
{
    return g_first;
}

PlayerSlot* playerSlotAt(int _i)
{
    if (_i < 0)
        return nullptr;
    PlayerSlot* slot = g_first;
    for (int i = 0; slot != nullptr && i < _i; ++i)
        slot = slot->next;
    return slot;
}

int playerSlotIndex(const PlayerSlot* _slot)
{
    int position = 0;
    int found = 0;
    // Goes on after a match, because the tail's position is needed too: the head of three slots
    // has found 1 and position 3, which gives player 3.
    for (const PlayerSlot* slot = g_first; slot != nullptr; slot = slot->next) {
        ++position;
        if (slot == _slot)
            found = position;
    }
    // Counted from the tail: the tail is 1.
    return found == 0 ? 0 : position - found + 1;
}
