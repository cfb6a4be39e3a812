/*
 * Turns what happens to a ship into energy, lives, score and feedback. Each frame
 * playerCombatUpdate lets bomb waves strike, tests enemy contact and the laser, and handles death
 * last, so a fatal hit respawns the ship in the same update. The remaining calls depend on that
 * result: the shield fades, the flash follows the ship and the shield matching the energy is
 * drawn. Invulnerability ties these steps together, because while it is not exactly zero it blocks
 * damage, holds the fade and keeps the flash alive. The score texts are shared by player number
 * and made on first use.
 */
#include "vertical/playercombat.h"

#include "common/hudtext.h"
#include "frontend/rumble.h"
#include "frontend/soundslots.h"
#include "frontend/spritefinished.h"
#include "vertical/bossvertical.h"
#include "vertical/enemiesvertical.h"
#include "vertical/hudvertical.h"
#include "vertical/playervertical.h"
#include "vertical/shotsvertical.h"
#include "vertical/verticallevel.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"
#include "velko_c/sprite.h"
#include "velko_c/text.h"
#include "velko_c/windowmanager.h"

#include <cstdio>
#include <string>

namespace {

constexpr float kShotPeriod = 0.1f;
constexpr float kTripleSide = 30.0f;
constexpr int kShotSound = 2;
constexpr float kRumble = 0.5f;
constexpr float kHitFlash = 0.2f;
constexpr float kInvulnerable = 3.0f;
constexpr float kLaserHalfWidth = 220.0f;
constexpr std::int8_t kBlastDamage = 10;
constexpr float kBlastScale = 0.5f;
constexpr std::int32_t kHeavyEnergy = 5;
constexpr std::int32_t kLightEnergy = 2;
constexpr float kScoreOffset = 30.0f;
constexpr std::uint8_t kOpaque = 255;

// Energy lost by contact result: 0 nothing, 1 adds, 2 an enemy, 3 a boss.
constexpr std::int32_t kContactLoss[4] = {0, 0, 2, 6};
// More than the full energy of either ship, so one touch of the laser kills: 5 - 6 = -1 for the
// heavy ship, 2 - 6 = -4 for the light one.
constexpr std::int32_t kLaserLoss = 6;

// Indexed by player number minus one; each is created by the first scoreText call for that number
// and kept until playerCombatFree.
velko::Text* g_scoreTexts[2] = {nullptr, nullptr};

std::int32_t fullEnergy(const VerticalPlayer* _player)
{
    return _player->shipType == 1 ? kLightEnergy : kHeavyEnergy;
}

// Restarts the fade by putting the alpha back to 255. Call it after taking the energy off, since
// the energy decides which of the three shields lights up.
void shieldOpaque(VerticalPlayer* _player)
{
    if (velko::Sprite* shield = playerShieldOf(_player)) {
        velko::Color colour = spriteGetColor(shield);
        colour.a = kOpaque;
        spriteSetColor(shield, colour);
    }
}

void rumbleHit(VerticalPlayer* _player)
{
    // A negative pad number means the ship has no pad to rumble.
    if (_player->pad >= 0)
        rumbleStart(_player->pad, kRumble, &_player->rumbleTimer);
}

void blasts(VerticalPlayer* _player)
{
    for (VerticalPlayer* p = verticalPlayersFirst(); p != nullptr; p = p->next) {
        if (p->bombWave == nullptr)
            continue;
        const velkp::Vector2<float> at = spriteGetPositionV(p->bombWave);
        velkp::Vector2<int> corner;
        velkp::Vector2<int> size;
        // The texture rectangle ignores the sprite's scale, so the radius below applies
        // kBlastScale itself: a 400 pixel wide frame gives 400 / 2 * 0.5 = 100.
        spriteGetTextureRect(p->bombWave, &corner, &size);
        const float width = static_cast<float>(size.getX());
        enemiesBlastHit(viewInt16(at.getX()), viewInt16(at.getY()), width / 2.0f * kBlastScale, kBlastDamage,
                        &_player->score);
        // The wave strikes in each frame its animation lasts and is freed here; the null pointer
        // lets the loops and the drawing skip it.
        if (spriteAnimationFinished(p->bombWave)) {
            spriteDestroy(p->bombWave);
            p->bombWave = nullptr;
        }
    }
}

// Applies the enemy module's contact result through kContactLoss. A heavy ship at 5 that touches
// an enemy drops to 3 and shows the middle shield; a boss contact takes 6 and is fatal from any
// energy.
void contact(VerticalPlayer* _player)
{
    if (_player->invulnerable != 0.0f)
        return;
    const std::int8_t result =
        enemiesShipHit(viewInt16(_player->position.getX()), viewInt16(_player->position.getY()), _player->radius);
    if (result == 0)
        return;
    _player->hitFlash = kHitFlash;
    _player->hitTime = windowGetElapsedTime();
    spriteSetColor(playerShownSprite(_player), velko::Color(255, 255, 255, 255));
    if (result != 1)
        rumbleHit(_player);
    // Keeps an unexpected result from reading outside the four-entry table.
    if (result >= 0 && result <= 3)
        _player->energy -= kContactLoss[result];
    if (_player->energy > 0)
        shieldOpaque(_player);
}

// The zone is open downwards: a ship is hit when it is below zoneY and strictly less than 220
// pixels to either side of zoneX. With zoneX at 960 that means x between 740 and 1180.
void laser(VerticalPlayer* _player)
{
    std::int16_t zoneX = 0;
    std::int16_t zoneY = 0;
    if (!bossLaserZone(&zoneX, &zoneY) || _player->invulnerable != 0.0f)
        return;
    const float x = _player->position.getX();
    if (_player->position.getY() <= zoneY || x <= zoneX - kLaserHalfWidth || x >= zoneX + kLaserHalfWidth)
        return;
    rumbleHit(_player);
    _player->energy -= kLaserLoss;
    if (_player->energy >= 0)
        shieldOpaque(_player);
}

void death(VerticalPlayer* _player)
{
    // Zero energy is still alive, only without a shield. From 5, three enemy contacts give 3, 1
    // and -1, so the third one kills.
    if (_player->energy >= 0)
        return;
    setVerticalLives(getVerticalLives() - 1);
    _player->shotKind = 0;
    if (_player->flash != nullptr)
        spriteDestroy(_player->flash);
    char key[32];
    std::snprintf(key, sizeof key, "Flash_Vaisseau%dJ%d", _player->shipType, verticalPlayerNumber(_player));
    _player->flash = spriteCreateFromAnimation(key);
    spriteSetRelativeOrigin(_player->flash, 0.5f, 0.5f);
    spriteSetWorldPositionV(_player->flash, _player->spawnPosition);
    // The lives are shared, so the last one lost by either ship ends the game for both.
    if (getVerticalLives() < 1) {
        verticalSetSubState(VerticalGameOver);
        stopMusicSlot(1);
        rumbleStop(_player->pad, &_player->rumbleTimer);
    }
    // Refilling the energy also keeps the next update from counting the same death again; the
    // invulnerability shields the ship from contact and laser at the spawn point.
    _player->energy = fullEnergy(_player);
    _player->invulnerable = kInvulnerable;
    _player->position = _player->spawnPosition;
}

void scoreText(VerticalPlayer* _player)
{
    const int number = verticalPlayerNumber(_player);
    if (number < 1 || number > 2 || _player->hud == nullptr || _player->hud->scoreBackground == nullptr)
        return;
    const std::string text = std::to_string(_player->score);
    // A reference to the slot, so that the text created below is stored in the array and only has
    // its string changed in later updates.
    velko::Text*& score = g_scoreTexts[number - 1];
    if (score == nullptr)
        score = textCreateFromString(text.c_str());
    else
        textSetString(score, text.c_str());
    velko::Sprite* background = _player->hud->scoreBackground;
    const velkp::Vector2<float> at = spriteGetPositionV(background);
    const float width = spriteGetScaledSize(background).getX();
    // Halfway down the plate, whose middle it is placed on.
    hudTextPlace(score, at.getX() - width / 2.0f + kScoreOffset, at.getY());
}

void shieldFade(VerticalPlayer* _player)
{
    velko::Sprite* shield = playerShieldOf(_player);
    if (shield == nullptr)
        return;
    spriteSetWorldPositionV(shield, _player->position);
    velko::Color colour = spriteGetColor(shield);
    if (colour.a > 0 && _player->invulnerable == 0.0f) {
        // The cast truncates, so for a positive frame time the alpha drops by at least one and
        // does reach 0. At 0.016 seconds, 255 / 1.008 becomes 252.
        colour.a = static_cast<std::uint8_t>(static_cast<float>(colour.a) / (windowGetFrameTime() / 2.0f + 1.0f));
        spriteSetColor(shield, colour);
    }
}

} // namespace

