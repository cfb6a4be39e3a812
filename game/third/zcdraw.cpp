// The third level's drawing.
#include "third/zcdraw.h"

#include "frontend/optionsoverlay.h"
#include "third/zcframe.h"
#include "third/zclevel.h"

void zcDraw()
{
    if (zcVideoKind != 0) {
        optionsOverlayDraw();
        return;
    }
    if (zcSubState == 1)
        zcPauseMenuDraw();
    if (zcSubState == 2)
        zcGameOverMenuDraw();
    optionsOverlayDraw();
}
