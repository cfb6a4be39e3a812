// Placeholders for the handlers of screens and levels that are not built
// yet: each does nothing until its own module replaces it here.
#include "frontend/soundslots.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"

void mainMenuInit() {}
void mainMenuUpdate() {}
void mainMenuExit() {}

void lobbyInit() {}
void lobbyUpdate() {}
void lobbyExit() {}

void optionsInit() {}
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

void gameSoundsLoad() {}
void soundsFree() {}
void playSoundSlot(int) {}
void pauseSoundSlot(int) {}
void stopSoundSlot(int) {}
void toggleSoundSlotLoop(int) {}
void setSoundSlotPitch(int, float) {}
void setSoundSlotsVolume(float) {}
void playMusicSlot(int) {}
void pauseMusicSlot(int) {}
void stopMusicSlot(int) {}
void setMusicSlotPitch(int, float) {}
void setMusicSlotsVolume(float) {}
void storeMusicVolume(float) {}
void storeEffectsVolume(float) {}
