#ifndef VELKO_TOOLS_PICTUREFILE_H
#define VELKO_TOOLS_PICTUREFILE_H

// Picture files read for a decoder, bounded by what their picture can hold:
// the size is read from the file's header before its data, and the file is
// read no further than a picture of that size may take, even while it grows.

#include "platform/filesystem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace velko {

// The largest picture read: 16384 pixels a side (a texture's largest side
// here) and 2^26 pixels (256 MiB of RGBA once decoded).
constexpr std::uint32_t kMaxPictureSide = 16384;
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t(1) << 26;

// What the file of a _width x _height picture may hold: nine bytes a pixel
// (two-byte channels, and what the format adds to each row) and 4 MiB for
// what rides with the pixels (palettes, profiles, text).
std::uint64_t pictureFileBound(std::uint32_t _width, std::uint32_t _height);

// Whether a picture of that size may be read; _reason says why not.
bool pictureSizeAllowed(std::uint32_t _width, std::uint32_t _height, std::string* _reason = nullptr);

// The size a PNG file names in its header (its IHDR chunk, first or after
// Apple's CgBI chunk), from the file's first bytes; false when they hold no
// PNG signature and header.
bool pngHeaderSize(const unsigned char* _bytes, std::size_t _size, std::uint32_t& _width, std::uint32_t& _height);

// Reads a picture file whole into _bytes: a regular file opened without
// waiting (platform::openRegularFile), whose header a decoder knows (JPEG,
// PNG, GIF, BMP, TGA, PSD, HDR, PIC, PNM), whose picture is no larger than
// the bounds above and whose file is no larger than pictureFileBound of it.
// Refused (with _reason) otherwise, before more than its header is read.
platform::FileRead readPictureFile(const std::string& _path, std::string& _bytes, std::string* _reason = nullptr);

// A decoded picture: width x height pixels of four bytes (red, green, blue,
// alpha), rows from the top.
struct Picture {
    struct FreePixels {
        void operator()(unsigned char* _pixels) const;
    };
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::unique_ptr<unsigned char, FreePixels> pixels;
};

// Reads a picture file (readPictureFile) and decodes it into _picture;
// false, with _reason and _picture empty, when either fails.
bool decodePictureFile(const std::string& _path, Picture& _picture, std::string* _reason = nullptr);

} // namespace velko

#endif
