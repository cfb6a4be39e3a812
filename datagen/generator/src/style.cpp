/*
 * Draws the shared look of the generated images: text, banners, panels, buttons, starfields, ships
 * and explosions. The functions that return a Canvas create it themselves, while the text and
 * panel functions paint onto one the caller supplies. Buttons are built from a panel plus text,
 * and both text functions go through one placement step that shrinks and aligns the line. Layers
 * are painted back to front, so the order of the fills matters. Starfields and explosions take
 * their randomness from a seed, so the same input gives the same picture. The fonts and the text
 * callback are state shared across calls.
 */
#include "style.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gamedata {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Flips the winding direction. Filled together with an outer path, a reversed inner one cuts a
// hole, which is how the panel edge and the shock ring are made.
Path reversed(Path _p)
{
    std::reverse(_p.begin(), _p.end());
    return _p;
}

// Eases from 0 at _e0 to 1 at _e1 and stays flat outside them. With edges 0.3 and 0.7, an input of
// 0.4 gives t = 0.25 and a result of about 0.156. The edges must differ, as their distance is the
// divisor.
float smooth(float _e0, float _e1, float _x)
{
    const float t = std::clamp((_x - _e0) / (_e1 - _e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Bilinear sampling of a field computed every _step pixels.
class Field {
public:
    // The two extra columns and rows give the last pixels a right and lower neighbour to blend
    // with. A width of 10 with step 4 makes 4 columns, at 0, 4, 8 and 12.
    Field(int _w, int _h, int _step) : m_step(_step), m_cols(_w / _step + 2), m_rows(_h / _step + 2), m_v(static_cast<std::size_t>(m_cols) * m_rows) {}
    template <typename Fn>
    void compute(Fn&& _fn)
    {
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                m_v[static_cast<std::size_t>(r) * m_cols + c] = _fn(static_cast<float>(c * m_step), static_cast<float>(r * m_step));
    }
    // Blends the four grid samples around a pixel. With step 4, x = 9 gives fx = 2.25, so column 2
    // counts for 0.75 and column 3 for 0.25. Coordinates must not be negative, and compute has to
    // run first or the samples are still zero.
    float at(int _x, int _y) const
    {
        const float fx = static_cast<float>(_x) / m_step, fy = static_cast<float>(_y) / m_step;
        const int c = std::min(static_cast<int>(fx), m_cols - 2), r = std::min(static_cast<int>(fy), m_rows - 2);
        const float tx = fx - c, ty = fy - r;
        const float a = m_v[static_cast<std::size_t>(r) * m_cols + c], b = m_v[static_cast<std::size_t>(r) * m_cols + c + 1];
        const float d = m_v[static_cast<std::size_t>(r + 1) * m_cols + c], e = m_v[static_cast<std::size_t>(r + 1) * m_cols + c + 1];
        return (a + (b - a) * tx) * (1 - ty) + (d + (e - d) * tx) * ty;
    }

private:
    // These must be declared before m_v, because members are initialised in declaration order and
    // its size is computed from m_cols and m_rows.
    int m_step, m_cols, m_rows;
    std::vector<float> m_v;
};

} // namespace

// The file is read on the first call only. The returned reference stays valid until the program's
// static objects are destroyed, so callers may keep it.
const Font& boldFont()
{
    static const Font font(std::string(kFontFolder) + "DejaVuSans-Bold.ttf");
    return font;
}

const Font& regularFont()
{
    static const Font font(std::string(kFontFolder) + "DejaVuSans.ttf");
    return font;
}

Theme blueTheme() { return {hex(0x0d2a5c), hex(0x39c6ff), hex(0xd8f3ff)}; }
Theme redTheme() { return {hex(0x5c0d1a), hex(0xff4a5e), hex(0xffe0e4)}; }
Theme greenTheme() { return {hex(0x0d4a2a), hex(0x46ff9a), hex(0xe0ffef)}; }
Theme goldTheme() { return {hex(0x4a360d), hex(0xffc247), hex(0xfff3d6)}; }
Theme greyTheme() { return {hex(0x1c2230), hex(0x7d8aa6), hex(0xb8c2d6)}; }

namespace {
// Optional callback that placeText hands the text to before measuring it; null turns it off.
TextSeam g_textSeam = nullptr;

// A line of text's size, shrunk to fit _maxWidth, its width and its left edge.
struct TextPlace {
    float size;
    float width;
    float x;
};

TextPlace placeText(const Font& _font, const std::string& _text, float _x, float _pixelHeight, Align _align, float _maxWidth)
{
    if (g_textSeam != nullptr)
        g_textSeam(_text);
    float size = _pixelHeight;
    float width = _font.measure(_text, size);
    if (_maxWidth > 0.0f && width > _maxWidth) {
        // Advances grow in proportion to the size, so one step is enough: 300 pixels wide at size
        // 40 with a limit of 200 becomes size 26.7. A limit of zero or less means no limit.
        size *= _maxWidth / width;
        width = _font.measure(_text, size);
    }
    // Alignment uses the width after shrinking, so a shortened line stays centred on _x or ends at
    // it. The result is the left edge, where render starts its pen.
    float x = _x;
    if (_align == Align::Centre)
        x -= width / 2.0f;
    else if (_align == Align::Right)
        x -= width;
    return {size, width, x};
}

} // namespace

void setTextSeam(TextSeam _seam) { g_textSeam = _seam; }

// _cy is the vertical middle of the line, and the baseline sits 0.36 of the size below it. At size
// 50 and _cy 100 the baseline is at 118, while the mask covers rows 42 to 158, leaving room for
// both ascenders and descenders.
void drawText(Canvas& _canvas, const std::string& _text, float _x, float _cy, float _pixelHeight, const Paint& _paint,
    Align _align, float _maxWidth, const Font* _font)
{
    const Font& font = _font != nullptr ? *_font : boldFont();
    const auto [size, width, x] = placeText(font, _text, _x, _pixelHeight, _align, _maxWidth);
    Mask m(static_cast<int>(width) + 16, static_cast<int>(size * 2.0f) + 16, static_cast<int>(x) - 8,
        static_cast<int>(_cy - size) - 8);
    font.render(m, _text, x, _cy + size * 0.36f, size);
    _canvas.fill(m, _paint);
}

void drawGlowText(Canvas& _canvas, const std::string& _text, float _x, float _cy, float _pixelHeight, const Paint& _paint,
    Rgba _glow, float _radius, Align _align, float _maxWidth)
{
    const Font& font = boldFont();
    const auto [size, width, x] = placeText(font, _text, _x, _pixelHeight, _align, _maxWidth);
    // The padding grows with the blur radius so the halo can fade out before it reaches the edge
    // of the mask.
    const int pad = static_cast<int>(_radius * 2.0f) + 8;
    Mask m(static_cast<int>(width) + 2 * pad, static_cast<int>(size * 2.0f) + 2 * pad, static_cast<int>(x) - pad,
        static_cast<int>(_cy - size) - pad);
    font.render(m, _text, x, _cy + size * 0.36f, size);
    // The blur works on a copy, since the sharp mask is still needed for the letters. The halo is
    // added first and the letters painted over it, which keeps their edges crisp.
    Mask halo = m;
    halo.blur(_radius);
    halo.scale(1.6f);
    _canvas.fill(halo, solid(_glow), 1.0f, Blend::Add);
    _canvas.fill(m, _paint);
}

Canvas banner(int _height, Rgba _top, Rgba _bottom, Rgba _edge)
{
    const float h = static_cast<float>(_height);
    Canvas c(1920, _height);
    c.fill(rect(0, 0, 1920, h), linear(0, 0, 0, h, _top, _bottom));
    c.fill(std::vector<Path>{rect(0, 0, 1920, 3), rect(0, h - 3, 1920, 3)}, solid(_edge));
    return c;
}

void panel(Canvas& _canvas, float _x, float _y, float _w, float _h, float _radius, const Theme& _theme, float _fillAlpha,
    bool _lit)
{
    // The border is 4% of the shorter side, held between 2 and 8 pixels: a side of 100 gives 4, a
    // side of 300 would give 12 and is cut to 8.
    const float border = std::clamp(std::min(_w, _h) * 0.04f, 2.0f, 8.0f);
    const Path outer = roundRect(_x, _y, _w, _h, _radius);
    // The radius shrinks by the border width so that the inner and outer corners share a centre
    // and the edge keeps an even thickness. It stops at 0 for small radii.
    const Path inner = roundRect(_x + border, _y + border, _w - 2 * border, _h - 2 * border, std::max(0.0f, _radius - border));
    if (_lit)
        _canvas.glow({outer}, withAlpha(_theme.accent, 0.9f), std::min(_w, _h) * 0.07f, 0.8f);
    const Rgba topColour = _lit ? brighten(_theme.base, 0.25f) : _theme.base;
    const Rgba bottomColour = _lit ? _theme.base : mix(_theme.base, hex(0x000000), 0.5f);
    _canvas.fill(inner, linear(0, _y, 0, _y + _h, withAlpha(topColour, _fillAlpha), withAlpha(bottomColour, _fillAlpha)));
    // A sheen on the upper half.
    _canvas.fill(roundRect(_x + border * 2, _y + border * 2, _w - 4 * border, _h * 0.38f, std::max(0.0f, _radius - 2 * border)),
        linear(0, _y, 0, _y + _h * 0.38f + border * 2, hex(0xffffff, _lit ? 0.22f : 0.08f), hex(0xffffff, 0.0f)));
    const Rgba edge = _lit ? brighten(_theme.accent, 0.35f) : mix(_theme.accent, _theme.base, 0.35f);
    // The edge ring comes last, on top of the glow and the body, and leaves the inside untouched
    // because the inner path is reversed.
    _canvas.fill(std::vector<Path>{outer, reversed(inner)}, solid(edge));
}

Canvas button(int _width, int _height, const std::string& _label, const Theme& _theme, bool _lit, float _textSize, float _labelX)
{
    Canvas c(_width, _height);
    const float w = static_cast<float>(_width), h = static_cast<float>(_height);
    // Keeps the panel away from the canvas border, where the glow of a lit button spreads.
    const float margin = std::max(4.0f, std::min(w, h) * 0.1f);
    panel(c, margin, margin, w - 2 * margin, h - 2 * margin, (h - 2 * margin) * 0.3f, _theme, _lit ? 0.92f : 0.78f, _lit);
    const float size = _textSize > 0.0f ? _textSize : (h - 2 * margin) * 0.5f;
    const float x = _labelX >= 0.0f ? _labelX : w / 2;
    // The label is centred on x, so its room is twice the distance to the nearer side, less some
    // margin. For a 400 by 100 button the margin is 10: a centred label gets 360 pixels, one at x
    // = 120 gets 200. A negative _labelX selects the middle.
    const float room = 2.0f * std::min(x, w - x) - 4 * margin;
    if (_lit)
        drawGlowText(c, _label, x, h / 2, size, solid(hex(0xffffff)), withAlpha(_theme.accent, 0.9f), size * 0.25f,
            Align::Centre, room);
    else
        drawText(c, _label, x, h / 2, size, solid(mix(_theme.text, _theme.accent, 0.25f)), Align::Centre, room);
    return c;
}

// Text without a panel behind it. Both states glow; the lit one has white letters and a wider,
// stronger halo. The label shrinks to fit 92% of the width.
Canvas caption(int _width, int _height, const std::string& _label, const Theme& _theme, bool _lit, float _textSize)
{
    Canvas c(_width, _height);
    const float w = static_cast<float>(_width), h = static_cast<float>(_height);
    const float size = _textSize > 0.0f ? _textSize : h * 0.5f;
    if (_lit)
        drawGlowText(c, _label, w / 2, h / 2, size, solid(hex(0xffffff)), withAlpha(_theme.accent, 0.9f), size * 0.22f,
            Align::Centre, w * 0.92f);
    else
        drawGlowText(c, _label, w / 2, h / 2, size, solid(_theme.text), withAlpha(_theme.accent, 0.25f), size * 0.15f,
            Align::Centre, w * 0.92f);
    return c;
}

Canvas space(const SpaceLook& _s)
{
    Canvas c(_s.width, _s.height);
    // With a field size set, the canvas is a window into a larger repeating field, placed by the
    // offset. A size of 0 turns repetition off on that axis, and the canvas size is used instead.
    const int fw = _s.fieldW > 0 ? _s.fieldW : _s.width;
    const int fh = _s.fieldH > 0 ? _s.fieldH : _s.height;
    // Even cell counts: the half-frequency tint field must repeat too.
    const int cellsX = _s.fieldW > 0 ? std::max(2, (_s.fieldW / 400) & ~1) : 0;
    // Clearing the lowest bit rounds down to an even count: a field of 1500 gives 3, then 2.
    // Fields too small for two cells are raised to 2.
    const int cellsY = _s.fieldH > 0 ? std::max(2, (_s.fieldH / 400) & ~1) : 0;
    // Converts pixels to noise cells. On a repeating axis, moving by one field width advances by
    // exactly cellsX cells, so the pattern can close on itself; otherwise a cell is 400 pixels
    // wide.
    auto coordX = [&](float _x) { return _s.fieldW > 0 ? (_x + static_cast<float>(_s.offsetX)) / static_cast<float>(fw) * cellsX : (_x + static_cast<float>(_s.offsetX)) / 400.0f; };
    auto coordY = [&](float _y) { return _s.fieldH > 0 ? (_y + static_cast<float>(_s.offsetY)) / static_cast<float>(fh) * cellsY : (_y + static_cast<float>(_s.offsetY)) / 400.0f; };
    // The noise is evaluated only at every fourth pixel in both directions and interpolated
    // between, which cuts the cost to roughly a sixteenth.
    Field density(_s.width, _s.height, 4), tint(_s.width, _s.height, 4);
    density.compute([&](float _x, float _y) { return fbm(coordX(_x), coordY(_y), cellsX, cellsY, 5, _s.seed); });
    // Half the frequency gives broader patches than the density. The shift and the other seed keep
    // the colours from following the shape of the clouds.
    tint.compute([&](float _x, float _y) { return fbm(coordX(_x) * 0.5f + 7.0f, coordY(_y) * 0.5f, cellsX / 2, cellsY / 2, 3, _s.seed + 17); });
    for (int y = 0; y < _s.height; ++y) {
        // A periodic field has no vertical gradient, which would show at the seams.
        const float gv = _s.fieldH > 0 ? 0.5f : static_cast<float>(y) / static_cast<float>(_s.height);
        const Rgba base = mix(_s.top, _s.bottom, gv);
        for (int x = 0; x < _s.width; ++x) {
            // Density below 0.42 leaves the plain background, so the clouds have gaps between
            // them.
            const float n = smooth(0.42f, 0.85f, density.at(x, y)) * _s.nebula;
            const Rgba neb = mix(_s.nebulaA, _s.nebulaB, smooth(0.3f, 0.7f, tint.at(x, y)));
            const Rgba p = mix(base, neb, n);
            c.pixel(x, y) = {p.r, p.g, p.b, 1.0f};
        }
    }
    Random rnd(_s.seed * 7919u + 3u);
    // The star setting counts stars per 1920 by 1080 area. A field of 3840 by 1080 therefore gets
    // twice as many, which keeps the density even.
    const int count = static_cast<int>(static_cast<float>(_s.stars) * static_cast<float>(fw) * static_cast<float>(fh) / (1920.0f * 1080.0f));
    for (int i = 0; i < count; ++i) {
        // The random values are drawn before any star is skipped, so windows with different
        // offsets into the same field and seed agree on where the stars are.
        const float sx = rnd.uniform(0.0f, static_cast<float>(fw));
        const float sy = rnd.uniform(0.0f, static_cast<float>(fh));
        const float big = rnd.uniform();
        const float r = big > 0.97f ? rnd.uniform(1.6f, 2.6f) : rnd.uniform(0.5f, 1.3f);
        const float bright = rnd.uniform(0.4f, 1.0f);
        const Rgba colour = mix(hex(0xbfd8ff), hex(0xfff1d0), rnd.uniform());
        for (int kx = -1; kx <= 1; ++kx)
            for (int ky = -1; ky <= 1; ++ky) {
                // Copies one field away let a star cross the seam: with a field 1920 wide and no
                // offset, a star at 1919 is also drawn at -1. Axes that don't repeat get no
                // copies.
                if ((kx != 0 && _s.fieldW == 0) || (ky != 0 && _s.fieldH == 0))
                    continue;
                const float px = sx - static_cast<float>(_s.offsetX) + static_cast<float>(kx * fw);
                const float py = sy - static_cast<float>(_s.offsetY) + static_cast<float>(ky * fh);
                // The slack of 8 pixels covers the largest halo, whose radius is 2.6 * 3 = 7.8, so
                // a star just outside still lights the border pixels.
                if (px < -8 || py < -8 || px > static_cast<float>(_s.width) + 8 || py > static_cast<float>(_s.height) + 8)
                    continue;
                if (r > 1.5f)
                    c.fill(circle(px, py, r * 3.0f), radial(px, py, r * 3.0f, withAlpha(colour, 0.35f * bright), withAlpha(colour, 0.0f)), Blend::Add);
                c.fill(circle(px, py, r), solid(withAlpha(colour, bright)), Blend::Add);
            }
    }
    return c;
}

namespace {

// Maps ship coordinates to canvas pixels. In ship space the origin is the middle, the nose is at y
// = -1 and the wings reach at most 1 to either side. It holds a reference to the spec, which has
// to outlive it.
struct ShipXf {
    const ShipSpec& s;
    float scale;
    Pt map(Pt _p) const
    {
        // Banking narrows the wing on the side it turns to.
        float x = _p.x;
        // The side whose x has the same sign as the bank shrinks more: with a bank of 0.5, x = 1
        // becomes 0.825 and x = -1 becomes -0.95. This happens before the rotation, so it follows
        // the ship's own axes.
        if (s.bank != 0.0f)
            x *= (x * s.bank > 0.0f) ? 1.0f - 0.35f * std::fabs(s.bank) : 1.0f - 0.1f * std::fabs(s.bank);
        const float a = s.rotationDeg * kPi / 180.0f;
        const float rx = x * std::cos(a) - _p.y * std::sin(a);
        const float ry = x * std::sin(a) + _p.y * std::cos(a);
        const float half = static_cast<float>(s.size) / 2.0f;
        // The squash comes after the rotation and so flattens the picture vertically on screen,
        // whatever way the ship points.
        return {half + rx * scale, half + ry * scale * s.squashY};
    }
    Path map(const Path& _p) const
    {
        Path out;
        out.reserve(_p.size());
        for (const Pt& q : _p)
            out.push_back(map(q));
        return out;
    }
};

} // namespace

Canvas ship(const ShipSpec& _s)
{
    Canvas c(_s.size, _s.size);
    const ShipXf xf{_s, static_cast<float>(_s.size) * 0.42f};
    const Rgba skin = _s.skin;
    const Rgba light = brighten(skin, 0.45f);
    const Rgba dark = mix(skin, hex(0x05070d), 0.55f);
    // The gradient ends are mapped like the shapes, so the light end stays at the nose when the
    // ship turns.
    const Pt nose = xf.map(Pt{0.0f, -1.0f});
    const Pt tail = xf.map(Pt{0.0f, 0.9f});
    const Paint hullPaint = linear(nose.x, nose.y, tail.x, tail.y, light, dark);

    Path hull, wings, cockpit;
    std::vector<Path> details, engines;
    if (_s.heavy) {
        wings = {{0.0f, -0.25f}, {0.55f, 0.05f}, {1.0f, 0.45f}, {0.95f, 0.7f}, {0.45f, 0.55f}, {0.25f, 0.8f},
            {-0.25f, 0.8f}, {-0.45f, 0.55f}, {-0.95f, 0.7f}, {-1.0f, 0.45f}, {-0.55f, 0.05f}};
        hull = {{0.0f, -1.0f}, {0.2f, -0.75f}, {0.3f, -0.2f}, {0.32f, 0.6f}, {0.2f, 0.9f}, {-0.2f, 0.9f}, {-0.32f, 0.6f},
            {-0.3f, -0.2f}, {-0.2f, -0.75f}};
        cockpit = ellipse(0.0f, -0.45f, 0.12f, 0.25f, 32);
        engines = {ellipse(-0.6f, 0.55f, 0.13f, 0.28f, 24), ellipse(0.6f, 0.55f, 0.13f, 0.28f, 24)};
        details = {segment(-0.75f, 0.35f, -0.35f, 0.1f, 0.04f), segment(0.75f, 0.35f, 0.35f, 0.1f, 0.04f),
            segment(-0.18f, 0.1f, -0.18f, 0.7f, 0.035f), segment(0.18f, 0.1f, 0.18f, 0.7f, 0.035f)};
    } else {
        wings = {{0.0f, -0.1f}, {0.35f, 0.15f}, {0.85f, 0.75f}, {0.75f, 0.85f}, {0.25f, 0.6f}, {0.12f, 0.85f},
            {-0.12f, 0.85f}, {-0.25f, 0.6f}, {-0.75f, 0.85f}, {-0.85f, 0.75f}, {-0.35f, 0.15f}};
        hull = {{0.0f, -1.0f}, {0.12f, -0.6f}, {0.17f, 0.1f}, {0.15f, 0.8f}, {0.08f, 0.92f}, {-0.08f, 0.92f},
            {-0.15f, 0.8f}, {-0.17f, 0.1f}, {-0.12f, -0.6f}};
        cockpit = ellipse(0.0f, -0.4f, 0.07f, 0.2f, 32);
        engines = {ellipse(0.0f, 0.82f, 0.08f, 0.12f, 20)};
        details = {segment(-0.6f, 0.62f, -0.3f, 0.3f, 0.03f), segment(0.6f, 0.62f, 0.3f, 0.3f, 0.03f)};
    }
    std::vector<Path> body;
    for (const Path* p : {&wings, &hull})
        body.push_back(xf.map(*p));
    // Outline glow in the skin colour.
    c.glow(body, withAlpha(skin, 0.7f), static_cast<float>(_s.size) * 0.04f, 0.7f);
    // The parts are layered from here on: wings, engines, hull, details, lights and cockpit. The
    // hull therefore covers whatever part of the engines lies under it.
    c.fill(xf.map(wings), linear(nose.x, nose.y, tail.x, tail.y, mix(skin, light, 0.3f), mix(dark, hex(0x000000), 0.3f)));
    for (const Path& e : engines)
        c.fill(xf.map(e), solid(mix(dark, hex(0x1a1f2b), 0.5f)));
    c.fill(xf.map(hull), hullPaint);
    for (const Path& d : details)
        c.fill(xf.map(d), solid(withAlpha(dark, 0.9f)));
    // Wing tip lights.
    const float tipX = _s.heavy ? 0.95f : 0.8f;
    const float tipY = _s.heavy ? 0.55f : 0.78f;
    for (float side : {-1.0f, 1.0f}) {
        const Pt tip = xf.map(Pt{side * tipX, tipY});
        c.fill(circle(tip.x, tip.y, static_cast<float>(_s.size) * 0.018f), solid(hex(0xffffff)), Blend::Add);
    }
    const Pt ck = xf.map(Pt{0.0f, _s.heavy ? -0.5f : -0.45f});
    c.fill(xf.map(cockpit), radial(ck.x, ck.y, static_cast<float>(_s.size) * 0.12f, hex(0xe8fbff), hex(0x1b6fa8)));
    if (_s.engineGlow) {
        std::vector<Path> flames;
        if (_s.heavy)
            flames = {ellipse(-0.6f, 0.85f, 0.09f, 0.08f, 16), ellipse(0.6f, 0.85f, 0.09f, 0.08f, 16), ellipse(0.0f, 0.92f, 0.12f, 0.06f, 16)};
        else
            flames = {ellipse(0.0f, 0.95f, 0.07f, 0.06f, 16)};
        std::vector<Path> mapped;
        for (const Path& f : flames)
            mapped.push_back(xf.map(f));
        c.glow(mapped, hex(0xffa040), static_cast<float>(_s.size) * 0.03f, 1.0f);
        c.fill(mapped, solid(hex(0xfff0c0)), Blend::Add);
    }
    if (_s.flash > 0.0f) {
        // The mask copies the alpha already on the canvas, so the white only lands where something
        // has been drawn. It has to be built after the other layers. A flash of 1 paints at 0.85
        // strength, leaving a trace of the ship visible.
        Mask m(c.width(), c.height());
        m.mark(0, 0, c.width(), c.height());
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                m.at(x, y) = c.pixel(x, y).a;
        c.fill(m, solid(hex(0xffffff)), _s.flash * 0.85f, Blend::Over);
    }
    return c;
}

// Draws one moment of the blast, with _t running from 0 to 1. The number and order of random draws
// don't depend on _t, so frames sharing a seed keep the same blobs and sparks and only move them.
Canvas explosion(int _size, float _t, std::uint32_t _seed, Rgba _hot, Rgba _cool)
{
    Canvas c(_size, _size);
    const float s = static_cast<float>(_size);
    const float cx = s / 2, cy = s / 2;
    // Growth is fast at first and then slows, while the fade does the opposite. At _t = 0.5 both
    // are 0.75; at 1 the growth is complete and the opacity is 0.
    const float grow = 1.0f - (1.0f - _t) * (1.0f - _t);
    const float fade = 1.0f - _t * _t;
    Random rnd(_seed);
    // Shock ring.
    const float ringR = s * 0.48f * (0.2f + 0.8f * grow);
    if (_t > 0.05f)
        c.fill(std::vector<Path>{circle(cx, cy, ringR), reversed(circle(cx, cy, ringR * 0.9f))},
            solid(withAlpha(brighten(_cool, 0.3f), 0.5f * fade * fade)), Blend::Add);
    // Fire blobs.
    std::vector<Path> blobs;
    const int count = 9;
    for (int i = 0; i < count; ++i) {
        const float ang = rnd.uniform(0.0f, 2.0f * kPi);
        const float dist = rnd.uniform(0.0f, 0.22f) * s * grow;
        const float r = s * rnd.uniform(0.08f, 0.16f) * (0.4f + 0.9f * grow) * (1.0f - 0.3f * _t);
        blobs.push_back(circle(cx + std::cos(ang) * dist, cy + std::sin(ang) * dist, r));
    }
    const Rgba body = mix(_hot, _cool, _t * 1.2f);
    c.glow(blobs, withAlpha(body, fade), s * 0.06f, 1.0f);
    c.fill(blobs, radial(cx, cy, s * 0.35f * (0.4f + grow), withAlpha(brighten(body, 0.5f * (1.0f - _t)), fade),
        withAlpha(mix(body, hex(0x200808), 0.6f), fade * 0.6f)));
    // White-hot core early on.
    if (_t < 0.5f) {
        // Falls from 1 at the start to 0 at _t = 0.5, so the core vanishes smoothly when the
        // branch stops being taken.
        const float k = 1.0f - _t * 2.0f;
        c.fill(circle(cx, cy, s * 0.12f * (0.6f + grow)), radial(cx, cy, s * 0.12f * (0.6f + grow), hex(0xffffff, k), hex(0xffe08a, 0.0f)), Blend::Add);
    }
    // Sparks.
    for (int i = 0; i < 14; ++i) {
        const float ang = rnd.uniform(0.0f, 2.0f * kPi);
        const float d0 = s * 0.1f + s * 0.36f * grow * rnd.uniform(0.6f, 1.0f);
        // Sparks shorten as they fly outward and have no length left at _t = 1.
        const float len = s * 0.05f * (1.0f - _t);
        const float x0 = cx + std::cos(ang) * d0, y0 = cy + std::sin(ang) * d0;
        c.fill(segment(x0, y0, x0 + std::cos(ang) * len, y0 + std::sin(ang) * len, std::max(1.0f, s * 0.012f)),
            solid(withAlpha(brighten(_hot, 0.5f), fade)), Blend::Add);
    }
    return c;
}

} // namespace gamedata
