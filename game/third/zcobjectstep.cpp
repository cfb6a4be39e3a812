// The third level's object step.
#include "third/zcobjectstep.h"

#include "third/zclevel.h"

void zcObjectsUpdate()
{
    zcBossFrame += 1;
}
