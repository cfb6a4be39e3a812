#ifndef GAME_HORIZONTAL_HUDHORIZONTAL_H
#define GAME_HORIZONTAL_HUDHORIZONTAL_H

// The horizontal level's HUD: the ships' panels and the score bar.
void hudHorizontalLoad();
void hudHorizontalUnload();
void hudScoreInit();
void hudScoreUpdate();
void hudScoreDraw();
void hudScoreFree();

#endif
