#ifndef GAME_VERTICAL_HUDVERTICAL_H
#define GAME_VERTICAL_HUDVERTICAL_H

#include "velkp/maths/vector2.h"

namespace velko {
class Sprite;
}

struct VerticalPlayer;

// The HUD of one vertical-level player.
struct VerticalHud {
    // The ship's lower left corner.
    velkp::Vector2<float> anchor;
    // The energy gauge for energy 0..5.
    velko::Sprite* gauges[6];
    velko::Sprite* panel;
    velko::Sprite* scoreBackground;
};

// The HUD of a player; the caller stores it in the player's hud.
VerticalHud* hudVerticalCreate(VerticalPlayer* _player);
// Destroys the HUD's sprites and frees it; null does nothing.
void hudVerticalFree(VerticalHud* _hud);

#endif
