// Placeholders for the handlers of screens and levels that are not built
// yet: each does nothing until its own module replaces it here.
#include "frontend/loading.h"
#include "frontend/soundslots.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"

// The levels show their loading screen around their (empty) loading.
void verticalInit()
{
    loadingScreenBegin();
    loadingScreenEnd();
}

// Until the level is built: back to the lobby.
void verticalUpdate()
{
    changeState(StateLobby, lobbyInit);
    stateEndOfFrame(StateVertical);
}

void verticalExit() {}

void horizontalInit()
{
    loadingScreenBegin();
    loadingScreenEnd();
}

void horizontalUpdate()
{
    // The first frame after the loading screen is not drawn.
    if (loadingGetFlag() != 0)
        loadingSetFlag(0);
    stateEndOfFrame(StateHorizontal);
}

void horizontalExit()
{
    stopSoundSlot(3);
    stopMusicSlot(1);
}

void zcInit()
{
    loadingScreenBegin();
    loadingScreenEnd();
}

void zcUpdate() {}
void zcExit() {}
void zcMenuInit() {}
void zcMenuUpdate() {}
