// The time-sliced PNG decoder behind stbithreadedload.h.

#include "velko/tools/stbithreadedload.h"

#include "platform/filesystem.h"
#include "velko/tools/picturefile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velko::pngload {

// The most the inflate output may grow to during a decode, set before each
// call into the inflater; growth past it is refused and noted.
struct InflateLimit {
    std::size_t m_bytes = SIZE_MAX;
    bool m_refused = false;
};

inline thread_local InflateLimit t_inflateLimit;

inline void* growInflated(void* _block, std::size_t _size)
{
    if (_size > t_inflateLimit.m_bytes) {
        t_inflateLimit.m_refused = true;
        return nullptr;
    }
    return std::realloc(_block, _size);
}

} // namespace velko::pngload

// stb_image's zlib routines, compiled into this file alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MALLOC(size) std::malloc(size)
#define STBI_REALLOC(block, size) velko::pngload::growInflated(block, size)
#define STBI_FREE(block) std::free(block)
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace velko {

namespace pngload {

struct FreeDeleter {
    void operator()(unsigned char* _buffer) const { std::free(_buffer); }
};
using Buffer = std::unique_ptr<unsigned char, FreeDeleter>;

// A failed decode; a null reason leaves the last failure reason unchanged.
struct Failure {
    const char* m_reason;
    std::string m_text;
};

[[noreturn]] inline void fail(const char* _reason)
{
    throw Failure{_reason, std::string()};
}

class FailureReason {
public:
    static FailureReason& get()
    {
        static FailureReason reason;
        return reason;
    }
    void set(const std::string& _text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text = _text;
    }
    std::string text()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

private:
    std::mutex m_mutex;
    std::string m_text;
};

inline constexpr unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
inline constexpr std::uint32_t kMaxChunkLength = 0x7fffffffu;
inline constexpr std::uint32_t kMaxDimension = 1u << 24;
inline constexpr std::size_t kFirstOutputSize = 16384;
// The inflate output may grow to twice the bytes the image needs, or to this
// when that is less: an interlaced image may carry data it does not use.
inline constexpr std::size_t kMostExtraInflated = std::size_t(64) << 20;

constexpr std::uint32_t chunkType(const char (&_name)[5])
{
    return (std::uint32_t(std::uint8_t(_name[0])) << 24) | (std::uint32_t(std::uint8_t(_name[1])) << 16) |
           (std::uint32_t(std::uint8_t(_name[2])) << 8) | std::uint32_t(std::uint8_t(_name[3]));
}

// Bytes of a PNG file held in memory.
class Source {
public:
    Source(const unsigned char* _data, std::size_t _size) : m_data(_data), m_size(_size) {}

    std::size_t remaining() const { return m_size - m_position; }

    bool read(void* _out, std::size_t _count)
    {
        const unsigned char* at = take(_count);
        if (!at)
            return false;
        if (_count > 0)
            std::memcpy(_out, at, _count);
        return true;
    }

    // The next _count bytes in place, or null when fewer are left.
    const unsigned char* take(std::size_t _count)
    {
        if (_count > remaining())
            return nullptr;
        const unsigned char* at = m_data + m_position;
        m_position += _count;
        return at;
    }

    bool skip(std::size_t _count) { return take(_count) != nullptr; }

    bool rewind()
    {
        m_position = 0;
        return true;
    }

    bool readU32(std::uint32_t& _value)
    {
        const unsigned char* bytes = take(4);
        if (!bytes)
            return false;
        _value = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
                 std::uint32_t(bytes[3]);
        return true;
    }

private:
    const unsigned char* m_data = nullptr;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// What one decode works in, kept in a per-thread pool from one decode to
// the next: the file's bytes, the inflate output, the places of the data
// chunks (joined when there are several) and two scanlines for conversions.
// Buffers larger than kKeptBytes are let go after each decode.
// A decode started from a throttle hook of another on the same thread takes
// a workspace of its own.
class Workspace {
public:
    static constexpr std::size_t kKeptBytes = std::size_t(2) << 20;
    // The inflate output holds at least one deflate block, and a file
    // written in one block (as stb_image_write writes) needs all of its
    // image's bytes at once: kept up to this, so that a run of such loads
    // does not map and fault in fresh memory for each.
    static constexpr std::size_t kKeptOutputBytes = std::size_t(32) << 20;

    // A workspace of the thread's pool, given back when the lease ends.
    class Lease {
    public:
        Lease() : m_workspace(take()) {}
        ~Lease()
        {
            m_workspace->trim();
            pool().push_back(std::move(m_workspace));
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        Workspace& operator*() const { return *m_workspace; }
        Workspace* operator->() const { return m_workspace.get(); }

    private:
        static std::unique_ptr<Workspace> take()
        {
            std::vector<std::unique_ptr<Workspace>>& free = pool();
            if (free.empty())
                return std::make_unique<Workspace>();
            std::unique_ptr<Workspace> workspace = std::move(free.back());
            free.pop_back();
            return workspace;
        }

        std::unique_ptr<Workspace> m_workspace;
    };

    static std::vector<std::unique_ptr<Workspace>>& pool()
    {
        thread_local std::vector<std::unique_ptr<Workspace>> free;
        return free;
    }

    Workspace() = default;
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    void trim()
    {
        if (m_outputCapacity > kKeptOutputBytes) {
            m_output.reset();
            m_outputCapacity = 0;
        }
        // The file buffer keeps its size: filling it again costs no clearing.
        if (m_file.size() > kKeptBytes)
            std::vector<unsigned char>().swap(m_file);
        if (m_rows.size() > kKeptBytes)
            std::vector<unsigned char>().swap(m_rows);
        if (m_joined.size() > kKeptBytes)
            std::vector<unsigned char>().swap(m_joined);
        m_spans.clear();
    }

    std::vector<unsigned char> m_file;
    Buffer m_output;
    std::size_t m_outputCapacity = 0;
    // Data chunks in file order: where each starts and its length.
    std::vector<std::pair<const unsigned char*, std::size_t>> m_spans;
    // The data chunks joined, when there are several.
    std::vector<unsigned char> m_joined;
    // The last two rebuilt scanlines when they are not the image's rows.
    std::vector<unsigned char> m_rows;
};

inline int paeth(int _left, int _above, int _aboveLeft)
{
    const int estimate = _left + _above - _aboveLeft;
    const int toLeft = std::abs(estimate - _left);
    const int toAbove = std::abs(estimate - _above);
    const int toAboveLeft = std::abs(estimate - _aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft)
        return _left;
    if (toAbove <= toAboveLeft)
        return _above;
    return _aboveLeft;
}

#if defined(__SSE2__)
// Sub, Average and Paeth on four-byte pixels with a row above, one pixel at a
// time in vector lanes (each pixel depends on the one to its left). Every
// pixel is read before its result is written, so _out may be _in.
inline void unfilterFourBytePixels(int _filter, const unsigned char* _in, unsigned char* _out,
                                   const unsigned char* _above, std::size_t _length)
{
    const auto load = [](const unsigned char* _at) {
        std::int32_t value;
        std::memcpy(&value, _at, 4);
        return _mm_cvtsi32_si128(value);
    };
    const auto store = [](unsigned char* _at, __m128i _value) {
        const std::int32_t value = _mm_cvtsi128_si32(_value);
        std::memcpy(_at, &value, 4);
    };
    const __m128i zero = _mm_setzero_si128();
    __m128i left = zero;
    switch (_filter) {
    case 1: {
        // Four pixels at once: running sums within the register, plus the
        // last pixel of the previous four.
        std::size_t i = 0;
        __m128i last = zero;
        for (; i + 16 <= _length; i += 16) {
            __m128i sums = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_in + i));
            sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 4));
            sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 8));
            sums = _mm_add_epi8(sums, last);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(_out + i), sums);
            last = _mm_shuffle_epi32(sums, 0xff);
        }
        left = last;
        for (; i < _length; i += 4) {
            left = _mm_add_epi8(load(_in + i), left);
            store(_out + i, left);
        }
        break;
    }
    case 3: {
        const __m128i one = _mm_set1_epi8(1);
        for (std::size_t i = 0; i < _length; i += 4) {
            const __m128i above = load(_above + i);
            // The rounded-up average, less the dropped half.
            const __m128i average =
                _mm_sub_epi8(_mm_avg_epu8(left, above), _mm_and_si128(_mm_xor_si128(left, above), one));
            left = _mm_add_epi8(load(_in + i), average);
            store(_out + i, left);
        }
        break;
    }
    case 4: {
        // With d = above - aboveLeft and t = left - aboveLeft, the left
        // pixel is the nearest when t lies outside (min(d, -2d), max(d,
        // -2d)); otherwise above when t is on d's side of -d/2, else the
        // corner. The bounds wait only for the row above, so the left pixel
        // waits for two compares and an addition (in bytes: the lanes' high
        // bytes stay 0). Compares on t are flipped by d's sign.
        const __m128i ones = _mm_set1_epi16(-1);
        const __m128i one = _mm_set1_epi16(1);
        const __m128i lowBytes = _mm_set1_epi16(0xff);
        __m128i aboveLeft = zero;
        for (std::size_t i = 0; i < _length; i += 4) {
            const __m128i above = _mm_unpacklo_epi8(load(_above + i), zero);
            const __m128i d = _mm_sub_epi16(above, aboveLeft);
            const __m128i rising = _mm_cmpgt_epi16(d, ones);
            const __m128i falling = _mm_xor_si128(rising, ones);
            const __m128i size = _mm_max_epi16(d, _mm_sub_epi16(zero, d));
            const __m128i upper = _mm_add_epi16(_mm_sub_epi16(size, one), _mm_and_si128(falling, size));
            const __m128i lower = _mm_sub_epi16(_mm_sub_epi16(one, size), _mm_and_si128(rising, size));
            const __m128i middle = _mm_xor_si128(_mm_srai_epi16(size, 1), rising);
            const __m128i pixel = _mm_unpacklo_epi8(load(_in + i), zero);
            const __m128i t = _mm_sub_epi16(left, aboveLeft);
            const __m128i plusLeft = _mm_add_epi8(pixel, left);
            const __m128i useLeft = _mm_or_si128(_mm_cmpgt_epi16(t, upper), _mm_cmpgt_epi16(lower, t));
            const __m128i useAbove = _mm_xor_si128(_mm_cmpgt_epi16(t, middle), falling);
            // Above or corner, less the left pixel; 0 when the left is kept.
            const __m128i change = _mm_sub_epi16(_mm_and_si128(useAbove, d), t);
            left = _mm_add_epi8(plusLeft, _mm_and_si128(_mm_andnot_si128(useLeft, lowBytes), change));
            aboveLeft = above;
            store(_out + i, _mm_packus_epi16(left, left));
        }
        break;
    }
    }
}
#endif

