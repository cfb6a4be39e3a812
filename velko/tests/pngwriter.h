/*
 * Turns 8-bit samples into the bytes of a PNG file, with each stage open to the caller. The path
 * runs from an Image through scanlines, which filters the rows, and zlibCompress to chunksOf,
 * which lays out the chunk list, and assemble, which adds the signature, lengths and checksums.
 * encode runs all of it at once. To build an odd file, change the chunk list before assemble or
 * hand chunksOf a stream made with zlibStored or BitWriter. Fields are written as given, without
 * checks.
 */
#ifndef VELKO_TESTS_PNGWRITER_H
#define VELKO_TESTS_PNGWRITER_H

// A small PNG writer for tests, benchmarks and fuzz seeds: every colour type,
// any IHDR field (refused files too), chosen scanline filters, Adam7, several
// IDAT chunks, extra chunks and hand-made zlib streams.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace pngtest {

using Bytes = std::vector<std::uint8_t>;

struct Chunk {
    std::string type;
    Bytes data;
};

// PNG stores its numbers with the highest byte first: 0x01020304 becomes 1, 2, 3, 4.
inline void putBe32(Bytes& _out, std::uint32_t _value)
{
    _out.push_back(std::uint8_t(_value >> 24));
    _out.push_back(std::uint8_t(_value >> 16));
    _out.push_back(std::uint8_t(_value >> 8));
    _out.push_back(std::uint8_t(_value));
}

inline Bytes signature()
{
    return {137, 80, 78, 71, 13, 10, 26, 10};
}

// Signature followed by the chunks, each with its length and CRC.
inline Bytes assemble(const std::vector<Chunk>& _chunks)
{
    Bytes out = signature();
    for (const Chunk& chunk : _chunks) {
        // The length covers the data alone, while the checksum covers the type and the data. That
        // is why the two are joined in one buffer first.
        putBe32(out, std::uint32_t(chunk.data.size()));
        Bytes typed(chunk.type.begin(), chunk.type.end());
        typed.insert(typed.end(), chunk.data.begin(), chunk.data.end());
        out.insert(out.end(), typed.begin(), typed.end());
        putBe32(out, std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
    }
    return out;
}

// The interlace argument comes before compression and filter since callers set it more often, but
// its byte is written last, as the format demands.
inline Chunk header(std::uint32_t _width, std::uint32_t _height, int _depth, int _colourType, int _interlace = 0,
                    int _compression = 0, int _filter = 0)
{
    Chunk chunk{"IHDR", {}};
    putBe32(chunk.data, _width);
    putBe32(chunk.data, _height);
    chunk.data.push_back(std::uint8_t(_depth));
    chunk.data.push_back(std::uint8_t(_colourType));
    chunk.data.push_back(std::uint8_t(_compression));
    chunk.data.push_back(std::uint8_t(_filter));
    chunk.data.push_back(std::uint8_t(_interlace));
    return chunk;
}

// An unknown colour type counts as four samples, so a refused type can still be given pixel data.
inline int samplesPerPixel(int _colourType)
{
    switch (_colourType) {
    case 0:
    case 3:
        return 1;
    case 2:
        return 3;
    case 4:
        return 2;
    default:
        return 4;
    }
}

inline int paethPredictor(int _a, int _b, int _c)
{
    // Ties go to left, then above, then upper left, and a decoder must agree on that order. With
    // 10, 20 and 15 the estimate is 15, the distances are 5, 5 and 0, and the result is 15.
    const int p = _a + _b - _c;
    const int pa = std::abs(p - _a), pb = std::abs(p - _b), pc = std::abs(p - _c);
    if (pa <= pb && pa <= pc)
        return _a;
    return pb <= pc ? _b : _c;
}

// Filters rows of 8-bit samples; _filter -1 cycles the rows through the five
// filter types.
inline Bytes filterRows(const Bytes& _samples, std::size_t _rowBytes, std::size_t _rows, int _bpp, int _filter,
                        int& _rowCounter)
{
    Bytes out;
    // The row above the first one counts as zeros. Each Adam7 pass is a call of its own, so this
    // applies to the first row of each pass.
    Bytes zero(_rowBytes, 0);
    for (std::size_t y = 0; y < _rows; ++y) {
        const std::uint8_t* row = _samples.data() + y * _rowBytes;
        const std::uint8_t* above = y ? row - _rowBytes : zero.data();
        // The counter belongs to the caller, so the cycle goes on across passes: after a pass of
        // three rows the next one starts with type 3.
        const int type = _filter < 0 ? _rowCounter++ % 5 : _filter;
        out.push_back(std::uint8_t(type));
        for (std::size_t i = 0; i < _rowBytes; ++i) {
            // One pixel back means _bpp bytes back, which is the same channel of the neighbour.
            // The first pixel of a row has no neighbour and uses 0.
            const int left = i >= std::size_t(_bpp) ? row[i - _bpp] : 0;
            const int upLeft = i >= std::size_t(_bpp) ? above[i - _bpp] : 0;
            int predicted = 0;
            switch (type) {
            case 1:
                predicted = left;
                break;
            case 2:
                predicted = above[i];
                break;
            case 3:
                // Added as int, so 200 and 100 give 150 and the sum does not wrap at 256.
                predicted = (left + above[i]) / 2;
                break;
            case 4:
                predicted = paethPredictor(left, above[i], upLeft);
                break;
            default:
                break;
            }
            // The difference wraps modulo 256: 5 less a prediction of 10 is stored as 251, and a
            // decoder adds the 10 back to get 5.
            out.push_back(std::uint8_t(row[i] - predicted));
        }
    }
    return out;
}

struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colourType = 6;
    Bytes samples; // width * height * samplesPerPixel, row by row
};

