#include "frontend/optionsoverlay.h"

#include "frontend/optionsfile.h"
#include "frontend/statehandlers.h"

namespace {
bool g_open = false;
}

bool isOptionsOverlayOpen()
{
    return g_open;
}

void setOptionsOverlayOpen(bool _open)
{
    g_open = _open;
}

// The options file is read at the start of the options screen's init.
void optionsInit()
{
    optionsFileLoad();
}
void optionsUpdate() {}
void optionsExit() {}
