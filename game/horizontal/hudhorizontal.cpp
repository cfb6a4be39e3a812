#include "horizontal/hudhorizontal.h"

#include "common/hudtext.h"
#include "frontend/gamemode.h"
#include "horizontal/levelsprites.h"
#include "horizontal/playerhorizontal.h"

#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/text.h"
#include "velko_c/windowmanager.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kStateAnimations[9] = {
    "../data/animation/HUD/Leger/Etatrouge/animEtatRouge.anm",
    "../data/animation/HUD/Leger/Etatjaune/animEtatJaune.anm",
    "../data/animation/HUD/Leger/Etatvert/animEtatVert.anm",
    "../data/animation/HUD/Lourd/Etatrouge/rouge.anm",
    "../data/animation/HUD/Lourd/Etatrouge/rougebouclier.anm",
    "../data/animation/HUD/Lourd/Etatjaune/jaune.anm",
    "../data/animation/HUD/Lourd/Etatjaune/jaunebouclier.anm",
    "../data/animation/HUD/Lourd/Etatvert/vert.anm",
    "../data/animation/HUD/Lourd/Etatvert/vertbouclier.anm",
};
constexpr int kLightStates = 3;
constexpr int kLives = 6;
constexpr float kPanelScale = 0.5f;

struct ScoreBar {
    velko::Sprite* plates[2];
    velko::Sprite* lives[kLives];
    velko::Text* texts[2];
    int livesShown;
};
ScoreBar g_bar{};

std::string counterKey(int _bombs)
{
    return "nbOndex" + std::to_string(_bombs);
}

velko::Sprite* centred(velko::Sprite* _sprite, float _x, float _y)
{
    if (_sprite == nullptr)
        return nullptr;
    spriteSetRelativeOrigin(_sprite, 0.5f, 0.5f);
    spriteSetPosition(_sprite, _x, _y);
    return _sprite;
}

velko::Sprite* animationSprite(const char* _key)
{
    return animationGet(_key) != nullptr ? spriteCreateFromAnimation(_key) : nullptr;
}

void destroy(velko::Sprite*& _sprite)
{
    if (_sprite != nullptr)
        spriteDestroy(_sprite);
    _sprite = nullptr;
}

} // namespace

void hudHorizontalLoad()
{
    for (const char* animation : kStateAnimations)
        animationLoad(animation, "");
    imageLoad("hudj1", "../data/animation/HUD/Joueur1.png", "");
    imageLoad("hudj2", "../data/animation/HUD/Joueur2.png", "");
    for (int n = 0; n <= 3; ++n)
        imageLoad(counterKey(n).c_str(), ("../data/animation/HUD/Compteur" + std::to_string(n) + ".png").c_str(), "");
}

void hudHorizontalUnload()
{
    for (const char* name : kHudStateNames)
        animationUnload(name);
    // The panels went with their ships.
    imageUnload("hudj1");
    imageUnload("hudj2");
    for (int n = 0; n <= 3; ++n)
        imageUnload(counterKey(n).c_str());
}

HudPanel* hudPanelBuild(HorizontalPlayer* _player)
{
    HudPanel* panel = new HudPanel{};
    panel->x = _player->x;
    panel->y = _player->y;
    const bool heavy = _player->shipType == 0;
    for (int i = heavy ? kLightStates : 0; i < (heavy ? 9 : kLightStates); ++i) {
        panel->states[i] = centred(animationSprite(kHudStateNames[i]), panel->x, panel->y);
        if (panel->states[i] != nullptr)
            spriteSetScale(panel->states[i], kPanelScale, kPanelScale);
    }
    panel->tag = centred(levelSpriteOf(_player->playerNumber == 2 ? "hudj2" : "hudj1"), panel->x, panel->y);
    panel->counter = centred(levelSpriteOf(counterKey(3).c_str()), panel->x, panel->y);
    panel->counterBombs = 3;
    return panel;
}

void hudPanelPlace(HorizontalPlayer* _player)
{
    HudPanel* panel = _player->panel;
    if (panel == nullptr || _player->shipSprite == nullptr)
        return;
    const velkp::Vector2<float> size = spriteGetScaledSize(_player->shipSprite);
    const int w = static_cast<int>(size.getX());
    const int h = static_cast<int>(size.getY());
    const int divisor = _player->shipType == 0 ? 3 : 2;
    panel->x = _player->x + _player->shakeX - static_cast<float>(w / divisor);
    panel->y = _player->y + _player->shakeY + static_cast<float>(h / divisor);
    if (panel->tag != nullptr)
        spriteSetPosition(panel->tag, panel->x + 20.0f, panel->y - 10.0f);
    // One counter sprite per panel: its picture follows the bombs.
    const int bombs = std::clamp(_player->bombs, 0, 3);
    if (panel->counter != nullptr) {
        if (bombs != panel->counterBombs && imageGet(counterKey(bombs).c_str()).get() != nullptr) {
            spriteSetImage(panel->counter, imageGet(counterKey(bombs).c_str()));
            panel->counterBombs = bombs;
        }
        spriteSetScale(panel->counter, kPanelScale, kPanelScale);
        spriteSetPosition(panel->counter, panel->x + 15.0f, panel->y + 15.0f);
    }
}

