#ifndef GAME_HORIZONTAL_SHOTSHORIZONTAL_H
#define GAME_HORIZONTAL_SHOTSHORIZONTAL_H

// The ships' and the enemies' shots of the horizontal level.
void shotsHorizontalLoad();
void shotsHorizontalUpdate();
void shotsHorizontalDraw();
void shotsHorizontalFree();

#endif