// Undoes the filter of one scanline in place; _above is null on the first
// row of an image or pass, where the row above counts as zeros.
inline void unfilterRow(int _filter, unsigned char* _row, const unsigned char* _above, std::size_t _length,
                        std::size_t _pixelBytes)
{
#if defined(__SSE2__)
    if (_pixelBytes == 4 && _above && (_filter == 1 || _filter == 3 || _filter == 4)) {
        unfilterFourBytePixels(_filter, _row, _row, _above, _length);
        return;
    }
#endif
    const std::size_t lead = std::min(_pixelBytes, _length);
    switch (_filter) {
    case 0:
        break;
    case 1:
        for (std::size_t i = _pixelBytes; i < _length; ++i)
            _row[i] = std::uint8_t(_row[i] + _row[i - _pixelBytes]);
        break;
    case 2:
        if (_above)
            for (std::size_t i = 0; i < _length; ++i)
                _row[i] = std::uint8_t(_row[i] + _above[i]);
        break;
    case 3:
        if (_above) {
            for (std::size_t i = 0; i < lead; ++i)
                _row[i] = std::uint8_t(_row[i] + (_above[i] >> 1));
            for (std::size_t i = _pixelBytes; i < _length; ++i)
                _row[i] = std::uint8_t(_row[i] + ((_row[i - _pixelBytes] + _above[i]) >> 1));
        } else {
            for (std::size_t i = _pixelBytes; i < _length; ++i)
                _row[i] = std::uint8_t(_row[i] + (_row[i - _pixelBytes] >> 1));
        }
        break;
    case 4:
        if (_above) {
            for (std::size_t i = 0; i < lead; ++i)
                _row[i] = std::uint8_t(_row[i] + _above[i]);
            for (std::size_t i = _pixelBytes; i < _length; ++i)
                _row[i] = std::uint8_t(
                    _row[i] + paeth(_row[i - _pixelBytes], _above[i], _above[i - _pixelBytes]));
        } else {
            for (std::size_t i = _pixelBytes; i < _length; ++i)
                _row[i] = std::uint8_t(_row[i] + _row[i - _pixelBytes]);
        }
        break;
    }
}

