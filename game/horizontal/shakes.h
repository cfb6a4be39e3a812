#ifndef GAME_HORIZONTAL_SHAKES_H
#define GAME_HORIZONTAL_SHAKES_H

// Hit shakes of ships and enemies.
void shakeUpdateAll();

#endif
