#ifndef GAME_HORIZONTAL_FRAMESETS_H
#define GAME_HORIZONTAL_FRAMESETS_H

#include "horizontal/enemieshorizontal.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velko {
class Sprite;
}

// The horizontal level's numbered frame sets: one picture file per frame,
// each with a 1-bit mask of its opaque pixels (cached on disk). A set owns
// its sprites, image keys and masks; the slots own the sets.
struct FrameSet {
    std::int32_t count;
    // Degrees added to a heading when drawn and tested (180: art facing left).
    std::int32_t baseAngle;
    // One per frame, centred; null for a set made without a display.
    std::vector<velko::Sprite*> sprites;
    // Each frame's image path, also its image key.
    std::vector<std::string> names;
    std::vector<std::vector<std::uint8_t>> masks;
    // Truncated diagonal: beyond it a point is no hit.
    std::vector<std::int32_t> diagonals;
    // Frame sizes in whole pixels.
    std::vector<std::int32_t> widths;
    std::vector<std::int32_t> heights;
};

inline constexpr int kFrameSetSlots = 75;
extern FrameSet* frameSets[kFrameSetSlots];

inline constexpr const char* kMaskCacheFolder = "../data/Sprites/Ennemi/image_binaire/";

// The level's frame time, clamped to at most 0.05 s; the steppers count by it.
float getHorizontalDt();
void setHorizontalDt(float _seconds);
// Takes the window's frame time, clamped.
void updateHorizontalDt();

// A frame's file: the template's digits before the last dot replaced by the
// frame number (two digits when the set has more than 10 frames).
std::string frameSetFramePath(const std::string& _template, int _count, int _frame);

// Loads a set into a slot from the file of frame 0.
void loadFrameSet(const char* _path, int _count, int _baseAngle, int _slot);
// Fills the set's mask of one frame, from its cache file or from the image.
void loadPixelMask(int _slot, int _frame, int _width, int _height, const char* _path, FrameSet* _set);
// The level's 74 sets; prints the memory they take.
void loadHorizontalFrameSets();
FrameSet* freeFrameSet(FrameSet* _set);
void freeFrameSets();

// Frame slots and paths of the level's table.
struct FrameSetEntry {
    int slot;
    int count;
    int baseAngle;
    const char* path;
};
const std::vector<FrameSetEntry>& horizontalFrameSetTable();

// Masks: N = w * h / 8 + 1 bytes, bit x + y * w set where alpha >= 128.
std::int32_t maskByteCount(int _width, int _height);
std::vector<std::uint8_t> maskFromRgba(const std::uint8_t* _rgba, int _imageWidth, int _imageHeight, int _width,
                                       int _height);
// Reads the picture and builds its mask; false when it cannot be read.
bool maskFromImageFile(const char* _path, int _width, int _height, std::vector<std::uint8_t>& _mask);
std::string maskCachePath(int _slot, int _frame);
// A cache file's bytes: accepted only when its count fits the frame size and
// the bytes hold exactly that many.
bool maskCacheParse(std::string_view _bytes, int _width, int _height, std::vector<std::uint8_t>& _mask);
std::string maskCacheBytes(const std::vector<std::uint8_t>& _mask);

// A set from sizes and masks alone (no sprites), for logic without a display.
FrameSet* frameSetFromMasks(int _baseAngle, const std::vector<std::int32_t>& _widths,
                            const std::vector<std::int32_t>& _heights,
                            const std::vector<std::vector<std::uint8_t>>& _masks);

// Lookups: clamped keeps the index in range, wrapped turns it round.
velko::Sprite* frameSetClampedFrame(int _slot, float& _index);
velko::Sprite* frameSetWrappedFrame(int _slot, float& _index);
// Steps a caller's frame and timer by the level's frame time.
velko::Sprite* frameSetStepLoop(int _slot, std::int32_t& _frame, float& _timer, float _period);
velko::Sprite* frameSetStepPingPong(int _slot, std::int32_t& _frame, float& _timer, float _period);

// The same on an enemy's own frame, timer and set.
void animStepLoop(HorizontalEnemy* _enemy, float _period);
void animStepForward(HorizontalEnemy* _enemy, float _period);
void animStepBackward(HorizontalEnemy* _enemy, float _period);
void animStepPingPong(HorizontalEnemy* _enemy, float _period);
void animSetFrame(HorizontalEnemy* _enemy, int _index);

// Whether a point (relative to the frame's centre, turned by the angle whose
// cosine and sine are given) lies on an opaque pixel.
bool maskHitPoint(float _dx, float _dy, int _width, int _height, const std::vector<std::uint8_t>& _mask, float _cosA,
                  float _sinA, bool _flipX, bool _flipY);
// The test past the diagonal's early-out, for enemyMaskHit.
bool enemyMaskHitWithin(const HorizontalEnemy* _enemy, float _dx, float _dy);
// Inline: most tests end at the diagonal, and shots test every enemy.
inline bool enemyMaskHit(const HorizontalEnemy* _enemy, float _px, float _py)
{
    const FrameSet* set = _enemy->set;
    if (set == nullptr || _enemy->frame < 0 || _enemy->frame >= set->count)
        return false;
    const float dx = _px - _enemy->x;
    const float dy = _py - _enemy->y;
    const float diagonal = static_cast<float>(set->diagonals[static_cast<std::size_t>(_enemy->frame)]);
    return dx * dx + dy * dy <= diagonal * diagonal && enemyMaskHitWithin(_enemy, dx, dy);
}
// The frame drawn unturned with its centre at (ax, ay).
bool frameSetMaskHit(int _slot, int _frame, float _ax, float _ay, float _px, float _py);

#endif
