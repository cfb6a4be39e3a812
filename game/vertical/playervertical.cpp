#include "vertical/playervertical.h"

#include "frontend/playerslots.h"
#include "vertical/hudvertical.h"

namespace {

VerticalPlayer* g_first = nullptr;
std::int32_t g_lives = 0;

constexpr std::int32_t kHeavyEnergy = 5;
constexpr std::int32_t kLightEnergy = 2;
constexpr std::int32_t kBombs = 3;
constexpr std::int32_t kSoloLives = 3;
constexpr std::int32_t kCoopLives = 5;

} // namespace

VerticalPlayer* playerVerticalCreate(PlayerSlot* _slot, velkp::Vector2<float> _start)
{
    VerticalPlayer* player = new VerticalPlayer{};
    player->spawnPosition = _start;
    player->position = _start;
    player->velocity = velkp::Vector2<float>(0.0f, 0.0f);
    if (_slot != nullptr) {
        player->shipType = _slot->ship;
        player->pad = static_cast<std::int8_t>(_slot->pad);
    }
    player->energy = player->shipType == 1 ? kLightEnergy : kHeavyEnergy;
    player->bombs = kBombs;
    player->score = 0;
    player->active = 1;
    player->next = g_first;
    g_first = player;
    g_lives = verticalPlayerCount() == 1 ? kSoloLives : kCoopLives;
    return player;
}

VerticalPlayer* playerVerticalRemove(VerticalPlayer* _player)
{
    for (VerticalPlayer** link = &g_first; *link != nullptr; link = &(*link)->next) {
        if (*link == _player) {
            VerticalPlayer* following = _player->next;
            *link = following;
            hudVerticalFree(_player->hud);
            delete _player;
            return following;
        }
    }
    return nullptr;
}

void playersVerticalClear()
{
    while (g_first != nullptr)
        playerVerticalRemove(g_first);
}

VerticalPlayer* verticalPlayersFirst()
{
    return g_first;
}

int verticalPlayerCount()
{
    int count = 0;
    for (const VerticalPlayer* player = g_first; player != nullptr; player = player->next)
        ++count;
    return count;
}

VerticalPlayer* verticalPlayerAt(int _i)
{
    if (_i < 0)
        return nullptr;
    VerticalPlayer* player = g_first;
    for (int i = 0; player != nullptr && i < _i; ++i)
        player = player->next;
    return player;
}

int verticalPlayerNumber(const VerticalPlayer* _player)
{
    int number = 1;
    for (const VerticalPlayer* player = g_first; player != nullptr; player = player->next, ++number)
        if (player == _player)
            return number;
    return 0;
}

std::int32_t getVerticalLives()
{
    return g_lives;
}

void setVerticalLives(std::int32_t _lives)
{
    g_lives = _lives;
}
