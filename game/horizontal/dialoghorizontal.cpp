#include "horizontal/dialoghorizontal.h"

std::int16_t horizontalDialogTriggers[kDialogTriggerCount] = {};

void dialogTriggerRaise(int _index)
{
    if (_index >= 0 && _index < kDialogTriggerCount && horizontalDialogTriggers[_index] == 0)
        horizontalDialogTriggers[_index] = 1;
}

void dialogHorizontalLoad() {}
void dialogHorizontalUpdate() {}
void dialogHorizontalFree() {}
