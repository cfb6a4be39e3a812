/*
 * Keeps the pick-ups in one linked list headed by g_first and hands their effects to the ships. An
 * update chooses the motion from the game state, shifts the nodes, tests them against that level's
 * ships, marks the taken and departed ones dead, and then sweeps those out. A node's type indexes
 * the image and texture tables and selects the case in both effect functions, so all of these must
 * keep the same order. powerUpsLoad has to come before drawing, which does nothing without the
 * shared sprite.
 */
#include "vertical/powerups.h"

#include "common/recordlist.h"
#include "frontend/statemachine.h"
#include "horizontal/backgroundhorizontal.h"
#include "horizontal/playerhorizontal.h"
#include "vertical/playervertical.h"
#include "velko/graphic/sprite.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <algorithm>

namespace {

constexpr int kTypes = 4;
constexpr float kFallSpeed = 300.0f;
// Divides the scroll speed: a speed of 10 shifts a power-up 8 to the left per update. No frame
// time is applied to it here, unlike the vertical fall.
constexpr float kForegroundRatio = 1.25f;
constexpr float kLeftEdge = -100.0f;
constexpr float kBottomEdge = 1180.0f;
// The square of 50 pixels, which spares a square root. The test is strict, so a distance of
// exactly 50 does not count.
constexpr int kPickUpSquared = 2500;
constexpr int kDebugKeys[kTypes] = {0, 4, 17, 19};

struct ImageFile {
    const char* key;
    const char* file;
};

constexpr ImageFile kImages[kTypes] = {
    {"PowerUp_Vie", "../data/Sprites/Power_Ups/vie.png"},
    {"PowerUp_Energie", "../data/Sprites/Power_Ups/energie.png"},
    {"PowerUp_Bombe", "../data/Sprites/Power_Ups/bombe.png"},
    {"PowerUp_Tirs", "../data/Sprites/Power_Ups/tirs.png"},
};

// Caps of each level's ships.
constexpr std::int32_t kVerticalSoloLives = 3;
constexpr std::int32_t kCoopLives = 5;
constexpr std::int32_t kMaxBombs = 3;
struct EnergyGain {
    std::int32_t gain;
    std::int32_t cap;
};
// By ship type 0, 1.
constexpr EnergyGain kVerticalEnergy[2] = {{2, 5}, {1, 2}};
constexpr EnergyGain kHorizontalEnergy[2] = {{2, 6}, {1, 3}};
// Indexed by player, not by ship type: player 2 gets weapon 5, any other player number gets weapon
// 1.
constexpr std::int32_t kHorizontalTriple[2] = {1, 5};

PowerUp* g_first = nullptr;
velko::ResourcePtr g_textures[kTypes];
velko::Sprite* g_sprite = nullptr;

// Only the ship's position is cut to whole pixels. A ship at x 100.9 counts as 100, so a power-up
// level with it at 150.5 is 50.5 away and is not taken.
bool over(const PowerUp& _powerUp, float _x, float _y)
{
    const float fx = _powerUp.x - static_cast<float>(static_cast<int>(_x));
    const float fy = _powerUp.y - static_cast<float>(static_cast<int>(_y));
    return fx * fx + fy * fy < static_cast<float>(kPickUpSquared);
}

void verticalEffect(std::int8_t _type, VerticalPlayer& _player)
{
    switch (_type) {
    case 0:
        // The cap follows the ships in the list at this moment: alone, 2 lives become 3 and 3 stay
        // 3; with more ships the count can climb to 5.
        setVerticalLives(std::min(getVerticalLives() + 1,
                                  verticalPlayerCount() == 1 ? kVerticalSoloLives : kCoopLives));
        break;
    case 1: {
        const EnergyGain& energy = kVerticalEnergy[_player.shipType == 1 ? 1 : 0];
        // The gain is cut off at the cap: a type 0 ship at energy 4 ends at 5, not 6.
        _player.energy = std::min(_player.energy + energy.gain, energy.cap);
        break;
    }
    case 2:
        _player.bombs = std::min(_player.bombs + 1, kMaxBombs);
        break;
    case 3:
        _player.shotKind = 1;
        break;
    default:
        break;
    }
}

void horizontalEffect(std::int8_t _type, HorizontalPlayer& _player)
{
    switch (_type) {
    case 0:
        setHorizontalLives(std::min(getHorizontalLives() + 1, kCoopLives));
        break;
    case 1: {
        const EnergyGain& energy = kHorizontalEnergy[_player.shipType == 1 ? 1 : 0];
        _player.energy = std::min(_player.energy + energy.gain, energy.cap);
        break;
    }
    case 2:
        _player.bombs = std::min(_player.bombs + 1, kMaxBombs);
        break;
    case 3:
        _player.weapon = kHorizontalTriple[_player.playerNumber == 2 ? 1 : 0];
        break;
    default:
        break;
    }
}

} // namespace

