#include "horizontal/levelstream.h"

namespace {

std::int32_t g_bossCount = 0;
std::int32_t g_miniBossCount = 0;
float g_distance = 0.0f;
std::int32_t g_screen = 1;

} // namespace

std::int32_t getStreamBossCount()
{
    return g_bossCount;
}

void setStreamBossCount(std::int32_t _count)
{
    g_bossCount = _count;
}

std::int32_t getStreamMiniBossCount()
{
    return g_miniBossCount;
}

void setStreamMiniBossCount(std::int32_t _count)
{
    g_miniBossCount = _count;
}

float getStreamDistance()
{
    return g_distance;
}

void setStreamDistance(float _distance)
{
    g_distance = _distance;
}

std::int32_t getStreamScreen()
{
    return g_screen;
}

void setStreamScreen(std::int32_t _screen)
{
    g_screen = _screen;
}

void levelStreamReset()
{
    g_bossCount = 0;
    g_miniBossCount = 0;
    g_distance = 0.0f;
    g_screen = 1;
}

// No screens are streamed in yet.
void levelStreamDev() {}
void levelStreamUser() {}
