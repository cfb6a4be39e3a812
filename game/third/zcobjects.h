#ifndef GAME_THIRD_ZCOBJECTS_H
#define GAME_THIRD_ZCOBJECTS_H

// The object creators (the list operations are in third/zclevel.h).

#endif
