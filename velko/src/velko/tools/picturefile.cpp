/*
 * Reads picture files into memory and decodes them, holding each file to a size its picture can
 * justify. readPictureFile reads just enough to learn the dimensions, derives from them the most
 * bytes the file may hold, and only then reads the rest; decodePictureFile passes those bytes to
 * stb_image. Failures put their text in the optional _reason.
 */
#include "velko/tools/picturefile.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <unistd.h>

namespace velko {

namespace {

// A header is looked for in the first 4 KiB, then, for a JPEG (whose
// metadata may come before its size), in the first MiB.
constexpr std::uint64_t kHeaderSteps[] = {std::uint64_t(4) << 10, std::uint64_t(1) << 20};

bool isJpeg(const std::string& _bytes)
{
    // The casts matter where char is signed: a byte of 0xFF would otherwise compare as -1.
    return _bytes.size() >= 2 && static_cast<unsigned char>(_bytes[0]) == 0xFF &&
           static_cast<unsigned char>(_bytes[1]) == 0xD8;
}
constexpr std::uint64_t kPictureExtra = std::uint64_t(4) << 20;

platform::FileRead refuse(std::string* _reason, const std::string& _text)
{
    if (_reason)
        *_reason = _text;
    return platform::FileRead::Refused;
}

std::uint32_t bigEndian32(const unsigned char* _bytes)
{
    // Each byte is widened before its shift, as one of 0x80 or more shifted by 24 would not fit a
    // signed int.
    return std::uint32_t(_bytes[0]) << 24 | std::uint32_t(_bytes[1]) << 16 | std::uint32_t(_bytes[2]) << 8 |
           std::uint32_t(_bytes[3]);
}

} // namespace

bool pngHeaderSize(const unsigned char* _bytes, std::size_t _size, std::uint32_t& _width, std::uint32_t& _height)
{
    static constexpr unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (_size < sizeof(kSignature) || !std::equal(std::begin(kSignature), std::end(kSignature), _bytes))
        return false;
    // Points at the chunk being examined. A CgBI chunk may stand before IHDR; its 12 bytes of
    // length, type and check plus its data are stepped over, so one with 4 data bytes moves this
    // from 8 to 24. A length running past the buffer fails the next test.
    std::size_t at = sizeof(kSignature);
    // A chunk is its length, its type, its data and a check.
    if (_size >= at + 8 && std::equal(_bytes + at + 4, _bytes + at + 8, "CgBI"))
        at += 12 + std::size_t(bigEndian32(_bytes + at));
    // Length, type, width and height take 16 bytes, so a plain PNG needs 24 to be recognised. The
    // outputs are left untouched on failure.
    if (_size < at + 16 || bigEndian32(_bytes + at) != 13 || !std::equal(_bytes + at + 4, _bytes + at + 8, "IHDR"))
        return false;
    _width = bigEndian32(_bytes + at + 8);
    _height = bigEndian32(_bytes + at + 12);
    return true;
}

std::uint64_t pictureFileBound(std::uint32_t _width, std::uint32_t _height)
{
    // For 100x100 this gives 90000 + 4194304 = 4284304 bytes. The extra leaves room for metadata
    // even in tiny pictures.
    return 9 * std::uint64_t(_width) * _height + kPictureExtra;
}

bool pictureSizeAllowed(std::uint32_t _width, std::uint32_t _height, std::string* _reason)
{
    // The product is taken in 64 bits, since two 32-bit sides could wrap and slip under the limit.
    if (_width <= kMaxPictureSide && _height <= kMaxPictureSide && std::uint64_t(_width) * _height <= kMaxPicturePixels)
        return true;
    if (_reason)
        *_reason = "a picture of " + std::to_string(_width) + "x" + std::to_string(_height) +
                   " pixels, too large to be read";
    return false;
}

platform::FileRead readPictureFile(const std::string& _path, std::string& _bytes, std::string* _reason)
{
    _bytes.clear();
    int fd = -1;
    std::uint64_t size = 0;
    platform::FileRead result = platform::openRegularFile(_path, fd, size, _reason);
    if (result != platform::FileRead::Read)
        return result;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool known = false;
    for (std::uint64_t step : kHeaderSteps) {
        result = platform::readInto(fd, _bytes, std::min(size, step), _reason);
        if (result != platform::FileRead::Read)
            break;
        const auto* data = reinterpret_cast<const unsigned char*>(_bytes.data());
        int x = 0;
        int y = 0;
        int channels = 0;
        // A PNG's header is read alone: stb_image's scan of it would go on
        // to its first data chunk.
        known = pngHeaderSize(data, _bytes.size(), width, height);
        if (!known && !_bytes.empty() && stbi_info_from_memory(data, static_cast<int>(_bytes.size()), &x, &y, &channels)) {
            known = true;
            width = static_cast<std::uint32_t>(x);
            height = static_cast<std::uint32_t>(y);
        }
        // A second, longer read happens only for a JPEG whose size is still unknown and which has
        // more bytes than the first step covered.
        if (known || size <= step || !isJpeg(_bytes))
            break;
    }
    if (result == platform::FileRead::Read) {
        std::string why;
        const std::string tooLarge =
            "larger than its " + std::to_string(width) + "x" + std::to_string(height) + " picture can hold";
        // May wrap for absurd dimensions, but is used only after pictureSizeAllowed has accepted
        // them.
        const std::uint64_t bound = pictureFileBound(width, height);
        if (!known)
            result = refuse(_reason, _bytes.empty() ? "empty file" : stbi_failure_reason());
        else if (!pictureSizeAllowed(width, height, &why))
            result = refuse(_reason, why);
        else if (size > bound)
            result = refuse(_reason, tooLarge);
        // One byte past the bound tells a file grown past it.
        else if ((result = platform::readInto(fd, _bytes, bound + 1, _reason)) == platform::FileRead::Read &&
                 _bytes.size() > bound)
            result = refuse(_reason, tooLarge);
    }
    ::close(fd);
    // Swapping releases the memory, which clear() would keep.
    if (result != platform::FileRead::Read)
        std::string().swap(_bytes);
    return result;
}

void Picture::FreePixels::operator()(unsigned char* _pixels) const
{
    stbi_image_free(_pixels);
}

bool decodePictureFile(const std::string& _path, Picture& _picture, std::string* _reason)
{
    // Emptied first, so a failed decode never leaves an earlier picture behind.
    _picture = Picture();
    std::string bytes;
    if (readPictureFile(_path, bytes, _reason) != platform::FileRead::Read)
        return false;
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for four channels whatever the file holds, so the file's own count in
    // channels is not used.
    _picture.pixels.reset(stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &width, &height, &channels, 4));
    if (!_picture.pixels) {
        if (_reason)
            *_reason = stbi_failure_reason();
        return false;
    }
    _picture.width = static_cast<std::uint32_t>(width);
    _picture.height = static_cast<std::uint32_t>(height);
    return true;
}

} // namespace velko
