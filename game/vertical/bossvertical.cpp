#include "vertical/bossvertical.h"

// Not built yet: the boss never comes.

bool bossIsActive()
{
    return false;
}

void bossStart() {}
void bossUpdate() {}
void bossDraw() {}

bool bossShotHit(std::int16_t, std::int16_t, double, std::int8_t, std::uint32_t*)
{
    return false;
}

bool bossShipHit(std::int16_t, std::int16_t, double)
{
    return false;
}

bool bossLaserZone(std::int16_t*, std::int16_t*)
{
    return false;
}

bool addsShipHit(std::int16_t, std::int16_t, double)
{
    return false;
}

void bossFree() {}
