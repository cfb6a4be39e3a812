#include "frontend/optionsoverlay.h"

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
