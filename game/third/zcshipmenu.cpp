// State 9: the third level's ship menu.
#include "third/zcshipmenu.h"

#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "third/zcchoices.h"
#include "third/zclevel.h"
#include "velko/graphic/sprite.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

namespace {

constexpr int kPadA = 0;
constexpr int kPadB = 1;
constexpr int kPadStart = 7;
// A switch sets its counter to 0 and the test is "more than 25", so the next press counts on the
// 26th update after it. A button held down therefore switches again every 26 updates.
constexpr int kDebounce = 25;

struct Picture {
    const char* key;
    const char* file;
};
constexpr Picture kPictures[] = {
    {"FondMenu", "ZC_Images/Menu/menu_select_perso.png"},
    {"SelectionJoueur", "ZC_Images/Menu/perso.png"},
    {"SelectionStart", "ZC_Images/Menu/ecranConnection.png"},
    {"BoutonJouer", "ZC_Images/Menu/bouton_jouer.png"},
    {"vaisseauxLeger", "ZC_Images/Menu/VaisseauLegerJ2.png"},
    {"vaisseauxLourd", "ZC_Images/Menu/VaisseauxLourdJ1.png"},
};

struct ShipMenu {
    velko::Sprite* background;
    velko::Sprite* playerPanel;
    velko::Sprite* secondPanel;
    velko::Sprite* playButton;
    velko::Sprite* ship1;
    velko::Sprite* ship2;
};
// Null until zcShipMenuInit has run; zcShipMenuDraw tests the background alone as the sign that
// the set has been made.
ShipMenu g_menu{};

bool pressed(int _pad, int _button)
{
    return joystickGetButtonState(_pad, _button) >= 1;
}

// A player's ship between light (1) and heavy (0).
void switchShip(std::int32_t& _type, velko::Sprite*& _sprite)
{
    // A type other than 1 becomes 1. The picture below is chosen from the new value, so the type
    // must change first.
    _type = _type == 1 ? 0 : 1;
    zcReplaceSprite(_sprite, spriteCreateFromImage(_type == 1 ? "vaisseauxLeger" : "vaisseauxLourd"));
}

void drawAt(velko::Sprite* _sprite, float _x, float _y)
{
    spriteSetPosition(_sprite, _x, _y);
    windowDraw(_sprite);
}

} // namespace

void zcShipMenuInit()
{
    // These values must agree with the sprites made below: both ships light, and the second panel
    // showing the connection picture.
    zcShipTypeP1 = 1;
    zcShipTypeP2 = 1;
    zcCoopSelected = 0;
    // The pictures come first, because the sprites are made from their keys.
    for (const Picture& picture : kPictures)
        imageLoad(picture.key, picture.file, "");
    // A later entry's sprites replace the earlier ones.
    zcReplaceSprite(g_menu.background, spriteCreateFromImage("FondMenu"));
    zcReplaceSprite(g_menu.playerPanel, spriteCreateFromImage("SelectionJoueur"));
    zcReplaceSprite(g_menu.secondPanel, spriteCreateFromImage("SelectionStart"));
    zcReplaceSprite(g_menu.playButton, spriteCreateFromImage("BoutonJouer"));
    zcReplaceSprite(g_menu.ship1, spriteCreateFromImage("vaisseauxLeger"));
    zcReplaceSprite(g_menu.ship2, spriteCreateFromImage("vaisseauxLeger"));
}

void zcShipMenuUpdate()
{
    zcShipMenuCounter1 += 1;
    zcShipMenuCounter2 += 1;
    // No return follows, so the switches and the draw still run in this update.
    if (pressed(0, kPadB))
        changeState(StateZc, zcInit);
    if (pressed(1, kPadStart) && zcShipMenuCounter2 > kDebounce) {
        // The panel is chosen from the old value, before the flip: 1 gives the connection picture
        // and then becomes 0.
        zcReplaceSprite(g_menu.secondPanel, spriteCreateFromImage(zcCoopSelected == 1 ? "SelectionStart" : "SelectionJoueur"));
        zcCoopSelected = zcCoopSelected == 1 ? 0 : 1;
        zcShipMenuCounter2 = 0;
    }
    if (pressed(0, kPadA) && zcShipMenuCounter1 > kDebounce) {
        switchShip(zcShipTypeP1, g_menu.ship1);
        zcShipMenuCounter1 = 0;
    }
    // Player 2's toggle has just cleared the shared counter, so Start and A together toggle
    // without switching the ship.
    if (zcCoopSelected == 1 && pressed(1, kPadA) && zcShipMenuCounter2 > kDebounce) {
        switchShip(zcShipTypeP2, g_menu.ship2);
        zcShipMenuCounter2 = 0;
    }
    zcShipMenuDraw();
}

void zcShipMenuDraw()
{
    if (g_menu.background == nullptr)
        return;
    windowDraw(g_menu.background);
    drawAt(g_menu.playerPanel, 292.0f, 329.0f);
    drawAt(g_menu.secondPanel, 1468.0f, 329.0f);
    drawAt(g_menu.playButton, 768.0f, 872.0f);
    drawAt(g_menu.ship1, 317.0f, 417.0f);
    if (zcCoopSelected == 1)
        drawAt(g_menu.ship2, 1503.0f, 417.0f);
}
