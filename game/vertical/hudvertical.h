#ifndef GAME_VERTICAL_HUDVERTICAL_H
#define GAME_VERTICAL_HUDVERTICAL_H

#include "velkp/maths/vector2.h"

namespace velko {
class Sprite;
}

struct VerticalPlayer;

// The HUD of one vertical-level player: an energy gauge at the ship's lower
// left corner, the player's panel under the ship and the score plate at the
// bottom of the screen. The record and its sprites belong to the player.
struct VerticalHud {
    // The ship's lower left corner.
    velkp::Vector2<float> anchor;
    // The energy gauge for energy 0..5.
    velko::Sprite* gauges[6];
    velko::Sprite* panel;
    velko::Sprite* scoreBackground;
};

// Loads the gauge animations and the panel and plate images.
void hudVerticalLoad();
// Unloads the gauge animations.
void hudVerticalUnload();
// Unloads the four panel images; called by the level's exit, once every
// HUD sprite is gone.
void hudVerticalImagesUnload();
// The HUD of a player; the caller stores it in the player's hud.
VerticalHud* hudVerticalCreate(VerticalPlayer* _player);
// Follows the ship: the gauge of the energy and the panel.
void hudVerticalUpdate(VerticalPlayer* _player);
void hudVerticalDraw(VerticalPlayer* _player);
// Destroys the HUD's sprites and frees it; null does nothing.
void hudVerticalFree(VerticalHud* _hud);
// The gauge animation of an energy 0..5 and a ship type.
const char* hudGaugeAnimation(int _energy, int _shipType);

#endif
