#ifndef GAME_FRONTEND_SHIPSELECT_H
#define GAME_FRONTEND_SHIPSELECT_H

#include <string>

namespace velko {
class Sprite;
}

struct MenuButton;

// The ship selection's steps; shipSelectUpdate runs them in this order.
void shipSelectInput();
void shipSelectLogic();
void shipSelectDraw();

// Sets the third level's ship choices and two-player flag from the slots.
void shipSelectSetupZc();

// Seconds left before the level starts; 4.0 until every player has confirmed.
float shipSelectGetCountdown();
// The countdown shown, empty when there is none.
std::string shipSelectGetCountdownText();
// The ship picture of index ship + 2 * confirmed + 4 * (player - 1); null
// outside a visit.
velko::Sprite* shipSelectGetPicture(int _index);
// A player's (1 or 2) arrow button; null outside a visit.
MenuButton* shipSelectGetArrow(int _player, bool _right);

#endif
