#include "horizontal/playerhorizontal.h"

#include "frontend/playerslots.h"
#include "horizontal/backgroundhorizontal.h"
#include "horizontal/framesets.h"

namespace {

HorizontalPlayer* g_first = nullptr;
std::int32_t g_lives = 0;

constexpr std::int32_t kHeavyEnergy = 6;
constexpr std::int32_t kLightEnergy = 3;
constexpr std::int32_t kFirstPlayerWeapon = 0;
constexpr std::int32_t kSecondPlayerWeapon = 4;
constexpr std::int32_t kSoloLives = 3;
constexpr std::int32_t kCoopLives = 5;

} // namespace

HorizontalPlayer* playerHorizontalCreate(PlayerSlot* _slot)
{
    HorizontalPlayer* player = new HorizontalPlayer{};
    if (_slot != nullptr) {
        player->shipType = _slot->ship;
        player->pad = static_cast<std::int8_t>(_slot->pad);
        player->playerNumber = playerSlotIndex(_slot);
    }
    if (player->playerNumber == 0)
        player->playerNumber = 1;
    player->energy = player->shipType == 1 ? kLightEnergy : kHeavyEnergy;
    player->weapon = player->playerNumber == 2 ? kSecondPlayerWeapon : kFirstPlayerWeapon;
    player->next = g_first;
    g_first = player;
    g_lives = horizontalPlayerCount() == 1 ? kSoloLives : kCoopLives;
    return player;
}

void playersHorizontalClear()
{
    while (g_first != nullptr) {
        HorizontalPlayer* following = g_first->next;
        delete g_first;
        g_first = following;
    }
}

HorizontalPlayer* horizontalPlayersFirst()
{
    return g_first;
}

int horizontalPlayerCount()
{
    int count = 0;
    for (const HorizontalPlayer* player = g_first; player != nullptr; player = player->next)
        ++count;
    return count;
}

void playersHorizontalLoad() {}
void clampPlayersHorizontal() {}
void playersHorizontalUpdate() {}

void playersHorizontalDraw()
{
    updateHorizontalDt();
    bgParticlesDrawFront();
    lightWellsDraw();
}

void playersHorizontalFree()
{
    playersHorizontalClear();
}

std::int32_t getHorizontalLives()
{
    return g_lives;
}

void setHorizontalLives(std::int32_t _lives)
{
    g_lives = _lives;
}
