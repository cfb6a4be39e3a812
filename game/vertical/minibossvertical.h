#ifndef GAME_VERTICAL_MINIBOSSVERTICAL_H
#define GAME_VERTICAL_MINIBOSSVERTICAL_H

#include <cstdint>

// The vertical level's mini-boss. The enemy module runs its update, draws
// and hit tests.

// 0 no mini-boss, 1 shadow sequence, 2 fight.
int miniBossGetState();
// Starts the intro when there is no mini-boss.
void miniBossStart();
void miniBossUpdate();
// True when the shot is stopped.
bool miniBossShotHit(std::int16_t _x, std::int16_t _y, double _radius, std::int8_t _damage);
// Whether a ship is inside the body's box.
bool miniBossShipHit(std::int16_t _x, std::int16_t _y, double _radius);
// Ends the mini-boss; with _free set, releases everything it holds at once.
void miniBossEnd(bool _free);
void miniBossDraw();
void miniBossCanonsDraw();
void miniBossShadowDraw();

#endif
