/*
 * A software painter for generated images: outlines are turned into pixel coverage, coloured by a
 * function of position and blended into a float canvas. Shapes are plain point lists, so the
 * builders, transform and mirrorX can be combined before a fill. One scanline routine serves both
 * Canvas and Mask; a mask holds coverage alone, so it can be blurred and scaled before it is
 * painted. Canvas pixels are kept premultiplied by alpha, while colours passed in are not, and
 * rgba8 undoes this on output. Seeded random numbers and tiling noise supply repeatable texture.
 */
#include "canvas.h"

#include "stbwrap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gamedata {

namespace {

// Sample lines per pixel row. Vertical coverage comes in quarter steps, whereas horizontal
// coverage is exact along a sample line.
constexpr int kSubLines = 4;
constexpr float kPi = std::numbers::pi_v<float>;

float clamp01(float _v) { return std::clamp(_v, 0.0f, 1.0f); }

// One non-horizontal side of an outline; dir is 1 where y grows from the first point to the second
// and -1 where it shrinks, for the winding count.
struct Edge {
    float x0, y0, x1, y1;
    int dir;
};

// Calls _row(y, left, coverage) for every touched row; coverage[i] is the
// coverage of pixel left + i.
template <typename RowFn>
void rasterise(const std::vector<Path>& _paths, int _width, int _height, RowFn&& _row)
{
    // The sides of all paths go into one list, so paths passed together are filled as one shape by
    // the non-zero rule. Overlaps are not painted twice, and an inner path running the opposite
    // way cuts a hole.
    std::vector<Edge> edges;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Path& path : _paths) {
        const std::size_t n = path.size();
        if (n < 3)
            continue;
        for (std::size_t i = 0; i < n; ++i) {
            const Pt& a = path[i];
            // The last point joins back to the first, so callers need not repeat it.
            const Pt& b = path[(i + 1) % n];
            minX = std::min(minX, a.x);
            maxX = std::max(maxX, a.x);
            minY = std::min(minY, a.y);
            maxY = std::max(maxY, a.y);
            // A horizontal side crosses no sample line, and its zero height would be a division by
            // zero below.
            if (a.y == b.y)
                continue;
            edges.push_back({a.x, a.y, b.x, b.y, b.y > a.y ? 1 : -1});
        }
    }
    if (edges.empty())
        return;
    const int left = std::max(0, static_cast<int>(std::floor(minX)));
    const int right = std::min(_width - 1, static_cast<int>(std::ceil(maxX)));
    const int top = std::max(0, static_cast<int>(std::floor(minY)));
    const int bottom = std::min(_height - 1, static_cast<int>(std::ceil(maxY)));
    if (left > right || top > bottom)
        return;
    const int span = right - left + 1;
    std::vector<float> coverage(static_cast<std::size_t>(span) + 1);
    std::vector<std::pair<float, int>> crossings;
    const float unit = 1.0f / kSubLines;
    for (int y = top; y <= bottom; ++y) {
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        bool any = false;
        for (int s = 0; s < kSubLines; ++s) {
            // Sample lines sit at the middle of each quarter: for row 5 they are 5.125, 5.375,
            // 5.625 and 5.875.
            const float sy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) * unit;
            crossings.clear();
            for (const Edge& e : edges) {
                // One end is included and the other is not, so a sample line through a corner
                // shared by two sides going the same way counts it once. Counting it twice would
                // upset the winding.
                const bool inside = (e.y0 <= sy && sy < e.y1) || (e.y1 <= sy && sy < e.y0);
                if (!inside)
                    continue;
                const float t = (sy - e.y0) / (e.y1 - e.y0);
                crossings.emplace_back(e.x0 + t * (e.x1 - e.x0), e.dir);
            }
            if (crossings.size() < 2)
                continue;
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            float start = 0.0f;
            for (const auto& [x, dir] : crossings) {
                const int before = winding;
                winding += dir;
                // A span opens when the winding leaves zero and closes when it returns; crossings
                // in between lie inside the shape and are passed over.
                if (before == 0 && winding != 0) {
                    start = x;
                } else if (before != 0 && winding == 0) {
                    // Clamped to right + 1 because the last pixel ends there. Spans wholly outside
                    // the image shrink to nothing and are dropped next.
                    float a = std::clamp(start, static_cast<float>(left), static_cast<float>(right + 1));
                    float b = std::clamp(x, static_cast<float>(left), static_cast<float>(right + 1));
                    if (b <= a)
                        continue;
                    any = true;
                    const int ia = static_cast<int>(std::floor(a));
                    const int ib = static_cast<int>(std::floor(b));
                    if (ia == ib) {
                        coverage[ia - left] += (b - a) * unit;
                    } else {
                        // The end pixels get the part the span covers and those between get the
                        // full quarter. A span from 1.25 to 3.5 adds 0.1875 to pixel 1, 0.25 to
                        // pixel 2 and 0.125 to pixel 3.
                        coverage[ia - left] += (static_cast<float>(ia + 1) - a) * unit;
                        for (int i = ia + 1; i < ib; ++i)
                            coverage[i - left] += unit;
                        // A span that reaches the right border ends at right + 1, which is no
                        // pixel of this row.
                        if (ib <= right)
                            coverage[ib - left] += (b - static_cast<float>(ib)) * unit;
                    }
                }
            }
        }
        if (any)
            _row(y, left, span, coverage.data());
    }
}

