#ifndef GAME_HORIZONTAL_EFFECTS_H
#define GAME_HORIZONTAL_EFFECTS_H

// Explosions, shields and other effects of the horizontal level.
void fxDrawAll();

#endif
