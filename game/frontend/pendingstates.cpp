// Placeholders for the handlers of screens and levels that are not built
// yet: each does nothing until its own module replaces it here.
#include "frontend/loading.h"
#include "frontend/soundslots.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "velko/graphic/text.h"
#include "velko_c/input.h"
#include "velko_c/text.h"
#include "velko_c/windowmanager.h"

namespace {

velko::Text* g_pendingNotice = nullptr;

} // namespace

// Until a level is built: a line saying so, and Escape back to the main menu.
void pendingLevelStep(int _state)
{
    if (keyboardGetKey(36) == 1) {
        stopMusicSlot(1);
        changeState(StateMainMenu, mainMenuInit);
    }
    // The first frame after the loading screen is not drawn.
    if (loadingGetFlag() != 0) {
        loadingSetFlag(0);
    } else if (getState() == _state) {
        if (g_pendingNotice == nullptr) {
            g_pendingNotice = textCreateFromString("This level is not built yet. Escape: back to the main menu.");
            textSetPosition(g_pendingNotice, 480.0f, 520.0f);
        }
        windowDraw(g_pendingNotice);
    }
    if (getState() != _state) {
        textDestroy(g_pendingNotice);
        g_pendingNotice = nullptr;
    }
    stateEndOfFrame(_state);
}
