#ifndef GAME_THIRD_ZCFRAME_H
#define GAME_THIRD_ZCFRAME_H

struct ZcObject;
struct ZcShip;

// The third level's spine (state 8): zcInit, zcUpdate and zcExit are in the
// state table (frontend/statehandlers.h); zcUpdate runs zcFrame.
void zcFrame();
// Puts the level back to its start: ships, lives, lists, the interrupted wave.
void zcRestart();
// A ship (1 or 2) died: explosion, back to its start, one shared life less.
void zcShipRespawn(int _player);
// Adds the points of the object's type to a player's (1 or 2) score.
void zcAddScore(int _player, const ZcObject* _node);
int zcScoreOf(int _type);

// The menus: a click at a point of the view, and the drawing (the highlights
// follow the mouse position of this frame).
void zcPauseMenuClick(int _x, int _y);
void zcGameOverMenuClick(int _x, int _y);
void zcPauseMenuDraw();
void zcGameOverMenuDraw();

// Places a ship's spawn, ship, shadow, drone, drone-shadow, label and gauge sprites from
// its position; the ship picture moves by (_shipDx, _shipDy) more.
void zcShipPlaceSprites(ZcShip& _ship, float _shipDx, float _shipDy, float _droneShadow2Dy);

// The mouse position read at the start of the frame, in whole view pixels.
int zcMouseX();
int zcMouseY();

#endif