// Spreads each input bit over the whole word, so that neighbouring lattice points get unrelated
// values. Unsigned overflow is part of the mixing.
std::uint32_t mixBits(std::uint32_t _x)
{
    _x ^= _x >> 16;
    _x *= 0x7feb352dU;
    _x ^= _x >> 15;
    _x *= 0x846ca68bU;
    _x ^= _x >> 16;
    return _x;
}

// A fixed pseudo-random value in 0..1, both ends included, for a grid point and seed. Just 24 bits
// are used because a float holds those exactly.
float lattice(int _x, int _y, std::uint32_t _seed)
{
    const std::uint32_t h = mixBits(static_cast<std::uint32_t>(_x) * 0x8da6b343U ^ static_cast<std::uint32_t>(_y) * 0xd8163841U ^ _seed * 0xcb1ab31fU);
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Brings a grid index into 0.._period - 1; the remainder of a negative number is negative in C++,
// so -1 with period 4 is lifted from -1 to 3. A period of zero or less means no repeat.
int wrap(int _v, int _period)
{
    if (_period <= 0)
        return _v;
    const int m = _v % _period;
    return m < 0 ? m + _period : m;
}

// One box-blur pass over the region [_x0, _x0 + _w) x [_y0, _y0 + _h).
void boxPass(std::vector<float>& _v, int _stride, int _x0, int _y0, int _w, int _h, int _radius, bool _horizontal)
{
    if (_radius <= 0 || _w <= 0 || _h <= 0)
        return;
    const int lines = _horizontal ? _h : _w;
    const int length = _horizontal ? _w : _h;
    // The input line is copied first, since results overwrite the values that the window still has
    // to subtract.
    std::vector<float> line(static_cast<std::size_t>(length));
    const float norm = 1.0f / static_cast<float>(2 * _radius + 1);
    for (int l = 0; l < lines; ++l) {
        auto idx = [&](int i) -> std::size_t {
            return _horizontal ? static_cast<std::size_t>(_y0 + l) * _stride + static_cast<std::size_t>(_x0 + i)
                               : static_cast<std::size_t>(_y0 + i) * _stride + static_cast<std::size_t>(_x0 + l);
        };
        for (int i = 0; i < length; ++i)
            line[i] = _v[idx(i)];
        // A running sum over 2 * _radius + 1 values makes the cost independent of the radius.
        // Places beyond the region count as zero but the divisor stays the same: 0, 3, 0 with
        // radius 1 becomes 1, 1, 1.
        float sum = 0.0f;
        for (int i = 0; i <= std::min(_radius, length - 1); ++i)
            sum += line[i];
        for (int i = 0; i < length; ++i) {
            _v[idx(i)] = sum * norm;
            const int add = i + _radius + 1;
            const int sub = i - _radius;
            if (add < length)
                sum += line[add];
            if (sub >= 0)
                sum -= line[sub];
        }
    }
}

} // namespace

