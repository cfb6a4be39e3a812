#ifndef GAME_THIRD_ZCSHIPS_H
#define GAME_THIRD_ZCSHIPS_H

struct ZcShip;

// The two ships' step: heights, deaths, fire, bombs, loops and shields,
// hazards, moves and banks, pictures and their places. Player 1 plays on the
// keyboard or pad 0, player 2 on pad 1.
void zcPlayersUpdate();
// Pushes the two ships apart when they meet on the same band.
void zcShipsSeparate();

// Light ships move 18 a step, heavy ones 11, along this angle.
inline constexpr float kZcShipAngle = 0.5233333f;
float zcShipSpeed(const ZcShip& _ship);

#endif
