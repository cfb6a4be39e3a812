// The stb implementations used by the generator, compiled once here.
#include "stbwrap.h"

#include "canvas.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Takes the place of stb's own deflate step. The buffer comes from malloc because stb releases it
// with STBIW_FREE, which is plain free unless redefined. Returning null makes the PNG encoding
// fail, which encodePng turns into an empty string.
unsigned char* zlibCompress(unsigned char* _data, int _length, int* _outLength, int /*quality*/)
{
    // compressBound gives the worst-case size, so compress2 has room even for data that doesn't
    // shrink. compress2 then overwrites size with the length it really wrote.
    uLongf size = compressBound(static_cast<uLong>(_length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (out == nullptr)
        return nullptr;
    if (compress2(out, &size, _data, static_cast<uLong>(_length), 6) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *_outLength = static_cast<int>(size);
    return out;
}

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
// Has to be defined before the include below, since the implementation picks its compressor while
// it is being preprocessed.
#define STBIW_ZLIB_COMPRESS zlibCompress
#include <stb/stb_image_write.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace gamedata {

namespace {

// The lead byte tells how many continuation bytes follow, and each of those adds six bits. For the
// bytes C3 A9, C3 & 1F gives 3 with one extra byte, then (3 << 6) | 29 gives E9. A sequence cut
// off by the end of the text yields the bits gathered so far.
std::vector<int> decodeUtf8(const std::string& _text)
{
    std::vector<int> out;
    for (std::size_t i = 0; i < _text.size();) {
        const auto c = static_cast<unsigned char>(_text[i]);
        int cp = c, extra = 0;
        if (c >= 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i < _text.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(_text[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

} // namespace

std::string encodePng(const std::uint8_t* _rgba, int _width, int _height)
{
    int length = 0;
    // The stride of _width * 4 means the rows must be packed with no padding between them.
    unsigned char* bytes = stbi_write_png_to_mem(_rgba, _width * 4, _width, _height, 4, &length);
    if (bytes == nullptr)
        return {};
    // The length is passed explicitly because PNG data contains zero bytes. The copy has to happen
    // before the stb buffer is freed.
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    STBIW_FREE(bytes);
    return out;
}

struct Font::Impl {
    stbtt_fontinfo info;
};

// stbtt_fontinfo keeps a pointer into the font data rather than a copy, so m_bytes must stay
// unchanged for as long as the font is used. An unreadable file leaves m_bytes empty and m_valid
// false; measuring then gives 0 and render draws nothing.
Font::Font(const std::string& _path) : m_impl(std::make_unique<Impl>())
{
    std::ifstream in(_path, std::ios::binary);
    m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (m_bytes.empty())
        return;
    const auto* data = reinterpret_cast<const unsigned char*>(m_bytes.data());
    m_valid = stbtt_InitFont(&m_impl->info, data, stbtt_GetFontOffsetForIndex(data, 0)) != 0;
}

// Defined here because unique_ptr can only destroy Impl where its full definition is visible.
Font::~Font() = default;

// Sums advances and pair kerning, both in font units until multiplied by scale. render moves its
// pen by the same sums, so a width measured here matches the drawn text.
float Font::measure(const std::string& _text, float _pixelHeight) const
{
    if (!m_valid)
        return 0.0f;
    const float scale = stbtt_ScaleForPixelHeight(&m_impl->info, _pixelHeight);
    const std::vector<int> cps = decodeUtf8(_text);
    float x = 0.0f;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&m_impl->info, cps[i], &advance, &lsb);
        x += static_cast<float>(advance) * scale;
        if (i + 1 < cps.size())
            x += scale * static_cast<float>(stbtt_GetCodepointKernAdvance(&m_impl->info, cps[i], cps[i + 1]));
    }
    return x;
}

float Font::ascent(float _pixelHeight) const
{
    if (!m_valid)
        return 0.0f;
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&m_impl->info, &a, &d, &g);
    return static_cast<float>(a) * stbtt_ScaleForPixelHeight(&m_impl->info, _pixelHeight);
}

float Font::descent(float _pixelHeight) const
{
    if (!m_valid)
        return 0.0f;
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&m_impl->info, &a, &d, &g);
    // stb reports the descent as a negative number below the baseline; the sign is flipped to
    // return a positive distance.
    return static_cast<float>(-d) * stbtt_ScaleForPixelHeight(&m_impl->info, _pixelHeight);
}

void Font::render(Mask& _mask, const std::string& _text, float _x, float _baseline, float _pixelHeight) const
{
    if (!m_valid)
        return;
    const float scale = stbtt_ScaleForPixelHeight(&m_impl->info, _pixelHeight);
    const std::vector<int> cps = decodeUtf8(_text);
    float x = _x;
    std::vector<unsigned char> glyph;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        // The pen keeps its fraction so rounding doesn't build up along the line. At x = 10.6 the
        // glyph is rasterised with a shift of 0.6 and its bitmap is placed from pixel 10.
        const float shiftX = x - std::floor(x);
        const float shiftY = _baseline - std::floor(_baseline);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&m_impl->info, cps[i], scale, scale, shiftX, shiftY, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        if (gw > 0 && gh > 0) {
            glyph.assign(static_cast<std::size_t>(gw) * gh, 0);
            stbtt_MakeCodepointBitmapSubpixel(&m_impl->info, glyph.data(), gw, gh, gw, scale, scale, shiftX, shiftY, cps[i]);
            // Turns canvas coordinates into the mask's own pixels, which start at its origin.
            // Glyph parts falling outside are skipped in the loops below.
            const int ox = static_cast<int>(std::floor(x)) + x0 - _mask.originX();
            const int oy = static_cast<int>(std::floor(_baseline)) + y0 - _mask.originY();
            _mask.mark(ox, oy, ox + gw, oy + gh);
            for (int gy = 0; gy < gh; ++gy) {
                const int my = oy + gy;
                if (my < 0 || my >= _mask.height())
                    continue;
                for (int gx = 0; gx < gw; ++gx) {
                    const int mx = ox + gx;
                    if (mx < 0 || mx >= _mask.width())
                        continue;
                    float& v = _mask.at(mx, my);
                    // Neighbouring glyph boxes can overlap, so coverage is added and capped at 1
                    // instead of overwritten.
                    v = std::min(1.0f, v + static_cast<float>(glyph[static_cast<std::size_t>(gy) * gw + gx]) / 255.0f);
                }
            }
        }
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&m_impl->info, cps[i], &advance, &lsb);
        x += static_cast<float>(advance) * scale;
        if (i + 1 < cps.size())
            x += scale * static_cast<float>(stbtt_GetCodepointKernAdvance(&m_impl->info, cps[i], cps[i + 1]));
    }
}

} // namespace gamedata