// Takes 0xRRGGBB and gives a colour that is not premultiplied: 0xFF8000 becomes about 1, 0.502, 0.
Rgba hex(std::uint32_t _rgb, float _alpha)
{
    return {static_cast<float>((_rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((_rgb >> 8) & 0xFF) / 255.0f,
        static_cast<float>(_rgb & 0xFF) / 255.0f, _alpha};
}

// The factor is clamped here, which is what lets the gradients hand over positions beyond their
// ends.
Rgba mix(const Rgba& _a, const Rgba& _b, float _t)
{
    const float t = clamp01(_t);
    return {_a.r + (_b.r - _a.r) * t, _a.g + (_b.g - _a.g) * t, _a.b + (_b.b - _a.b) * t, _a.a + (_b.a - _a.a) * t};
}

Rgba withAlpha(Rgba _c, float _alpha)
{
    _c.a = _alpha;
    return _c;
}

// Moves each channel the given share of its way to white: 0.4 with amount 0.5 becomes 0.7. Alpha
// is kept.
Rgba brighten(Rgba _c, float _amount)
{
    return {clamp01(_c.r + (1.0f - _c.r) * _amount), clamp01(_c.g + (1.0f - _c.g) * _amount),
        clamp01(_c.b + (1.0f - _c.b) * _amount), _c.a};
}

Paint solid(Rgba _c)
{
    return [_c](float, float) { return _c; };
}

// Projects the point onto the line between the two ends. From (0, 0) to (10, 0), the point (5, 7)
// gives 50 / 100, an even mix. If the ends coincide, the floor on the length avoids a division by
// zero and the first colour is used throughout.
Paint linear(float _x0, float _y0, float _x1, float _y1, Rgba _c0, Rgba _c1)
{
    const float dx = _x1 - _x0, dy = _y1 - _y0;
    const float len2 = std::max(1e-6f, dx * dx + dy * dy);
    return [=](float _x, float _y) { return mix(_c0, _c1, ((_x - _x0) * dx + (_y - _y0) * dy) / len2); };
}

// Beyond the radius the outer colour continues, as mix clamps the distance.
Paint radial(float _cx, float _cy, float _radius, Rgba _inner, Rgba _outer)
{
    return [=](float _x, float _y) {
        const float d = std::hypot(_x - _cx, _y - _cy) / std::max(1e-6f, _radius);
        return mix(_inner, _outer, d);
    };
}

Path ellipse(float _cx, float _cy, float _rx, float _ry, int _segments)
{
    // Without a given count, the number of points follows the larger radius: 40 gives 60 points,
    // with limits of 24 and 256.
    const int n = _segments > 0 ? _segments : std::clamp(static_cast<int>(std::max(_rx, _ry) * 1.5f), 24, 256);
    Path p;
    p.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        p.push_back({_cx + _rx * std::cos(a), _cy + _ry * std::sin(a)});
    }
    return p;
}

Path circle(float _cx, float _cy, float _r) { return ellipse(_cx, _cy, _r, _r); }

Path rect(float _x, float _y, float _w, float _h)
{
    return {{_x, _y}, {_x + _w, _y}, {_x + _w, _y + _h}, {_x, _y + _h}};
}

Path roundRect(float _x, float _y, float _w, float _h, float _radius)
{
    // The radius cannot exceed half the shorter side, or the corner arcs would overlap. At half a
    // pixel or less, plain corners do.
    const float r = std::min({_radius, _w / 2.0f, _h / 2.0f});
    if (r <= 0.5f)
        return rect(_x, _y, _w, _h);
    Path p;
    const int steps = 10;
    // The centres are in the order in which the arcs run, starting at -90, 0, 90 and 180 degrees.
    // The straight sides arise from joining the end of one arc to the start of the next, so order
    // and angles must change together.
    const Pt centres[4] = {{_x + _w - r, _y + r}, {_x + _w - r, _y + _h - r}, {_x + r, _y + _h - r}, {_x + r, _y + r}};
    for (int c = 0; c < 4; ++c) {
        const float start = -90.0f + 90.0f * static_cast<float>(c);
        for (int i = 0; i <= steps; ++i) {
            const float a = (start + 90.0f * static_cast<float>(i) / steps) * kPi / 180.0f;
            p.push_back({centres[c].x + r * std::cos(a), centres[c].y + r * std::sin(a)});
        }
    }
    return p;
}

Path regular(float _cx, float _cy, float _r, int _sides, float _rotationDeg)
{
    Path p;
    for (int i = 0; i < _sides; ++i) {
        const float a = (_rotationDeg + 360.0f * static_cast<float>(i) / static_cast<float>(_sides)) * kPi / 180.0f;
        p.push_back({_cx + _r * std::cos(a), _cy + _r * std::sin(a)});
    }
    return p;
}

// Outer and inner corners alternate, so five points make ten corners, 36 degrees apart. The first
// is an outer one, at the given rotation.
Path star(float _cx, float _cy, float _outer, float _inner, int _points, float _rotationDeg)
{
    Path p;
    for (int i = 0; i < _points * 2; ++i) {
        const float r = (i % 2 == 0) ? _outer : _inner;
        const float a = (_rotationDeg + 180.0f * static_cast<float>(i) / static_cast<float>(_points)) * kPi / 180.0f;
        p.push_back({_cx + r * std::cos(a), _cy + r * std::sin(a)});
    }
    return p;
}

Path segment(float _x0, float _y0, float _x1, float _y1, float _width)
{
    const float dx = _x1 - _x0, dy = _y1 - _y0;
    const float len = std::max(1e-6f, std::hypot(dx, dy));
    // Half the width to either side, at right angles to the line; the ends are cut flat at the
    // given points. A line of no length gives an outline without area, which paints nothing.
    const float nx = -dy / len * _width / 2.0f, ny = dx / len * _width / 2.0f;
    return {{_x0 + nx, _y0 + ny}, {_x1 + nx, _y1 + ny}, {_x1 - nx, _y1 - ny}, {_x0 - nx, _y0 - ny}};
}

Path arcBand(float _cx, float _cy, float _r0, float _r1, float _fromDeg, float _toDeg)
{
    Path p;
    // About one step for every two degrees, and at least four: a quarter turn gets 45.
    const int steps = std::max(4, static_cast<int>(std::fabs(_toDeg - _fromDeg) / 2.0f));
    for (int i = 0; i <= steps; ++i) {
        const float a = (_fromDeg + (_toDeg - _fromDeg) * static_cast<float>(i) / steps) * kPi / 180.0f;
        p.push_back({_cx + _r1 * std::cos(a), _cy + _r1 * std::sin(a)});
    }
    // The inner edge is walked backwards so that the outline closes into a band instead of
    // crossing itself.
    for (int i = steps; i >= 0; --i) {
        const float a = (_fromDeg + (_toDeg - _fromDeg) * static_cast<float>(i) / steps) * kPi / 180.0f;
        p.push_back({_cx + _r0 * std::cos(a), _cy + _r0 * std::sin(a)});
    }
    return p;
}

// Rotates and scales about the origin, then shifts. Shapes should therefore be built around (0, 0)
// if they are to turn in place.
Path transform(const Path& _path, float _dx, float _dy, float _scale, float _rotationDeg)
{
    const float a = _rotationDeg * kPi / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    Path out;
    out.reserve(_path.size());
    for (const Pt& p : _path)
        out.push_back({_dx + (p.x * c - p.y * s) * _scale, _dy + (p.x * s + p.y * c) * _scale});
    return out;
}

Path mirrorX(const Path& _path, float _axisX)
{
    // Mirroring reverses the direction of an outline, so the points are reversed too. The winding
    // then stays as it was, and a mirrored half can be filled together with its original without
    // cancelling where they overlap.
    Path out(_path.rbegin(), _path.rend());
    for (Pt& p : out)
        p.x = 2.0f * _axisX - p.x;
    return out;
}

// The left and top of the touched area start at the far edges, so that the first mark can pull
// them in. Sizes below 1 are raised to 1.
Mask::Mask(int _width, int _height, int _originX, int _originY)
    : m_width(std::max(1, _width)), m_height(std::max(1, _height)), m_originX(_originX), m_originY(_originY),
      m_values(static_cast<std::size_t>(m_width) * m_height, 0.0f), m_x0(m_width), m_y0(m_height)
{
}

Mask Mask::around(const std::vector<Path>& _paths, float _pad)
{
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Path& p : _paths)
        for (const Pt& q : p) {
            minX = std::min(minX, q.x);
            minY = std::min(minY, q.y);
            maxX = std::max(maxX, q.x);
            maxY = std::max(maxY, q.y);
        }
    // With no points the limits are still crossed over, and converting them to int would overflow.
    if (minX > maxX)
        return Mask(1, 1);
    const int x0 = static_cast<int>(std::floor(minX - _pad)), y0 = static_cast<int>(std::floor(minY - _pad));
    const int x1 = static_cast<int>(std::ceil(maxX + _pad)), y1 = static_cast<int>(std::ceil(maxY + _pad));
    return Mask(x1 - x0 + 1, y1 - y0 + 1, x0, y0);
}

