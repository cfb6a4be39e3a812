// Feeds arbitrary bytes to the time-sliced PNG decoder: no input may crash,
// hang or read out of bounds, and whatever it decodes stb_image decodes to
// the same pixels, when stb_image takes the file too. Read as a file (in a
// scratch folder), the bytes decode alike, unless the size their header
// names is past a picture's bounds or their file past what it can hold,
// which are refused.
#include "velko/tools/picturefile.h"
#include "velko/tools/stbithreadedload.h"

#include <unistd.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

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

struct Scratch {
    std::filesystem::path file;

    Scratch()
    {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("zmara_png_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        file = root / "fuzz.png";
    }
    ~Scratch() { std::filesystem::remove_all(file.parent_path()); }
};

// The file route decodes what the memory route decodes: the whole file when
// its first 64 bytes name a picture within the bounds and the file is no
// larger than it can hold (else nothing), those 64 bytes alone when they
// name none.
void compareWithFile(const std::uint8_t* _data, std::size_t _size, int _channels)
{
    static Scratch s_scratch;
    std::ofstream(s_scratch.file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(_data), static_cast<std::streamsize>(_size));
    std::uint32_t namedWidth = 0;
    std::uint32_t namedHeight = 0;
    const std::size_t header = std::min<std::size_t>(_size, 64);
    const bool named = velko::pngHeaderSize(_data, header, namedWidth, namedHeight);
    int width = 0, height = 0, fileChannels = 0;
    unsigned char* fromMemory =
        velko::decodePngThrottled(_data, named ? _size : header, &width, &height, &fileChannels, _channels, {});
    int fileWidth = 0, fileHeight = 0, fileFileChannels = 0;
    unsigned char* fromFile = velko::loadPngThrottled(s_scratch.file.c_str(), &fileWidth, &fileHeight,
                                                      &fileFileChannels, _channels, velko::PngThrottleHook());
    const bool expected = fromMemory && (!named || (velko::pictureSizeAllowed(namedWidth, namedHeight) &&
                                                    _size <= velko::pictureFileBound(namedWidth, namedHeight)));
    if ((fromFile != nullptr) != expected)
        std::abort();
    if (fromFile) {
        const std::size_t bytes =
            std::size_t(width) * std::size_t(height) * std::size_t(_channels ? _channels : fileChannels);
        if (fileWidth != width || fileHeight != height || fileFileChannels != fileChannels ||
            std::memcmp(fromFile, fromMemory, bytes) != 0)
            std::abort();
    }
    std::free(fromMemory);
    std::free(fromFile);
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
    compareWithFile(data, size, requested[1]);
    return 0;
}
