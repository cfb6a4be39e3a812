#ifndef GAME_THIRD_ZCSHOTS_H
#define GAME_THIRD_ZCSHOTS_H

// The ships' and shots' half of the gameplay step.
void zcShipsAndShotsUpdate();

#endif