// Grows the touched area that blur, scale and painting confine themselves to; values changed
// outside it would be ignored by them. The right and bottom edges are exclusive, and the area is
// kept within the mask.
void Mask::mark(int _x0, int _y0, int _x1, int _y1)
{
    m_x0 = std::clamp(std::min(m_x0, _x0), 0, m_width);
    m_y0 = std::clamp(std::min(m_y0, _y0), 0, m_height);
    m_x1 = std::clamp(std::max(m_x1, _x1), 0, m_width);
    m_y1 = std::clamp(std::max(m_y1, _y1), 0, m_height);
}

void Mask::fill(const std::vector<Path>& _paths, float _amount)
{
    std::vector<Path> local;
    local.reserve(_paths.size());
    // Paths are in canvas coordinates; the mask has its own origin, so they are shifted into its
    // grid first.
    for (const Path& p : _paths)
        local.push_back(transform(p, -static_cast<float>(m_originX), -static_cast<float>(m_originY)));
    rasterise(local, m_width, m_height, [&](int _y, int _left, int _span, const float* _cov) {
        float* row = &m_values[static_cast<std::size_t>(_y) * m_width + _left];
        mark(_left, _y, _left + _span, _y + 1);
        // Separate fills add up to at most 1: two fills of 0.6 over the same spot give 1.
        for (int i = 0; i < _span; ++i)
            row[i] = std::min(1.0f, row[i] + std::min(1.0f, _cov[i]) * _amount);
    });
}

