// Feeds arbitrary bytes to the time-sliced PNG decoder: no input may crash,
// hang or read out of bounds, and whatever it decodes stb_image decodes to
// the same pixels, when stb_image takes the file too.
#include "velko/tools/stbithreadedload.h"

#include <stb/stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// stb_image leaves palette entries past PLTE unset and reads CgBI files its
// own way: such files are not compared.
bool comparable(const std::uint8_t* _data, std::size_t _size)
{
    if (_size > 25 && _data[25] == 3)
        return false;
    for (std::size_t i = 0; i + 4 <= _size; ++i)
        if (std::memcmp(_data + i, "CgBI", 4) == 0)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int calls = 0;
    const velko::PngThrottleHook throttle = [&calls] { ++calls; };
    // Decode as in the file and once more converted, so that every channel
    // conversion is reached.
    const int requested[2] = {0, int(size % 4) + 1};
    for (int channels : requested) {
        int width = 0, height = 0, fileChannels = 0;
        unsigned char* pixels =
            velko::decodePngThrottled(data, size, &width, &height, &fileChannels, channels, throttle);
        if (!pixels)
            continue;
        const int n = channels ? channels : fileChannels;
        const std::size_t bytes = std::size_t(width) * std::size_t(height) * std::size_t(n);
        if (comparable(data, size)) {
            int stbWidth = 0, stbHeight = 0, stbChannels = 0;
            unsigned char* expected =
                stbi_load_from_memory(data, int(size), &stbWidth, &stbHeight, &stbChannels, channels);
            if (expected) {
                if (stbWidth != width || stbHeight != height || stbChannels != fileChannels ||
                    std::memcmp(expected, pixels, bytes) != 0)
                    std::abort();
                stbi_image_free(expected);
            }
        }
        // Touch the last byte so that a short buffer shows.
        volatile unsigned char sink = pixels[bytes - 1];
        (void)sink;
        std::free(pixels);
    }
    return 0;
}
