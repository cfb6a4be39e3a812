/*
 * Builds, moves and draws the sprites that show a player's energy gauge, panel and score plate.
 * The animations and images have to be loaded first, because hudVerticalCreate makes its sprites
 * from their names. A sprite for every energy exists from the start, and the player's current
 * energy picks the one that is moved and drawn, so a change of energy creates nothing. Each update
 * drags that gauge and the panel along with the ship, while the plate stays where creation put it.
 */
#include "vertical/hudvertical.h"

#include "vertical/playervertical.h"
#include "velko/graphic/sprite.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <string>

namespace {

constexpr int kGauges = 6;
constexpr float kGaugeScale = 0.5f;
constexpr float kPlateGap = 20.0f;

// By energy, for the heavy and the light ship.
constexpr const char* kGaugeNames[kGauges][2] = {
    {"RougeLourdVie", "RougeLegerVie"},         {"RougeBouclierLourdVie", "JauneLegerVie"},
    {"JauneLourdVie", "VertLegerVie"},          {"JauneBouclierLourdVie", "VertLegerVie"},
    {"VertLourdVie", "VertLegerVie"},           {"VertBouclierLourdVie", "VertLegerVie"},
};

// Loaded by path but unloaded by the names in kGaugeAnimations, so a new gauge needs an entry in
// both lists as well as in kGaugeNames.
constexpr const char* kGaugeFiles[] = {
    "../data/animation/HUD/Leger/Etatrouge/animEtatRouge.anm",
    "../data/animation/HUD/Leger/Etatjaune/animEtatJaune.anm",
    "../data/animation/HUD/Leger/Etatvert/animEtatVert.anm",
    "../data/animation/HUD/Lourd/Etatrouge/rouge.anm",
    "../data/animation/HUD/Lourd/Etatrouge/rougebouclier.anm",
    "../data/animation/HUD/Lourd/Etatvert/vert.anm",
    "../data/animation/HUD/Lourd/Etatvert/vertbouclier.anm",
    "../data/animation/HUD/Lourd/Etatjaune/jaune.anm",
    "../data/animation/HUD/Lourd/Etatjaune/jaunebouclier.anm",
};

constexpr const char* kGaugeAnimations[] = {
    "RougeLegerVie", "JauneLegerVie", "VertLegerVie",          "RougeLourdVie",        "RougeBouclierLourdVie",
    "VertLourdVie",  "VertBouclierLourdVie", "JauneLourdVie", "JauneBouclierLourdVie",
};

struct ImageFile {
    const char* key;
    const char* file;
};

constexpr ImageFile kImages[] = {
    {"hudj1", "../data/animation/HUD/Joueur1.png"},
    {"hudj2", "../data/animation/HUD/Joueur2.png"},
    {"hudscoreJ1", "../data/animation/HUD/Score/Fond_J1.png"},
    {"hudscoreJ2", "../data/animation/HUD/Score/Fond_J2.png"},
};

// The integer halves of the shown ship's size.
velkp::Vector2<float> halfShip(const VerticalPlayer* _player)
{
    // The fraction is dropped before and after halving: a width of 101.6 becomes 101, then 50.
    const velkp::Vector2<float> size = spriteGetScaledSize(playerShownSprite(_player));
    return velkp::Vector2<float>(static_cast<float>(static_cast<int>(size.getX()) / 2),
                                 static_cast<float>(static_cast<int>(size.getY()) / 2));
}

velko::Sprite* gaugeOf(const VerticalPlayer* _player)
{
    // Negative energy falls back to gauge 0, while energy 6 or more has no gauge and gives null,
    // which the callers test for.
    const int energy = _player->energy < 0 ? 0 : _player->energy;
    return energy < kGauges ? _player->hud->gauges[energy] : nullptr;
}

} // namespace

void hudVerticalLoad()
{
    for (const char* file : kGaugeFiles)
        animationLoad(file, "");
    for (const ImageFile& image : kImages)
        imageLoad(image.key, image.file, "");
}

void hudVerticalUnload()
{
    for (const char* name : kGaugeAnimations)
        animationUnload(name);
}

void hudVerticalImagesUnload()
{
    for (const ImageFile& image : kImages)
        imageUnload(image.key);
}