void Mask::blur(float _radius)
{
    if (m_x0 >= m_x1 || m_y0 >= m_y1)
        return;
    const int r = std::max(1, static_cast<int>(_radius / 1.7f));
    // Three passes of radius r spread values by up to 3 * r, and boxPass neither reads nor writes
    // outside the region, so the area must be widened first. A radius of 20 gives r = 11 and 34
    // pixels more on each side, as far as the mask reaches.
    mark(m_x0 - 3 * r - 1, m_y0 - 3 * r - 1, m_x1 + 3 * r + 1, m_y1 + 3 * r + 1);
    // Repeated box blurs approach a Gaussian, at a cost that does not grow with the radius.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(m_values, m_width, m_x0, m_y0, m_x1 - m_x0, m_y1 - m_y0, r, true);
        boxPass(m_values, m_width, m_x0, m_y0, m_x1 - m_x0, m_y1 - m_y0, r, false);
    }
}

// A factor above 1 saturates the middle and so widens the solid core of a blurred shape.
void Mask::scale(float _factor)
{
    for (int y = m_y0; y < m_y1; ++y)
        for (int x = m_x0; x < m_x1; ++x)
            at(x, y) = std::min(1.0f, at(x, y) * _factor);
}

namespace {

// Large pixel buffers are kept per thread and reused: fresh memory of that
// size costs more to map and fault in than to clear.
constexpr std::size_t kPooledPixels = 1u << 20;
// Being per thread, the pool needs no lock; a buffer joins the pool of the thread that destroys
// its canvas.
thread_local std::vector<std::vector<Rgba>> t_buffers;

std::vector<Rgba> takeBuffer(std::size_t _pixels)
{
    if (_pixels >= kPooledPixels) {
        for (auto it = t_buffers.begin(); it != t_buffers.end(); ++it) {
            if (it->capacity() < _pixels)
                continue;
            std::vector<Rgba> buffer = std::move(*it);
            t_buffers.erase(it);
            // The capacity suffices, so this clears the old picture without allocating. Both ways
            // out of this function thus give cleared pixels.
            buffer.assign(_pixels, Rgba{});
            return buffer;
        }
    }
    return std::vector<Rgba>(_pixels);
}

void giveBuffer(std::vector<Rgba>&& _buffer)
{
    if (_buffer.capacity() < kPooledPixels)
        return;
    // At most two buffers are kept; the one held longest makes room.
    if (t_buffers.size() >= 2)
        t_buffers.erase(t_buffers.begin());
    t_buffers.push_back(std::move(_buffer));
}

} // namespace

