// Feeds arbitrary bytes to the mask cache reader: the first two bytes give
// the frame's width and height, the rest is the cache file. A file is either
// refused, leaving the mask alone, or gives exactly the mask bytes the frame
// needs, which every hit test then reads within bounds.
#include "horizontal/framesets.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size)
{
    if (_size < 2)
        return 0;
    const int width = _data[0];
    const int height = _data[1];
    const std::string_view bytes(reinterpret_cast<const char*>(_data + 2), _size - 2);
    std::vector<std::uint8_t> mask = {0xAB};
    if (!maskCacheParse(bytes, width, height, mask)) {
        if (mask != std::vector<std::uint8_t>{0xAB})
            std::abort();
        return 0;
    }
    if (static_cast<std::int32_t>(mask.size()) != maskByteCount(width, height))
        std::abort();
    for (int y = -1; y <= height; y += 3)
        for (int x = -1; x <= width; x += 3)
            maskHitPoint(static_cast<float>(x - width / 2), static_cast<float>(y - height / 2), width, height, mask, 1.0f,
                         0.0f, (x & 1) != 0, (y & 1) != 0);
    return 0;
}