void powerUpsLoad()
{
    for (int type = 0; type < kTypes; ++type) {
        imageLoad(kImages[type].key, kImages[type].file, "");
        g_textures[type] = imageGet(kImages[type].key);
    }
    // Made once and kept if loading runs again. Any of the images would do, since drawing sets the
    // texture for each power-up.
    if (g_sprite == nullptr)
        g_sprite = spriteCreateFromImage(kImages[0].key);
}

void powerUpSpawn(float _x, float _y, std::int8_t _type)
{
    if (_type < 0 || _type >= kTypes)
        return;
    PowerUp* powerUp = new PowerUp{};
    powerUp->x = _x;
    powerUp->y = _y;
    powerUp->type = _type;
    powerUp->alive = 1;
    powerUpPush(powerUp);
}

// The list takes ownership, so the record must come from new. The type is not checked here, yet
// drawing uses it as an index: it must be 0 to 3.
void powerUpPush(PowerUp* _powerUp)
{
    listPush(g_first, _powerUp);
}

void powerUpsUpdate()
{
    float dx = 0.0f;
    float dy = 0.0f;
    const int state = getState();
    if (state == StateVertical)
        dy = kFallSpeed * windowGetFrameTime();
    else if (state == StateHorizontal)
        dx = getBackgroundScrollSpeed() / kForegroundRatio;
    else
        return;
    for (PowerUp* powerUp = g_first; powerUp != nullptr; powerUp = powerUp->next) {
        powerUp->x -= dx;
        powerUp->y += dy;
        // Tested after the move and before the edges, so a power-up leaving the view can still be
        // taken in that update.
        powerUpPickUp(*powerUp);
        if (powerUp->x < kLeftEdge || powerUp->y > kBottomEdge)
            powerUp->alive = 0;
    }
    // Dead nodes are freed only after the walk, which still needs their next pointers.
    powerUpsSweep();
}

void powerUpPickUp(PowerUp& _powerUp)
{
    const int state = getState();
    if (state == StateVertical) {
        for (VerticalPlayer* player = verticalPlayersFirst(); player != nullptr; player = player->next)
            if (over(_powerUp, player->position.getX(), player->position.getY())) {
                // The walk goes on after a match, so two ships over the same power-up both get its
                // effect.
                _powerUp.alive = 0;
                verticalEffect(_powerUp.type, *player);
            }
    } else if (state == StateHorizontal) {
        for (HorizontalPlayer* player = horizontalPlayersFirst(); player != nullptr; player = player->next)
            if (over(_powerUp, player->x, player->y)) {
                _powerUp.alive = 0;
                horizontalEffect(_powerUp.type, *player);
            }
    }
}

void powerUpsDraw()
{
    if (g_sprite == nullptr)
        return;
    for (PowerUp* powerUp = g_first; powerUp != nullptr; powerUp = powerUp->next) {
        spriteSetImage(g_sprite, g_textures[powerUp->type]);
        // Must follow spriteSetImage, as the centre depends on the size of the image just set.
        spriteSetOriginV(g_sprite, spriteGetScaledSize(g_sprite) / 2.0f);
        spriteSetPosition(g_sprite, powerUp->x, powerUp->y);
        windowDraw(g_sprite);
    }
}

void powerUpsFree()
{
    while (g_first != nullptr)
        powerUpRemove(g_first);
    // The held references and the sprite go before the images are unloaded by key.
    for (velko::ResourcePtr& texture : g_textures)
        texture = velko::ResourcePtr();
    if (g_sprite != nullptr)
        spriteDestroy(g_sprite);
    g_sprite = nullptr;
    for (int type = 0; type < kTypes; ++type)
        imageUnload(kImages[type].key);
}

PowerUp* powerUpRemove(PowerUp* _powerUp)
{
    // Walking the links rather than the nodes lets the head be removed like any other. Null comes
    // back both for the last node and for one that is not in the list.
    for (PowerUp** link = &g_first; *link != nullptr; link = &(*link)->next)
        if (*link == _powerUp) {
            PowerUp* following = _powerUp->next;
            *link = following;
            delete _powerUp;
            return following;
        }
    return nullptr;
}

void powerUpsSweep()
{
    PowerUp** link = &g_first;
    while (*link != nullptr) {
        // After a removal the link stays put, because it already holds the next node; neighbouring
        // dead nodes are therefore both caught.
        if ((*link)->alive == 0) {
            PowerUp* gone = *link;
            *link = gone->next;
            delete gone;
        } else {
            link = &(*link)->next;
        }
    }
}

void powerUpsDebugKeys()
{
    // One call spawns at most one power-up; with several keys pressed the lowest type wins.
    for (int type = 0; type < kTypes; ++type)
        if (keyboardGetKey(kDebugKeys[type]) == 1) {
            powerUpSpawn(960.0f, 540.0f, static_cast<std::int8_t>(type));
            return;
        }
}

PowerUp* powerUpsFirst()
{
    return g_first;
}

int powerUpsCount()
{
    int count = 0;
    for (const PowerUp* powerUp = g_first; powerUp != nullptr; powerUp = powerUp->next)
        ++count;
    return count;
}