// Undoes the filter of the scanline _in into _out (another buffer); _above
// is the rebuilt row above in _out's rows, or null on the first row.
inline void unfilterRowInto(int _filter, const unsigned char* _in, unsigned char* _out, const unsigned char* _above,
                            std::size_t _length, std::size_t _pixelBytes)
{
#if defined(__SSE2__)
    if (_pixelBytes == 4 && _above && (_filter == 1 || _filter == 3 || _filter == 4)) {
        unfilterFourBytePixels(_filter, _in, _out, _above, _length);
        return;
    }
#endif
    if (_filter == 2 && _above) {
        for (std::size_t i = 0; i < _length; ++i)
            _out[i] = std::uint8_t(_in[i] + _above[i]);
        return;
    }
    std::memcpy(_out, _in, _length);
    unfilterRow(_filter, _out, _above, _length, _pixelBytes);
}

// Copies _count pixels of _from channels to _to channels, where _to is _from
// or _from + 1 (an alpha of 255 added), _to spaced _step pixels apart.
inline void copyPixels(const unsigned char* _in, unsigned char* _out, std::size_t _count, int _from, int _to,
                       std::size_t _step)
{
    if (_from == _to && _step == 1) {
        std::memcpy(_out, _in, _count * std::size_t(_from));
        return;
    }
    const std::size_t outStride = _step * std::size_t(_to);
    for (std::size_t i = 0; i < _count; ++i, _in += _from, _out += outStride) {
        for (int c = 0; c < _from; ++c)
            _out[c] = _in[c];
        if (_to > _from)
            _out[_from] = 255;
    }
}

inline unsigned char grey(const unsigned char* _rgb)
{
    return std::uint8_t((_rgb[0] * 77 + _rgb[1] * 150 + _rgb[2] * 29) >> 8);
}

// Converts one pixel of _from channels to _to channels (both 1 to 4): grey
// from colour is weighted, an added alpha is 255, a dropped one is lost.
inline void convertPixel(const unsigned char* _in, int _from, unsigned char* _out, int _to)
{
    const bool colour = _from >= 3;
    const unsigned char y = colour ? grey(_in) : _in[0];
    const unsigned char alpha = (_from == 2 || _from == 4) ? _in[_from - 1] : 255;
    switch (_to) {
    case 1:
        _out[0] = y;
        break;
    case 2:
        _out[0] = y;
        _out[1] = alpha;
        break;
    default:
        if (colour) {
            _out[0] = _in[0];
            _out[1] = _in[1];
            _out[2] = _in[2];
        } else {
            _out[0] = _out[1] = _out[2] = y;
        }
        if (_to == 4)
            _out[3] = alpha;
        break;
    }
}

struct Pass {
    std::size_t m_width;
    std::size_t m_height;
    std::size_t m_x0;
    std::size_t m_y0;
    std::size_t m_dx;
    std::size_t m_dy;
};

class Decoder {
public:
    Decoder(Source& _source, int _requested, const PngThrottleHook& _throttle, Workspace& _workspace)
        : m_source(_source), m_requested(_requested), m_throttle(_throttle), m_workspace(_workspace),
          m_output(_workspace.m_output), m_outputCapacity(_workspace.m_outputCapacity),
          m_spans(_workspace.m_spans)
    {
        m_spans.clear();
        for (int i = 0; i < 256; ++i) {
            m_palette[i * 4 + 0] = m_palette[i * 4 + 1] = m_palette[i * 4 + 2] = 0;
            m_palette[i * 4 + 3] = 255;
        }
    }

    ~Decoder() { m_workspace.trim(); }

    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    Buffer decode(int& _width, int& _height, int& _channels)
    {
        readChunks();
        choosePixelFormat();
        Buffer pixels;
        if (streamable())
            pixels.reset(static_cast<unsigned char*>(std::malloc(pixelCount() * std::size_t(m_finalChannels))));
        if (pixels) {
            startRows(pixels.get());
            inflateData();
            finishRows();
        } else {
            inflateData();
            pixels = m_interlaced ? rebuildInterlaced() : rebuildPlain();
        }
        _width = int(m_width);
        _height = int(m_height);
        _channels = m_paletteChannels ? m_paletteChannels : m_fileChannels + (m_hasKey ? 1 : 0);
        return pixels;
    }

private:
    void throttle()
    {
        if (m_throttle)
            m_throttle();
    }

