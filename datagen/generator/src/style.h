#ifndef GAMEDATA_STYLE_H
#define GAMEDATA_STYLE_H

#include "canvas.h"
#include "stbwrap.h"

#include <string>

// The shared look of the game's pictures: dark space, clean vector shapes,
// gradients and glow.
namespace gamedata {

inline constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

const Font& boldFont();
const Font& regularFont();

struct Theme {
    Rgba base;   // panel colour
    Rgba accent; // border and glow
    Rgba text;
};
Theme blueTheme();
Theme redTheme();
Theme greenTheme();
Theme goldTheme();
Theme greyTheme();

enum class Align { Left, Centre, Right };

// Text whose vertical centre of capitals is at _cy; shrinks to fit _maxWidth.
void drawText(Canvas& _canvas, const std::string& _text, float _x, float _cy, float _pixelHeight, const Paint& _paint,
    Align _align = Align::Centre, float _maxWidth = 0.0f, const Font* _font = nullptr);
// Test seam: when installed, hears the text of every drawText and
// drawGlowText call; null (the default) removes it.
using TextSeam = void (*)(const std::string& _text);
void setTextSeam(TextSeam _seam);

// The same with a coloured halo behind it.
void drawGlowText(Canvas& _canvas, const std::string& _text, float _x, float _cy, float _pixelHeight, const Paint& _paint,
    Rgba _glow, float _radius, Align _align = Align::Centre, float _maxWidth = 0.0f);

// A labelled button filling the picture; the lit look is brighter and glows.
// _labelX: the label's centre, the middle when negative.
Canvas button(int _width, int _height, const std::string& _label, const Theme& _theme, bool _lit, float _textSize = 0.0f,
    float _labelX = -1.0f);
// A label with no panel, for pictures drawn over other panels.
Canvas caption(int _width, int _height, const std::string& _label, const Theme& _theme, bool _lit, float _textSize = 0.0f);

// A band across the screen, _height pixels tall: a top-to-bottom gradient
// edged above and below by 3-pixel lines.
Canvas banner(int _height, Rgba _top, Rgba _bottom, Rgba _edge);

// Space: gradient, nebula, stars. Periodic in x and/or y with the picture size
// when asked, so the picture tiles seamlessly; _offsetX/_offsetY shift the
// sampled window inside a larger periodic field of size _fieldW x _fieldH.
struct SpaceLook {
    int width = 1920;
    int height = 1080;
    std::uint32_t seed = 1;
    Rgba top = hex(0x050814);
    Rgba bottom = hex(0x10183a);
    Rgba nebulaA = hex(0x3a1d6e);
    Rgba nebulaB = hex(0x0f4c75);
    float nebula = 0.6f;
    int stars = 400;
    // Periodic field (0 = not periodic on that axis).
    int fieldW = 0;
    int fieldH = 0;
    int offsetX = 0;
    int offsetY = 0;
};
Canvas space(const SpaceLook& _entry);

// Ships, seen from above and pointing up inside a _size square, then rotated.
struct ShipSpec {
    int size = 140;
    bool heavy = true;
    Rgba skin = hex(0x2f7bff);
    float rotationDeg = 0.0f;
    float bank = 0.0f;     // -1 left .. 1 right: narrows one wing
    float flash = 0.0f;    // 0..1 white overlay
    bool engineGlow = true;
    float squashY = 1.0f;  // isometric look
};
Canvas ship(const ShipSpec& _entry);

// An explosion at time t (0..1): grows, then fades.
Canvas explosion(int _size, float _t, std::uint32_t _seed, Rgba _hot, Rgba _cool);

// A rounded panel with border, as the menus use.
void panel(Canvas& _canvas, float _x, float _y, float _w, float _h, float _radius, const Theme& _theme, float _fillAlpha,
    bool _lit);

} // namespace gamedata

#endif
