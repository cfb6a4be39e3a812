#include "yuvtorgba.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Vector code for AVX2 processors, chosen at load time, and for the rest.
// Not under sanitizers: the chooser runs before their run-time is ready.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define ZMARA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZMARA_VECTOR_CLONES
#endif

// One row, the chroma already spread to one sample per pixel: BT.601 studio
// range in 1/65536 steps, written so that the compiler vectorises it.
ZMARA_VECTOR_CLONES void convertRow(const unsigned char* _luma, const unsigned char* _cb, const unsigned char* _cr,
                                    int _width, unsigned char* _out)
{
    for (int i = 0; i < _width; ++i) {
        const int y = (_luma[i] - 16) * 76309 + 32768;  // 1.164
        const int u = _cb[i] - 128;
        const int v = _cr[i] - 128;
        const int r = std::clamp((y + 104597 * v) >> 16, 0, 255);              // 1.596
        const int g = std::clamp((y - 25675 * u - 53279 * v) >> 16, 0, 255);  // 0.392, 0.813
        const int b = std::clamp((y + 132201 * u) >> 16, 0, 255);              // 2.017
        const uint32_t pixel = static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
                               (static_cast<uint32_t>(b) << 16) | 0xff000000u;
        std::memcpy(_out + 4 * i, &pixel, 4);
    }
}

// Repeats each chroma sample for the pixels it covers, from picture column _x.
void spreadRow(const unsigned char* _chroma, int _x, int _width, int _shift, unsigned char* _out)
{
    if (_shift == 0) {
        std::memcpy(_out, _chroma + _x, static_cast<size_t>(_width));
        return;
    }
    int i = 0;
    if (_x & 1)
        _out[i++] = _chroma[_x >> 1];
    const unsigned char* in = _chroma + ((_x + i) >> 1);
    for (; i + 1 < _width; i += 2, ++in) {
        _out[i] = *in;
        _out[i + 1] = *in;
    }
    if (i < _width)
        _out[i] = *in;
}

} // namespace

void yuvToRgba(const th_ycbcr_buffer _planes, int _x, int _y, int _width, int _height, th_pixel_fmt _format,
               unsigned char* _rgba)
{
    // Each pixel is stored as one little-endian word: red, green, blue, alpha in memory.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
    const int xShift = _format == TH_PF_444 ? 0 : 1;
    const int yShift = _format == TH_PF_420 ? 1 : 0;
    thread_local std::vector<unsigned char> cb, cr;
    cb.resize(static_cast<size_t>(_width));
    cr.resize(static_cast<size_t>(_width));
    int spreadFor = -1;
    for (int row = 0; row < _height; ++row) {
        const int fy = _y + row;
        const int chromaRow = fy >> yShift;
        if (chromaRow != spreadFor) {
            spreadRow(_planes[1].data + static_cast<long>(chromaRow) * _planes[1].stride, _x, _width, xShift,
                      cb.data());
            spreadRow(_planes[2].data + static_cast<long>(chromaRow) * _planes[2].stride, _x, _width, xShift,
                      cr.data());
            spreadFor = chromaRow;
        }
        convertRow(_planes[0].data + static_cast<long>(fy) * _planes[0].stride + _x, cb.data(), cr.data(), _width,
                   _rgba + static_cast<long>(row) * _width * 4);
    }
}