Canvas::Canvas(int _width, int _height)
    : m_width(_width), m_height(_height), m_pixels(takeBuffer(static_cast<std::size_t>(_width) * _height))
{
}

// Written out so that the copy's pixels also come from the pool.
Canvas::Canvas(const Canvas& _other)
    : m_width(_other.m_width), m_height(_other.m_height), m_pixels(takeBuffer(_other.m_pixels.size()))
{
    std::copy(_other.m_pixels.begin(), _other.m_pixels.end(), m_pixels.begin());
}

Canvas::~Canvas()
{
    giveBuffer(std::move(m_pixels));
}

void Canvas::blend(int _x, int _y, const Rgba& _c, float _coverage, Blend _blend)
{
    Rgba& d = pixel(_x, _y);
    const float a = clamp01(_c.a * _coverage);
    if (a <= 0.0f)
        return;
    switch (_blend) {
    case Blend::Over:
        d.r = _c.r * a + d.r * (1.0f - a);
        d.g = _c.g * a + d.g * (1.0f - a);
        d.b = _c.b * a + d.b * (1.0f - a);
        d.a = a + d.a * (1.0f - a);
        break;
    case Blend::Add:
        d.r = std::min(1.0f, d.r + _c.r * a);
        d.g = std::min(1.0f, d.g + _c.g * a);
        d.b = std::min(1.0f, d.b + _c.b * a);
        d.a = std::min(1.0f, d.a + a);
        // A premultiplied colour may not exceed its alpha, or dividing by alpha on output would
        // overshoot.
        d.r = std::min(d.r, d.a);
        d.g = std::min(d.g, d.a);
        d.b = std::min(d.b, d.a);
        break;
    // The paint's colour plays no part; its alpha times the coverage says how much is removed.
    case Blend::Erase:
        d.r *= 1.0f - a;
        d.g *= 1.0f - a;
        d.b *= 1.0f - a;
        d.a *= 1.0f - a;
        break;
    }
}