const char* hudGaugeAnimation(int _energy, int _shipType)
{
    if (_energy < 0 || _energy >= kGauges)
        return nullptr;
    // Ship type 1 takes the light column, any other value the heavy one: at energy 2 that is
    // VertLegerVie against JauneLourdVie.
    return kGaugeNames[_energy][_shipType == 1 ? 1 : 0];
}

VerticalHud* hudVerticalCreate(VerticalPlayer* _player)
{
    VerticalHud* hud = new VerticalHud{};
    const int n = verticalPlayerNumber(_player);
    velko::Sprite* ship = playerShownSprite(_player);
    const velkp::Vector2<float> size = spriteGetScaledSize(ship);
    const velkp::Vector2<float> at = spriteGetPositionV(ship);
    hud->anchor = velkp::Vector2<float>(at.getX() - static_cast<float>(static_cast<int>(size.getX()) / 2),
                                        at.getY() + size.getY());
    // The light ship shows VertLegerVie for energies 2 to 5, yet each energy gets a sprite of its
    // own, so hudVerticalFree can destroy every slot without destroying one twice.
    for (int energy = 0; energy < kGauges; ++energy) {
        velko::Sprite* gauge = spriteCreateFromAnimation(hudGaugeAnimation(energy, _player->shipType));
        spriteSetRelativeOrigin(gauge, 0.5f, 0.5f);
        spriteSetPositionV(gauge, hud->anchor);
        spriteSetScale(gauge, kGaugeScale, kGaugeScale);
        hud->gauges[energy] = gauge;
    }
    hud->panel = spriteCreateFromImage(("hudj" + std::to_string(n)).c_str());
    velko::Sprite* plate = spriteCreateFromImage(("hudscoreJ" + std::to_string(n)).c_str());
    const velkp::Vector2<float> plateSize = spriteGetScaledSize(plate);
    const float width = static_cast<float>(static_cast<int>(plateSize.getX()));
    const float height = static_cast<float>(static_cast<int>(plateSize.getY()));
    spriteSetOrigin(plate, width / 2.0f, height / 2.0f);
    const velkp::Vector2<int> window = windowGetSize();
    // The plates sit on either side of the screen's middle, their inner edges 20 pixels from it.
    // With a 1920 wide window and a 400 wide plate, side is 220, so player 1's plate is centred at
    // 740 and player 2's at 1180.
    const float side = width / 2.0f + kPlateGap;
    const float x = static_cast<float>(window.getX()) / 2.0f + (n == 2 ? side : -side);
    spriteSetPosition(plate, x, static_cast<float>(window.getY()) - height / 2.0f);
    hud->scoreBackground = plate;
    return hud;
}

void hudVerticalUpdate(VerticalPlayer* _player)
{
    VerticalHud* hud = _player->hud;
    if (hud == nullptr)
        return;
    const velkp::Vector2<float> half = halfShip(_player);
    hud->anchor = _player->position + velkp::Vector2<float>(-half.getX(), half.getY());
    if (velko::Sprite* gauge = gaugeOf(_player))
        spriteSetPositionV(gauge, hud->anchor);
    // Adding the half width back to the left corner puts the panel under the middle of the ship.
    if (hud->panel != nullptr)
        spriteSetPosition(hud->panel, hud->anchor.getX() + half.getX(), hud->anchor.getY());
}

void hudVerticalDraw(VerticalPlayer* _player)
{
    VerticalHud* hud = _player->hud;
    if (hud == nullptr)
        return;
    windowDraw(hud->panel);
    windowDraw(hud->scoreBackground);
    // gaugeOf turns negative energy into gauge 0, so this test is what hides the gauge below zero.
    if (_player->energy >= 0)
        if (velko::Sprite* gauge = gaugeOf(_player))
            windowDraw(gauge);
}

void hudVerticalFree(VerticalHud* _hud)
{
    if (_hud == nullptr)
        return;
    for (velko::Sprite* gauge : _hud->gauges)
        if (gauge != nullptr)
            spriteDestroy(gauge);
    if (_hud->panel != nullptr)
        spriteDestroy(_hud->panel);
    if (_hud->scoreBackground != nullptr)
        spriteDestroy(_hud->scoreBackground);
    // The player's hud pointer is not cleared here; the caller has to do it, because update and
    // draw only test it for null.
    delete _hud;
}
