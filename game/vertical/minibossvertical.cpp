#include "vertical/minibossvertical.h"

// Not built yet: there is never a mini-boss.

int miniBossGetState()
{
    return 0;
}

void miniBossStart() {}
void miniBossUpdate() {}

bool miniBossShotHit(std::int16_t, std::int16_t, double, std::int8_t)
{
    return false;
}

bool miniBossShipHit(std::int16_t, std::int16_t, double)
{
    return false;
}

void miniBossEnd(bool) {}
void miniBossDraw() {}
void miniBossCanonsDraw() {}
void miniBossShadowDraw() {}
