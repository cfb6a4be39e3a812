#ifndef GAME_FRONTEND_STATEHANDLERS_H
#define GAME_FRONTEND_STATEHANDLERS_H

// The handlers of the state table and the hand-offs between states.

void introInit();
void introUpdate();
void introExit();

void mainMenuInit();
void mainMenuUpdate();
void mainMenuExit();

void lobbyInit();
void lobbyUpdate();
void lobbyExit();

void optionsInit();
void optionsUpdate();
void optionsExit();

void shipSelectInit();
void shipSelectUpdate();
void shipSelectExit();
// Story hand-offs: to the horizontal level (players and lives carried over)
// and to the third level.
void shipSelectStartHorizontal();
void shipSelectStartZc();

void verticalInit();
void verticalUpdate();
void verticalExit();

void horizontalInit();
void horizontalUpdate();
void horizontalExit();

// A level that is not built yet: a notice, and Escape back to the main menu.
void pendingLevelStep(int _state);
void zcInit();
void zcUpdate();
void zcExit();
// State 9, the third level's ship menu.
void zcShipMenuInit();
void zcShipMenuUpdate();

void creditsInit();
void creditsUpdate();
void creditsExit();

void endingInit();
void endingUpdate();
void endingExit();

#endif
