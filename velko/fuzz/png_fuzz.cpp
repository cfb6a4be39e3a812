// Feeds arbitrary bytes to the time-sliced PNG decoder: no input may crash,
// hang or read out of bounds.
#include "velko/tools/stbithreadedload.h"

#include <cstdint>
#include <cstdlib>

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
        if (pixels) {
            // Touch the first and last byte so that a short buffer shows.
            const int n = channels ? channels : fileChannels;
            volatile unsigned char sink = pixels[0];
            sink = pixels[std::size_t(width) * std::size_t(height) * std::size_t(n) - 1];
            (void)sink;
            std::free(pixels);
        }
    }
    return 0;
}
