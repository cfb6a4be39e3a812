#ifndef GAME_HORIZONTAL_LEVELSCREENLAYOUT_H
#define GAME_HORIZONTAL_LEVELSCREENLAYOUT_H

#include <cstddef>
#include <cstdint>

// A level screen's file: an int16 count, then per object a 22-byte record,
// every field little-endian. The data generator writes with it too.
struct LevelScreenLayout {
    static constexpr std::size_t header = 2;
    static constexpr std::size_t record = 22;
    static constexpr std::size_t reserved = 0;
    static constexpr std::size_t x = 2;
    static constexpr std::size_t y = 6;
    static constexpr std::size_t selected = 10;
    static constexpr std::size_t picture = 12;
    static constexpr std::size_t type = 16;
    static constexpr std::size_t alive = 18;
    // Two bytes after alive, written 0 and ignored.
    static constexpr int paletteSize = 18;
    static constexpr int canvasLeft = 192;
    static constexpr int canvasTop = 54;
    static constexpr int canvasRight = 1728;
    static constexpr int canvasBottom = 918;
    static constexpr std::int32_t counterMax = 9999;
};

// A counter file is exactly its int32 count; a screen file at most a header
// and the records its int16 count can name.
constexpr std::size_t kLevelCounterSize = 4;
constexpr std::size_t kLevelScreenMaxSize = LevelScreenLayout::header + LevelScreenLayout::record * 32767;

#endif