// The ship sprite is placed by its centre, so half its shown height above the position is the
// nose. The 0.1 second cooldown allows about ten shots a second while the trigger is held.
void playerShootSingle(VerticalPlayer* _player)
{
    if (_player->shotCooldown > 0.0f)
        return;
    const float h = spriteGetScaledSize(playerShownSprite(_player)).getY();
    playerShotSpawn(_player, velkp::Vector2<float>(_player->position.getX(), _player->position.getY() - h / 2.0f));
    _player->shotCooldown = kShotPeriod;
    playSoundSlot(kShotSound);
}

// Same cooldown and a single sound for all three shots; the side shots leave 30 pixels left and
// right at the height of the ship's centre.
void playerShootTriple(VerticalPlayer* _player)
{
    if (_player->shotCooldown > 0.0f)
        return;
    const float x = _player->position.getX();
    const float y = _player->position.getY();
    const float h = spriteGetScaledSize(playerShownSprite(_player)).getY();
    playerShotSpawn(_player, velkp::Vector2<float>(x, y - h / 2.0f));
    playerShotSpawn(_player, velkp::Vector2<float>(x + kTripleSide, y));
    playerShotSpawn(_player, velkp::Vector2<float>(x - kTripleSide, y));
    _player->shotCooldown = kShotPeriod;
    playSoundSlot(kShotSound);
}