// The filtered scanlines of the image, plain or in the seven Adam7 passes.
inline Bytes scanlines(const Image& _image, bool _interlaced, int _filter = -1)
{
    const int bpp = samplesPerPixel(_image.colourType);
    int counter = 0;
    if (!_interlaced)
        return filterRows(_image.samples, std::size_t(_image.width) * bpp, _image.height, bpp, _filter, counter);
    // First column and row of each pass, then the step between its columns and rows.
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    Bytes out;
    for (int p = 0; p < 7; ++p) {
        Bytes sub;
        std::size_t w = 0, h = 0;
        for (std::uint32_t y = y0[p]; y < _image.height; y += dy[p], ++h) {
            w = 0;
            for (std::uint32_t x = x0[p]; x < _image.width; x += dx[p], ++w)
                for (int c = 0; c < bpp; ++c)
                    sub.push_back(_image.samples[(std::size_t(y) * _image.width + x) * bpp + c]);
        }
        // An empty pass adds nothing, not even filter bytes. In an image 4 pixels wide the second
        // pass starts at column 4 and has rows but no columns.
        if (w == 0 || h == 0)
            continue;
        Bytes rows = filterRows(sub, w * bpp, h, bpp, _filter, counter);
        out.insert(out.end(), rows.begin(), rows.end());
    }
    return out;
}

inline Bytes zlibCompress(const Bytes& _data, int _level = 6)
{
    // Starts as the largest size the result can need; compress2 replaces it with the real one, and
    // the buffer is then cut to it.
    uLongf size = compressBound(uLong(_data.size()));
    Bytes out(size);
    compress2(out.data(), &size, _data.data(), uLong(_data.size()), _level);
    out.resize(size);
    return out;
}

// A zlib stream made of stored blocks of at most _blockSize bytes.
inline Bytes zlibStored(const Bytes& _data, std::size_t _blockSize)
{
    Bytes out = {0x78, 0x01};
    std::size_t offset = 0;
    // The body runs once even for empty data, as the stream needs a final block. _blockSize has to
    // be from 1 to 65535: 0 never moves forward, and the length field has two bytes.
    do {
        const std::size_t size = std::min(_blockSize, _data.size() - offset);
        const bool last = offset + size == _data.size();
        out.push_back(last ? 1 : 0);
        // The length goes low byte first, followed by its complement: 300 is written as 2C 01 D3
        // FE.
        out.push_back(std::uint8_t(size));
        out.push_back(std::uint8_t(size >> 8));
        out.push_back(std::uint8_t(~size));
        out.push_back(std::uint8_t(~size >> 8));
        out.insert(out.end(), _data.begin() + offset, _data.begin() + offset + size);
        offset += size;
    } while (offset < _data.size());
    // The checksum is taken over the plain data and, unlike the block lengths, stored high byte
    // first.
    putBe32(out, std::uint32_t(adler32(1, _data.data(), uInt(_data.size()))));
    return out;
}

// The defaults give one plain, non-interlaced image whose rows cycle through the filters.
struct Options {
    bool interlaced = false;
    int filter = -1;
    int idatCount = 1;
    Bytes palette;              // PLTE data, written when not empty
    Bytes transparency;         // tRNS data, written when not empty
    std::vector<Chunk> before;  // chunks between IHDR and PLTE
    std::vector<Chunk> after;   // chunks between the last IDAT and IEND
};

