// Front end: loading screen, main menu, lobby, ship selection, options,
// credits, sounds, musics, fonts and configuration.
#include "catalog.h"
#include "sounds.h"
#include "style.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

namespace gamedata {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Reads the whole file in binary mode, so no line ending is altered. A file that cannot be opened
// gives an empty string, not an error.
std::string readFile(const std::string& _path)
{
    std::ifstream in(_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Turns a path's direction round. Under the non-zero winding rule, a reversed path inside another
// cuts a hole in it.
Path reversedPath(Path _p)
{
    std::reverse(_p.begin(), _p.end());
    return _p;
}

// Joins both circles into a single path: round the outer one, then back along the inner one. The
// opposite directions cancel in the middle, so the disc inside _r0 stays empty.
Path ring(float _cx, float _cy, float _r0, float _r1)
{
    Path outer = circle(_cx, _cy, _r1);
    Path inner = reversedPath(circle(_cx, _cy, _r0));
    outer.insert(outer.end(), inner.begin(), inner.end());
    return outer;
}

// A planet with a lit rim and soft shading.
void planet(Canvas& _c, float _cx, float _cy, float _r, Rgba _colour, float _lightX, float _lightY)
{
    // The halo goes down first, so the disc painted next covers its inner part.
    _c.glow({circle(_cx, _cy, _r)}, withAlpha(brighten(_colour, 0.3f), 0.6f), _r * 0.15f, 0.7f);
    // The light direction shifts the gradient's centre by half a radius per unit. For the loading
    // planet at (1450, 420) with radius 260 and light (-0.6, -0.6), the bright centre is (1372,
    // 342) and the gradient spans 416 pixels, so the side away from the light falls darkest.
    _c.fill(circle(_cx, _cy, _r), radial(_cx + _lightX * _r * 0.5f, _cy + _lightY * _r * 0.5f, _r * 1.6f, brighten(_colour, 0.35f),
        mix(_colour, hex(0x000000), 0.92f)));
    // The radius is part of the seed: planets of different size get different bands, and the same
    // size repeats the same ones. Adding or reordering draws from rnd changes the bands that
    // follow.
    Random rnd(hashText("bands") + static_cast<std::uint32_t>(_r));
    for (int i = 0; i < 6; ++i) {
        const float y = _cy + rnd.uniform(-0.8f, 0.8f) * _r;
        // Half the disc's width at that height, from Pythagoras. With radius 100 and a band 60 off
        // centre it is 80, and the factor 0.98 below makes it 78.4 so that the band ends short of
        // the rim. The max guards the square root against a negative value.
        const float half = std::sqrt(std::max(0.0f, _r * _r - (y - _cy) * (y - _cy)));
        _c.fill(ellipse(_cx, y, half * 0.98f, _r * rnd.uniform(0.02f, 0.06f), 64), solid(withAlpha(mix(_colour, hex(0x000000), 0.5f), 0.25f)));
    }
}

// Dark rocky silhouettes along the bottom, periodic over _period pixels.
void ridge(Canvas& _c, float _baseY, float _amp, Rgba _top, Rgba _bottom, std::uint32_t _seed, int _period, float _offset = 0.0f)
{
    Path p;
    const int w = _c.width();
    // One noise cell per 160 pixels: a period of 1920 gives 12 cells, and 3840 gives 24. Keep the
    // period a multiple of 160, since the count is cut to a whole number below and a remainder
    // would break the seam.
    const float cells = static_cast<float>(_period) / 160.0f;
    // Includes the right edge as long as the width is a multiple of 4; the outline then reaches
    // the border before it turns down.
    for (int x = 0; x <= w; x += 4) {
        // _offset is in pixels along the period. The second lobby background passes 1920 of 3840,
        // so it starts at cell 12, where the first one ends.
        const float u = (static_cast<float>(x) + _offset) / static_cast<float>(_period) * cells;
        // Only the first coordinate moves, so this is a one-dimensional height line. The noise
        // repeats after the given number of cells, which makes both ends of a period meet at the
        // same height.
        const float n = fbm(u, 0.5f, static_cast<int>(cells), 0, 4, _seed);
        p.push_back({static_cast<float>(x), _baseY - n * _amp});
    }
    // The two bottom corners close the line into a filled shape. They come right to left, because
    // the ridge itself runs left to right.
    p.push_back({static_cast<float>(w), static_cast<float>(_c.height())});
    p.push_back({0.0f, static_cast<float>(_c.height())});
    _c.fill(p, linear(0, _baseY - _amp, 0, static_cast<float>(_c.height()), _top, _bottom));
}

// Horizontally seamless drifting dust, period = picture width.
Canvas fog(std::uint32_t _seed, Rgba _colour, float _strength)
{
    Canvas c(1920, 1080);
    const int cellsX = 6, cellsY = 3;
    // The noise is sampled once per 2 x 2 block, a quarter of the calls a full pass would need.
    // Both picture sides are even, so the block never reaches past the edge.
    for (int y = 0; y < 1080; y += 2)
        for (int x = 0; x < 1920; x += 2) {
            // The width spans 6 cells and the noise repeats after 6, so the right edge continues
            // into the left one. There is no such match from top to bottom.
            const float n = fbm(static_cast<float>(x) / 1920.0f * cellsX, static_cast<float>(y) / 1080.0f * cellsY, cellsX, 0, 4, _seed);
            // A bell curve over the height, densest at y 760. At 500 and 1020 it has dropped to
            // about 0.37.
            const float band = std::exp(-std::pow((static_cast<float>(y) - 760.0f) / 260.0f, 2.0f));
            // Noise below 0.45 gives no fog, which leaves clear gaps. A value of 0.7 gives 0.55
            // before the band and the strength are applied.
            const float a = std::clamp((n - 0.45f) * 2.2f, 0.0f, 1.0f) * band * _strength;
            // Written straight into the pixels, so the colour has to be multiplied by the alpha
            // here, as the canvas stores it. The alpha of _colour is ignored.
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    c.pixel(x + dx, y + dy) = {_colour.r * a, _colour.g * a, _colour.b * a, a};
        }
    return c;
}

// ---------------------------------------------------------------- loading

void addLoading(Catalog& _c)
{
    const std::string dir = "../data/Sprites/Loading/";
    _c.image(dir + "Load_BG.png", 1920, 1080, "loading background", [] {
        SpaceLook s;
        s.seed = 101;
        Canvas c = space(s);
        planet(c, 1450, 420, 260, hex(0x2a5fa8), -0.6f, -0.6f);
        // The gradient runs 70 pixels above and below the title's centre line at 540, so the
        // colour change falls within the letters.
        drawGlowText(c, "Z-MARA", 960, 540, 150, linear(0, 470, 0, 610, hex(0xffffff), hex(0x7fd6ff)), hex(0x2a9dff, 0.8f), 24);
        return c;
    });
    // The ring painters capture a copy of this array, since they run after the function has
    // returned.
    const Rgba colours[3] = {hex(0x39c6ff), hex(0xff4fd8), hex(0xffffff)};
    for (int i = 0; i < 3; ++i)
        _c.image(dir + "Load_0" + std::to_string(i) + ".png", 1000, 1000, "loading spinner ring", [i, colours] {
            Canvas c(1000, 1000);
            // Outer radii are 470, 380 and 290. Each ring is 40 thick, which leaves 50 pixels
            // between neighbours, and its centre is the picture's, so it can turn without
            // wobbling.
            const float r1 = 470.0f - 90.0f * static_cast<float>(i);
            const float r0 = r1 - 40.0f;
            std::vector<Path> arcs;
            // The rings have 3, 4 and 5 arcs, so their gaps do not line up.
            const int pieces = 3 + i;
            for (int k = 0; k < pieces; ++k) {
                const float from = 360.0f / pieces * static_cast<float>(k);
                // Each arc fills 70 % of its share of the circle: with 3 pieces, 84 of 120
                // degrees.
                arcs.push_back(arcBand(500, 500, r0, r1, from, from + 360.0f / pieces * 0.7f));
            }
            c.glow(arcs, withAlpha(colours[i], 0.9f), 22.0f, 1.0f);
            c.fill(arcs, solid(colours[i]));
            return c;
        });
    // The caption's centre stands 8 pixels right of the window's: the whole
    // "LOADING..." is centred 8 pixels left of the picture's, under the
    // title, and the shorter captions start where it does.
    for (int i = 0; i < 3; ++i)
        _c.image(dir + "Texte/Frame" + std::to_string(i) + ".png", 600, 80, "loading caption", [i] {
            Canvas c(600, 80);
            // One to three dots for frames 0 to 2.
            const std::string dots(static_cast<std::size_t>(i + 1), '.');
            // Measured at size 48, which must stay the size drawn below. If the full text measured
            // 284 pixels, the captions would start at 300 - 8 - 142 = 150.
            const float left = 300.0f - 8.0f - boldFont().measure("LOADING...", 48) / 2.0f;
            drawGlowText(c, "LOADING" + dots, left, 40, 48, solid(hex(0xe8f7ff)), hex(0x39c6ff, 0.8f), 8, Align::Left);
            return c;
        });
}

// ---------------------------------------------------------------- main menu

const char* const kMenuLabels[5] = {"PLAY", "EDITOR", "OPTIONS", "CREDITS", "QUIT"};

// Used both for the highlighted pictures and for the normal looks inside the banner. Size and text
// centre are the same either way, so a lit picture laid over its banner slot lines up with the
// label beneath.
Canvas menuEntry(const std::string& _label, bool _lit)
{
    Canvas c(416, 124);
    const Theme t = blueTheme();
    if (_lit) {
        panel(c, 14, 14, 388, 96, 30, t, 0.95f, true);
        drawGlowText(c, _label, 208, 62, 50, solid(hex(0xffffff)), withAlpha(t.accent, 0.95f), 12);
    } else {
        drawText(c, _label, 208, 62, 46, solid(hex(0x9fcbe8)));
    }
    return c;
}

// Registers the menu's background layers, title, buttons and the two animations. The layers are
// separate pictures with transparent areas, so they can be stacked and moved independently.
void addMainMenu(Catalog& _c)
{
    const std::string dir = "../data/Sprites/Menu/MainMenu/";
    _c.image(dir + "Fond.png", 1920, 1080, "menufond: menu background", [] {
        SpaceLook s;
        s.seed = 201;
        s.nebulaA = hex(0x4a1d6e);
        s.nebulaB = hex(0x0f5c85);
        Canvas c = space(s);
        planet(c, 1500, 620, 340, hex(0x8a3fd1), -0.7f, -0.5f);
        planet(c, 1180, 300, 70, hex(0x3fa7d1), -0.7f, -0.5f);
        return c;
    });
    _c.image(dir + "premier plan.png", 1920, 1080, "secondplan: middle layer", [] {
        Canvas c(1920, 1080);
        // The period equals the picture's width, so the ridge's left and right ends have the same
        // height.
        ridge(c, 900, 260, hex(0x2a1d4a, 0.95f), hex(0x0a0818), 202, 1920);
        return c;
    });
    _c.image(dir + "vrai_premier_plan.png", 1920, 1080, "premierplan: front layer", [] {
        Canvas c(1920, 1080);
        ridge(c, 1010, 180, hex(0x120c24), hex(0x030208), 203, 1920);
        // Crystal spires on the right.
        for (int i = 0; i < 5; ++i) {
            const float x = 1450.0f + 70.0f * static_cast<float>(i);
            // i * 3 modulo 5 visits 0, 3, 1, 4, 2, so the spires are 160, 340, 220, 400 and 280
            // high: uneven, yet the same on each run.
            const float h = 160.0f + 60.0f * static_cast<float>((i * 3) % 5);
            Path spire = {{x - 22, 1080}, {x, 1080 - h}, {x + 22, 1080}};
            c.glow({spire}, hex(0x39c6ff, 0.6f), 14, 0.6f);
            // The gradient follows each spire's own height, so tips are equally bright whether the
            // spire is tall or short.
            c.fill(spire, linear(x, 1080 - h, x, 1080, hex(0x7fe0ff), hex(0x102040)));
        }
        return c;
    });
    _c.image(dir + "poussiere_premier_plan.png", 1920, 1080, "fogsecondplan: fast fog, seamless across", [] {
        return fog(204, hex(0x9fb8ff), 0.35f);
    });
    _c.image(dir + "poussiere_deuxieme_plan.png", 1920, 1080, "fogpremierplan: slow fog, seamless across", [] {
        return fog(205, hex(0xc89fff), 0.3f);
    });
    _c.image(dir + "Ambiance.png", 1920, 1080, "ambient: vignette overlay", [] {
        Canvas c(1920, 1080);
        // The distance is scaled separately in x and y, giving an oval. Up to 0.55 nothing is
        // painted; the middle of the left edge gets an opacity of about 0.39 and the corners about
        // 0.74, just under the cap of 0.75.
        c.fill([](float _x, float _y) {
            const float dx = (_x - 960.0f) / 1100.0f, dy = (_y - 540.0f) / 700.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            return hex(0x02030a, std::clamp((d - 0.55f) * 1.2f, 0.0f, 0.75f));
        });
        return c;
    });
    _c.image(dir + "logo.png", 240, 80, "logo_ecole: school logo, opens a web page", [] {
        Canvas c(240, 80);
        panel(c, 4, 4, 232, 72, 18, greyTheme(), 0.8f, false);
        c.fill(regular(42, 40, 24, 6, 30), linear(20, 16, 60, 64, hex(0x7fe0ff), hex(0x2a6fd1)));
        drawText(c, "GAME", 150, 28, 26, solid(hex(0xe8eef8)));
        drawText(c, "SCHOOL", 150, 54, 22, solid(hex(0x9fb0c8)));
        return c;
    });
    _c.image(dir + "Titre.png", 1920, 400, "titre: title", [] {
        Canvas c(1920, 400);
        // The gradient covers 90 pixels on either side of the title's centre at y 200.
        drawGlowText(c, "Z-MARA", 1180, 200, 210, linear(0, 110, 0, 290, hex(0xffffff), hex(0x58c8ff)), hex(0x2a7dff, 0.9f), 30);
        drawText(c, "THE SWARM BELOW", 1180, 330, 40, solid(hex(0xb8d8f0)));
        return c;
    });
    // These two lists and kMenuLabels are matched by index. Reordering or inserting an entry has
    // to be done in all three, and the loops and array sizes assume five.
    const char* const activeFiles[5] = {"actif/jouer.png", "actif/editorselected.png", "actif/options.png", "actif/credits.png", "actif/quitter.png"};
    const char* const activeKeys[5] = {"boutonactifjouer", "boutonactifediteurs", "boutonactifoptions", "boutonactifcredits", "boutonactifquit"};
    for (int i = 0; i < 5; ++i)
        _c.image(dir + activeFiles[i], 416, 124, std::string(activeKeys[i]) + ": highlighted entry", [i] {
            return menuEntry(kMenuLabels[i], true);
        });
    _c.image(dir + "actif/Replayselected.png", 356, 100, "boutonactifreplay: Replay highlighted", [] {
        return button(356, 100, "REPLAY", blueTheme(), true, 40);
    });
    _c.image(dir + "Replaybutton.png", 356, 100, "boutoninactif: Replay normal look", [] {
        return button(356, 100, "REPLAY", blueTheme(), false, 40);
    });
    _c.image(dir + "Bandeaumenu.png", 416, 1080, "bandeauverti: banner with the entries' normal looks", [] {
        Canvas c(416, 1080);
        // Translucent, and denser towards the bottom, so the background shows through the column.
        c.fill(rect(0, 0, 416, 1080), linear(0, 0, 0, 1080, hex(0x0a1430, 0.15f), hex(0x0a1430, 0.55f)));
        c.fill(rect(0, 0, 4, 1080), solid(hex(0x39c6ff, 0.7f)));
        c.fill(rect(412, 0, 4, 1080), solid(hex(0x39c6ff, 0.7f)));
        for (int i = 0; i < 5; ++i) {
            const Canvas entry = menuEntry(kMenuLabels[i], false);
            // Five slots of 124 pixels from y 416 to 1036. The entries are as wide as the banner,
            // so they go in at x 0.
            c.draw(entry, 0, 416 + 124 * i);
        }
        return c;
    });
    _c.image(dir + "Selectline.png", 416, 124, "bandeauhori: selection bar", [] {
        Canvas c(416, 124);
        // Drawn in a picture of the same size as a menu entry, so it can be placed with the
        // entries' coordinates.
        const Path bar = roundRect(6, 20, 404, 84, 30);
        c.glow({bar}, hex(0x39c6ff, 0.9f), 16, 0.9f);
        c.fill(bar, linear(0, 20, 0, 104, hex(0x2a9dff, 0.55f), hex(0x0a3a80, 0.55f)));
        return c;
    });
    // The egg's loop of 8 frames; paths for "Oeuf_00000.png" and the rest are derived from the
    // name because no frame prefix is set.
    AnimationEntry egg;
    egg.path = dir + "animOeuf.anm";
    egg.name = "Oeuf";
    egg.purpose = "egg at (24,-112), looping";
    egg.loops = -1;
    egg.frames = 8;
    egg.width = 400;
    egg.height = 400;
    egg.pauseMs = 110;
    _c.animation(egg, [](int _i, int _n) {
        Canvas c(400, 400);
        // Divides by the frame count, not by one less, so the step from the last frame back to the
        // first equals the others. Over 8 frames the pulse peaks at frame 2 and is lowest at frame
        // 6.
        const float pulse = 0.5f + 0.5f * std::sin(2.0f * kPi * static_cast<float>(_i) / static_cast<float>(_n));
        const Path shell = ellipse(200, 228, 105, 128);
        c.glow({shell}, hex(0x6aff9a, 0.4f + 0.4f * pulse), 30, 1.0f);
        c.fill(shell, radial(175, 195, 165, hex(0x5ad17a), hex(0x0c2a18)));
        // Seven spots spread around the shell; the factor 1.3 on the second angle keeps them from
        // forming a plain ellipse. They are added to the shell, so they brighten it and never
        // darken it.
        for (int k = 0; k < 7; ++k) {
            const float a = static_cast<float>(k) * 0.9f;
            c.fill(ellipse(200 + 60 * std::cos(a), 228 + 75 * std::sin(a * 1.3f), 16, 10), solid(hex(0xb8ff7a, 0.25f + 0.35f * pulse)), Blend::Add);
        }
        // The inner light grows with the pulse, from 40 x 58 to 52 x 72 in half-axes, and fades
        // out to a transparent green at a distance of 70.
        c.fill(ellipse(200, 240, 40 + 12 * pulse, 58 + 14 * pulse), radial(200, 240, 70, hex(0xeaffb0, 0.8f), hex(0x6aff9a, 0.0f)), Blend::Add);
        return c;
    });
    AnimationEntry eyes;
    eyes.path = dir + "animYeux.anm";
    eyes.name = "Yeux";
    eyes.purpose = "eyes over the egg, played once then again after 3 s";
    eyes.loops = 1;
    eyes.frames = 8;
    eyes.width = 480;
    eyes.height = 320;
    eyes.pauseMs = 120;
    // Unlike the egg, the phase divides by the count less one, so the first and the last of the 8
    // frames are both closed. A count of 1 would divide by zero.
    _c.animation(eyes, [](int _i, int _n) {
        Canvas c(480, 320);
        // Opens, looks, closes.
        const float open = std::sin(kPi * static_cast<float>(_i) / static_cast<float>(_n - 1));
        // The eyes stand 38 pixels either side of x 224, at 186 and 262.
        for (float side : {-1.0f, 1.0f}) {
            const float x = 224 + side * 38, y = 116;
            // At least 1.5 pixels high, so a closed eye remains a thin line and the shape never
            // collapses.
            const Path eye = ellipse(x, y, 24, std::max(1.5f, 14 * open), 32);
            c.glow({eye}, hex(0xff3b2a, 0.9f * open + 0.1f), 14, 1.0f);
            c.fill(eye, radial(x, y, 26, hex(0xffe27a), hex(0xff3b2a)));
            // The pupil shrinks with the lid and stays lower than the eye: 11 against 14 when
            // fully open, 1 against 1.5 when closed.
            c.fill(ellipse(x, y, 5, std::max(1.0f, 11 * open), 16), solid(hex(0x1a0505)));
        }
        return c;
    });
}

// ---------------------------------------------------------------- options

// A round volume key with its sign, lit or not.
Canvas volumeKey(const std::vector<Path>& _sign, bool _lit)
{
    Canvas c(80, 80);
    const Theme th = blueTheme();
    // A radius of 34 is half of the 68-pixel side, which turns the panel into a circle.
    panel(c, 6, 6, 68, 68, 34, th, 0.9f, _lit);
    c.fill(_sign, solid(_lit ? hex(0xffffff) : th.text));
    return c;
}

// Paths here begin with "../Data", which the link added by addFontsAndConfig maps to the data
// folder. Pictures come in plain and lit pairs of equal size, so one can replace the other in
// place.
void addOptions(Catalog& _c)
{
    const std::string dir = "../Data/Sprites/Option/Options/";
    const Theme t = blueTheme();
    _c.image(dir + "BG.png", 1920, 1080, "option_bg: overlay panel", [] {
        Canvas c(1920, 1080);
        const Theme th = blueTheme();
        panel(c, 20, 20, 1880, 1040, 80, th, 0.93f, false);
        c.fill(rect(200, 250, 1520, 4), solid(hex(0x39c6ff, 0.4f)));
        return c;
    });
    _c.image(dir + "option.png", 600, 120, "opt_titre: title", [] { return caption(600, 120, "OPTIONS", blueTheme(), true, 84); });
    _c.image(dir + "bouton/retour.png", 200, 80, "opt_bt_retour", [] { return button(200, 80, "BACK", blueTheme(), false); });
    _c.image(dir + "bouton/selectretour.png", 200, 80, "opt_bt_retour_lum", [] { return button(200, 80, "BACK", blueTheme(), true); });
    _c.image(dir + "bouton/barre.png", 800, 40, "opt_bt_barre: volume gauge", [] {
        Canvas c(800, 40);
        c.fill(roundRect(4, 10, 792, 20, 10), linear(0, 0, 800, 0, hex(0x0a3a80), hex(0x39c6ff)));
        // The bar is 792 wide, so a tenth is 79.2. Nine marks fall between the ends, and the 1.5
        // centres each 3-pixel mark on its step: the fifth is centred on x 400, the middle of the
        // picture.
        for (int k = 1; k < 10; ++k)
            c.fill(rect(4.0f + 79.2f * static_cast<float>(k) - 1.5f, 6, 3, 28), solid(hex(0xd8f3ff, 0.6f)));
        return c;
    });
    for (bool lit : {false, true}) {
        // The minus is one bar centred on (40, 40). The plus below uses the same bar with an
        // upright one across it; both go into a single fill, so their crossing is not painted
        // twice.
        _c.image(dir + (lit ? "bouton/moinsselect.png" : "bouton/moins.png"), 80, 80, lit ? "opt_bt_moins_lum" : "opt_bt_moins",
            [lit] { return volumeKey({rect(22, 36, 36, 8)}, lit); });
        _c.image(dir + (lit ? "bouton/plusselect.png" : "bouton/plus.png"), 80, 80, lit ? "opt_bt_plus_lum" : "opt_bt_plus",
            [lit] { return volumeKey({rect(22, 36, 36, 8), rect(36, 22, 8, 36)}, lit); });
        // The lit knob differs by a stronger glow and a lighter rim; its size does not change.
        _c.image(dir + (lit ? "bouton/selectvolume.png" : "bouton/volumebutton.png"), 60, 60, lit ? "opt_bt_point_lum" : "opt_bt_point: gauge knob", [lit] {
            Canvas c(60, 60);
            c.glow({circle(30, 30, 20)}, hex(0x39c6ff, lit ? 1.0f : 0.7f), 8, 1.0f);
            c.fill(circle(30, 30, 20), radial(24, 24, 26, hex(0xffffff), lit ? hex(0x7fe0ff) : hex(0x39a0d8)));
            return c;
        });
    }
    struct Pair {
        const char* plain;
        const char* lit;
        // The two keys end up in the entries' purpose and have no effect on the drawing.
        const char* keyPlain;
        const char* keyLit;
        const char* label;
        int w;
    };
    const Pair pairs[] = {
        {"difficulte/Modebl.png", "difficulte/mode.png", "opt_mode: difficulty label", "opt_mode_lum", "DIFFICULTY", 400},
        {"difficulte/difficile.png", "difficulte/difficile1.png", "opt_difficile", "opt_difficile_lum", "HARD", 250},
        {"difficulte/Facile.png", "difficulte/Facile1.png", "opt_facile", "opt_facile_lum", "EASY", 250},
        {"difficulte/Normal.png", "difficulte/Normal1.png", "opt_normal", "opt_normal_lum", "NORMAL", 250},
        {"musique/Musiquebl.png", "musique/musique1.png", "opt_musique: music label", "opt_musique_lum", "MUSIC", 300},
        {"son/EFFETSbl.png", "son/effets1.png", "opt_son: effects label", "opt_son_lum", "EFFECTS", 300},
        {"reinit/reinitsco.png", "reinit/selectreinitsco.png", "opt_reinit_score", "opt_reinit_score_lum", "RESET SCORE", 400},
        {"reinit/reinitjeu.png", "reinit/selectreinitjeu.png", "opt_reinit_all", "opt_reinit_all_lum", "RESET ALL", 400},
    };
    for (const Pair& p : pairs) {
        // A 300-pixel row is drawn as a caption, the others as buttons. The difficulty label is
        // 400 wide like the two reset buttons, so it has to be recognised by its text. A new
        // button must not be 300 wide.
        const bool isLabel = p.w == 300 || std::string(p.label) == "DIFFICULTY";
        // Label and width are copied for the painters, because the table does not outlive this
        // function.
        const std::string label = p.label;
        const int w = p.w;
        _c.image(dir + p.plain, w, 80, p.keyPlain, [label, w, isLabel] {
            return isLabel ? caption(w, 80, label, blueTheme(), false, 44) : button(w, 80, label, blueTheme(), false, 34);
        });
        _c.image(dir + p.lit, w, 80, p.keyLit, [label, w, isLabel] {
            return isLabel ? caption(w, 80, label, blueTheme(), true, 44) : button(w, 80, label, blueTheme(), true, 34);
        });
    }
    (void)t;
}

// ---------------------------------------------------------------- lobby

// Rows of a lobby level picture left clear, above its frame's ring.
constexpr int kLevelPictureClearTop = 24;

// Paints one level's preview: background, a scene with the ship seen as that level shows it, then
// title and frame on top. _level must be 0 to 2, since it indexes the title list.
Canvas levelPicture(int _level)
{
    Canvas c(900, 600);
    SpaceLook s;
    s.width = 900;
    s.height = 600;
    // Seeds 300 to 302, so the three star fields differ. Level 0 also keeps the default nebula
    // colours.
    s.seed = 300u + static_cast<std::uint32_t>(_level);
    if (_level == 1) {
        s.nebulaA = hex(0x6e1d3a);
        s.nebulaB = hex(0x754c0f);
    } else if (_level == 2) {
        s.nebulaA = hex(0x1d6e4a);
        s.nebulaB = hex(0x0f4c75);
    }
    Canvas bg = space(s);
    c.draw(bg, 0, 0);
    ShipSpec sh;
    sh.size = 220;
    sh.skin = hex(0x2f7bff);
    if (_level == 0) {
        // Top-down view over an alien surface.
        c.fill(ellipse(450, 760, 700, 320), radial(450, 700, 700, hex(0x3a6e2a), hex(0x0a1a08)));
        Canvas shipPic = ship(sh);
        // A 220-pixel ship at x 340 is centred on 450, the column along which the shots above it
        // are drawn.
        c.draw(shipPic, 340, 300);
        for (int k = 0; k < 3; ++k)
            c.fill(segment(450, 280 - 70.0f * static_cast<float>(k), 450, 240 - 70.0f * static_cast<float>(k), 8), solid(hex(0x9fe8ff)), Blend::Add);
    } else if (_level == 1) {
        // Ground for the side view; the ship is turned 90 degrees and its shots are placed to its
        // right, at its middle height: 180 + 110 = 290.
        c.fill(rect(0, 470, 900, 130), linear(0, 470, 0, 600, hex(0x5a2a1a), hex(0x1a0a08)));
        sh.rotationDeg = 90.0f;
        Canvas shipPic = ship(sh);
        c.draw(shipPic, 160, 180);
        for (int k = 0; k < 3; ++k)
            c.fill(segment(420 + 80.0f * static_cast<float>(k), 290, 470 + 80.0f * static_cast<float>(k), 290, 8), solid(hex(0xffd27a)), Blend::Add);
    } else {
        // Rows of diamonds 110 wide and 45 apart. Odd rows move by 55, half a diamond, so they sit
        // like bricks; the opacity cycles through 0.6, 0.65 and 0.7 to tell neighbours apart.
        for (int gy = 0; gy < 6; ++gy)
            for (int gx = 0; gx < 8; ++gx) {
                const float x = 60.0f + 110.0f * static_cast<float>(gx) + (gy % 2) * 55.0f, y = 300.0f + 45.0f * static_cast<float>(gy);
                c.fill(Path{{x, y - 22}, {x + 55, y}, {x, y + 22}, {x - 55, y}}, solid(hex(0x1d4a3a, 0.6f + 0.05f * static_cast<float>((gx + gy) % 3))));
            }
        sh.rotationDeg = 45.0f;
        // Flattening the turned ship gives the slanted view; shipCard uses the same 45 degrees and
        // 0.7 for its third view.
        sh.squashY = 0.7f;
        Canvas shipPic = ship(sh);
        c.draw(shipPic, 340, 150);
    }
    const char* names[3] = {"LEVEL 1 - THE DESCENT", "LEVEL 2 - THE CANYON", "LEVEL 3 - THE HIVE"};
    // Painted after the scene, so the title stays readable over whatever the level draws. The band
    // fades to nothing at y 90.
    c.fill(rect(0, 0, 900, 90), linear(0, 0, 0, 90, hex(0x000000, 0.7f), hex(0x000000, 0.0f)));
    drawGlowText(c, names[_level], 450, 45, 46, solid(hex(0xffffff)), hex(0x39c6ff, 0.7f), 8);
    // Frame.
    c.fill(std::vector<Path>{rect(0, 0, 900, 600), reversedPath(rect(4, 4, 892, 592))}, solid(hex(0x39c6ff, 0.8f)));
    return c;
}

// A focus frame whose ring runs _left, _top, _right and _bottom pixels inside
// the picture's edges.
Canvas groupHighlight(int _w, int _h, bool _active, float _left = 6, float _top = 6, float _right = 6, float _bottom = 6)
{
    Canvas c(_w, _h);
    // What remains between the four margins. For the 620-pixel mode group with margins 6, 6, 26, 6
    // the ring's outer size is 588 x 128.
    const float w = static_cast<float>(_w) - _left - _right, h = static_cast<float>(_h) - _top - _bottom;
    const Path outer = roundRect(_left, _top, w, h, 24);
    // Six pixels further in, with the radius cut from 24 to 18, so the ring is equally thick round
    // the corners.
    const Path inner = reversedPath(roundRect(_left + 6, _top + 6, w - 12, h - 12, 18));
    const Rgba colour = _active ? hex(0x39c6ff) : hex(0x5a6a88);
    if (_active)
        c.glow({outer}, withAlpha(colour, 0.8f), 10, 0.8f);
    // The tint uses the ring's inner shape, so the translucent fill does not show under the ring.
    c.fill(roundRect(_left + 6, _top + 6, w - 12, h - 12, 18), solid(withAlpha(colour, _active ? 0.22f : 0.08f)));
    c.fill(std::vector<Path>{outer, inner}, solid(colour));
    return c;
}

// The arrows are placed from the picture's own width, 40 pixels in from each side, so one function
// serves both the 600 and the 512-pixel toggles.
Canvas toggle(int _w, int _h, const std::string& _label)
{
    Canvas c(_w, _h);
    const float w = static_cast<float>(_w), h = static_cast<float>(_h);
    drawGlowText(c, _label, w / 2, h / 2, 58, solid(hex(0xffffff)), hex(0x39c6ff, 0.6f), 8, Align::Centre, w - 150);
    // Arrows on each side.
    c.fill(Path{{40, h / 2}, {70, h / 2 - 22}, {70, h / 2 + 22}}, solid(hex(0x9fe0ff)));
    c.fill(Path{{w - 40, h / 2}, {w - 70, h / 2 + 22}, {w - 70, h / 2 - 22}}, solid(hex(0x9fe0ff)));
    return c;
}

// The Back button at the left of a picture wider than itself (the ship
// selection's box is as wide as the button, the lobby's as the picture).
Canvas backButton(bool _lit)
{
    // The button takes the left 352 pixels and the other 160 stay transparent.
    Canvas c(512, 128);
    Canvas b = button(352, 128, "BACK", redTheme(), _lit, 56, 140);
    c.draw(b, 0, 0);
    return c;
}

// Registers the lobby. Several pictures are sized and inset to fit positions set outside this
// function, so their margins must change together with those positions.
void addLobby(Catalog& _c)
{
    const std::string dir = "../data/Sprites/Menu/LobbyMenu/";
    for (int i = 0; i < 2; ++i)
        _c.image(dir + (i == 0 ? "fondcoupe1.png" : "fondcoupe2.png"), 1920, 1080,
            i == 0 ? "scrolling1: scrolling background, joins scrolling2 both ways" : "scrolling2: scrolling background", [i] {
                SpaceLook s;
                // Both halves have to use the same seeds and colours: they are two windows, 1920
                // pixels apart, onto one field 3840 wide.
                s.seed = 310;
                s.fieldW = 3840;
                s.offsetX = 1920 * i;
                s.nebulaA = hex(0x1d3a6e);
                s.nebulaB = hex(0x5a1d6e);
                Canvas c = space(s);
                // The ridge gets the same shift as the stars. Its period of 3840 makes the end of
                // the second picture meet the start of the first.
                ridge(c, 960, 200, hex(0x1a1438, 0.95f), hex(0x05040c), 311, 3840, 1920.0f * static_cast<float>(i));
                return c;
            });
    _c.image(dir + "BandeauSuperieur.png", 1920, 140, "bandeauselection: upper banner", [] {
        return banner(140, hex(0x0a1430, 0.75f), hex(0x0a1430, 0.55f), hex(0x39c6ff, 0.8f));
    });
    _c.image(dir + "BandeauMilieu.png", 1920, 650, "bandeaumilieu: middle banner", [] {
        Canvas c = banner(650, hex(0x0a1430, 0.55f), hex(0x0a1430, 0.75f), hex(0x39c6ff, 0.8f));
        drawText(c, "SELECT YOUR MISSION", 1480, 120, 44, solid(hex(0xd8f3ff)));
        const char* lines[] = {"Story: play the levels in order.", "Arcade: replay a finished level.", "Solo or co-op with two ships."};
        for (int k = 0; k < 3; ++k)
            drawText(c, lines[k], 1480, 220.0f + 60.0f * static_cast<float>(k), 30, solid(hex(0x9fb8d8)), Align::Centre, 0, &regularFont());
        return c;
    });
    // The level pictures stand at (128, 256), the level group's frame at
    // (68, 262): the pictures leave their top rows clear so that the frame's
    // ring goes round them, 8 pixels off on every side.
    for (int l = 0; l < 3; ++l)
        _c.image(dir + "selectionlvl" + std::to_string(l + 1) + ".png", 900, 600, "level" + std::to_string(l + 1) + ": level picture",
            [l] {
                Canvas c = levelPicture(l);
                // The rows are overwritten pixel by pixel, because painting a transparent colour
                // over them would change nothing. With the picture at y 256 they end at 280; the
                // frame's ring covers 262 + 4 = 266 to 272, which leaves the 8 pixels.
                for (int y = 0; y < kLevelPictureClearTop; ++y)
                    for (int x = 0; x < c.width(); ++x)
                        c.pixel(x, y) = Rgba{};
                return c;
            });
    // The pad hint sits at x 168 of these buttons: the label keeps clear of it.
    _c.image(dir + "jouerbouton.png", 512, 128, "bouton_jouer_inactif", [] { return button(512, 128, "PLAY", greenTheme(), false, 60, 350); });
    _c.image(dir + "jouerboutonselect.png", 512, 128, "bouton_jouer_actif", [] { return button(512, 128, "PLAY", greenTheme(), true, 60, 350); });
    _c.image(dir + "Histoirepick.png", 600, 140, "bouton_histoire: mode toggle, story", [] { return toggle(600, 140, "STORY"); });
    _c.image(dir + "Arcadepick.png", 600, 140, "bouton_arcade: mode toggle, arcade", [] { return toggle(600, 140, "ARCADE"); });
    _c.image(dir + "solopick.png", 512, 140, "bouton_solo: players toggle, solo", [] { return toggle(512, 140, "SOLO"); });
    _c.image(dir + "Cooppick.png", 512, 140, "bouton_coop: players toggle, co-op", [] { return toggle(512, 140, "CO-OP"); });
    _c.image(dir + "retourbouton.png", 512, 128, "bouton_retour_inactif: Back (also the ship selection's)", [] { return backButton(false); });
    _c.image(dir + "retourboutonselect.png", 512, 128, "bouton_retour_actif", [] { return backButton(true); });
    // The mode group's box starts with the 600-pixel toggle and is 20 pixels
    // wider: its frame goes round the toggle and leaves those 20 clear.
    _c.image(dir + "Bandeauselectionhistoire.png", 620, 140, "bouton_groupe_gamemode_actif", [] { return groupHighlight(620, 140, true, 6, 6, 26, 6); });
    _c.image(dir + "Bandeaumodificationhistoire.png", 620, 140, "bouton_groupe_gamemode_inactif (never shown)", [] { return groupHighlight(620, 140, false, 6, 6, 26, 6); });
    // Here the picture is as wide as the toggle, so the default margin of 6 on each side fits.
    _c.image(dir + "Bandeauselectionsolo.png", 512, 140, "bouton_groupe_playermode_actif", [] { return groupHighlight(512, 140, true); });
    _c.image(dir + "Bandeaumodificationsolo.png", 512, 140, "bouton_groupe_playermode_inactif (never shown)", [] { return groupHighlight(512, 140, false); });
    // The shown part of a level picture, from the frame's corner: x 60..960,
    // y 18..594; the ring's outer edge 14 pixels beyond it.
    for (bool active : {true, false})
        _c.image(dir + (active ? "BandeauMilieuselection.png" : "BandeauMilieumodification.png"), 1024, 650,
            active ? "bouton_groupe_selectlvl_actif" : "bouton_groupe_selectlvl_inactif (never shown)",
            [active] { return groupHighlight(1024, 650, active, 46, 4, 50, 42); });
    _c.image(dir + "texteOPTION.png", 512, 140, "bouton_options_inactif", [] { return button(512, 140, "OPTIONS", blueTheme(), false, 54); });
    _c.image(dir + "BandeauselectionOPTION.png", 512, 140, "bouton_options_actif", [] { return button(512, 140, "OPTIONS", blueTheme(), true, 54); });
    _c.image(dir + "start.png", 96, 96, "jouer_manette: pad Start hint", [] {
        Canvas c(96, 96);
        c.fill(roundRect(8, 26, 80, 44, 22), linear(0, 26, 0, 70, hex(0x4a5a78), hex(0x1a2030)));
        // A triangle pointing right, centred on the pill's middle line at y 48.
        c.fill(Path{{38, 36}, {62, 48}, {38, 60}}, solid(hex(0xffffff)));
        return c;
    });
    // Centred at x 328, the hint would hang over the Back button's right end
    // (x 13..339): the badge stands 40 pixels left of the picture's centre,
    // on the button right of its label.
    _c.image(dir + "ToucheB.png", 176, 96, "retour_manette: pad B hint", [] {
        Canvas c(176, 96);
        c.glow({circle(48, 48, 34)}, hex(0xff4a5e, 0.6f), 6, 0.8f);
        c.fill(circle(48, 48, 34), radial(40, 40, 48, hex(0xff8090), hex(0x8a1020)));
        drawText(c, "B", 48, 48, 44, solid(hex(0xffffff)));
        return c;
    });
    _c.image(dir + "Locked_selection.png", 840, 500, "locker: locked level overlay", [] {
        Canvas c(840, 500);
        // A translucent dark sheet, so the level beneath still shows faintly. The shackle that
        // follows is the upper half of a band (180 to 360 degrees, with y down) whose two legs
        // continue its ends at x 350 to 372 and 468 to 490.
        c.fill(roundRect(0, 0, 840, 500, 20), solid(hex(0x05070d, 0.72f)));
        // Padlock.
        c.fill(std::vector<Path>{arcBand(420, 200, 48, 70, 180, 360), rect(350, 200, 22, 30), rect(468, 200, 22, 30)}, solid(hex(0xb8c2d6)));
        // Painted after the shackle, whose legs reach 20 pixels into the body, so no gap shows
        // between them.
        c.fill(roundRect(330, 210, 180, 140, 16), linear(0, 210, 0, 350, hex(0xffc247), hex(0x8a5a10)));
        // Circle and slot overlap to form the keyhole; they come last, on top of the body.
        c.fill(circle(420, 265, 16), solid(hex(0x2a1a05)));
        c.fill(rect(413, 270, 14, 44), solid(hex(0x2a1a05)));
        drawGlowText(c, "LOCKED", 420, 420, 64, solid(hex(0xffffff)), hex(0xff4a5e, 0.7f), 10);
        return c;
    });
}

// ---------------------------------------------------------------- ship selection

Canvas arrow(bool _right, const Theme& _t, bool _lit)
{
    Canvas c(96, 186);
    // An arrowhead pointing right, with its notch at x 46, symmetrical about y 93, the middle of
    // the picture.
    Path p = {{20, 30}, {80, 93}, {20, 156}, {20, 120}, {46, 93}, {20, 66}};
    if (!_right)
        p = mirrorX(p, 48);
    if (_lit)
        c.glow({p}, withAlpha(_t.accent, 1.0f), 10, 1.0f);
    c.fill(p, linear(0, 30, 0, 156, _lit ? hex(0xffffff) : brighten(_t.accent, 0.2f), _lit ? _t.accent : mix(_t.accent, _t.base, 0.6f)));
    return c;
}

// One ship on a soft disc of the player's colour. _view picks the pose: 0 as drawn, 1 turned 90
// degrees, 2 turned 45 and flattened, the poses levelPicture gives levels 0 to 2.
Canvas shipCard(bool _heavy, bool _red, bool _ready, int _view)
{
    Canvas c(300, 300);
    const Theme t = _red ? redTheme() : blueTheme();
    // The outer colour is fully transparent, so the disc fades out without a visible edge. A ready
    // ship has a stronger disc, 0.35 against 0.15.
    c.fill(circle(150, 150, 130), radial(150, 150, 140, withAlpha(t.accent, _ready ? 0.35f : 0.15f), withAlpha(t.base, 0.0f)));
    ShipSpec s;
    s.size = _heavy ? 250 : 200;
    s.heavy = _heavy;
    s.skin = _red ? hex(0xe8323f) : hex(0x2f7bff);
    if (_view == 1)
        s.rotationDeg = 90.0f;
    else if (_view == 2) {
        s.rotationDeg = 45.0f;
        s.squashY = 0.7f;
    }
    Canvas pic = ship(s);
    // Centres the ship by its size: a heavy one of 250 starts at 25, a light one of 200 at 50.
    c.draw(pic, (300 - s.size) / 2, (300 - s.size) / 2);
    if (_ready) {
        // The ring is two separate circles, the inner one reversed to cut the hole. It is painted
        // after the ship, so it stays visible where the two meet.
        c.fill(std::vector<Path>{circle(150, 150, 140), reversedPath(circle(150, 150, 132))}, solid(hex(0x46ff9a)));
        c.glow({ring(150, 150, 132, 140)}, hex(0x46ff9a, 0.8f), 8, 0.8f);
    }
    return c;
}

// Registers the background, the boxes, then one full set of buttons, arrows and ship pictures for
// each of the two players. File names are irregular between players, so they are listed and not
// built by a rule.
void addShipSelection(Catalog& _c)
{
    const std::string dir = "../data/Sprites/Menu/SelectPerso/";
    _c.image(dir + "BG.png", 1920, 1080, "menuselectperso: background", [] {
        SpaceLook s;
        s.seed = 401;
        s.nebulaA = hex(0x1d2a6e);
        s.nebulaB = hex(0x6e1d2a);
        Canvas c = space(s);
        // A hangar floor.
        c.fill(Path{{0, 1080}, {300, 760}, {1620, 760}, {1920, 1080}}, linear(0, 760, 0, 1080, hex(0x1a2238, 0.9f), hex(0x05070d)));
        // Thirteen floor lines start 110 pixels apart at y 760 and spread by 1.8 from the centre:
        // the one at x 850 ends at 762, and the one at 960 is upright. That gives the floor its
        // depth.
        for (int k = 0; k <= 12; ++k) {
            const float x = 300.0f + 110.0f * static_cast<float>(k);
            c.fill(segment(x, 760, 960 + (x - 960) * 1.8f, 1080, 2), solid(hex(0x39c6ff, 0.25f)));
        }
        drawGlowText(c, "CHOOSE YOUR SHIP", 960, 90, 72, solid(hex(0xffffff)), hex(0x39c6ff, 0.7f), 12);
        return c;
    });
    for (bool ready : {false, true})
        _c.image(dir + (ready ? "case_joueur_ready.png" : "case_joueur.png"), 400, 520, ready ? "ecranpret: ready box" : "ecranattente: player box", [ready] {
            Canvas c(400, 520);
            panel(c, 20, 20, 360, 480, 36, ready ? greenTheme() : blueTheme(), 0.6f, ready);
            return c;
        });
    for (int p = 1; p <= 2; ++p) {
        const std::string j = "J" + std::to_string(p) + "/";
        const Theme t = p == 1 ? blueTheme() : redTheme();
        const bool red = p == 2;
        // The ship selection places each confirm button this far left of the
        // card's centre: a picture twice as wide, its button in the middle,
        // is centred under the card.
        const int readyLeft = p == 1 ? 132 : 125;
        // Half the width of the start pictures. Both distances must be at least 110, half the
        // 220-pixel buttons, or the button would be cut at the sides.
        const int startLeft = p == 1 ? 124 : 110;
        // Player 1's ready button: the canvas is 264 wide and the 220-pixel button goes in at 132
        // - 110 = 22. For player 2's start button, 110 gives a 220-pixel canvas with no margin.
        const auto centred = [](int _left, Canvas _button) {
            Canvas c(2 * _left, _button.height());
            c.draw(_button, _left - _button.width() / 2, 0);
            return c;
        };
        // Captures by value throughout: the distances, the theme and the centring function itself
        // belong to this pass of the loop, while the painter runs later.
        _c.image(dir + j + "READY.png", 2 * readyLeft, 70, "readyj" + std::to_string(p) + ": ready",
            [=] { return centred(readyLeft, button(220, 70, "READY", greenTheme(), true, 36)); });
        _c.image(dir + j + (p == 1 ? "readyinactif.png" : "readyrouge.png"), 2 * readyLeft, 70, "readyj" + std::to_string(p) + "inactif: ready, pointed at",
            [=] { return centred(readyLeft, button(220, 70, "READY", t, false, 36)); });
        // Built by hand, because the label takes two lines. Its inactif partner below keeps the
        // same panel and text positions, so swapping the two does not shift anything.
        _c.image(dir + j + "PRESS_START.png", 2 * startLeft, 154, "pressstartj" + std::to_string(p) + ": press start, pointed at", [=] {
            Canvas c(220, 154);
            panel(c, 8, 8, 204, 138, 30, t, 0.92f, true);
            drawGlowText(c, "PRESS", 110, 56, 40, solid(hex(0xffffff)), withAlpha(t.accent, 0.9f), 8);
            drawGlowText(c, "START", 110, 102, 40, solid(hex(0xffffff)), withAlpha(t.accent, 0.9f), 8);
            return centred(startLeft, std::move(c));
        });
        _c.image(dir + j + (p == 1 ? "pressstartJ1.png" : "pressstartred.png"), 2 * startLeft, 154, "pressstartj" + std::to_string(p) + "inactif: press start", [=] {
            Canvas c(220, 154);
            panel(c, 8, 8, 204, 138, 30, t, 0.7f, false);
            drawText(c, "PRESS", 110, 56, 38, solid(t.text));
            drawText(c, "START", 110, 102, 38, solid(t.text));
            return centred(startLeft, std::move(c));
        });
        _c.image(dir + j + "j" + std::to_string(p) + ".png", 120, 60, "j" + std::to_string(p) + ": player label", [p, t] {
            return caption(120, 60, "P" + std::to_string(p), t, true, 44);
        });
        // Four pictures per player: each direction, lit and plain. The lit ones end in "_app.png"
        // and the others in "2.png".
        for (bool right : {true, false})
            for (bool lit : {true, false}) {
                const std::string file = std::string(right ? "Fleche_droite" : "Fleche_gauche") + (lit ? "_app.png" : "2.png");
                const std::string key = std::string(right ? "flechedroitej" : "flechegauchej") + std::to_string(p) + (lit ? "actif" : "inactif");
                _c.image(dir + j + file, 96, 186, key, [right, t, lit] { return arrow(right, t, lit); });
            }
        // Ship pictures for the three levels.
        struct Pic {
            const char* ready;
            const char* notReady;
        };
        // In each of these lists the first row is the heavy ship and the second the light one; the
        // loop below relies on that order through type == 0.
        const Pic verti[2] = {{"Verti/verti_lourd_READY.png", "Verti/verti_lourd.png"}, {"Verti/verti_leger_READY.png", "Verti/verti_leger.png"}};
        const Pic horizJ1[2] = {{"Horiz/horiz lourd J1 READY.png", "Horiz/horiz lourd J1.png"}, {"Horiz/Horiz leger J1 READY.png", "Horiz/Horiz leger J1.png"}};
        const Pic horizJ2[2] = {{"Horiz/Horiz Lourd J2 READY.png", "Horiz/Horiz Lourd.png"}, {"Horiz/horiz leger J2 READY.png", "Horiz/horiz leger J2.png"}};
        const Pic isoJ1[2] = {{"Iso/iso lourd READY.png", "Iso/iso lourdJ1.png"}, {"Iso/iso leger READY.png", "Iso/iso leger.png"}};
        const Pic isoJ2[2] = {{"Iso/iso lourd READY.png", "Iso/iso lourd.png"}, {"Iso/iso leger READY.png", "Iso/iso leger.png"}};
        // The index is both the level number and the view given to shipCard: from above, from the
        // side, slanted. The vertical files have the same names for both players, the other two
        // sets have a list for each.
        const Pic* views[3] = {verti, p == 1 ? horizJ1 : horizJ2, p == 1 ? isoJ1 : isoJ2};
        for (int v = 0; v < 3; ++v)
            for (int type = 0; type < 2; ++type) {
                const bool heavy = type == 0;
                const std::string what = std::string("j") + std::to_string(p) + (heavy ? "lourd" : "leger");
                // Twelve pictures per player: three views, two ships, ready or not. The painters
                // capture plain values, since the name lists are local to this loop.
                _c.image(dir + j + views[v][type].ready, 300, 300, what + "ready: level " + std::to_string(v), [heavy, red, v] {
                    return shipCard(heavy, red, true, v);
                });
                _c.image(dir + j + views[v][type].notReady, 300, 300, what + "nready: level " + std::to_string(v), [heavy, red, v] {
                    return shipCard(heavy, red, false, v);
                });
            }
    }
    _c.image(dir + "case_texte_lourd.png", 360, 80, "texteLourd: heavy caption", [] { return caption(360, 80, "HEAVY", goldTheme(), true, 46); });
    _c.image(dir + "case_texte_leger.png", 360, 80, "texteLeger: light caption", [] { return caption(360, 80, "LIGHT", greenTheme(), true, 46); });
    _c.image("../data/Sprites/Bouton_Verti/inactif/bouton_jouer.png", 512, 128, "boutonJouerInactif (loaded, not shown)", [] {
        return button(512, 128, "PLAY", greenTheme(), false, 60);
    });
    _c.image("../data/Sprites/Bouton_Verti/actif/bouton_jouer.png", 512, 128, "boutonJouerActif (loaded, not shown)", [] {
        return button(512, 128, "PLAY", greenTheme(), true, 60);
    });
}

// ---------------------------------------------------------------- credits

void addCredits(Catalog& _c)
{
    _c.image("ZC_Images/Credit/Fixe.png", 1920, 1080, "CreditFixe: credits, names in 3 columns of 11 rows", [] {
        SpaceLook s;
        s.seed = 501;
        Canvas c = space(s);
        drawGlowText(c, "CREDITS", 960, 200, 110, solid(hex(0xffffff)), hex(0x39c6ff, 0.8f), 16);
        drawText(c, "Escape: back to the menu", 960, 1010, 28, solid(hex(0x8fa8c8)), Align::Centre, 0, &regularFont());
        const char* heads[3] = {"DESIGN & CODE", "ART & ANIMATION", "SOUND & SUPPORT"};
        // One centre per column, shared by the heading and the names under it.
        const float centres[3] = {322.5f, 952.5f, 1597.5f};
        // Each column needs exactly eleven names: a shorter one would leave null pointers at its
        // end, which the loop below would pass on to drawText.
        const char* names[3][11] = {
            {"Ana Torvik", "Basile Morand", "Chloe Ferrand", "Dario Lenz", "Elise Vauclair", "Fabien Roux", "Gaelle Norin",
                "Hugo Pastre", "Ines Caradec", "Jules Amrani", "Karim Delorme"},
            {"Lea Fontanel", "Marius Quere", "Nora Beltran", "Oscar Vidal", "Paula Sorin", "Quentin Abel", "Rosa Kellen",
                "Samir Oudin", "Tessa Marly", "Ugo Pellan", "Vera Lindqvist"},
            {"Wanda Cortes", "Xavier Blot", "Yara Dumont", "Zoe Hamelin", "Adrien Lacaze", "Berenice Holt", "Cyril Manet",
                "Diane Roussel", "Emile Garnier", "Flora Nemeth", "School Team"},
        };
        for (int col = 0; col < 3; ++col) {
            drawGlowText(c, heads[col], centres[col], 400, 34, solid(hex(0x9fe0ff)), hex(0x39c6ff, 0.5f), 6);
            // Rows are 38 pixels apart, from y 478 to 858.
            for (int row = 0; row < 11; ++row)
                drawText(c, names[col][row], centres[col], 478.0f + 38.0f * static_cast<float>(row), 26, solid(hex(0xe8eef8)), Align::Centre,
                    col == 0 ? 170.0f : (col == 1 ? 240.0f : 220.0f), &regularFont());
        }
        return c;
    });
    _c.file("../data/Credits/credits.html", Kind::Data, "local page the credits links open (one anchor per cell)", [] {
        std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Z-Mara credits</title></head>\n<body>\n"
                           "<h1 id=\"school\">Z-Mara</h1>\n<p>A game made by the team below.</p>\n";
        // Two kinds, three columns and eleven rows give 66 headings.
        for (const char* kind : {"social", "pro"})
            for (int col = 1; col <= 3; ++col)
                for (int row = 0; row < 11; ++row) {
                    // Columns count from 1 and rows from 0 in the anchor, while the visible text
                    // counts both from 1: "pro-2-0" is shown as "Work of column 2, row 1". Links
                    // have to use the anchor's counting.
                    const std::string id = std::string(kind) + "-" + std::to_string(col) + "-" + std::to_string(row);
                    page += "<h2 id=\"" + id + "\">" + (std::string(kind) == "pro" ? "Work" : "Page") + " of column " +
                            std::to_string(col) + ", row " + std::to_string(row + 1) + "</h2>\n";
                }
        return page + "</body></html>\n";
    });
}

// ---------------------------------------------------------------- sounds, musics, fonts, configuration

void addAudio(Catalog& _c)
{
    struct Snd {
        const char* path;
        const char* key;
        Effect effect;
    };
    const Snd sounds[] = {
        {"../data/Sons/degatJoueur.wav", "sons_degats_joueur: ship hit", Effect::Hit},
        {"../data/Sons/degatJoueur2.wav", "sons_alerte_joueur: alert", Effect::Alert},
        {"../data/Sons/G1b/Tir1.ogg", "sons_tir_joueur: player shot", Effect::Laser},
        {"../data/Sprites/Menu/SelectPerso/son fleches.wav", "sons_change_selectionperso: arrow click", Effect::Click},
        {"../data/Sprites/Menu/SelectPerso/son lock vaisseau.ogg", "sons_lock_selectionperso: ship locked", Effect::Lock},
        {"../data/Sons/G1b/Moteur_neutre_01.wav", "sons_Reacteur: engine loop", Effect::EngineIdle},
        {"../data/Sons/G1b/Moteur_acc_neutre.wav", "sons_Reacteur_acc", Effect::EngineAccel},
        {"../data/Sons/G1b/Moteur_acc_intro.wav", "sons_Reacteur_acc_intro", Effect::EngineAccelIntro},
        {"../data/Sons/G1b/Moteur_dec.wav", "sons_Reacteur_dec", Effect::EngineDecel},
        {"../data/Sons/G1b/Moteur_monte.wav", "sons_Reacteur_monte", Effect::EngineRise},
        {"../data/Sons/G1b/Moteur_rasemotte.wav", "sons_Reacteur_rasemotte_01", Effect::EngineLow},
        {"../data/Sons/G1b/Moteur_rasemotte02.wav", "sons_Reacteur_rasemotte_02", Effect::EngineLow2},
        {"../data/Sons/G1b/mortbot1.wav", "sons_mortbot1: explosion", Effect::ExplosionBig},
        {"../data/Sons/G1b/mortbot2.wav", "sons_mortbot2: explosion", Effect::ExplosionMid},
        {"../data/Sons/G1b/mortbotleger3.wav", "sons_mortbot3: small explosion", Effect::ExplosionSmall1},
        {"../data/Sons/G1b/mortbotleger4.wav", "sons_mortbot4: small explosion", Effect::ExplosionSmall2},
        {"../data/Sons/G1b/mortbotleger5.wav", "sons_mortbot5: small explosion", Effect::ExplosionSmall3},
        {"../data/Sons/G1b/Chair_tir.ogg", "sons_chair2: flesh shot", Effect::FleshShot},
        {"../data/Sons/G1b/Chaire_tir2.ogg", "sons_chair: flesh shot", Effect::FleshShot2},
        {"../data/Sons/G1b/bossmangerjoueur.wav", "sons_bossmange: boss bite", Effect::BossBite},
        {"../data/Sons/G1b/Monster01.wav", "sons_monstre_01: monster", Effect::Monster},
        {"../data/Sons/G1b/Monstergrowl01.wav", "sons_monstre_02: growl", Effect::Growl},
        {"../data/Sons/G1b/Plaquemetaltir1.ogg", "sons_tirmetal: metal shot", Effect::MetalShot},
    };
    // One number per row, counted for WAV rows too though only the Ogg encoder receives it. The
    // third row, the player shot, gets 1002. Inserting a row shifts the numbers after it and so
    // alters what those Ogg files are encoded with; append new rows instead.
    int serial = 1000;
    for (const Snd& s : sounds) {
        const std::string path = s.path;
        // The length is tested first, because size() - 4 would wrap round for a shorter path. The
        // comparison is case-sensitive: any ending other than ".ogg" is written as WAV.
        const bool ogg = path.size() > 4 && path.substr(path.size() - 4) == ".ogg";
        const Effect effect = s.effect;
        // Copied for the painter, as serial moves on with the next row and is gone when make runs.
        const int thisSerial = serial++;
        _c.file(path, Kind::Sound, s.key, [effect, ogg, thisSerial] {
            // Each call synthesises the sound afresh, so nothing is kept in memory between
            // entries.
            const Pcm pcm = synthEffect(effect);
            return ogg ? encodeOgg(pcm, 0.3f, thisSerial) : encodeWav(pcm);
        });
    }
    // The musics use numbers from 2001, clear of the effects, which run from 1000 to 1022.
    _c.file("../data/Sons/boss_vertical.ogg", Kind::Music, "ambiance_g1a: level music (vertical and horizontal levels)",
        [] { return encodeOgg(synthMusic(Tune::Level), 0.1f, 2001); });
    _c.file("../data/Sons/ambiance_vertical.ogg", Kind::Music, "boss_g1a: boss music slot (never played)",
        [] { return encodeOgg(synthMusic(Tune::Ambience), 0.1f, 2002); });
    _c.file("../data/Sons/MUSIQUE_MENU_TUPEUPASTEST.ogg", Kind::Music, "ambiancemenu: menu music",
        [] { return encodeOgg(synthMusic(Tune::Menu), 0.1f, 2003); });
}

// The fonts are copied from kFontFolder when make runs, so they must be there at that moment; a
// missing one yields an empty file body.
void addFontsAndConfig(Catalog& _c)
{
    _c.file("../data/fonts/DejaVuSans.ttf", Kind::Font, "engine default text font (scores, countdown)",
        [] { return readFile(std::string(kFontFolder) + "DejaVuSans.ttf"); });
    // The name is the one the game asks for; the content is the bold DejaVu font. "Fonts" here and
    // "fonts" above are two folders where names are case-sensitive.
    _c.file("../data/Fonts/Squares Bold Free.otf", Kind::Font, "fontSelectionPerso: ship selection font",
        [] { return readFile(std::string(kFontFolder) + "DejaVuSans-Bold.ttf"); });
    // The base path and the font's dir together give "../data/fonts/DejaVuSans.ttf", the first
    // entry of this function, so the two must change together.
    _c.file("resources.cfg", Kind::Data, "engine resource list (declares the default font)", [] {
        return std::string("<resources basePath=\"../data/\" groupName=\"General\">\n"
                           "\t<graphic>\n"
                           "\t\t<fonts>\n"
                           "\t\t\t<font name=\"DejaVuSans.ttf\" dir=\"fonts/DejaVuSans.ttf\"/>\n"
                           "\t\t</fonts>\n"
                           "\t</graphic>\n"
                           "</resources>\n");
    });
    // The engine's defaults, as it would write them on a first run.
    _c.file("velko.cfg", Kind::Data, "engine configuration (window, audio)", [] {
        // The 1920 x 1080 window matches the size of the full-screen pictures registered here.
        return std::string("<velko>\n"
                           "    <graphic>\n"
                           "        <screen width=\"1920\" height=\"1080\" bpp=\"32\" fullscreen=\"false\" "
                           "style=\"Titlebar|Resize|Close\" />\n"
                           "        <depth>0</depth>\n"
                           "        <stencil>0</stencil>\n"
                           "        <antialiasing>0</antialiasing>\n"
                           "        <definition mode=\"0\" />\n"
                           "    </graphic>\n"
                           "    <audio>\n"
                           "        <sounds volume=\"1.000000\" />\n"
                           "        <musics volume=\"1.000000\" />\n"
                           "    </audio>\n"
                           "    <language />\n"
                           "</velko>\n");
    });
    // The target is relative to the folder holding the link, so "data" is its neighbour. The
    // option and editor pictures are registered under this spelling.
    _c.link("../Data", "data", "second spelling of the data folder, used by the options overlay");
    _c.folder("../data/save", "progress file folder (savegame.bla is written by the game)");
    _c.folder("../data/Sprites/Option", "options file folder (option.txt is written by the game)");
}

} // namespace

// The configuration comes first, so the "../Data" link stands in the table ahead of the option
// pictures whose paths go through it. Keep that order if entries are handled in sequence.
void addFrontEnd(Catalog& _catalog)
{
    addFontsAndConfig(_catalog);
    addLoading(_catalog);
    addMainMenu(_catalog);
    addOptions(_catalog);
    addLobby(_catalog);
    addShipSelection(_catalog);
    addCredits(_catalog);
    addAudio(_catalog);
    addVideos(_catalog);
}

} // namespace gamedata
