#ifndef GAME_THIRD_ZCSHIPMENU_H
#define GAME_THIRD_ZCSHIPMENU_H

// State 9: the third level's own ship menu, on the pads only: pad 0's A
// switches player 1's ship, pad 1's Start brings player 2 in or out, pad
// 1's A switches its ship, pad 0's B starts the level. zcShipMenuInit and
// zcShipMenuUpdate are in the state table (frontend/statehandlers.h).
void zcShipMenuDraw();

// The frames since the last switch: player 1's, and the one player 2's
// toggle and switch share.
inline int zcShipMenuCounter1 = 100;
inline int zcShipMenuCounter2 = 100;

#endif