// The chunks of an 8-bit image, IDAT data split into idatCount chunks.
inline std::vector<Chunk> chunksOf(const Image& _image, const Options& _options, const Bytes* _zlibData = nullptr)
{
    std::vector<Chunk> chunks;
    chunks.push_back(header(_image.width, _image.height, 8, _image.colourType, _options.interlaced ? 1 : 0));
    chunks.insert(chunks.end(), _options.before.begin(), _options.before.end());
    if (!_options.palette.empty())
        chunks.push_back({"PLTE", _options.palette});
    if (!_options.transparency.empty())
        chunks.push_back({"tRNS", _options.transparency});
    // A given stream replaces the samples entirely, while the header still comes from the image
    // and the options, so the two may disagree on purpose.
    const Bytes data = _zlibData ? *_zlibData : zlibCompress(scanlines(_image, _options.interlaced, _options.filter));
    const std::size_t parts = std::size_t(std::max(1, _options.idatCount));
    // Rounded up so that the parts cover all the data: 10 bytes in 3 parts give 4, 4 and 2. With
    // more parts than bytes, the clamping below leaves the last chunks empty.
    const std::size_t step = (data.size() + parts - 1) / parts;
    for (std::size_t i = 0; i < parts; ++i) {
        const std::size_t from = std::min(data.size(), i * step);
        const std::size_t to = std::min(data.size(), from + step);
        chunks.push_back({"IDAT", Bytes(data.begin() + from, data.begin() + to)});
    }
    chunks.insert(chunks.end(), _options.after.begin(), _options.after.end());
    chunks.push_back({"IEND", {}});
    return chunks;
}

inline Bytes encode(const Image& _image, const Options& _options = Options())
{
    return assemble(chunksOf(_image, _options));
}

// Deterministic samples drawn from a few values, so that colour keys match
// some pixels and filters see both runs and changes.
inline Image makeImage(std::uint32_t _width, std::uint32_t _height, int _colourType, std::uint32_t _seed = 1,
                       int _paletteSize = 256)
{
    Image image;
    image.width = _width;
    image.height = _height;
    image.colourType = _colourType;
    const std::size_t count = std::size_t(_width) * _height * samplesPerPixel(_colourType);
    image.samples.resize(count);
    std::uint32_t state = _seed * 2654435761u + 1;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat quickly. Outside
        // palettes, multiples of 4 become 7, odd values become 200 and the rest stay: 8, 5 and 6
        // give 7, 200 and 6.
        const std::uint32_t r = state >> 24;
        if (_colourType == 3)
            image.samples[i] = std::uint8_t(r % std::uint32_t(_paletteSize));
        else
            image.samples[i] = std::uint8_t((r & 3) == 0 ? 7 : (r & 1) ? 200 : r);
    }
    return image;
}

inline Bytes makePalette(int _entries)
{
    Bytes palette;
    for (int i = 0; i < _entries; ++i) {
        // The channels wrap at 256, so entry 24 is 120, 247, 64.
        palette.push_back(std::uint8_t(i * 37));
        palette.push_back(std::uint8_t(255 - i * 11));
        palette.push_back(std::uint8_t(i * i));
    }
    return palette;
}

// Writes deflate bits, least significant first; Huffman codes go most
// significant bit first through putCode.
class BitWriter {
public:
    // put(6, 3) sends 0, 1, 1 and leaves the byte 6.
    void put(std::uint32_t _value, int _bits)
    {
        for (int i = 0; i < _bits; ++i)
            putBit((_value >> i) & 1);
    }
    // putCode(6, 3) sends 1, 1, 0 and leaves the byte 3.
    void putCode(std::uint32_t _code, int _bits)
    {
        for (int i = _bits - 1; i >= 0; --i)
            putBit((_code >> i) & 1);
    }
    // Unused high bits of the last byte are 0.
    Bytes finish() const { return m_bytes; }

private:
    void putBit(std::uint32_t _bit)
    {
        // A new byte has to exist before back() is used below.
        if (m_used == 0)
            m_bytes.push_back(0);
        m_bytes.back() = std::uint8_t(m_bytes.back() | (_bit << m_used));
        m_used = (m_used + 1) % 8;
    }
    Bytes m_bytes;
    // Bits taken in the last byte; 0 means that the next bit opens a new one.
    int m_used = 0;
};

} // namespace pngtest

#endif
