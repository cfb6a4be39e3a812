/*
 * Makes small Ogg clips in memory and gives the tests the means to read and alter them. A clip is
 * encoded from solid colours that follow from the frame index, so a test can tell from a decoded
 * pixel whether the right frame came out. BytesSource then serves the bytes to the player as a
 * file would. The page helpers walk the Ogg structure, so that a test can cut or patch a clip at a
 * page boundary and make the checksum valid again.
 */
#ifndef THEORAPLAYER_TESTS_TESTCLIPS_H
#define THEORAPLAYER_TESTS_TESTCLIPS_H

// Clips made with our encoder for the player's tests, and byte-level helpers.
#include "theoraplayer/theoradatasource.h"
#include "videoenc.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace testclips {

using Rgb = std::array<int, 3>;

// A distinct solid colour for every frame index.
inline Rgb frameColour(int _frame)
{
    static const Rgb colours[] = {{220, 30, 30},  {30, 200, 40},   {40, 60, 220},  {230, 220, 40},
                                  {200, 40, 200}, {40, 210, 210},  {128, 128, 128}, {250, 140, 20}};
    // The colours repeat after eight frames: frame 13 looks like frame 5, so tests compare the
    // frame number as well.
    return colours[_frame % 8];
}

inline void drawSolid(int _frame, std::vector<unsigned char>& _rgba)
{
    Rgb c = frameColour(_frame);
    for (size_t i = 0; i < _rgba.size(); i += 4) {
        _rgba[i] = static_cast<unsigned char>(c[0]);
        _rgba[i + 1] = static_cast<unsigned char>(c[1]);
        _rgba[i + 2] = static_cast<unsigned char>(c[2]);
        _rgba[i + 3] = 255;
    }
}

// Interleaved sine of the given frequency, amplitude 0.5.
inline std::vector<float> tone(double _seconds, int _channels, int _rate, double _frequency)
{
    // Counted per channel, with a fraction dropped: 0.5 seconds at 44100 gives 22050 frames, or
    // 44100 floats in stereo.
    size_t frames = static_cast<size_t>(_seconds * _rate);
    std::vector<float> pcm(frames * static_cast<size_t>(_channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < _channels; ++c)
            pcm[i * static_cast<size_t>(_channels) + static_cast<size_t>(c)] =
                0.5f * static_cast<float>(std::sin(2.0 * M_PI * _frequency * static_cast<double>(i) / _rate));
    return pcm;
}

inline std::string solidClip(int _width, int _height, int _fps, int _frames, const std::vector<float>* _pcm = nullptr,
                             const videoenc::Options& _options = videoenc::Options())
{
    return videoenc::encodeOgv(_width, _height, _fps, _frames, drawSolid, _pcm, _options);
}

// True when the pixel is within _tolerance levels of the colour in every channel.
inline bool near(const unsigned char* _pixel, const Rgb& _colour, int _tolerance)
{
    // Alpha is left out, as an Rgb has three channels.
    for (int i = 0; i < 3; ++i)
        if (std::abs(_pixel[i] - _colour[i]) > _tolerance)
            return false;
    return true;
}

// Serves bytes from memory.
class BytesSource : public TheoraDataSource {
public:
    explicit BytesSource(std::string _bytes, std::string _name = "memory") : m_bytes(std::move(_bytes)), m_name(std::move(_name)) {}
    int read(void* _output, int _bytes) override
    {
        // A read near the end is cut to what is left, and at the end it returns 0.
        long count = std::min<long>(_bytes, static_cast<long>(m_bytes.size()) - m_position);
        if (count <= 0)
            return 0;
        std::memcpy(_output, m_bytes.data() + m_position, static_cast<size_t>(count));
        m_position += count;
        return static_cast<int>(count);
    }
    std::string getName() override { return m_name; }
    // A position outside the data is moved to its nearest end, which keeps the count in read from
    // exceeding the data.
    void seek(long _position) override { m_position = std::clamp(_position, 0L, static_cast<long>(m_bytes.size())); }
    long getSize() override { return static_cast<long>(m_bytes.size()); }
    long getPosition() override { return m_position; }

private:
    std::string m_bytes;
    std::string m_name;
    long m_position = 0;
};

// Byte offsets of the pages of an Ogg file, in order.
inline std::vector<size_t> pageOffsets(const std::string& _bytes)
{
    std::vector<size_t> offsets;
    size_t at = 0;
    while (at + 27 <= _bytes.size() && _bytes.compare(at, 4, "OggS") == 0) {
        offsets.push_back(at);
        // The byte at 26 counts the segments, and one length byte for each follows the 27 fixed
        // bytes. Lengths 255, 255 and 10 make a body of 520 bytes and a page of 27 + 3 + 520 =
        // 550.
        size_t segments = static_cast<unsigned char>(_bytes[at + 26]);
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += static_cast<unsigned char>(_bytes[at + 27 + i]);
        at += 27 + segments + body;
    }
    return offsets;
}

inline size_t pageBodyOffset(const std::string& _bytes, size_t _page)
{
    return _page + 27 + static_cast<unsigned char>(_bytes[_page + 26]);
}

// Recomputes the checksum of the page at _page after its bytes were changed.
inline void fixPageChecksum(std::string& _bytes, size_t _page)
{
    size_t bodyAt = pageBodyOffset(_bytes, _page);
    size_t body = 0;
    for (size_t i = 0; i < static_cast<unsigned char>(_bytes[_page + 26]); ++i)
        body += static_cast<unsigned char>(_bytes[_page + 27 + i]);
    ogg_page page;
    // The page points into the string itself, so the new checksum is written straight into _bytes.
    page.header = reinterpret_cast<unsigned char*>(&_bytes[_page]);
    page.header_len = static_cast<long>(bodyAt - _page);
    page.body = reinterpret_cast<unsigned char*>(&_bytes[bodyAt]);
    page.body_len = static_cast<long>(body);
    ogg_page_checksum_set(&page);
}

inline int pageSerial(const std::string& _bytes, size_t _page)
{
    ogg_page page;
    page.header = reinterpret_cast<unsigned char*>(const_cast<char*>(&_bytes[_page]));
    // The serial number lies in the fixed part of the header, so neither segment table nor body is
    // needed.
    page.header_len = 27;
    page.body = nullptr;
    page.body_len = 0;
    return ogg_page_serialno(&page);
}

} // namespace testclips

#endif
