#include "yuvtorgba.h"

namespace {

inline unsigned char clampByte(int _v)
{
    return static_cast<unsigned char>(_v < 0 ? 0 : (_v > 255 ? 255 : _v));
}

// BT.601 coefficients scaled by 2^16.
constexpr int kY = 76309;      // 1.164
constexpr int kRv = 104597;    // 1.596
constexpr int kGu = 25675;     // 0.392
constexpr int kGv = 53279;     // 0.813
constexpr int kBu = 132201;    // 2.017
constexpr int kRound = 1 << 15;

} // namespace

void yuvToRgba(const th_ycbcr_buffer _planes, int _x, int _y, int _width, int _height, th_pixel_fmt _format,
               unsigned char* _rgba)
{
    const int xShift = _format == TH_PF_444 ? 0 : 1;
    const int yShift = _format == TH_PF_420 ? 1 : 0;
    for (int row = 0; row < _height; ++row) {
        const int fy = _y + row;
        const unsigned char* lumaRow = _planes[0].data + static_cast<long>(fy) * _planes[0].stride;
        const unsigned char* cbRow = _planes[1].data + static_cast<long>(fy >> yShift) * _planes[1].stride;
        const unsigned char* crRow = _planes[2].data + static_cast<long>(fy >> yShift) * _planes[2].stride;
        unsigned char* out = _rgba + static_cast<long>(row) * _width * 4;
        for (int col = 0; col < _width; ++col) {
            const int fx = _x + col;
            const int luma = (lumaRow[fx] - 16) * kY + kRound;
            const int u = cbRow[fx >> xShift] - 128;
            const int v = crRow[fx >> xShift] - 128;
            out[0] = clampByte((luma + kRv * v) >> 16);
            out[1] = clampByte((luma - kGu * u - kGv * v) >> 16);
            out[2] = clampByte((luma + kBu * u) >> 16);
            out[3] = 255;
            out += 4;
        }
    }
}