void playerShoot(VerticalPlayer* _player)
{
    if (_player->shotKind == 1)
        playerShootTriple(_player);
    else
        playerShootSingle(_player);
}

// The wave is placed once, where the ship is now, and does not follow it. It does its damage
// later, in blasts, whose radius relies on the scale set here.
void playerBomb(VerticalPlayer* _player, int _waveNumber)
{
    if (_player->bombs <= 0)
        return;
    --_player->bombs;
    // A bomb that still plays is replaced at once.
    if (_player->bombWave != nullptr)
        spriteDestroy(_player->bombWave);
    char key[32];
    std::snprintf(key, sizeof key, "Tir_J%d_Onde", _waveNumber);
    _player->bombWave = spriteCreateFromAnimation(key);
    spriteSetRelativeOrigin(_player->bombWave, 0.5f, 0.5f);
    spriteSetWorldPositionV(_player->bombWave, _player->position);
    spriteSetScale(_player->bombWave, kBlastScale, kBlastScale);
}

void addScoreToPlayers(float _amount)
{
    // The sum is made in double and its fraction dropped: 100 plus 2.5 stores 102. It has to stay
    // within the unsigned range for the cast to be defined.
    for (VerticalPlayer* player = verticalPlayersFirst(); player != nullptr; player = player->next)
        if (player->active != 0)
            player->score = static_cast<std::uint32_t>(static_cast<double>(player->score) + _amount);
}

// Runs after the movement and before the sprites are placed, so a respawn here moves them in the
// same frame.
void playerCombatUpdate(VerticalPlayer* _player)
{
    const float dt = windowGetFrameTime();
    blasts(_player);
    contact(_player);
    laser(_player);
    death(_player);
    if (_player->invulnerable != 0.0f) {
        _player->invulnerable -= dt;
        // Clamped to exactly zero because contact, laser, shieldFade and playerCombatFlash compare
        // with 0.0f; a small negative rest would leave the ship invulnerable for good.
        if (_player->invulnerable < 0.0f)
            _player->invulnerable = 0.0f;
    }
    if (_player->energy > fullEnergy(_player))
        _player->energy = fullEnergy(_player);
    if (_player->shotCooldown > 0.0f)
        _player->shotCooldown -= dt;
}

void playerCombatAfterPlacing(VerticalPlayer* _player)
{
    rumbleUpdate(_player->pad, &_player->rumbleTimer);
    scoreText(_player);
    shieldFade(_player);
}

void playerCombatFlash(VerticalPlayer* _player)
{
    if (_player->flash == nullptr)
        return;
    spriteSetWorldPositionV(_player->flash, _player->position);
    // Needs the timer already counted down by playerCombatUpdate in this frame.
    if (_player->invulnerable == 0.0f) {
        spriteDestroy(_player->flash);
        _player->flash = nullptr;
    }
}

void playerCombatDraw(VerticalPlayer* _player)
{
    const int number = verticalPlayerNumber(_player);
    if (number >= 1 && number <= 2 && g_scoreTexts[number - 1] != nullptr)
        windowDraw(g_scoreTexts[number - 1]);
    // Without energy playerShieldOf gives null, so there is no shield to draw.
    if (_player->energy <= 0)
        return;
    // A full heavy shield is not shown.
    if (_player->shipType == 0 && _player->energy == kHeavyEnergy) {
        velko::Color colour = spriteGetColor(_player->shields[2]);
        colour.a = 0;
        spriteSetColor(_player->shields[2], colour);
    }
    windowDraw(playerShieldOf(_player));
}

void playerCombatFree()
{
    for (velko::Text*& text : g_scoreTexts) {
        if (text != nullptr)
            textDestroy(text);
        // Cleared so that the next scoreText call creates a new text.
        text = nullptr;
    }
}

velko::Sprite* playerShieldOf(const VerticalPlayer* _player)
{
    if (_player->energy <= 0)
        return nullptr;
    // Energy 1 gives shield 0, 2 and 3 give shield 1, 4 and 5 give shield 2; anything higher stays
    // on the last one.
    const int index = _player->energy / 2;
    return index < 3 ? _player->shields[index] : _player->shields[2];
}

velko::Text* playerScoreText(int _number)
{
    return _number >= 1 && _number <= 2 ? g_scoreTexts[_number - 1] : nullptr;
}
