// Placeholders for the handlers of screens and levels that are not built
// yet: each does nothing until its own module replaces it here.
#include "frontend/optionsfile.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"

void mainMenuInit() {}
void mainMenuUpdate() {}
void mainMenuExit() {}

void lobbyInit() {}
void lobbyUpdate() {}
void lobbyExit() {}

// The options file is read at the start of the options screen's init.
void optionsInit()
{
    optionsFileLoad();
}
void optionsUpdate() {}
void optionsExit() {}

void shipSelectInit() {}
void shipSelectUpdate() {}
void shipSelectExit() {}
void shipSelectStartHorizontal()
{
    changeState(StateHorizontal, stateHandlers(StateHorizontal).init);
}
void shipSelectStartZc()
{
    changeState(StateZc, stateHandlers(StateZc).init);
}

void verticalInit() {}
void verticalUpdate() {}
void verticalExit() {}

void horizontalInit() {}
void horizontalUpdate() {}
void horizontalExit() {}

void zcInit() {}
void zcUpdate() {}
void zcExit() {}
void zcMenuInit() {}
void zcMenuUpdate() {}

void creditsInit() {}
void creditsUpdate() {}