    std::size_t pixelCount() const { return std::size_t(m_width) * m_height; }

    void readChunks()
    {
        unsigned char signature[8];
        if (!m_source.read(signature, 8) || std::memcmp(signature, kSignature, 8) != 0)
            fail("bad png sig");
        bool first = true;
        bool seenData = false;
        for (;;) {
            throttle();
            std::uint32_t length = 0, type = 0;
            if (!m_source.readU32(length) || !m_source.readU32(type))
                fail("outofdata");
            if (length > kMaxChunkLength)
                fail("bad chunk len");
            if (length > m_source.remaining())
                fail("outofdata");
            if (first && type != chunkType("IHDR") && type != chunkType("CgBI"))
                fail("first not IHDR");
            switch (type) {
            case chunkType("CgBI"):
                skip(length);
                break;
            case chunkType("IHDR"):
                if (!first)
                    fail("multiple IHDR");
                first = false;
                readHeader(length);
                break;
            case chunkType("PLTE"):
                readPalette(length);
                break;
            case chunkType("tRNS"):
                if (seenData)
                    fail("tRNS after IDAT");
                readTransparency(length);
                break;
            case chunkType("IDAT"):
                if (m_paletteChannels && m_paletteSize == 0)
                    fail("no PLTE");
                appendData(length);
                seenData = true;
                break;
            case chunkType("IEND"):
                if (!seenData || m_dataSize == 0)
                    fail("no IDAT");
                return;
            default:
                if ((type & (0x20u << 24)) == 0) {
                    const char name[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
                    throw Failure{nullptr, std::string(name, 4) + " chunk not known"};
                }
                skip(length);
                break;
            }
            skip(4);
        }
    }

    void skip(std::size_t _count)
    {
        if (!m_source.skip(_count))
            fail("outofdata");
    }

    void readBytes(unsigned char* _out, std::size_t _count)
    {
        if (!m_source.read(_out, _count))
            fail("outofdata");
    }

    void readHeader(std::uint32_t _length)
    {
        if (_length != 13)
            fail("bad IHDR len");
        unsigned char h[13];
        readBytes(h, 13);
        m_width = (std::uint32_t(h[0]) << 24) | (std::uint32_t(h[1]) << 16) | (std::uint32_t(h[2]) << 8) | h[3];
        m_height = (std::uint32_t(h[4]) << 24) | (std::uint32_t(h[5]) << 16) | (std::uint32_t(h[6]) << 8) | h[7];
        if (m_width > kMaxDimension || m_height > kMaxDimension)
            fail("too large");
        const int depth = h[8], colour = h[9];
        if (depth != 8)
            fail("8bit only");
        if (colour > 6 || (colour != 3 && (colour & 1)))
            fail("bad ctype");
        if (h[10] != 0)
            fail("bad comp method");
        if (h[11] != 0)
            fail("bad filter method");
        if (h[12] > 1)
            fail("bad interlace method");
        m_interlaced = h[12] == 1;
        if (m_width == 0 || m_height == 0)
            fail("0-pixel image");
        if (colour == 3) {
            m_paletteChannels = 3;
            m_fileChannels = 1;
        } else {
            m_fileChannels = ((colour & 2) ? 3 : 1) + ((colour & 4) ? 1 : 0);
        }
        const std::uint32_t perPixel = m_paletteChannels ? 4 : std::uint32_t(m_fileChannels);
        if ((1u << 30) / m_width / perPixel < m_height)
            fail("too large");
    }

    void readPalette(std::uint32_t _length)
    {
        if (_length > 768 || _length % 3 != 0)
            fail("invalid PLTE");
        unsigned char entries[768];
        readBytes(entries, _length);
        m_paletteSize = _length / 3;
        for (std::uint32_t i = 0; i < m_paletteSize; ++i) {
            m_palette[i * 4 + 0] = entries[i * 3 + 0];
            m_palette[i * 4 + 1] = entries[i * 3 + 1];
            m_palette[i * 4 + 2] = entries[i * 3 + 2];
            m_palette[i * 4 + 3] = 255;
        }
    }

    void readTransparency(std::uint32_t _length)
    {
        if (m_paletteChannels) {
            if (m_paletteSize == 0)
                fail("tRNS before PLTE");
            if (_length > m_paletteSize)
                fail("bad tRNS len");
            unsigned char alphas[256];
            readBytes(alphas, _length);
            for (std::uint32_t i = 0; i < _length; ++i)
                m_palette[i * 4 + 3] = alphas[i];
            m_paletteChannels = 4;
            return;
        }
        if ((m_fileChannels & 1) == 0)
            fail("tRNS with alpha");
        if (_length != std::uint32_t(m_fileChannels) * 2)
            fail("bad tRNS len");
        unsigned char key[6];
        readBytes(key, _length);
        for (int c = 0; c < m_fileChannels; ++c)
            m_key[c] = key[c * 2 + 1];
        m_hasKey = true;
    }

    void appendData(std::uint32_t _length)
    {
        const unsigned char* at = m_source.take(_length);
        if (!at)
            fail("outofdata");
        if (_length > 0)
            m_spans.emplace_back(at, _length);
        m_dataSize += _length;
    }

    // Bytes of filtered scanlines that a pass (or the whole image) needs.
    std::size_t scanlineBytes(std::size_t _width, std::size_t _height) const
    {
        if (_width == 0 || _height == 0)
            return 0;
        return _height * (_width * std::size_t(m_fileChannels) + 1);
    }

    Pass pass(int _index) const
    {
        static constexpr std::size_t x0[7] = {0, 4, 0, 2, 0, 1, 0};
        static constexpr std::size_t y0[7] = {0, 0, 4, 0, 2, 0, 1};
        static constexpr std::size_t dx[7] = {8, 8, 4, 4, 2, 2, 1};
        static constexpr std::size_t dy[7] = {8, 8, 8, 4, 4, 2, 2};
        Pass p{(m_width - x0[_index] + dx[_index] - 1) / dx[_index],
               (m_height - y0[_index] + dy[_index] - 1) / dy[_index],
               x0[_index],
               y0[_index],
               dx[_index],
               dy[_index]};
        return p;
    }

    std::size_t requiredData() const
    {
        if (!m_interlaced)
            return scanlineBytes(m_width, m_height);
        std::size_t total = 0;
        for (int i = 0; i < 7; ++i) {
            const Pass p = pass(i);
            total += scanlineBytes(p.m_width, p.m_height);
        }
        return total;
    }

    // The data chunks as one run of bytes: in place when there is one.
    std::pair<const unsigned char*, std::size_t> joinedData()
    {
        if (m_spans.size() == 1)
            return m_spans.front();
        std::vector<unsigned char>& joined = m_workspace.m_joined;
        try {
            joined.resize(m_dataSize);
        } catch (const std::bad_alloc&) {
            fail("outofmem");
        }
        std::size_t at = 0;
        for (const auto& span : m_spans) {
            std::memcpy(joined.data() + at, span.first, span.second);
            at += span.second;
        }
        return {joined.data(), m_dataSize};
    }

    // The fixed Huffman codes, built once.
    struct FixedCodes {
        stbi__zhuffman m_length;
        stbi__zhuffman m_distance;
        bool m_built;
    };

    static const FixedCodes& fixedCodes()
    {
        static const FixedCodes codes = [] {
            FixedCodes built{};
            built.m_built = stbi__zbuild_huffman(&built.m_length, stbi__zdefault_length, STBI__ZNSYMS) &&
                            stbi__zbuild_huffman(&built.m_distance, stbi__zdefault_distance, 32);
            return built;
        }();
        return codes;
    }

    // A block of Huffman codes, read as stb_image reads it, except that the
    // distance codes 30 and 31, which deflate leaves undefined, are refused:
    // stb_image would copy them from a distance of none, out of bytes not
    // yet written (in a reused buffer, those of an earlier image).
    static int inflateCodes(stbi__zbuf* _stream)
    {
        char* out = _stream->zout;
        for (;;) {
            int symbol = stbi__zhuffman_decode(_stream, &_stream->z_length);
            if (symbol < 256) {
                if (symbol < 0)
                    return stbi__err("bad huffman code", "Corrupt PNG");
                if (out >= _stream->zout_end) {
                    if (!stbi__zexpand(_stream, out, 1))
                        return 0;
                    out = _stream->zout;
                }
                *out++ = char(symbol);
                continue;
            }
            if (symbol == 256) {
                _stream->zout = out;
                return 1;
            }
            symbol -= 257;
            int length = stbi__zlength_base[symbol];
            if (stbi__zlength_extra[symbol])
                length += int(stbi__zreceive(_stream, stbi__zlength_extra[symbol]));
            symbol = stbi__zhuffman_decode(_stream, &_stream->z_distance);
            if (symbol < 0 || symbol >= 30)
                return stbi__err("bad huffman code", "Corrupt PNG");
            int distance = stbi__zdist_base[symbol];
            if (stbi__zdist_extra[symbol])
                distance += int(stbi__zreceive(_stream, stbi__zdist_extra[symbol]));
            if (out - _stream->zout_start < distance)
                return stbi__err("bad dist", "Corrupt PNG");
            if (out + length > _stream->zout_end) {
                if (!stbi__zexpand(_stream, out, length))
                    return 0;
                out = _stream->zout;
            }
            const unsigned char* from = reinterpret_cast<const unsigned char*>(out - distance);
            if (distance == 1) {
                const unsigned char value = *from;
                for (; length > 0; --length)
                    *out++ = char(value);
            } else {
                for (; length > 0; --length)
                    *out++ = char(*from++);
            }
        }
    }

    // Runs one step of the inflater on _stream, whose output the workspace
    // owns again afterwards; fails with the inflater's reason when it does.
    template <typename Step>
    void inflateStep(stbi__zbuf& _stream, Step _step)
    {
        stbi__g_failure_reason = nullptr;
        t_inflateLimit = InflateLimit{m_outputLimit, false};
        const int done = _step(&_stream);
        const bool refused = t_inflateLimit.m_refused;
        t_inflateLimit = InflateLimit{};
        (void)m_output.release();
        m_output.reset(reinterpret_cast<unsigned char*>(_stream.zout_start));
        m_outputCapacity = std::size_t(_stream.zout_end - _stream.zout_start);
        m_produced = m_base + std::size_t(_stream.zout - _stream.zout_start);
        if (done)
            return;
        // Past the limit: far more data than the image needs.
        if (refused)
            fail("not enough pixels");
        if (stbi__g_failure_reason)
            fail(stbi__g_failure_reason);
        throw Failure{nullptr, std::string()};
    }

    // Inflates the data chunks into the workspace's output, one deflate
    // block at a time with stb_image's zlib routines.
    void inflateData()
    {
        m_required = requiredData();
        m_outputLimit = std::max<std::size_t>(m_required * 2 + kFirstOutputSize, kMostExtraInflated);
        if (m_outputCapacity == 0) {
            m_output.reset(static_cast<unsigned char*>(std::malloc(kFirstOutputSize)));
            if (!m_output)
                fail("outofmem");
            m_outputCapacity = kFirstOutputSize;
        }
        const auto [data, size] = joinedData();
        stbi__zbuf stream{};
        stream.zbuffer = const_cast<unsigned char*>(data);
        stream.zbuffer_end = const_cast<unsigned char*>(data) + size;
        stream.zout_start = reinterpret_cast<char*>(m_output.get());
        stream.zout = stream.zout_start;
        stream.zout_end = stream.zout_start + m_outputCapacity;
        stream.z_expandable = 1;
        inflateStep(stream, stbi__parse_zlib_header);
        stream.num_bits = 0;
        stream.code_buffer = 0;
        for (bool last = false; !last;) {
            throttle();
            last = stbi__zreceive(&stream, 1) != 0;
            const unsigned type = stbi__zreceive(&stream, 2);
            if (type == 3)
                throw Failure{nullptr, std::string()};
            if (type == 0) {
                inflateStep(stream, stbi__parse_uncompressed_block);
            } else {
                if (type == 1) {
                    const FixedCodes& fixed = fixedCodes();
                    if (!fixed.m_built)
                        fail("bad codelengths");
                    stream.z_length = fixed.m_length;
                    stream.z_distance = fixed.m_distance;
                } else {
                    inflateStep(stream, stbi__compute_huffman_codes);
                }
                inflateStep(stream, inflateCodes);
            }
            if (m_image)
                rebuildRows(stream);
        }
        m_spans.clear();
        m_dataSize = 0;
    }

    // Whether the scanlines are rebuilt as they are inflated, straight into
    // an image allocated beforehand: plain images whose data chunks could
    // hold them (deflate gives at most about 1032 bytes per byte read), so
    // that a short file cannot claim a huge image.
    bool streamable() const
    {
        static constexpr std::size_t kMostInflatedPerByte = 1100;
        return !m_interlaced && scanlineBytes(m_width, m_height) <= m_dataSize * kMostInflatedPerByte + 4096;
    }

    void startRows(unsigned char* _image)
    {
        m_image = _image;
        m_lineBytes = std::size_t(m_width) * std::size_t(m_fileChannels);
        m_direct = !m_paletteChannels && !m_hasKey && m_finalChannels == m_fileChannels;
        if (!m_direct && m_workspace.m_rows.size() < 2 * m_lineBytes)
            m_workspace.m_rows.resize(2 * m_lineBytes);
    }

    // Rebuilds the complete scanlines inflated so far into the image, then
    // lets go of the inflated bytes that neither an unfinished scanline nor
    // the deflate window still needs, so that the output holds a block or
    // two, not the image. After an invalid filter byte the rest is only
    // counted: the failure is reported once the stream has been inflated,
    // as when rebuilding afterwards.
    void rebuildRows(stbi__zbuf& _stream)
    {
        const std::size_t line = m_lineBytes + 1;
        const std::size_t rowBytes = std::size_t(m_width) * std::size_t(m_finalChannels);
        unsigned char* const held = m_output.get();
        for (; m_row < m_height && (m_row + 1) * line <= m_produced; ++m_row) {
            if (m_badFilter)
                continue;
            throttle();
            const unsigned char* in = held + (m_row * line - m_base);
            if (in[0] > 4) {
                m_badFilter = true;
                continue;
            }
            unsigned char* row = m_image + m_row * rowBytes;
            if (m_direct) {
                unfilterRowInto(in[0], in + 1, row, m_row ? row - rowBytes : nullptr, rowBytes,
                                std::size_t(m_fileChannels));
            } else {
                unsigned char* rebuilt = m_workspace.m_rows.data() + (m_row & 1) * m_lineBytes;
                const unsigned char* above = m_workspace.m_rows.data() + ((m_row + 1) & 1) * m_lineBytes;
                unfilterRowInto(in[0], in + 1, rebuilt, m_row ? above : nullptr, m_lineBytes,
                                std::size_t(m_fileChannels));
                emitPixels(rebuilt, row, m_width, 1);
            }
        }
        std::size_t keepFrom = m_produced > kWindowBytes ? m_produced - kWindowBytes : 0;
        if (m_row < m_height)
            keepFrom = std::min(keepFrom, m_row * line);
        if (keepFrom < m_base + kLetGoBytes)
            return;
        std::memmove(held, held + (keepFrom - m_base), m_produced - keepFrom);
        m_base = keepFrom;
        _stream.zout = _stream.zout_start + (m_produced - m_base);
    }

    void finishRows()
    {
        if (m_produced != m_required)
            fail("not enough pixels");
        if (m_badFilter)
            fail("invalid filter");
    }

    Buffer allocateImage(int _channels) const
    {
        Buffer image(static_cast<unsigned char*>(std::malloc(pixelCount() * std::size_t(_channels))));
        if (!image)
            fail("outofmem");
        return image;
    }

    // Undoes the filters of _height scanlines starting at _rows, calling
    // _emit(row, pixels) for each rebuilt row.
    template <typename Emit>
    void unfilterRows(unsigned char* _rows, std::size_t _width, std::size_t _height, Emit _emit)
    {
        const std::size_t length = _width * std::size_t(m_fileChannels);
        const unsigned char* above = nullptr;
        for (std::size_t y = 0; y < _height; ++y) {
            throttle();
            unsigned char* line = _rows + y * (length + 1);
            if (line[0] > 4)
                fail("invalid filter");
            unfilterRow(line[0], line + 1, above, length, std::size_t(m_fileChannels));
            _emit(y, line + 1);
            above = line + 1;
        }
    }

    // Channels after rebuilding the scanlines: an alpha is added for a
    // colour key, or when exactly one more channel than the file's is asked
    // (not 3, not for a palette image).
    int outputChannels() const
    {
        const bool addAlpha =
            (m_requested == m_fileChannels + 1 && m_requested != 3 && !m_paletteChannels) || m_hasKey;
        return m_fileChannels + (addAlpha ? 1 : 0);
    }

    // Works out the returned pixel layout. Colour key, palette expansion and
    // channel conversion are applied to each pixel as it is written.
    void choosePixelFormat()
    {
        m_outChannels = outputChannels();
        if (m_paletteChannels) {
            const int expanded = m_requested >= 3 ? m_requested : m_paletteChannels;
            m_finalChannels = m_requested ? m_requested : expanded;
            for (int i = 0; i < 256; ++i)
                convertPixel(m_palette + i * 4, 4, m_lookup + i * 4, expanded == 3 ? 3 : 4);
            if (m_finalChannels != expanded)
                for (int i = 0; i < 256; ++i) {
                    unsigned char entry[4];
                    std::memcpy(entry, m_lookup + i * 4, 4);
                    convertPixel(entry, expanded, m_lookup + i * 4, m_finalChannels);
                }
            return;
        }
        m_finalChannels = m_requested ? m_requested : m_outChannels;
    }

    // Writes _count pixels of file samples as returned pixels, _step pixels
    // apart.
    void emitPixels(const unsigned char* _in, unsigned char* _out, std::size_t _count, std::size_t _step) const
    {
        const int n = m_fileChannels;
        const int to = m_finalChannels;
        const std::size_t stride = _step * std::size_t(to);
        if (m_paletteChannels) {
            if (to == 4) {
                for (std::size_t i = 0; i < _count; ++i, _out += stride)
                    std::memcpy(_out, m_lookup + std::size_t(_in[i]) * 4, 4);
            } else {
                for (std::size_t i = 0; i < _count; ++i, _out += stride)
                    for (int c = 0; c < to; ++c)
                        _out[c] = m_lookup[std::size_t(_in[i]) * 4 + c];
            }
            return;
        }
        if (!m_hasKey && (to == n || (to == n + 1 && (n == 1 || n == 3)))) {
            copyPixels(_in, _out, _count, n, to, _step);
            return;
        }
        const int out = m_outChannels;
        for (std::size_t i = 0; i < _count; ++i, _in += n, _out += stride) {
            unsigned char pixel[4];
            bool keyed = m_hasKey;
            for (int c = 0; c < n; ++c) {
                pixel[c] = _in[c];
                keyed = keyed && _in[c] == m_key[c];
            }
            if (out > n)
                pixel[n] = keyed ? 0 : 255;
            if (to == out)
                std::memcpy(_out, pixel, std::size_t(to));
            else
                convertPixel(pixel, out, _out, to);
        }
    }

    Buffer rebuildPlain()
    {
        if (m_produced != m_required)
            fail("not enough pixels");
        Buffer image = allocateImage(m_finalChannels);
        const std::size_t rowBytes = std::size_t(m_width) * std::size_t(m_finalChannels);
        if (!m_paletteChannels && !m_hasKey && m_finalChannels == m_fileChannels) {
            // The file's samples are the pixels: each scanline is rebuilt
            // straight into its row of the image.
            const unsigned char* above = nullptr;
            for (std::size_t y = 0; y < m_height; ++y) {
                throttle();
                const unsigned char* line = m_output.get() + y * (rowBytes + 1);
                if (line[0] > 4)
                    fail("invalid filter");
                unsigned char* row = image.get() + y * rowBytes;
                unfilterRowInto(line[0], line + 1, row, above, rowBytes, std::size_t(m_fileChannels));
                above = row;
            }
            return image;
        }
        unfilterRows(m_output.get(), m_width, m_height, [&](std::size_t _y, const unsigned char* _pixels) {
            emitPixels(_pixels, image.get() + _y * rowBytes, m_width, 1);
        });
        return image;
    }

    Buffer rebuildInterlaced()
    {
        // Every pass must find its scanlines; checked before the image is
        // allocated so that a short stream cannot claim a huge image.
        if (m_produced < m_required)
            fail("not enough pixels");
        Buffer image = allocateImage(m_finalChannels);
        const std::size_t pixelBytes = std::size_t(m_finalChannels);
        const std::size_t rowBytes = std::size_t(m_width) * pixelBytes;
        std::size_t offset = 0;
        for (int i = 0; i < 7; ++i) {
            throttle();
            const Pass p = pass(i);
            if (p.m_width == 0 || p.m_height == 0)
                continue;
            unsigned char* rows = m_output.get() + offset;
            unfilterRows(rows, p.m_width, p.m_height, [](std::size_t, const unsigned char*) {});
            const std::size_t length = p.m_width * std::size_t(m_fileChannels) + 1;
            for (std::size_t y = 0; y < p.m_height; ++y) {
                throttle();
                unsigned char* out = image.get() + (p.m_y0 + y * p.m_dy) * rowBytes + p.m_x0 * pixelBytes;
                emitPixels(rows + y * length + 1, out, p.m_width, p.m_dx);
            }
            offset += scanlineBytes(p.m_width, p.m_height);
        }
        return image;
    }

    Source& m_source;
    int m_requested;
    const PngThrottleHook& m_throttle;

    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    int m_fileChannels = 0;
    int m_paletteChannels = 0;
    int m_outChannels = 0;
    int m_finalChannels = 0;
    unsigned char m_lookup[256 * 4] = {};
    bool m_interlaced = false;
    unsigned char m_palette[256 * 4];
    std::uint32_t m_paletteSize = 0;
    bool m_hasKey = false;
    unsigned char m_key[3] = {0, 0, 0};

    Workspace& m_workspace;
    std::size_t m_dataSize = 0;
    Buffer& m_output;
    std::size_t& m_outputCapacity;
    std::vector<std::pair<const unsigned char*, std::size_t>>& m_spans;
    std::size_t m_required = 0;
    std::size_t m_outputLimit = 0;
    // Bytes inflated, and how many of them the output has let go of.
    std::size_t m_produced = 0;
    std::size_t m_base = 0;

    // Scanlines rebuilt as they are inflated (see streamable).
    static constexpr std::size_t kWindowBytes = 32768;
    static constexpr std::size_t kLetGoBytes = std::size_t(1) << 20;
    unsigned char* m_image = nullptr;
    std::size_t m_lineBytes = 0;
    std::size_t m_row = 0;
    bool m_direct = false;
    bool m_badFilter = false;
};

inline unsigned char* decode(Source& _source, int* _width, int* _height, int* _channels, int _requested,
                             const PngThrottleHook& _throttle, Workspace& _workspace)
{
    try {
        unsigned char signature[8];
        if (!_source.read(signature, 8) || std::memcmp(signature, kSignature, 8) != 0)
            fail("unknown image type");
        if (!_source.rewind())
            fail("unknown image type");
        if (_requested < 0 || _requested > 4)
            fail("bad req_comp");
        Decoder decoder(_source, _requested, _throttle, _workspace);
        int width = 0, height = 0, channels = 0;
        Buffer pixels = decoder.decode(width, height, channels);
        if (_width)
            *_width = width;
        if (_height)
            *_height = height;
        if (_channels)
            *_channels = channels;
        return pixels.release();
    } catch (const Failure& failure) {
        if (failure.m_reason)
            FailureReason::get().set(failure.m_reason);
        else if (!failure.m_text.empty())
            FailureReason::get().set(failure.m_text);
    } catch (const std::bad_alloc&) {
        FailureReason::get().set("outofmem");
    }
    return nullptr;
}

} // namespace pngload

