#ifndef GAME_THIRD_ZCOBJECTSTEP_H
#define GAME_THIRD_ZCOBJECTSTEP_H

// The objects' half of the gameplay step.
void zcObjectsUpdate();

#endif