// Replaces what was there instead of blending, and premultiplies the paint's colour. Paint is
// sampled at pixel centres, as in the other fills.
void Canvas::fill(const Paint& _paint)
{
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const Rgba c = _paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            pixel(x, y) = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
        }
}

void Canvas::fill(const Path& _path, const Paint& _paint, Blend _blend)
{
    fill(std::vector<Path>{_path}, _paint, _blend);
}

void Canvas::fill(const std::vector<Path>& _paths, const Paint& _paint, Blend _blend)
{
    rasterise(_paths, m_width, m_height, [&](int _y, int _left, int _span, const float* _cov) {
        for (int i = 0; i < _span; ++i) {
            // Rounding while the partial coverages are summed can carry a full pixel slightly past
            // 1.
            const float c = std::min(1.0f, _cov[i]);
            if (c <= 0.0f)
                continue;
            const int x = _left + i;
            blend(x, _y, _paint(static_cast<float>(x) + 0.5f, static_cast<float>(_y) + 0.5f), c, _blend);
        }
    });
}

void Canvas::fill(const Mask& _mask, const Paint& _paint, float _opacity, Blend _blend)
{
    const int ox = _mask.originX(), oy = _mask.originY();
    // Clips in mask coordinates: with an origin of -5, mask column 5 is the first used and lands
    // on canvas column 0.
    const int y0 = std::max(_mask.top(), -oy), y1 = std::min(_mask.bottom(), m_height - oy);
    const int x0 = std::max(_mask.left(), -ox), x1 = std::min(_mask.right(), m_width - ox);
    for (int my = y0; my < y1; ++my)
        for (int mx = x0; mx < x1; ++mx) {
            const float c = _mask.at(mx, my) * _opacity;
            if (c <= 0.001f)
                continue;
            const int x = mx + ox, y = my + oy;
            blend(x, y, _paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), c, _blend);
        }
}

// The mask is sized by the shapes and not the canvas, so a shape partly outside still sheds its
// glow inwards. The padding exceeds the 3 * r + 1 by which blur widens the area, so the halo is
// not cut off.
void Canvas::glow(const std::vector<Path>& _paths, Rgba _color, float _radius, float _strength)
{
    Mask m = Mask::around(_paths, _radius * 2.0f + 4.0f);
    m.fill(_paths);
    m.blur(_radius);
    m.scale(_strength);
    fill(m, solid(_color), 1.0f, Blend::Add);
}

void Canvas::draw(const Canvas& _other, int _x, int _y, float _opacity)
{
    for (int y = 0; y < _other.height(); ++y) {
        const int ty = y + _y;
        if (ty < 0 || ty >= m_height)
            continue;
        for (int x = 0; x < _other.width(); ++x) {
            const int tx = x + _x;
            if (tx < 0 || tx >= m_width)
                continue;
            const Rgba& s = _other.pixel(x, y);
            const float a = s.a * _opacity;
            if (a <= 0.0f)
                continue;
            Rgba& d = pixel(tx, ty);
            // The source is already premultiplied, so its colour is scaled by the opacity alone;
            // multiplying by its alpha again would darken soft edges.
            d.r = s.r * _opacity + d.r * (1.0f - a);
            d.g = s.g * _opacity + d.g * (1.0f - a);
            d.b = s.b * _opacity + d.b * (1.0f - a);
            d.a = a + d.a * (1.0f - a);
        }
    }
}