std::string getPngFailureReason()
{
    return pngload::FailureReason::get().text();
}

unsigned char* decodePngThrottled(const unsigned char* _data, std::size_t _size, int* _width, int* _height,
                                  int* _channels, int _requestedChannels, const PngThrottleHook& _throttle)
{
    pngload::Source source(_data, _data ? _size : 0);
    pngload::Workspace::Lease workspace;
    return pngload::decode(source, _width, _height, _channels, _requestedChannels, _throttle, *workspace);
}

unsigned char* loadPngThrottled(const char* _fileName, int* _width, int* _height, int* _channels,
                                int _requestedChannels, const PngThrottleHook& _throttle)
{
    // Opened without waiting (a pipe would wait for a writer), then checked
    // on the opened file itself.
    int descriptor = -1;
    std::uint64_t fileSize = 0;
    if (!_fileName || platform::openRegularFile(_fileName, descriptor, fileSize) != platform::FileRead::Read) {
        pngload::FailureReason::get().set("can't fopen");
        return nullptr;
    }
    pngload::Workspace::Lease workspace;
    std::vector<unsigned char>& bytes = workspace->m_file;
    std::size_t read = 0;
    // Reads on to _upTo bytes, or to the end; false when a read fails.
    const auto fill = [&](std::size_t _upTo) {
        try {
            if (bytes.size() < _upTo)
                bytes.resize(_upTo);
        } catch (const std::bad_alloc&) {
            pngload::FailureReason::get().set("outofmem");
            return false;
        }
        while (read < _upTo) {
            const long count = platform::readSome(descriptor, bytes.data() + read, _upTo - read);
            if (count <= 0)
                return count == 0;
            read += std::size_t(count);
        }
        return true;
    };
    // The signature and the header first: the file is read no further than
    // the picture they name can hold, whatever it holds or grows to. A
    // header that names no picture is decoded alone, for its reason.
    constexpr std::size_t kHeaderBytes = 64;
    const bool headerRead = fill(std::size_t(std::min<std::uint64_t>(fileSize, kHeaderBytes)));
    std::uint64_t bound = read;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    const char* refusal = nullptr;
    if (read < sizeof(pngload::kSignature) ||
        !std::equal(std::begin(pngload::kSignature), std::end(pngload::kSignature), bytes.begin()))
        refusal = "unknown image type";
    else if (pngHeaderSize(bytes.data(), read, width, height)) {
        bound = pictureFileBound(width, height);
        if (!pictureSizeAllowed(width, height))
            refusal = "too large";
        else if (fileSize > bound)
            refusal = "larger than its picture";
    }
    // What the file held when opened and one byte more; a file grown since
    // is read on to one byte past its bound, which tells it grew past it.
    if (!refusal && headerRead && bound > read && fill(std::size_t(std::min(bound, fileSize) + 1)) &&
        read > fileSize)
        fill(std::size_t(bound + 1));
    ::close(descriptor);
    if (!refusal && read > bound)
        refusal = "larger than its picture";
    if (refusal) {
        pngload::FailureReason::get().set(refusal);
        return nullptr;
    }
    // A file that shrank reads as what could be read.
    pngload::Source source(bytes.data(), read);
    return pngload::decode(source, _width, _height, _channels, _requestedChannels, _throttle, *workspace);
}

unsigned char* loadPngThrottled(const char* _fileName, int* _width, int* _height, int* _channels,
                                int _requestedChannels, float _budget, float _period, tools::Timer* _timer)
{
    PngThrottleHook throttle;
    if (_timer)
        throttle = [_timer, _budget, _period] { _timer->throttle(_budget, _period); };
    return loadPngThrottled(_fileName, _width, _height, _channels, _requestedChannels, throttle);
}

} // namespace velko
