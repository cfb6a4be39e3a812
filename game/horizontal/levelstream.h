#ifndef GAME_HORIZONTAL_LEVELSTREAM_H
#define GAME_HORIZONTAL_LEVELSTREAM_H

#include <cstdint>

// The level stream's counters: screens streamed in, bosses and mini-bosses
// spawned; the level's exit resets them.
std::int32_t getStreamBossCount();
void setStreamBossCount(std::int32_t _count);
std::int32_t getStreamMiniBossCount();
void setStreamMiniBossCount(std::int32_t _count);
float getStreamDistance();
void setStreamDistance(float _distance);
std::int32_t getStreamScreen();
void setStreamScreen(std::int32_t _screen);

// Back to the start of the level.
void levelStreamReset();

// One frame of the stream: developer screens (story) or user screens (arcade).
void levelStreamDev();
void levelStreamUser();

#endif
