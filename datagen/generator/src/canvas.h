#ifndef GAMEDATA_CANVAS_H
#define GAMEDATA_CANVAS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Small vector drawing kit: anti-aliased filled paths, gradients, masks
// with blur, compositing, PNG encoding.
namespace gamedata {

struct Rgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// 0xRRGGBB with an alpha of 0..1.
Rgba hex(std::uint32_t _rgb, float _alpha = 1.0f);
Rgba mix(const Rgba& _a, const Rgba& _b, float _t);
Rgba withAlpha(Rgba _c, float _alpha);
Rgba brighten(Rgba _c, float _amount);

// A colour for every point of the picture (straight alpha).
using Paint = std::function<Rgba(float, float)>;
Paint solid(Rgba _c);
Paint linear(float _x0, float _y0, float _x1, float _y1, Rgba _c0, Rgba _c1);
Paint radial(float _cx, float _cy, float _radius, Rgba _inner, Rgba _outer);

struct Pt {
    float x = 0.0f, y = 0.0f;
};
using Path = std::vector<Pt>;

Path ellipse(float _cx, float _cy, float _rx, float _ry, int _segments = 0);
Path circle(float _cx, float _cy, float _r);
Path rect(float _x, float _y, float _w, float _h);
Path roundRect(float _x, float _y, float _w, float _h, float _radius);
Path regular(float _cx, float _cy, float _r, int _sides, float _rotationDeg);
Path star(float _cx, float _cy, float _outer, float _inner, int _points, float _rotationDeg);
// A quad around the segment, _width wide.
Path segment(float _x0, float _y0, float _x1, float _y1, float _width);
// Arc band between two radii, angles in degrees (0 = right, clockwise as y is down).
Path arcBand(float _cx, float _cy, float _r0, float _r1, float _fromDeg, float _toDeg);
Path transform(const Path& _path, float _dx, float _dy, float _scale = 1.0f, float _rotationDeg = 0.0f);
Path mirrorX(const Path& _path, float _axisX);

enum class Blend { Over, Add, Erase };

// Coverage values 0..1 over a rectangle of a canvas: _width x _height pixels
// whose top-left pixel is the canvas pixel (_originX, _originY). Paths and
// text are given in canvas coordinates; at() takes mask coordinates.
class Mask {
public:
    Mask(int _width, int _height, int _originX = 0, int _originY = 0);
    // A mask over the bounding box of the paths, grown by _pad on each side.
    static Mask around(const std::vector<Path>& _paths, float _pad);
    int originX() const { return m_originX; }
    int originY() const { return m_originY; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    float at(int _x, int _y) const { return m_values[static_cast<std::size_t>(_y) * m_width + _x]; }
    float& at(int _x, int _y) { return m_values[static_cast<std::size_t>(_y) * m_width + _x]; }
    // Adds the path's coverage (non-zero winding), clamped to 1.
    void fill(const std::vector<Path>& _paths, float _amount = 1.0f);
    void fill(const Path& _path, float _amount = 1.0f) { fill(std::vector<Path>{_path}, _amount); }
    // Three box passes approximate a gaussian of that radius.
    void blur(float _radius);
    void scale(float _factor);
    // Widens the region that holds coverage; writers through at() call it.
    void mark(int _x0, int _y0, int _x1, int _y1);
    // The region holding coverage: [x0, x1) x [y0, y1), empty when x0 >= x1.
    int left() const { return m_x0; }
    int top() const { return m_y0; }
    int right() const { return m_x1; }
    int bottom() const { return m_y1; }

private:
    int m_width;
    int m_height;
    int m_originX;
    int m_originY;
    std::vector<float> m_values;
    int m_x0, m_y0, m_x1 = 0, m_y1 = 0;
};

// Premultiplied RGBA picture in floats.
class Canvas {
public:
    Canvas(int _width, int _height);
    ~Canvas();
    Canvas(const Canvas& _other);
    Canvas(Canvas&& _other) noexcept = default;
    Canvas& operator=(const Canvas& _other) = default;
    Canvas& operator=(Canvas&& _other) noexcept = default;
    int width() const { return m_width; }
    int height() const { return m_height; }

    void fill(const Paint& _paint);
    void fill(const Path& _path, const Paint& _paint, Blend _blend = Blend::Over);
    void fill(const std::vector<Path>& _paths, const Paint& _paint, Blend _blend = Blend::Over);
    void fill(const Mask& _mask, const Paint& _paint, float _opacity = 1.0f, Blend _blend = Blend::Over);
    // A soft halo around the shapes, then the shapes themselves.
    void glow(const std::vector<Path>& _paths, Rgba _color, float _radius, float _strength = 1.0f);
    // Draws another canvas at an offset (Over).
    void draw(const Canvas& _other, int _x, int _y, float _opacity = 1.0f);
    // Per-pixel access (premultiplied).
    Rgba& pixel(int _x, int _y) { return m_pixels[static_cast<std::size_t>(_y) * m_width + _x]; }
    const Rgba& pixel(int _x, int _y) const { return m_pixels[static_cast<std::size_t>(_y) * m_width + _x]; }
    void blend(int _x, int _y, const Rgba& _straight, float _coverage, Blend _blend);

    // 8-bit straight RGBA rows.
    std::vector<std::uint8_t> rgba8() const;
    std::string png() const;

private:
    int m_width;
    int m_height;
    std::vector<Rgba> m_pixels;
};

// Deterministic random numbers.
class Random {
public:
    explicit Random(std::uint64_t _seed) : m_state(_seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint32_t next();
    float uniform(float _lo = 0.0f, float _hi = 1.0f);
    int range(int _lo, int _hi); // inclusive

private:
    std::uint64_t m_state;
};

// Smooth value noise in 0..1, periodic with the given periods (in lattice cells).
float valueNoise(float _x, float _y, int _periodX, int _periodY, std::uint32_t _seed);
// Sum of octaves; periods double with each octave so the result stays periodic.
float fbm(float _x, float _y, int _periodX, int _periodY, int _octaves, std::uint32_t _seed);

// Stable 32-bit hash of a string (used as a per-file seed).
std::uint32_t hashText(const std::string& _text);

} // namespace gamedata

#endif