std::vector<std::uint8_t> Canvas::rgba8() const
{
    std::vector<std::uint8_t> out(m_pixels.size() * 4);
    auto byte = [](float _v) { return static_cast<std::uint8_t>(clamp01(_v) * 255.0f + 0.5f); };
    for (std::size_t i = 0; i < m_pixels.size(); ++i) {
        const Rgba& p = m_pixels[i];
        const float a = clamp01(p.a);
        std::uint8_t* o = &out[i * 4];
        o[3] = byte(a);
        // An alpha that rounds to 0 gives a fully clear pixel, which also keeps the division below
        // away from zero. Otherwise colour is divided by alpha: red 0.25 at alpha 0.5 is written
        // as 128.
        if (o[3] == 0) {
            o[0] = o[1] = o[2] = 0;
            continue;
        }
        const float inv = 1.0f / a;
        o[0] = byte(p.r * inv);
        o[1] = byte(p.g * inv);
        o[2] = byte(p.b * inv);
    }
    return out;
}

std::string Canvas::png() const
{
    const std::vector<std::uint8_t> bytes = rgba8();
    return encodePng(bytes.data(), m_width, m_height);
}

// The SplitMix64 generator, of which the upper half is returned. The state is its sole input, so
// equal seeds give equal sequences, and adding or removing a call shifts the values that follow.
std::uint32_t Random::next()
{
    m_state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

float Random::uniform(float _lo, float _hi)
{
    // The top 24 bits fit a float exactly. For 0 to 1 the largest result is 16777215 / 16777216,
    // just short of 1.
    return _lo + (_hi - _lo) * static_cast<float>(next() >> 8) / static_cast<float>(1u << 24);
}

// Both ends are included: 1 to 6 takes a remainder by 6 and adds 1. _hi must not be below _lo; one
// less would mean a remainder by zero.
int Random::range(int _lo, int _hi)
{
    return _lo + static_cast<int>(next() % static_cast<std::uint32_t>(_hi - _lo + 1));
}

float valueNoise(float _x, float _y, int _periodX, int _periodY, std::uint32_t _seed)
{
    // Floor, unlike a cast, also works below zero: -0.25 lies in cell -1 with fraction 0.75.
    const float fx = std::floor(_x), fy = std::floor(_y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = _x - fx, ty = _y - fy;
    // Smooths the fractions so that the slope is zero at grid lines and the cells do not show as
    // creases.
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    // Wrapping both corners makes the noise tile: with period 4, cell 3 blends from point 3 back
    // to point 0.
    const int x0 = wrap(ix, _periodX), x1 = wrap(ix + 1, _periodX);
    const int y0 = wrap(iy, _periodY), y1 = wrap(iy + 1, _periodY);
    const float a = lattice(x0, y0, _seed), b = lattice(x1, y0, _seed);
    const float c = lattice(x0, y1, _seed), d = lattice(x1, y1, _seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Sums layers of doubled frequency and halved weight. The periods double as well, so the sum
// repeats over the original distance, and 0 stays 0 for no repeat. Dividing by the total weight,
// 1.75 for three layers, keeps the result in 0..1. At least one octave is needed, or it would be 0
// / 0.
float fbm(float _x, float _y, int _periodX, int _periodY, int _octaves, std::uint32_t _seed)
{
    float sum = 0.0f, amp = 1.0f, norm = 0.0f, freq = 1.0f;
    int px = _periodX, py = _periodY;
    for (int o = 0; o < _octaves; ++o) {
        sum += amp * valueNoise(_x * freq, _y * freq, px, py, _seed + static_cast<std::uint32_t>(o) * 101u);
        norm += amp;
        amp *= 0.5f;
        freq *= 2.0f;
        px = px > 0 ? px * 2 : 0;
        py = py > 0 ? py * 2 : 0;
    }
    return sum / norm;
}

// 32-bit FNV-1a. Reading bytes as unsigned gives the same hash whether or not the platform's char
// is signed.
std::uint32_t hashText(const std::string& _text)
{
    std::uint32_t h = 2166136261u;
    for (unsigned char c : _text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

} // namespace gamedata
