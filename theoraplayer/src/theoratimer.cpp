/*
 * Advances the clock by scaled steps; stopping freezes and zeroes it.
 */
#include "theoraplayer/theoratimer.h"

void TheoraTimer::update(float _seconds)
{
    if (!m_paused)
        m_time += _seconds * m_speed;
}

void TheoraTimer::stop()
{
    m_paused = true;
    m_time = 0.0f;
}