int hudStateIndex(std::int32_t _shipType, std::int32_t _energy)
{
    if (_shipType == 0)
        return _energy >= 1 && _energy <= 6 ? kLightStates + _energy - 1 : -1;
    return _energy >= 1 && _energy <= kLightStates ? _energy - 1 : -1;
}

void hudPanelDraw(HorizontalPlayer* _player)
{
    HudPanel* panel = _player->panel;
    if (panel == nullptr)
        return;
    const int state = hudStateIndex(_player->shipType, _player->energy);
    if (state >= 0)
        levelSpriteDrawAt(panel->states[state], panel->x, panel->y);
    levelSpriteDraw(panel->counter);
    levelSpriteDraw(panel->tag);
}

void hudPanelFree(HudPanel* _panel)
{
    if (_panel == nullptr)
        return;
    for (velko::Sprite*& state : _panel->states)
        destroy(state);
    destroy(_panel->counter);
    destroy(_panel->tag);
    delete _panel;
}

void hudScoreInit()
{
    hudScoreFree();
    g_bar.texts[0] = textCreateFromString("   000000000");
    g_bar.texts[1] = textCreateFromString("000000000");
    for (int p = 0; p < 2; ++p) {
        const std::string key = "Hudscorej" + std::to_string(p + 1);
        imageLoad(key.c_str(), ("../data/animation/HUD/Score/Fond_J" + std::to_string(p + 1) + ".png").c_str(), nullptr);
        g_bar.plates[p] = levelSpriteOf(key.c_str());
    }
    imageLoad("hp0", "../data/animation/HUD/Score/frame0.png", nullptr);
    for (int n = 1; n < kLives; ++n)
        imageLoad(("hp" + std::to_string(n)).c_str(), ("../Data/animation/HUD/Score/frame" + std::to_string(n) + ".png").c_str(),
                  nullptr);
    for (int n = 0; n < kLives; ++n)
        g_bar.lives[n] = levelSpriteOf(("hp" + std::to_string(n)).c_str());
    g_bar.livesShown = 0;
}

std::string hudScoreFormat(std::int32_t _score, bool _playerOne)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, _playerOne ? "   %09d" : "%09d", static_cast<int>(_score));
    return buffer;
}

void hudScoreUpdate()
{
    if (g_bar.plates[0] != nullptr)
        spriteSetPosition(g_bar.plates[0], 731.0f, 1000.0f);
    if (g_bar.plates[1] != nullptr)
        spriteSetPosition(g_bar.plates[1], 1002.0f, 1000.0f);
    // Above five lives the picture of five shows.
    g_bar.livesShown = std::clamp(getHorizontalLives(), 0, kLives - 1);
    if (velko::Sprite* lives = g_bar.lives[g_bar.livesShown])
        spriteSetPosition(lives, 919.0f, 979.0f);
    if (g_bar.texts[0] != nullptr) {
        textSetString(g_bar.texts[0], hudScoreFormat(getScorePlayerOne(), true).c_str());
        // The plates' middle line.
        hudTextPlace(g_bar.texts[0], 753.0f, 1030.0f);
    }
    if (getPlayerCount() == 2 && g_bar.texts[1] != nullptr) {
        textSetString(g_bar.texts[1], hudScoreFormat(getScorePlayerTwo(), false).c_str());
        hudTextPlace(g_bar.texts[1], 1024.0f, 1030.0f);
    }
}

void hudScoreDraw()
{
    levelSpriteDraw(g_bar.plates[0]);
    levelSpriteDraw(g_bar.lives[g_bar.livesShown]);
    if (g_bar.texts[0] != nullptr)
        windowDraw(g_bar.texts[0]);
    if (getPlayerCount() == 2) {
        levelSpriteDraw(g_bar.plates[1]);
        if (g_bar.texts[1] != nullptr)
            windowDraw(g_bar.texts[1]);
    }
}

void hudScoreFree()
{
    for (velko::Text*& text : g_bar.texts) {
        if (text != nullptr)
            textDestroy(text);
        text = nullptr;
    }
    for (velko::Sprite*& plate : g_bar.plates)
        destroy(plate);
    for (velko::Sprite*& lives : g_bar.lives)
        destroy(lives);
    g_bar.livesShown = 0;
    for (int p = 0; p < 2; ++p)
        imageUnload(("Hudscorej" + std::to_string(p + 1)).c_str());
    for (int n = 0; n < kLives; ++n)
        imageUnload(("hp" + std::to_string(n)).c_str());
}

const velko::Text* hudScoreText(int _player)
{
    return _player == 1 || _player == 2 ? g_bar.texts[_player - 1] : nullptr;
}

int hudLivesShown()
{
    return g_bar.livesShown;
}
