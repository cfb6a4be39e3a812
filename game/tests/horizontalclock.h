#ifndef GAME_TESTS_HORIZONTALCLOCK_H
#define GAME_TESTS_HORIZONTALCLOCK_H

#include "frontend/rumble.h"
#include "velko/core/sfmlmanager.h"

// The horizontal level's logic without a window: a fixed 1/60 s frame clock
// that has ticked once, and no pad motors.
inline void startHorizontalClock()
{
    velko::SFMLManager* manager = velko::SFMLManager::getInstance();
    manager->setFixedFrameStep(1.0f / 60.0f);
    manager->startClock();
    manager->tick();
    rumbleSetBackend(nullptr);
}

#endif
