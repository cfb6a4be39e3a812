// Third level: a desert canyon seen in isometric view, travelled along 30
// degrees: scenery parts, terrain mask, fighters and drones, mobs, turrets,
// barriers, craters, mini-boss, boss, rails, tentacles, lever, bonuses,
// shots, explosions, HUD, menus, panels, sounds, musics and videos.
#include "catalog.h"
#include "sounds.h"
#include "style.h"
#include "thirdscenery.h"
#include "videoclip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace gamedata {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Folder prefix for the third level's pictures, animations and videos, ending in a slash so that
// file names can be appended directly. addAnimation and addPicture put it in front themselves, so
// their callers pass a path relative to it. Direct calls to the catalogue's image and video either
// add it by hand or give a whole path that starts elsewhere.
const std::string kDir = "../data/Sprites/ZC_Images/";

// Position of frame _i on a scale that reaches both ends: the first frame gives 0 and the last
// exactly 1, as a one-shot such as an explosion needs to finish. With 6 frames, frame 2 gives 2 /
// 5 = 0.4. A single frame gives 0, which avoids dividing by zero.
float frac(int _i, int _n) { return _n > 1 ? static_cast<float>(_i) / static_cast<float>(_n - 1) : 0.0f; }
// Position of frame _i in a repeating motion. It stops short of 1, because 1 would be the same
// pose as 0 and the loop would show that pose twice in a row. Four frames give 0, 0.25, 0.5 and
// 0.75. _n must not be zero.
float cycle(int _i, int _n) { return static_cast<float>(_i) / static_cast<float>(_n); }

// Formats a file name whose pattern holds exactly one %d. The pattern goes to snprintf as it is,
// so one with another conversion, or with more than one, would read arguments that were not
// passed. A result longer than 159 characters is cut to fit the buffer.
std::string numbered(const char* _pattern, int _n)
{
    char text[160];
    std::snprintf(text, sizeof text, _pattern, _n);
    return text;
}

// Turns an outline's direction round, working on its own copy so the caller's path is untouched.
// An inner outline that runs against the outer one cancels its winding, so when the two are filled
// together the middle stays empty. The rings and rims in this level are made this way.
Path reversedPath(Path _p)
{
    std::reverse(_p.begin(), _p.end());
    return _p;
}

// A flat ring from radius _r0 to radius _r1, returned as two outlines that must be filled in one
// call: filled separately they would give two discs instead of a ring. The inner radius comes
// first, so a 4-pixel band ending at r is asked for as r - 4, r.
std::vector<Path> ringPaths(float _cx, float _cy, float _r0, float _r1)
{
    return {circle(_cx, _cy, _r1), reversedPath(circle(_cx, _cy, _r0))};
}

// Player 1 is blue, and every other number gives red, so a player number outside 1 and 2 is drawn
// as player 2. Ships, drones, warp rings and the P1 and P2 labels take their tint from here, which
// keeps a player's colour the same across the level.
Rgba skinOf(int _player) { return _player == 1 ? hex(0x2f7bff) : hex(0xe8323f); }

// Travel direction in the view: up and right at 30 degrees.
constexpr float kTravelDeg = -30.0f;
// Ships drawn pointing along it (the ship painter's nose points up).
constexpr float kShipRotation = 60.0f;

// ---------------------------------------------------------------- common looks

// A _w x _h picture of _shape blurred by _blur, in _colour.
Canvas softShadow(int _w, int _h, const Path& _shape, float _blur, Rgba _colour)
{
    // The shape goes into a coverage mask, the mask is blurred, and the colour is poured through
    // it last. Blurring the mask rather than a painted picture keeps the colour even, with just
    // its opacity fading at the edge. The picture needs a margin round the shape, or the blurred
    // edge is cut off straight.
    Canvas c(_w, _h);
    Mask m(_w, _h);
    m.fill(_shape);
    m.blur(_blur);
    c.fill(m, solid(_colour));
    return c;
}

// A soft dark ellipse on the ground.
Canvas groundShadow(int _w, int _h, float _alpha)
{
    // The ellipse stops well inside the picture to leave room for the blur. At 100 x 50 its
    // half-height is 16, which leaves 9 pixels above and below for a blur of 4. Since the blur
    // follows the shorter side, small and large shadows look equally soft.
    const float w = static_cast<float>(_w), h = static_cast<float>(_h);
    return softShadow(_w, _h, ellipse(w / 2, h / 2, w * 0.38f, h * 0.32f), std::min(w, h) * 0.08f, hex(0x1a0c04, _alpha));
}

// A shadow of a fighter, flattened on the ground.
Canvas shipShadow(int _w, int _h, bool _heavy, float _squash)
{
    // The shadow is made from a real ship painting, so its outline follows the ship painter when
    // that changes. The ship is painted flattened and without engine glow, its opacity is copied
    // into a mask, and the mask is blurred and filled with one dark colour. The black skin
    // therefore does not reach the result.
    Canvas c(_w, _h);
    ShipSpec s;
    // Limits the ship by the width or by twice the height, whichever is smaller, because the
    // squash below leaves it less than half as tall as it is wide. For 128 x 64 both limits give
    // 128; for 110 x 60 the width decides and gives 110.
    s.size = std::min(_w, _h * 2);
    s.heavy = _heavy;
    s.skin = hex(0x000000);
    s.rotationDeg = kShipRotation;
    s.squashY = 0.45f * _squash;
    s.engineGlow = false;
    // The local variable hides the function of the same name from here on, which is why the call
    // has to be qualified with the namespace.
    Canvas ship = gamedata::ship(s);
    Mask m(_w, _h);
    // The loop below writes coverage straight into the mask through at() instead of through
    // fill(), so the whole picture is marked first, before the blur and the colouring use the
    // mask.
    m.mark(0, 0, _w, _h);
    // Offsets that centre the ship's picture in the shadow's. They can be negative when the ship's
    // picture is the larger one, as a square ship picture is taller than a flat shadow, so the
    // loop checks the source position before reading it and the overhang is dropped.
    const int dx = (_w - ship.width()) / 2, dy = (_h - ship.height()) / 2;
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            const int sx = x - dx, sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < ship.width() && sy < ship.height())
                m.at(x, y) = ship.pixel(sx, sy).a;
        }
    m.blur(2.0f);
    c.fill(m, solid(hex(0x140a04, 0.55f)));
    return c;
}

// What a bonus gives, drawn inside its capsule.
enum class BonusIcon { Drone, Bomb, Target, Health };

// A glowing capsule with the icon of what it gives.
Canvas capsule(int _w, int _h, BonusIcon _icon, Rgba _colour, float _pulse)
{
    // _pulse runs from 0 to 1 and changes just the halo's opacity, from 0.5 to 0.9; the body and
    // the icon stay still. An animation therefore pulses by varying this one number, while the
    // health bonus, a single picture, is drawn at full pulse.
    Canvas c(_w, _h);
    const float w = static_cast<float>(_w), h = static_cast<float>(_h);
    const float cx = w / 2, cy = h / 2;
    // The capsule's radius is the unit for everything drawn inside it. At 120 x 100 it is 36
    // pixels, so an offset of 0.5 r means 18 pixels, and the icons keep their proportions at other
    // sizes. The remaining margin holds the halo.
    const float r = std::min(w, h) * 0.36f;
    c.glow({circle(cx, cy, r)}, withAlpha(_colour, 0.5f + 0.4f * _pulse), r * 0.3f, 0.8f);
    c.fill(circle(cx, cy, r), radial(cx - r * 0.3f, cy - r * 0.3f, r * 1.4f, brighten(_colour, 0.6f), mix(_colour, hex(0x000000), 0.5f)));
    c.fill(ringPaths(cx, cy, r * 0.86f, r), solid(brighten(_colour, 0.7f)));
    const Rgba ink = hex(0xffffff);
    const Rgba shade = withAlpha(mix(_colour, hex(0x000000), 0.7f), 0.9f);
    // The icon is gathered as outlines before anything is painted, because the same shapes are
    // used three times below: shifted as a dark drop shadow, as a coloured glow, and as the white
    // fill. A new icon just has to supply its outlines to get all three.
    std::vector<Path> icon;
    switch (_icon) {
    case BonusIcon::Drone:
        // A small pod with a gun, seen from above.
        icon = {ellipse(cx, cy + r * 0.05f, r * 0.42f, r * 0.26f, 32), segment(cx, cy - r * 0.2f, cx, cy - r * 0.62f, r * 0.12f),
            segment(cx - r * 0.6f, cy + r * 0.05f, cx + r * 0.6f, cy + r * 0.05f, r * 0.08f)};
        break;
    case BonusIcon::Bomb:
        // A round bomb with its fuse.
        icon = {circle(cx - r * 0.08f, cy + r * 0.1f, r * 0.4f), segment(cx + r * 0.12f, cy - r * 0.2f, cx + r * 0.36f, cy - r * 0.46f, r * 0.12f)};
        // The spark at the end of the fuse is painted at once instead of joining the icon's
        // outlines, so it keeps its own yellow and gets neither the drop shadow nor the white
        // fill.
        c.glow({circle(cx + r * 0.42f, cy - r * 0.52f, r * 0.08f)}, hex(0xffe060), r * 0.1f, 1.0f);
        break;
    case BonusIcon::Target:
        // Cross-hairs.
        icon = ringPaths(cx, cy, r * 0.34f, r * 0.46f);
        // Four hairs a quarter turn apart. Each runs from 0.2 r to 0.66 r and so crosses the ring,
        // which lies between 0.34 r and 0.46 r, while the centre is left open.
        for (int k = 0; k < 4; ++k) {
            const float a = static_cast<float>(k) * kPi / 2;
            icon.push_back(segment(cx + std::cos(a) * r * 0.2f, cy + std::sin(a) * r * 0.2f, cx + std::cos(a) * r * 0.66f, cy + std::sin(a) * r * 0.66f,
                r * 0.1f));
        }
        break;
    case BonusIcon::Health:
        icon = {rect(cx - r * 0.14f, cy - r * 0.5f, r * 0.28f, r), rect(cx - r * 0.5f, cy - r * 0.14f, r, r * 0.28f)};
        break;
    }
    // The shadow is the icon moved right and down by 0.06 r, about 2 pixels in a capsule of radius
    // 36. It has to be filled before the glow and the white icon, which would otherwise be covered
    // by it.
    std::vector<Path> drop;
    for (const Path& p : icon)
        drop.push_back(transform(p, r * 0.06f, r * 0.06f));
    c.fill(drop, solid(shade));
    c.glow(icon, withAlpha(_colour, 0.9f), r * 0.1f, 0.6f);
    c.fill(icon, linear(cx, cy - r * 0.6f, cx, cy + r * 0.6f, ink, mix(ink, _colour, 0.35f)));
    return c;
}

// A lit eye: a halo of radius _glowR in _glow, a bright dot of radius _r.
void glowingEye(Canvas& _c, float _x, float _y, float _glowR, float _r, Rgba _glow)
{
    // The halo comes first and the dot is then added to it, so the centre burns brighter than the
    // surroundings. The halo takes the caller's colour, while the dot is the same pale orange for
    // every eye; the blur of 4 pixels does not grow with _glowR.
    _c.glow({circle(_x, _y, _glowR)}, _glow, 4, 1.0f);
    _c.fill(circle(_x, _y, _r), solid(hex(0xffd0a0)), Blend::Add);
}

// A one-shot fiery explosion frame.
Canvas blast(int _size, float _t, std::uint32_t _seed)
{
    // Fixes the colours so that ship, mob and boss explosions match. Callers keep the seed
    // constant through an animation and change just _t; different explosions use different seeds
    // so that they do not share one pattern.
    return explosion(_size, _t, _seed, hex(0xfff0b0), hex(0xff5a1a));
}

// A panel with a title and lines; a dialogue panel shows its speaker's face
// at the left of the lines (no face when _face is false).
Canvas textPanel(int _w, int _h, const std::string& _title, const std::vector<std::string>& _lines, const Theme& _theme, float _open,
    bool _face = false)
{
    // _open is how far the panel has unrolled, from 0 to 1, and it changes the height only. In the
    // four-frame panels it takes the values 0, 1/3, 2/3 and 1, so the panel stands at 30, 53, 77
    // and 100 percent of its full height, always hanging from the same top edge.
    Canvas c(_w, _h);
    const float w = static_cast<float>(_w), h = static_cast<float>(_h);
    const float shown = 0.3f + 0.7f * _open;
    // Opaque: a page hides the one drawn before it (the backing closes the
    // seam between the fill and the border).
    c.fill(roundRect(8, 8, w - 16, (h - 12) * shown - 4, 16), solid(_theme.base));
    panel(c, 6, 6, w - 12, (h - 12) * shown, 18, _theme, 1.0f, true);
    // While the panel unrolls it stays empty, since the text and the portrait are placed for the
    // full height and would hang out below a shorter panel. The test uses 0.99 rather than
    // equality with 1 so that rounding cannot leave the final frame blank.
    if (_open < 0.99f)
        return c;
    // The title is centred over the whole panel, even when a portrait takes up the left side, and
    // shrinks if it would come within 20 pixels of either edge. The lines below are centred in a
    // narrower column of their own.
    drawGlowText(c, _title, w / 2, 40, 30, solid(hex(0xffffff)), withAlpha(_theme.accent, 0.8f), 6, Align::Centre, w - 40);
    float left = 20.0f;
    if (_face) {
        // The title does double duty: in a dialogue it is the speaker's name, and the portrait is
        // chosen by it. Changing the wording of a dialogue's title therefore also changes what the
        // portrait painter is asked for. The frame drawn next is the portrait's 74 x 92 box
        // widened by 3 pixels on each side.
        c.draw(speakerPortrait(_title, 74, 92), 20, 70);
        c.fill(std::vector<Path>{roundRect(17, 67, 80, 98, 15), reversedPath(roundRect(20, 70, 74, 92, 14))}, solid(withAlpha(_theme.accent, 0.9f)));
        left = 104.0f;
    }
    // Centre of the column left for the lines, between left and 20 pixels from the right edge. In
    // a 450-pixel panel that is (20 + 430) / 2 = 225 without a face, and (104 + 430) / 2 = 267
    // with one, where a line may be 326 pixels wide before it shrinks.
    const float mid = (left + w - 20.0f) / 2;
    float y = 90.0f;
    for (const std::string& line : _lines) {
        drawText(c, line, mid, y, 24, solid(_theme.text), Align::Centre, w - 20.0f - left, &regularFont());
        // Lines are 36 pixels apart whatever size a long line shrank to. The three lines used by
        // the panels here sit at 90, 126 and 162, inside a panel 230 pixels tall; the number of
        // lines is not limited here.
        y += 36.0f;
    }
    return c;
}

void addAnimation(Catalog& _c, const std::string& _path, const std::string& _name, const std::string& _purpose, int _loops,
    int _frames, int _w, int _h, int _pauseMs, FramePainter _painter)
{
    // Nothing is painted here: the painter is stored with its description, and is later given a
    // frame's index and the frame count, from which it works out its pose. The size given must
    // match the canvas the painter returns. _loops is -1 for animations that repeat and 1 for
    // those that play once.
    AnimationEntry entry;
    entry.path = kDir + _path;
    entry.name = _name;
    entry.purpose = _purpose;
    entry.loops = _loops;
    entry.frames = _frames;
    entry.width = _w;
    entry.height = _h;
    entry.pauseMs = _pauseMs;
    _c.animation(entry, std::move(_painter));
}

void addPicture(Catalog& _c, const std::string& _path, int _w, int _h, const std::string& _purpose, Painter _painter)
{
    // Registers one still picture under kDir. Pictures whose path begins outside that folder go to
    // the catalogue directly instead, because the prefix would be added in front of them here.
    _c.image(kDir + _path, _w, _h, _purpose, std::move(_painter));
}


// ---------------------------------------------------------------- fighters and drones

// A fighter flying up and right; bank -1..1 leans it, the flicker frame has
// brighter engines.
Canvas fighter(int _player, bool _heavy, float _bank, bool _flicker)
{
    // The flicker look is the same ship with a 12 percent white overlay; engineGlow keeps its
    // default, so the engines are lit in both looks. The squash of 0.82 gives the slightly tilted
    // view and is repeated wherever a fighter is drawn, so that the ships agree with each other.
    ShipSpec s;
    s.size = 128;
    s.heavy = _heavy;
    s.skin = skinOf(_player);
    // A nose pointing up and turned 60 degrees clockwise ends 30 degrees above the horizontal,
    // along the direction of travel. Banking swings it by up to 12 degrees: 72 at full right, 48
    // at full left. The bank field below also narrows one wing, so the lean shows in the outline
    // as well.
    s.rotationDeg = kShipRotation + 12.0f * _bank;
    s.bank = _bank;
    s.squashY = 0.82f;
    s.flash = _flicker ? 0.12f : 0.0f;
    return ship(s);
}

// Bank pictures: level 1..6 to the left (negative) or the right.
float bankOf(int _level) { return static_cast<float>(_level) / 6.0f; }

// A drone pod with a small gun; bank turns it a little.
Canvas drone(int _player, float _bank)
{
    Canvas c(48, 48);
    const Rgba skin = skinOf(_player);
    // The body is built round the origin and then tilted and moved to the picture's centre. The
    // gun below uses the same angle and centre, so the two turn as one piece and must be changed
    // together. Banking tilts them from -50 degrees at -1 to -10 degrees at 1.
    const Path body = transform(ellipse(0, 0, 15, 9, 32), 24, 24, 1.0f, kTravelDeg + 20.0f * _bank);
    c.glow({body}, withAlpha(skin, 0.6f), 3.0f, 0.7f);
    c.fill(body, linear(10, 10, 38, 38, brighten(skin, 0.5f), mix(skin, hex(0x000000), 0.5f)));
    c.fill(transform(segment(0, 0, 16, 0, 3.0f), 24, 24, 1.0f, kTravelDeg + 20.0f * _bank), solid(hex(0xd8e4f0)));
    c.fill(circle(20, 22, 3.5f), solid(hex(0xe8fbff)), Blend::Add);
    return c;
}

// A frame of the loop: the fighter pitches up and over; t is 0..1.
Canvas loopFrame(int _player, bool _heavy, float _t)
{
    // The picture is 32 pixels larger than the 128-pixel ship so that the vapour arc, whose outer
    // radius is 60, has room round it. The ship is drawn at 16, 16, which puts its centre on the
    // arc's centre.
    Canvas c(160, 160);
    // The ship's apparent height through the loop: 1 when level, 0 when seen edge-on a quarter and
    // three quarters of the way round, and -1 upside down at the top. The squash and the flash
    // below both come from it.
    const float pitch = std::cos(_t * 2.0f * kPi);
    // A thin vapour arc behind the ship.
    c.fill(arcBand(80, 80, 56, 60, 200.0f, 200.0f + 340.0f * _t), solid(hex(0xffffff, 0.35f)), Blend::Add);
    ShipSpec s;
    s.size = 128;
    s.heavy = _heavy;
    s.skin = skinOf(_player);
    s.rotationDeg = kShipRotation;
    // Near the quarter points the cosine passes through zero and the ship would shrink to nothing,
    // so its size is held at 0.15 or more while its sign is kept. The squash therefore goes no
    // thinner than 0.82 x 0.15 = 0.123, and a negative value still turns the ship over.
    s.squashY = 0.82f * (std::fabs(pitch) < 0.15f ? (pitch < 0 ? -0.15f : 0.15f) : pitch);
    // The flash is strongest, at 0.25, when the ship is edge-on and hardest to see, and fades to
    // none when it is level or upside down.
    s.flash = 0.25f * (1.0f - std::fabs(pitch));
    c.draw(ship(s), 16, 16);
    return c;
}

void addFighters(Catalog& _c)
{
    // One row for each fighter look. centre and centreFlicker are plain names, while left and
    // right are patterns with one number in them. The heavy fighters name the same pattern on both
    // sides, because their banks form a single numbered series.
    struct Family {
        int player;
        bool heavy;
        const char* centre;
        const char* centreFlicker;
        const char* left;  // level n file
        const char* right;
        const char* what;
    };
    const Family families[] = {
        {1, false, "Trianglevaisseaup.png", "Trianglevaisseaubisp.png", "TrianglevaisseauG%d.png", "TrianglevaisseauD%d.png", "player 1 light fighter"},
        {2, false, "TrianglevaisseauJ2p.png", "TrianglevaisseauJ2pbis.png", "TrianglevaisseauJ2G%d.png", "TrianglevaisseauJ2D%d.png", "player 2 light fighter"},
        {1, true, "tk7.png", "tk7biss.png", "tk%d.png", "tk%d.png", "player 1 heavy fighter"},
        {2, true, "vtr7bisp.png", "vtr7p.png", "vtr%d.png", "vtr%d.png", "player 2 heavy fighter"},
    };
    for (const Family& f : families) {
        // The values are copied out of the row so that the painters can hold them by value. A
        // painter that captured the row by reference would depend on this function's local table,
        // which is gone once the function returns.
        const int player = f.player;
        const bool heavy = f.heavy;
        _c.image(kDir + f.centre, 128, 128, std::string(f.what) + ", level", [player, heavy] { return fighter(player, heavy, 0.0f, false); });
        _c.image(kDir + f.centreFlicker, 128, 128, std::string(f.what) + ", level, engines flaring",
            [player, heavy] { return fighter(player, heavy, 0.0f, true); });
        for (int level = 1; level <= 6; ++level) {
            // Light fighters number their banks from 2 (player 1) or 1; heavy
            // ones sweep 1..13 from full left to full right around 7.
            int leftFile = level, rightFile = level;
            // Turns a bank level into the file number the level expects. At level 2 a heavy
            // fighter uses 5 on the left and 9 on the right, player 1's light fighter uses 3 on
            // both sides and player 2's uses 2. Heavy number 7, the level pose, is skipped here
            // because it is registered above.
            if (heavy) {
                leftFile = 7 - level;
                rightFile = 7 + level;
            } else if (player == 1) {
                leftFile = level + 1;
                rightFile = level + 1;
            }
            const float bank = bankOf(level);
            _c.image(kDir + numbered(f.left, leftFile), 128, 128, std::string(f.what) + ", banking left " + std::to_string(level),
                [player, heavy, bank] { return fighter(player, heavy, -bank, false); });
            _c.image(kDir + numbered(f.right, rightFile), 128, 128, std::string(f.what) + ", banking right " + std::to_string(level),
                [player, heavy, bank] { return fighter(player, heavy, bank, false); });
        }
    }
    _c.image(kDir + "Trianglevaisseau2.png", 128, 128, "ZC_ImageVaiseau2 again (the first picture, tk7.png, is kept)",
        [] { return fighter(1, true, 0.0f, false); });
    // Thirteen drone pictures for each player, numbered from full left to full right: 1 is a bank
    // of -1, 7 is level and 13 is a bank of 1. The numbering matches the heavy fighters' sweep.
    for (int player = 1; player <= 2; ++player) {
        const char* pattern = player == 1 ? "droneb%d.png" : "droner%d.png";
        for (int k = 1; k <= 13; ++k) {
            const float bank = static_cast<float>(k - 7) / 6.0f;
            _c.image(kDir + numbered(pattern, k), 48, 48, std::string("drone of player ") + std::to_string(player) + (k == 7 ? ", level" : ", banking"),
                [player, bank] { return drone(player, bank); });
        }
    }
    addAnimation(_c, "AnimationDrone.anm", "AnimDrone", "drone, lights blinking (before the ship's first step)", -1, 2, 48, 48, 200,
        [](int _i, int) {
            Canvas c = drone(1, 0.0f);
            if (_i == 1)
                c.fill(circle(24, 24, 5), solid(hex(0xffffff, 0.8f)), Blend::Add);
            return c;
        });
    // Seventeen frames spread over one full turn with both ends included, so frame 1 and frame 17
    // show the same level pose and frame 9 is upside down. Each step is 1/16 of a turn, or 22.5
    // degrees.
    for (int k = 1; k <= 17; ++k) {
        const float t = frac(k - 1, 17);
        _c.image(kDir + numbered("loop/loopJ%d.png", k), 160, 160, "player 1 fighter looping, frame " + std::to_string(k),
            [t] { return loopFrame(1, false, t); });
        _c.image(kDir + numbered("loop/loop%d.png", k), 160, 160, "player 2 fighter looping, frame " + std::to_string(k),
            [t] { return loopFrame(2, false, t); });
    }
    for (int k = 1; k <= 16; ++k) {
        // Still divided over 17 although there are 16 shadows, so that shadow number k shows the
        // same moment as fighter number k. Dividing by 16 would make the shadow run slightly ahead
        // of its ship.
        const float t = frac(k - 1, 17);
        // The shadow narrows as the ship turns edge-on, but not below a fifth of its full depth.
        // The absolute value is taken because an upside-down ship throws the same kind of shadow
        // as a level one. The light fighter's outline is used for both players' loops.
        _c.image(kDir + numbered("Ombre_loop/ombreloop%d.png", k), 128, 64, "shadow of a looping fighter, frame " + std::to_string(k),
            [t] { return shipShadow(128, 64, false, std::max(0.2f, std::fabs(std::cos(t * 2.0f * kPi)))); });
    }
    _c.image(kDir + "Shadow.png", 100, 56, "ZC_ImageShadow: light fighter's shadow", [] { return shipShadow(100, 56, false, 1.0f); });
    _c.image(kDir + "ombrevaisseaulourd.png", 110, 60, "ZC_OMBRE_LOURD: heavy fighter's shadow", [] { return shipShadow(110, 60, true, 1.0f); });
    _c.image(kDir + "drone1_ombre.png", 40, 20, "Z3ImageDrone_ombre: drone shadow", [] { return groundShadow(40, 20, 0.5f); });
    // Shield bubbles, in front of the ship's centre at (40, 70).
    for (int player = 1; player <= 2; ++player)
        _c.image(kDir + (player == 1 ? "boubou_tank.png" : "boubou_tank2.png"), 150, 150,
            player == 1 ? "ZC_BOUBOU_LOURD: player 1 shield bubble" : "boubou_tank2: player 2 shield bubble", [player] {
                Canvas c(150, 150);
                const Rgba tint = player == 1 ? hex(0x39c6ff) : hex(0xff6a7a);
                // The bubble is almost clear in the middle, at 5 percent, and rises to 40 percent
                // towards its rim, so the ship inside stays readable. The glow and the bright arc
                // are added on top to give the surface a shape.
                c.fill(ellipse(62, 72, 60, 62), radial(50, 60, 80, withAlpha(tint, 0.05f), withAlpha(tint, 0.4f)));
                c.glow({ellipse(62, 72, 60, 62)}, withAlpha(tint, 0.5f), 5, 0.5f);
                c.fill(arcBand(62, 72, 48, 54, 200, 250), solid(hex(0xffffff, 0.6f)), Blend::Add);
                return c;
            });
}

// Warp-in of a ship: rings close in on the fighter, which fades in.
Canvas warpIn(int _player, bool _heavy, float _t)
{
    // _t runs from 0 to 1 over the animation. The ring shrinks from a radius of 60 to 24 while the
    // fighter over it goes from 30 to 90 percent opacity, so even the last frame is slightly
    // see-through. The fighter uses its flicker look throughout.
    Canvas c(128, 128);
    const Rgba tint = skinOf(_player);
    const float r = 60.0f * (1.0f - 0.6f * _t);
    c.fill(ringPaths(64, 64, r - 4, r), solid(withAlpha(brighten(tint, 0.5f), 0.8f)), Blend::Add);
    c.glow(ringPaths(64, 64, r - 4, r), withAlpha(tint, 0.7f), 5, 0.8f);
    c.draw(fighter(_player, _heavy, 0.0f, true), 0, 0, 0.3f + 0.6f * _t);
    return c;
}

void addSpawns(Catalog& _c)
{
    struct Spawn {
        const char* file;
        const char* name;
        int player;
        bool heavy;
    };
    // The first two rows paint the same ship under two file names and two animation names. Both
    // are registered because each name is a separate entry in the catalogue.
    const Spawn spawns[] = {
        {"Perso.anm", "AnimPerso", 1, false},
        {"PersoLeger.anm", "AnimPersoLeger1", 1, false},
        {"PersoLourd.anm", "AnimPersoLourd1", 1, true},
        {"PersoLeger2.anm", "AnimPersoLeger2", 2, false},
        {"PersoLourd2.anm", "AnimPersoLourd2", 2, true},
    };
    // These animations repeat, yet they use frac rather than cycle: the warp reaches its closed
    // end on the last frame and then jumps back to the wide ring, as a repeated arrival rather
    // than a smooth to-and-fro.
    for (const Spawn& s : spawns) {
        const int player = s.player;
        const bool heavy = s.heavy;
        addAnimation(_c, s.file, s.name, std::string("ship warping in, player ") + std::to_string(player), -1, 6, 128, 128, 80,
            [player, heavy](int _i, int _n) { return warpIn(player, heavy, frac(_i, _n)); });
    }
    addAnimation(_c, "flash_zc/Animation_flash.anm", "Anim_flash", "flash of a ship changing type", 1, 6, 200, 200, 50, [](int _i, int _n) {
        Canvas c(200, 200);
        const float t = frac(_i, _n);
        // The star grows from 0.4 to 1.4 times its size, from a radius of 36 to 126, as it fades.
        // Its opacity is 1 - t, so the last frame is empty and the flash ends without a visible
        // cut.
        c.fill(star(100, 110, 90 * (0.4f + t), 20 * (0.4f + t), 8, 10 * t), solid(hex(0xffffff, 1.0f - t)), Blend::Add);
        c.glow({circle(100, 110, 40 * (0.5f + t))}, hex(0x9fe8ff, 1.0f - t), 20, 1.0f);
        return c;
    });
    addAnimation(_c, "animation_explo_perso_zc/Animation_explo_perso_zc.anm", "Anim_explo_zc_perso", "a fighter blowing up", 1, 10, 320, 320, 90,
        [](int _i, int _n) {
            Canvas c(320, 320);
            c.draw(blast(240, frac(_i, _n), 3001), 0, 120);
            return c;
        });
}

// ---------------------------------------------------------------- mobs and ground objects

// A crawling mech bug facing down and left, legs stepping with the phase.
Canvas crawler(int _w, int _h, Rgba _shell, float _phase, bool _eyeLit)
{
    // Legs are painted first so that the body covers their roots, then the shell, and the eye
    // last. Sizes and positions follow the width and height, apart from line widths and blurs,
    // which are fixed in pixels and would look thin on a much larger crawler.
    Canvas c(_w, _h);
    const float w = static_cast<float>(_w), h = static_cast<float>(_h);
    const float cx = w * 0.5f, cy = h * 0.5f;
    for (int leg = 0; leg < 3; ++leg)
        for (float side : {-1.0f, 1.0f}) {
            // Three legs on each side, 40 degrees apart, each swinging 10 degrees either way.
            // Adding the leg's index inside the sine puts them out of step: at phase 0 leg 0
            // stands at 150 degrees, while leg 1 is already at 190 + 8.4. The two sides mirror
            // each other.
            const float a = (150.0f + 40.0f * static_cast<float>(leg) + 10.0f * std::sin(_phase * 2 * kPi + static_cast<float>(leg))) * kPi / 180.0f;
            const float x0 = cx + side * w * 0.08f, y0 = cy;
            const float x1 = cx + side * std::cos(a) * w * 0.42f, y1 = cy + std::sin(a) * h * 0.1f + h * 0.28f;
            c.fill(segment(x0, y0, x1, y1, 4.0f), solid(hex(0x2a2a30)));
        }
    const Path body = ellipse(cx, cy, w * 0.34f, h * 0.3f);
    c.glow({body}, withAlpha(_shell, 0.4f), 4, 0.6f);
    c.fill(body, radial(cx - w * 0.1f, cy - h * 0.12f, w * 0.4f, brighten(_shell, 0.5f), mix(_shell, hex(0x000000), 0.55f)));
    c.fill(segment(cx - w * 0.25f, cy - h * 0.05f, cx + w * 0.25f, cy - h * 0.05f, 2.0f), solid(withAlpha(mix(_shell, hex(0x000000), 0.6f), 0.8f)));
    const float ex = cx - w * 0.2f, ey = cy + h * 0.08f;
    // An unlit eye is not black: it keeps a dark red disc and a faint glow at 0.3, so blinking
    // between the two looks reads as a pulse. The crawler's walking animation lights it on even
    // frames.
    c.fill(circle(ex, ey, w * 0.06f), solid(_eyeLit ? hex(0xff3a2a) : hex(0x8a1a10)));
    c.glow({circle(ex, ey, w * 0.05f)}, hex(0xff3a2a, _eyeLit ? 0.9f : 0.3f), 5, 0.8f);
    return c;
}

// A swarm beetle in flight, facing down and left: shell cases spread over
// humming wings, a horn at the front.
Canvas swarmBeetle()
{
    // Painted from back to front: wings, body, shell cases, head, horn and eyes. The parts are
    // built round the origin along the beetle's own axis and then turned and moved to the shared
    // centre, so the tilt and the position are changed in one place each.
    Canvas c(120, 100);
    const float a = 30.0f; // the body's tilt: its head to the lower left
    const Pt centre{62, 48};
    for (float side : {-1.0f, 1.0f}) {
        const Path wing = transform(ellipse(8, side * 26, 30, 12, 32), centre.x, centre.y, 1.0f, 180.0f + a + side * 10.0f);
        c.fill(wing, solid(hex(0xd8f0ff, 0.45f)));
    }
    const Path body = transform(ellipse(0, 0, 34, 20, 40), centre.x, centre.y, 1.0f, 180.0f + a);
    c.fill(body, radial(centre.x - 6, centre.y - 8, 40, hex(0xd08a4a), hex(0x3a1a08)));
    for (float side : {-1.0f, 1.0f}) {
        // The two cases are mirror images, made by multiplying the sideways offsets by side, and
        // each is opened a further 16 degrees from the body's axis. The highlight line drawn after
        // the case uses the same turn, or it would slide off it.
        const Path shell = transform(Path{{-4, 0}, {26, side * 4}, {30, side * 18}, {8, side * 24}, {-10, side * 14}}, centre.x, centre.y, 1.0f,
            180.0f + a + side * 16.0f);
        c.fill(shell, linear(centre.x - 20, centre.y - 20, centre.x + 20, centre.y + 20, hex(0xffb060), hex(0x6a2a08)));
        c.fill(transform(segment(0, side * 2, 26, side * 6, 1.5f), centre.x, centre.y, 1.0f, 180.0f + a + side * 16.0f), solid(hex(0xfff0c0, 0.6f)));
    }
    // The head sits 30 pixels from the centre along the body's tilt. With y growing downwards, 30
    // degrees gives about (62 - 26, 48 + 15) = (36, 63), to the lower left. The horn and the eyes
    // are placed from this point and follow it.
    const Pt head{centre.x - 30 * std::cos(a * kPi / 180.0f), centre.y + 30 * std::sin(a * kPi / 180.0f)};
    c.fill(circle(head.x, head.y, 10), solid(hex(0x2a1408)));
    c.fill(Path{{head.x - 4, head.y - 4}, {head.x - 22, head.y + 2}, {head.x - 4, head.y + 4}}, solid(hex(0xe8d0a0)));
    for (float dy : {-4.0f, 4.0f})
        glowingEye(c, head.x - 2, head.y + dy, 2.5f, 2, hex(0xff3a2a, 0.9f));
    return c;
}

// The dust mob: a mole mech pushing out of a sand mound, its drill nose
// turning and its claws digging with the phase.
Canvas mole(float _phase)
{
    Canvas c(120, 100);
    // The digging stroke, from -1 to 1. With the four frames of the animation it takes the values
    // 0, 1, 0 and -1, so the claws pass through their rest position twice in each round.
    const float dig = std::sin(_phase * 2 * kPi);
    // The mound it throws up.
    c.fill(ellipse(62, 80, 52, 16), radial(58, 74, 56, hex(0xe0c088), hex(0x8a6030)));
    for (int k = 0; k < 5; ++k)
        c.fill(circle(20.0f + 20.0f * k, 78.0f - 4.0f * std::fabs(std::sin(_phase * 2 * kPi + static_cast<float>(k))), 3), solid(hex(0xf0d8a0)));
    // Body: a riveted dome with a dust-coloured hide.
    const Path body = ellipse(66, 58, 36, 26, 48);
    c.fill(body, radial(58, 46, 44, hex(0xc8a878), hex(0x5a4020)));
    for (int k = 0; k < 3; ++k)
        c.fill(arcBand(66, 58, 14.0f + 8.0f * k, 16.0f + 8.0f * k, 200, 340), solid(hex(0x3a2810, 0.5f)));
    // Claws at the front, digging.
    for (float side : {-1.0f, 1.0f}) {
        // side enters the stroke as a factor, so one claw moves down while the other moves up, by
        // up to 4 pixels. The claws are drawn over the body and the mound so that they seem to
        // reach out in front of it.
        const float x = 40 + side * 6, y = 72 + side * 2 + 4 * dig * side;
        c.fill(Path{{x + 8, y - 8}, {x - 12, y - 2}, {x - 14, y + 4}, {x - 6, y + 2}, {x - 12, y + 8}, {x + 6, y + 4}}, solid(hex(0xe8dcc0)));
    }
    // The drill nose, its grooves turning.
    const Path drill = {{40, 44}, {40, 64}, {10, 56}};
    c.fill(drill, linear(10, 0, 40, 0, hex(0xf0f0f0), hex(0x6a6e76)));
    for (int k = 0; k < 3; ++k) {
        // The grooves slide along the cone and jump back after half a round, which looks like
        // turning because they are 8 pixels apart and alike. In four frames the shift is 0, 2, 0
        // and 2 pixels.
        const float x = 16.0f + 8.0f * k + 4.0f * std::fmod(_phase * 2.0f, 1.0f);
        // Half the cone's height at this groove, so the grooves stay inside the outline. The tip
        // is at x = 10 and the base at x = 40 has a half-height of 10; a groove at x = 16
        // therefore gets (16 - 10) / 30 x 10 = 2.
        const float half = (x - 10.0f) / 30.0f * 10.0f;
        c.fill(segment(x, 56 - half, x + 3, 56 + half * 0.6f, 1.5f), solid(hex(0x3a3e46)));
    }
    // Goggle eyes.
    c.fill(circle(50, 44, 7), solid(hex(0x2a1a08)));
    c.glow({circle(50, 44, 4)}, hex(0xffa020, 0.9f), 4, 1.0f);
    c.fill(circle(48, 42, 1.5f), solid(hex(0xffffff)));
    return c;
}

// A crater in the sand with a flame rising from it.
Canvas craterFlame(float _height, float _phase)
{
    Canvas c(140, 140);
    c.fill(ellipse(66, 112, 58, 22), radial(66, 112, 60, hex(0x1a0a04), hex(0x6b3a1a)));
    c.fill(std::vector<Path>{ellipse(66, 112, 60, 24), reversedPath(ellipse(66, 112, 50, 18))}, solid(hex(0x8a5a30)));
    // Height of the flame's tip; a smaller y is higher. At phase 0 a full flame reaches 110 - 90 =
    // 20, and one of 0.3 reaches 83, about level with the flame's fixed shoulders at y = 80, which
    // makes it low and squat. The phase adds or removes up to a tenth.
    const float top = 110.0f - 100.0f * _height * (0.9f + 0.1f * std::sin(_phase * 2 * kPi));
    const Path flame = {{40, 112}, {92, 112}, {80, 80}, {70 + 6 * std::sin(_phase * 7), top}, {52, 80}};
    c.glow({flame}, hex(0xff7a20, 0.8f), 10, 1.0f);
    // The gradient starts at the crater and ends at the tip computed above, so a short flame still
    // runs through its full range of colours. The tip is nearly transparent and the colours are
    // added to the picture, which avoids a hard edge.
    c.fill(flame, linear(66, 112, 66, top, hex(0xfff0a0), hex(0xff3a10, 0.2f)), Blend::Add);
    return c;
}

// A gun turret on a plate; its barrel points at one of eight angles.
Canvas turret(float _angleDeg, float _wreck)
{
    // _wreck runs from 0, intact, to 1, a burnt plate. Between the two both layers are drawn, with
    // the scorch marks growing denser over the gun; at exactly 1 the gun is left out. The
    // destruction animation ends on 1, so its last frame can stay on the ground as the wreck.
    Canvas c(120, 110);
    c.fill(ellipse(60, 70, 50, 28), radial(50, 60, 60, hex(0x8a8f99), hex(0x3a3d44)));
    c.fill(std::vector<Path>{ellipse(60, 70, 50, 28), reversedPath(ellipse(60, 70, 45, 24))}, solid(hex(0x22252b)));
    if (_wreck < 1.0f) {
        const float a = _angleDeg * kPi / 180.0f;
        // The barrel reaches 48 pixels sideways but just 30 up or down, the foreshortening of the
        // tilted view. As y grows downwards, 0 degrees points right, 90 points down towards the
        // viewer and 315 points up and to the right.
        c.fill(segment(60, 55, 60 + std::cos(a) * 48, 55 + std::sin(a) * 30, 10), solid(hex(0x4a4e57)));
        c.fill(ellipse(60, 52, 26, 18), radial(54, 46, 30, hex(0xb8bec9), hex(0x50545c)));
        c.fill(circle(60, 50, 5), solid(hex(0xff4a2a)), Blend::Add);
    }
    if (_wreck > 0.0f) {
        c.fill(std::vector<Path>{ellipse(60, 60, 30, 20), star(60, 58, 30, 12, 7, 20)}, solid(hex(0x1a1a1a, _wreck)));
        c.glow({circle(60, 56, 12)}, hex(0xff6a20, 0.6f * _wreck), 8, 0.8f);
    }
    return c;
}

// A diagonal wall of fire across the road, along the barrier's hit circles.
Canvas fireBarrier(bool _high, float _phase)
{
    // The 29 tongues stand along one straight line, shifted down by 60 pixels for their feet. The
    // scorched-ground picture registered in addMobs repeats the same two end points and picture
    // size, so moving the line here means moving it there too.
    Canvas c(1090, 690);
    const Pt from{130, 78}, to{940, 544};
    std::vector<Path> tongues;
    // The seed depends on the kind of barrier and not on the phase, so each frame draws the same
    // tongues with the same widths and base heights, and just their flicker changes. A seed that
    // varied with the frame would make the whole wall jump.
    Random rnd(_high ? 4001 : 4002);
    for (int i = 0; i <= 28; ++i) {
        const float t = static_cast<float>(i) / 28.0f;
        const float x = from.x + (to.x - from.x) * t, y = from.y + (to.y - from.y) * t + 60.0f;
        // A base height, a random factor from 0.6 to 1 and a flicker from 0.7 to 1. High tongues
        // therefore stand between 63 and 150 pixels and low ones between about 23 and 55. The
        // index inside the sine makes neighbours flicker out of step.
        const float tall = (_high ? 150.0f : 55.0f) * rnd.uniform(0.6f, 1.0f) * (0.85f + 0.15f * std::sin(_phase * 2 * kPi + static_cast<float>(i)));
        const float half = rnd.uniform(18.0f, 30.0f);
        tongues.push_back({{x - half, y}, {x + half, y}, {x + half * 0.3f, y - tall * 0.6f}, {x + 4.0f * std::sin(_phase * 9 + static_cast<float>(i)), y - tall}, {x - half * 0.4f, y - tall * 0.5f}});
    }
    c.fill(segment(from.x, from.y + 62, to.x, to.y + 62, 26), solid(hex(0x3a1a0a, 0.8f)));
    c.glow(tongues, hex(0xff6a10, 0.8f), 14, 1.0f);
    c.fill(tongues, linear(0, 0, 0, 690, hex(0xffd060), hex(0xff2a00)), Blend::Add);
    return c;
}

// A tentacle rising from a hole in the ground, swaying.
Canvas tentacle(float _sway, float _dying, std::uint32_t _seed)
{
    // The limb is a chain of thick strokes from the hole upwards, drawn as one set of outlines.
    // _sway bends it sideways, _dying runs from 0 to 1 and makes it sink, droop and turn grey, and
    // the seed places just the pale spots.
    Canvas c(220, 720);
    Random rnd(_seed);
    const float baseX = 167.0f, baseY = 690.0f;
    c.fill(ellipse(baseX - 10, baseY, 60, 22), radial(baseX - 10, baseY, 60, hex(0x120604), hex(0x5a3018)));
    std::vector<Path> body;
    const int segments = 26;
    float x = baseX - 10, y = baseY;
    const float lean = -1.0f + _sway * 0.6f;
    for (int i = 0; i < segments; ++i) {
        const float t = static_cast<float>(i) / segments;
        // Half the thickness, tapering from 44 at the root to about 7.5 at the last link. Strokes
        // are twice this wide and a disc of the same radius is added at each joint, which closes
        // the notches where two links meet at an angle.
        const float r = 38.0f * (1.0f - t) + 6.0f;
        // The droop grows with the square of the height, so the root hardly moves while the tip of
        // a dying tentacle is displaced most. At _dying = 1 it is 75 halfway up and approaches 300
        // at the tip.
        const float droop = _dying * t * t * 300.0f;
        // The sideways terms are multiplied by t, so at the root they are zero whatever the sway,
        // and the tentacle stays planted in its hole while the upper part swings.
        const float nx = baseX - 10 + std::sin(t * 3.0f + _sway * 2.0f) * 60.0f * t + lean * 40.0f * t - droop * 0.3f;
        const float ny = baseY - t * 660.0f * (1.0f - 0.5f * _dying) + droop * 0.4f;
        body.push_back(segment(x, y, nx, ny, 2.0f * r));
        body.push_back(circle(nx, ny, r));
        x = nx;
        y = ny;
    }
    const Rgba skin = mix(hex(0x8a2a5a), hex(0x4a3a3a), _dying);
    c.glow(body, withAlpha(skin, 0.5f), 6, 0.5f);
    c.fill(body, linear(60, 0, 200, 0, brighten(skin, 0.45f), mix(skin, hex(0x000000), 0.5f)));
    for (int i = 0; i < 10; ++i) {
        const float t = rnd.uniform(0.1f, 0.85f);
        // The spots repeat the sway and height terms of the chain above to land on the limb, so a
        // change to one of the two formulas has to be made in the other. With a fixed seed the
        // spots keep their places along the limb from frame to frame.
        c.fill(circle(baseX - 10 + std::sin(t * 3.0f + _sway * 2.0f) * 60.0f * t + lean * 40.0f * t - 8, baseY - t * 660.0f * (1.0f - 0.5f * _dying),
                   5.0f * (1.0f - t) + 3.0f),
            solid(hex(0xffc0e0, 0.7f)));
    }
    return c;
}

// A floor lever on a striped base; its grip swings between two sides and
// its lamp blinks.
Canvas lever(float _angleDeg, bool _lampLit)
{
    // The base is drawn from the bottom up: shadow, plate, dark band, stripes, slot and bolts. The
    // shaft comes after them so that it rises out of the slot, and the pivot cap after the shaft
    // so that it hides its lower end.
    Canvas c(100, 120);
    const Pt pivot{50, 84};
    // Base: a heavy plate with hazard stripes.
    const Path base = roundRect(14, 78, 72, 34, 7);
    c.fill(transform(base, 2, 4), solid(hex(0x140a04, 0.5f)));
    c.fill(base, linear(14, 78, 14, 112, hex(0x8a919c), hex(0x2c3038)));
    std::vector<Path> stripes;
    for (int k = 0; k < 6; ++k) {
        const float x = 18.0f + 12.0f * static_cast<float>(k);
        stripes.push_back(Path{{x, 110}, {x + 6, 110}, {x + 12, 100}, {x + 6, 100}});
    }
    c.fill(rect(16, 100, 68, 10), solid(hex(0x1a1a1a)));
    c.fill(stripes, solid(hex(0xffc21a)));
    c.fill(roundRect(30, 82, 40, 8, 4), solid(hex(0x101216)));
    for (float x : {20.0f, 80.0f})
        c.fill(circle(x, 86, 2.5f), solid(hex(0xd8dce4)));
    // Shaft and grip.
    const float a = _angleDeg * kPi / 180.0f;
    // The grip is 56 pixels from the pivot at the given angle; negative angles point upwards
    // because y grows downwards. The two angles used, -62 and -118, are mirror images about the
    // vertical and put it near x = 76 and x = 24, both at a height of about 35.
    const Pt grip{pivot.x + std::cos(a) * 56, pivot.y + std::sin(a) * 56};
    c.fill(segment(pivot.x, pivot.y, grip.x, grip.y, 7), linear(pivot.x - 6, 0, pivot.x + 6, 0, hex(0xd8dce4), hex(0x5a5e66)));
    // The grip is built lying flat round the origin and turned a quarter turn further than the
    // shaft, so it lies across the shaft's end at both positions.
    c.fill(transform(roundRect(-14, -7, 28, 14, 6), grip.x, grip.y, 1.0f, _angleDeg + 90.0f), linear(grip.x, grip.y - 8, grip.x, grip.y + 8, hex(0xff6a5a), hex(0x9a1a10)));
    c.fill(circle(grip.x - 3, grip.y - 3, 3), solid(hex(0xffffff, 0.5f)), Blend::Add);
    c.fill(circle(pivot.x, pivot.y, 8), radial(pivot.x - 2, pivot.y - 2, 10, hex(0xe8ecf4), hex(0x3a3e46)));
    // Lamp on the base.
    const Rgba lamp = _lampLit ? hex(0x46ff9a) : hex(0x1a5a3a);
    if (_lampLit)
        c.glow({circle(76, 94, 4)}, hex(0x46ff9a, 0.9f), 5, 1.0f);
    c.fill(circle(76, 94, 4), solid(lamp));
    return c;
}

// Points of an elliptic band between two fractions of the radii.
Path ellipseBand(float _cx, float _cy, float _rx, float _ry, float _f0, float _f1, float _fromDeg, float _toDeg)
{
    // The outline runs along the outer edge from the first angle to the last and back along the
    // inner edge, which closes the band without crossing itself. With _f0 at 0 the way back
    // shrinks to the centre and the result is a wedge. Eleven points on each edge are enough for
    // short arcs.
    Path p;
    const int steps = 10;
    for (int k = 0; k <= steps; ++k) {
        const float a = (_fromDeg + (_toDeg - _fromDeg) * static_cast<float>(k) / steps) * kPi / 180.0f;
        p.push_back({_cx + std::cos(a) * _rx * _f1, _cy + std::sin(a) * _ry * _f1});
    }
    for (int k = steps; k >= 0; --k) {
        const float a = (_fromDeg + (_toDeg - _fromDeg) * static_cast<float>(k) / steps) * kPi / 180.0f;
        p.push_back({_cx + std::cos(a) * _rx * _f0, _cy + std::sin(a) * _ry * _f0});
    }
    return p;
}

// Overlapping armour plates over an elliptic hump, lit from the top left,
// with rivets on their seams; _metal is the plates' colour.
void armourHump(Canvas& _c, float _cx, float _cy, float _rx, float _ry, Rgba _metal)
{
    // A shadow and a dark ellipse go down first. The plates laid over them leave narrow gaps, and
    // the dark ellipse showing through those gaps makes the seams, so no seam lines are drawn.
    _c.fill(ellipse(_cx + 6, _cy + 8, _rx, _ry), solid(hex(0x0a0604, 0.45f)));
    _c.fill(ellipse(_cx, _cy, _rx, _ry), solid(mix(_metal, hex(0x000000), 0.65f)));
    // Inner and outer edge of the three rings as fractions of the radii. Each plate is trimmed by
    // 0.02 on both edges, so the outer plates end at 0.74 and the middle ones start at 0.72, which
    // leaves a seam of about 2 pixels for a radius of 114.
    const float rings[][2] = {{0.72f, 1.0f}, {0.42f, 0.74f}, {0.0f, 0.44f}};
    const int plates[] = {9, 6, 1};
    for (int r = 0; r < 3; ++r) {
        const int n = plates[r];
        const float step = 360.0f / static_cast<float>(n);
        for (int k = 0; k < n; ++k) {
            // Plates in a ring leave 5 degrees between them, half taken from each side. With nine
            // plates the step is 40 degrees, so the first runs from -97.5 to -62.5. The single
            // centre plate is a full ellipse and needs no gap.
            const float a0 = -100.0f + step * static_cast<float>(k) + (n > 1 ? 2.5f : 0.0f);
            const float a1 = a0 + step - (n > 1 ? 5.0f : 0.0f);
            const Path plate = n > 1 ? ellipseBand(_cx, _cy, _rx, _ry, rings[r][0] + 0.02f, rings[r][1] - 0.02f, a0, a1)
                                     : ellipse(_cx, _cy, _rx * rings[r][1] * 0.96f, _ry * rings[r][1] * 0.96f);
            // Plates facing the light are brighter.
            const float mid = (a0 + a1) * 0.5f * kPi / 180.0f;
            const float lit = n > 1 ? 0.5f - 0.5f * std::cos(mid + kPi * 0.25f) : 0.6f;
            const Rgba face = mix(mix(_metal, hex(0x000000), 0.45f), brighten(_metal, 0.35f), lit);
            _c.fill(plate, linear(_cx - _rx, _cy - _ry, _cx + _rx, _cy + _ry, brighten(face, 0.2f), mix(face, hex(0x000000), 0.3f)));
            if (n > 1) {
                // The rivet sits midway between the ring's edges and 6 degrees in from the plate's
                // start, so each plate in the two outer rings carries one close to its seam.
                const float rr = (rings[r][0] + rings[r][1]) * 0.5f;
                const float ra = (a0 + 6.0f) * kPi / 180.0f;
                _c.fill(circle(_cx + std::cos(ra) * _rx * rr, _cy + std::sin(ra) * _ry * rr, 3.2f), solid(hex(0xe8ecf4)));
            }
        }
    }
    // A bright rim where the light catches the top edge.
    _c.fill(ellipseBand(_cx, _cy, _rx, _ry, 0.93f, 1.0f, 190.0f, 290.0f), solid(hex(0xffffff, 0.35f)), Blend::Add);
}

// The banana: an armoured beetle curled like a crescent, its plates
// overlapping from head to tail; legs paddle with the phase.
Canvas banana(float _phase)
{
    Canvas c(200, 160);
    const Rgba gold = hex(0xf2c230);
    // The spine: an arc from the head (lower left) over the top to the tail.
    auto spine = [](float _u) {
        // _u runs from 0 at the head to 1 at the tail. The angle goes from 200 to 350 degrees
        // round (104, 122), which puts the head near (31, 93), the highest part around y = 36 and
        // the tail near (181, 107).
        const float a = (200.0f + 150.0f * _u) * kPi / 180.0f;
        return Pt{104 + std::cos(a) * 78, 122 + std::sin(a) * 86};
    };
    // Legs under the inner curve.
    std::vector<Path> legs;
    // Legs start on the spine and reach 35 percent of the way towards the arc's centre, so they
    // gather under the inner curve. Each is 1.3 radians behind the one before, which sends the
    // paddling along the body as a wave. They are drawn before the plates, which cover their upper
    // ends.
    for (int k = 0; k < 5; ++k) {
        const float u = 0.18f + 0.15f * static_cast<float>(k);
        const Pt p = spine(u);
        const float swing = 8.0f * std::sin(_phase * 2 * kPi + static_cast<float>(k) * 1.3f);
        legs.push_back(segment(p.x, p.y, p.x + (104 - p.x) * 0.35f + swing, p.y + (122 - p.y) * 0.35f + 10, 4));
    }
    c.fill(legs, solid(hex(0x2a1c08)));
    c.glow({ellipse(100, 70, 90, 56)}, hex(0xffe040, 0.22f + 0.14f * std::sin(_phase * 2 * kPi)), 10, 0.6f);
    // Plates from the tail to the head, so each covers the one behind it.
    const int plates = 9;
    for (int k = plates - 1; k >= 0; --k) {
        const float u = static_cast<float>(k) / static_cast<float>(plates - 1);
        const Pt p = spine(u);
        const Pt q = spine(std::min(1.0f, u + 0.05f));
        const float dir = std::atan2(q.y - p.y, q.x - p.x) * 180.0f / kPi;
        // Plates are largest, at 30, two fifths of the way from the head and shrink evenly towards
        // both ends: 26.4 at the head and 24.6 at the tail. This gives the crescent its thick
        // middle.
        const float size = 30.0f - 9.0f * std::fabs(u - 0.4f);
        const Path shell = transform(ellipse(0, 0, size * 0.62f, size, 24), p.x, p.y, 1.0f, dir);
        c.fill(transform(shell, 0, 0), solid(hex(0x3a2604)));
        // The bright face is slightly smaller than the dark shell under it and shifted by 2 pixels
        // in the plate's own axes, so a dark edge remains visible and separates the overlapping
        // plates.
        const Path top = transform(ellipse(-2, -2, size * 0.56f, size * 0.92f, 24), p.x, p.y, 1.0f, dir);
        c.fill(top, radial(p.x - size * 0.3f, p.y - size * 0.4f, size * 1.3f, hex(0xfff4b0), mix(gold, hex(0x5a3a00), 0.45f)));
        c.fill(transform(segment(-size * 0.45f, -size * 0.6f, -size * 0.45f, size * 0.6f, 2.5f), p.x, p.y, 1.0f, dir), solid(hex(0x7a5208, 0.8f)));
    }
    // Head with mandibles and eyes; spikes on the tail.
    const Pt head = spine(0.0f);
    c.fill(circle(head.x - 4, head.y + 6, 15), radial(head.x - 8, head.y + 2, 18, hex(0x8a6a20), hex(0x2a1804)));
    for (float side : {-1.0f, 1.0f})
        c.fill(Path{{head.x - 8, head.y + 12}, {head.x - 24, head.y + 20 + 6 * side}, {head.x - 12, head.y + 18 + 2 * side}}, solid(hex(0x1a1004)));
    for (float dy : {0.0f, 9.0f})
        glowingEye(c, head.x - 12, head.y + dy, 3, 2.5f, hex(0xff4a2a, 0.9f));
    const Pt tail = spine(1.0f);
    for (int k = 0; k < 3; ++k)
        c.fill(Path{{tail.x - 6, tail.y - 4 + 6.0f * k}, {tail.x + 16, tail.y - 2 + 8.0f * k}, {tail.x - 2, tail.y + 2 + 6.0f * k}}, solid(hex(0xc89a20)));
    return c;
}

void addMobs(Catalog& _c)
{
    addAnimation(_c, "animation_mob_scroll/AnimationMob_Scroll.anm", "AnimMobIa_Scroll", "crawler mob (scrollers, shooters, divers)", -1, 4, 120, 100, 90,
        [](int _i, int _n) { return crawler(120, 100, hex(0x6a8a3a), cycle(_i, _n), _i % 2 == 0); });
    for (const char* file : {"enemi_mob_ia.png"})
        addPicture(_c, file, 120, 100, "Z3ImageMob_Scrol / ZC_ImageRampant: swarm beetle", [] { return swarmBeetle(); });
    addPicture(_c, "enemi_mob_ia_ombre.png", 100, 50, "Z3ImageMob_ScrolShadow: mob shadow", [] { return groundShadow(100, 50, 0.55f); });
    addPicture(_c, "enemi_mob_ia_Ombreadd.png", 100, 50, "ombre_add: swarm beetle shadow", [] { return groundShadow(100, 50, 0.45f); });
    // The crawler under the blast has a dull shell and its eye unlit. The 110-pixel blast is
    // placed at 5, -5 so that its centre falls on (60, 50), the middle of the 120 x 100 picture;
    // what lies outside the picture is lost.
    addAnimation(_c, "Anim_shooter_dead/ZC_anim_shooter_dead.anm", "ZC_anim_shooter_dead_", "crawler blowing up", 1, 8, 120, 100, 60,
        [](int _i, int _n) {
            Canvas c = crawler(120, 100, hex(0x3a3a2a), 0.0f, false);
            Canvas b = blast(110, frac(_i, _n), 3101);
            c.draw(b, 5, -5);
            return c;
        });
    addAnimation(_c, "Poussiere/ZC_animPoussiere.anm", "ZC_anim_poussiere", "dust mob: a burrowing mole mech", -1, 4, 120, 100, 100,
        [](int _i, int _n) { return mole(cycle(_i, _n)); });
    addAnimation(_c, "Fumer_tue/AnimationPeterpue.anm", "AnimPeterpue", "dust cloud over a dust mob", -1, 4, 96, 96, 110, [](int _i, int _n) {
        Canvas c(96, 96);
        // The generator is created afresh for each frame with one seed, so the seven puffs are the
        // same in each frame. Time then turns them by up to 1.5 radians, drives them outwards and
        // lifts them. A generator kept across frames would scatter new puffs each time.
        Random rnd(3201);
        const float t = cycle(_i, _n);
        for (int k = 0; k < 7; ++k) {
            const float a = rnd.uniform(0, 2 * kPi) + t * 2.0f;
            const float d = rnd.uniform(5, 25) + 8 * t;
            c.fill(circle(48 + std::cos(a) * d, 56 + std::sin(a) * d * 0.6f - 10 * t, rnd.uniform(10, 18)), solid(hex(0xd8b888, 0.35f)));
        }
        return c;
    });
    addAnimation(_c, "AnimeFlammeBas.anm", "AnimFlammeBas", "crater with a low flame", -1, 3, 140, 140, 90,
        [](int _i, int _n) { return craterFlame(0.3f, cycle(_i, _n)); });
    addAnimation(_c, "AnimeFlammeHaut.anm", "AnimFlammeHaut", "crater with a high flame", -1, 3, 140, 140, 70,
        [](int _i, int _n) { return craterFlame(1.0f, cycle(_i, _n)); });
    // Eight pictures at steps of 45 degrees: file 1 points right, file 3 points down and file 8,
    // at 315 degrees, points up and right. The destruction animation below starts from the same
    // 315 degrees.
    for (int k = 1; k <= 8; ++k) {
        const float angle = 45.0f * static_cast<float>(k - 1);
        addPicture(_c, numbered("FinaleTourelle/tr%d.png", k), 120, 110, "TR" + std::to_string(k) + ": gun turret", [angle] { return turret(angle, 0.0f); });
    }
    addAnimation(_c, "FinaleTourelle/ZC_anim_Tourelle_morte.anm", "ZC_anim_Tourelle_morte", "turret destroyed, its wreck stays", 1, 6, 120, 110, 80,
        [](int _i, int _n) { return turret(315.0f, frac(_i, _n)); });
    addAnimation(_c, "anim_sc_hei/ZC_anim_hei.anm", "ZC_anim_hei", "fire barrier burning high (upper flight layer)", -1, 2, 1090, 690, 120,
        [](int _i, int _n) { return fireBarrier(true, cycle(_i, _n)); });
    addAnimation(_c, "anim_sc_hei/ZC_anim_hei_bas.anm", "ZC_anim_hei_bas", "fire barrier burning low (lower flight layer)", -1, 2, 1090, 690, 120,
        [](int _i, int _n) { return fireBarrier(false, cycle(_i, _n)); });
    // The path is given whole, because this picture does not lie under kDir. The shadow follows
    // the barrier's line without the 60-pixel drop applied to the flames' feet, and is 60 pixels
    // wide before blurring.
    _c.image("ZC_Images/Barre_Shad.png", 1090, 690, "Z3ImageMob_BarreShad: scorched ground under a barrier", [] {
        return softShadow(1090, 690, segment(130, 78, 940, 544, 60), 14, hex(0x1a0804, 0.5f));
    });
    addAnimation(_c, "tentabase/AnimeTentaVie.anm", "Animetentavie", "tentacle swaying", -1, 2, 220, 720, 260,
        [](int _i, int _n) { return tentacle(cycle(_i, _n), 0.0f, 3301); });
    addAnimation(_c, "tentabase/AnimeTentaVie2.anm", "Animetentavie2", "tentacle swaying, other way", -1, 2, 220, 720, 300,
        [](int _i, int _n) { return tentacle(1.0f - cycle(_i, _n), 0.0f, 3302); });
    // The sway is held at 0.5 while _dying goes through 0, 0.5 and 1. That is also the second pose
    // of both swaying animations, so the collapse begins from a pose the tentacle already takes.
    addAnimation(_c, "tentavener/AnimeTentaMort.anm", "Animetentamort", "tentacle collapsing", 1, 3, 220, 720, 150,
        [](int _i, int _n) { return tentacle(0.5f, frac(_i, _n), 3303); });
    // Two frames: the grip leans right with the lamp lit, then left with the lamp dark. Each test
    // depends on the frame number alone, so the lamp and the grip change together.
    addAnimation(_c, "Anim_Vurt/ZC_animVurt.anm", "ZC_Vurt_anim", "lever that lowers the tentacles", -1, 2, 100, 120, 300,
        [](int _i, int) { return lever(_i == 0 ? -62.0f : -118.0f, _i == 0); });
    addAnimation(_c, "Anim_banana/ZC_animbanana.anm", "ZC_banana", "banana: armoured crescent beetle that only loop shots hurt", -1, 4, 200, 160, 110,
        [](int _i, int _n) { return banana(cycle(_i, _n)); });
    addAnimation(_c, "Zc_Ombre/ZC_animOmbre_banana.anm", "ZC_Anim_Banana", "banana's shadow", -1, 4, 200, 100, 110,
        [](int _i, int _n) {
            Canvas c = groundShadow(200, 100, 0.5f - 0.1f * std::sin(cycle(_i, _n) * 2 * kPi));
            return c;
        });
    addAnimation(_c, "finaldestroy/Animationboud.anm", "Animationboud", "banana blowing up", 1, 8, 200, 160, 80,
        [](int _i, int _n) {
            Canvas c(200, 160);
            c.draw(blast(160, frac(_i, _n), 3401), 20, 0);
            return c;
        });
}

// ---------------------------------------------------------------- mini-boss, boss and rails

// The mini-boss: a giant mech wasp, wings beating.
Canvas wasp(float _phase, bool _shadow)
{
    Canvas c(240, 260);
    if (_shadow)
        return groundShadow(200, 120, 0.5f);
    // The wing stroke from -1 to 1. As it rises the wings move up by as much as 10 pixels and tilt
    // from 5 to 35 degrees, mirrored by side. The wing's outline repeats the same placement for
    // its inner ellipse and must be kept in step with the wing.
    const float beat = std::sin(_phase * 2 * kPi);
    for (float side : {-1.0f, 1.0f}) {
        const Path wing = transform(ellipse(0, 0, 70, 22), 120 + side * 60, 100 - 10 * beat, 1.0f, side * (20.0f + 15.0f * beat));
        c.fill(wing, solid(hex(0xd8f0ff, 0.45f)));
        c.fill(std::vector<Path>{wing, reversedPath(transform(ellipse(0, 0, 66, 19), 120 + side * 60, 100 - 10 * beat, 1.0f, side * (20.0f + 15.0f * beat)))},
            solid(hex(0xffffff, 0.6f)));
    }
    const Path abdomen = ellipse(140, 190, 45, 60);
    c.fill(abdomen, linear(100, 140, 180, 250, hex(0xffd040), hex(0x8a5a00)));
    for (int k = 0; k < 3; ++k)
        c.fill(segment(100, 165.0f + 22.0f * k, 182, 175.0f + 22.0f * k, 9), solid(hex(0x1a1208)));
    c.fill(ellipse(110, 120, 40, 34), radial(100, 110, 45, hex(0xffe070), hex(0x9a6a00)));
    c.fill(ellipse(80, 90, 28, 24), radial(74, 84, 30, hex(0x5a5a6a), hex(0x1a1a22)));
    c.fill(circle(70, 88, 8), solid(hex(0xff3020)), Blend::Add);
    c.glow({circle(70, 88, 8)}, hex(0xff3020, 0.8f), 8, 0.8f);
    c.fill(segment(160, 240, 178, 258, 6), solid(hex(0x2a2a2a)));
    return c;
}

// The boss: a tracked war machine facing down and left; its head (open or
// shut, with the mouth the flames come out of) is drawn apart.
Canvas bossBody()
{
    // The hull, the tracks and the details share one slant, up and to the right at about 30
    // degrees. Many positions are points along a few straight lines, written as start + length x
    // t, so moving the hull or the tracks means adjusting those start points and lengths as well.
    Canvas c(700, 700);
    const Path hull = {{60, 520}, {320, 360}, {600, 200}, {690, 280}, {680, 420}, {420, 600}, {160, 690}, {60, 640}};
    c.glow({hull}, hex(0xff3a2a, 0.4f), 10, 0.6f);
    c.fill(hull, linear(100, 200, 600, 700, hex(0x8a8f9a), hex(0x2a2c33)));
    // Tracks along the lower edge.
    c.fill(segment(80, 660, 660, 330, 46), solid(hex(0x1e1f24)));
    for (int k = 0; k < 14; ++k) {
        const float t = static_cast<float>(k) / 13.0f;
        c.fill(segment(80 + 580 * t - 8, 660 - 330 * t - 14, 80 + 580 * t + 8, 660 - 330 * t + 14, 5), solid(hex(0x4a4c55)));
    }
    // Hull panels: seams and bolts along the flank.
    std::vector<Path> seams;
    for (int k = 0; k < 5; ++k) {
        // The seams join two lines at the same fraction t: 14 pixels inside the hull's upper edge,
        // and 30 pixels above the centre of the tracks. The first is at 0.14 and the last at 0.82,
        // so neither end of the hull carries one.
        const float t = 0.14f + 0.17f * static_cast<float>(k);
        const Pt top{60 + 540 * t, 520 - 320 * t + 14}, track{80 + 580 * t, 660 - 330 * t - 30};
        seams.push_back(segment(top.x, top.y, track.x, track.y, 3));
    }
    c.fill(seams, solid(hex(0x1a1c22, 0.7f)));
    for (int k = 0; k < 9; ++k)
        c.fill(circle(200.0f + 50.0f * k, 560.0f - 29.0f * k, 5), solid(hex(0xd8dce4)));
    // Exhaust stacks on the rear deck, smoking hot.
    for (int k = 0; k < 3; ++k) {
        const float x = 150.0f + 45.0f * static_cast<float>(k), y = 500.0f - 26.0f * static_cast<float>(k);
        c.fill(roundRect(x - 12, y - 44, 24, 48, 6), linear(x - 12, 0, x + 12, 0, hex(0x6a6e78), hex(0x1e2026)));
        c.fill(ellipse(x, y - 44, 12, 5), solid(hex(0x100808)));
        c.glow({ellipse(x, y - 44, 8, 3)}, hex(0xff7a2a, 0.8f), 6, 1.0f);
    }
    // A reactor grille glowing through slats on the flank.
    const Path grille = {{280, 460}, {400, 391}, {418, 424}, {298, 493}};
    c.glow({grille}, hex(0xff5a1a, 0.7f), 12, 0.9f);
    c.fill(grille, linear(330, 500, 470, 466, hex(0xffd060), hex(0xff3a10)));
    // The slats run between matching points of the grille's two long sides, so they follow its
    // slant. The loop covers 1/6 to 5/6 and leaves out both ends, where a slat would lie on the
    // outline.
    for (int k = 1; k < 6; ++k) {
        const float t = static_cast<float>(k) / 6.0f;
        c.fill(segment(280 + 120 * t, 460 - 69 * t, 298 + 120 * t, 493 - 69 * t, 5), solid(hex(0x2a1c18)));
    }
    // The armoured hump at the back, which turns the shots.
    armourHump(c, 525, 240, 114, 90, hex(0x9aa2b0));
    // Warning lights along the top edge.
    for (const Pt& p : {Pt{100, 530}, Pt{650, 262}, Pt{668, 300}}) {
        c.glow({circle(p.x, p.y, 5)}, hex(0xff3a2a, 0.9f), 7, 1.0f);
        c.fill(circle(p.x, p.y, 4), solid(hex(0xffd0c0)), Blend::Add);
    }
    return c;
}

Canvas bossHead(float _open, bool _flash)
{
    // The skull sits low in a tall picture, and the shut, open and hit-flash looks share the same
    // size and position, so they can replace or cover one another without moving. _flash turns the
    // metal and the eyes white and halves the opacity of the mouth's centre.
    Canvas c(320, 680);
    const Rgba metal = _flash ? hex(0xffffff) : hex(0x6a6f7a);
    const Path skull = ellipse(197, 560, 100, 85);
    c.fill(skull, radial(170, 520, 120, brighten(metal, 0.4f), mix(metal, hex(0x000000), 0.5f)));
    // The jaw drops as the head opens: the mouth glows inside.
    const float drop = 60.0f * _open;
    if (_open > 0.0f)
        c.fill(ellipse(150, 590 + drop * 0.4f, 60, 12 + drop * 0.5f), radial(150, 590, 60, hex(0xfff0a0, _flash ? 0.5f : 1.0f), hex(0xff3a10)));
    c.fill(transform(Path{{80, 600}, {230, 600}, {220, 630}, {100, 640}}, 0, drop, 1.0f, 0.0f), solid(mix(metal, hex(0x000000), 0.3f)));
    for (float side : {-1.0f, 1.0f})
        c.fill(circle(197 + side * 40, 520, 14), solid(_flash ? hex(0xffffff) : hex(0xff2a1a)), Blend::Add);
    return c;
}

Canvas bossCannon(float _charge, bool _big)
{
    // The barrel points down and to the left at 30 degrees; 0.866 and 0.5 are the cosine and sine
    // of that angle. The small barrel, 90 long, ends near (22, 165). The charge glow recomputes
    // this end point, so both places must use the same numbers.
    Canvas c(220, 200);
    c.fill(ellipse(110, 130, 80, 50), radial(90, 110, 100, hex(0x9aa0aa), hex(0x30333a)));
    const float length = _big ? 130.0f : 90.0f;
    const float width = _big ? 40.0f : 24.0f;
    c.fill(segment(100, 120, 100 - length * 0.866f, 120 + length * 0.5f, width), linear(0, 100, 100, 200, hex(0x5a5e66), hex(0x22252b)));
    // At zero charge no glow is drawn, which is how the picture at rest and the first frame of the
    // small cannon look. The big cannon's charge starts at 0.3 instead, so its glow is present
    // from the first frame.
    if (_charge > 0.0f) {
        const float mx = 100 - length * 0.866f, my = 120 + length * 0.5f;
        c.glow({circle(mx, my, width * 0.6f)}, hex(0xffa040, _charge), 12, 1.0f);
        c.fill(circle(mx, my, width * 0.4f * _charge), solid(hex(0xfff0c0)), Blend::Add);
    }
    return c;
}

// A straight piece of track up and right, with an optional buffer stop.
Canvas railPiece(int _buffer)
{
    Canvas c(860, 540);
    // End points of the track's centre line. From them come its length, about 918 pixels, the unit
    // direction (dx, dy) and the perpendicular (nx, ny). Sleepers and rails are placed with these,
    // so moving an end point moves the whole piece.
    const Pt a{30, 505}, b{825, 46};
    const float ux = (b.x - a.x), uy = (b.y - a.y);
    const float len = std::hypot(ux, uy);
    const float dx = ux / len, dy = uy / len;
    const float nx = -dy, ny = dx;
    // Sleepers 36 pixels apart, with one extra before the start and one beyond the count that
    // fits: the index runs from -1 to 26 here. The rails likewise run 24 pixels past both ends, so
    // that the track does not stop short where one piece meets the next.
    for (int k = -1; k <= static_cast<int>(len / 36.0f) + 1; ++k) {
        const float t = 36.0f * static_cast<float>(k) + 10.0f;
        const float x = a.x + dx * t, y = a.y + dy * t;
        c.fill(segment(x - nx * 26, y - ny * 26, x + nx * 26, y + ny * 26, 10), solid(hex(0x5a3a20)));
    }
    for (float side : {-16.0f, 16.0f})
        c.fill(segment(a.x - dx * 24 + nx * side, a.y - dy * 24 + ny * side, b.x + dx * 24 + nx * side, b.y + dy * 24 + ny * side, 6),
            linear(0, 0, 0, 540, hex(0xd8dce4), hex(0x6a6e76)));
    // The sign chooses the end: negative puts the buffer at the lower left start, positive at the
    // upper right end, and zero leaves a plain piece that can stand in the middle of the line.
    if (_buffer != 0) {
        const Pt at = _buffer < 0 ? a : b;
        c.fill(roundRect(at.x - 26, at.y - 30, 52, 40, 6), solid(hex(0xd83a2a)));
        c.fill(segment(at.x - 20, at.y - 10, at.x + 20, at.y - 10, 6), solid(hex(0xffffff)));
    }
    return c;
}

void addBosses(Catalog& _c)
{
    addAnimation(_c, "ZC_Abeile/ZC_animMiniboss.anm", "ZC_MB", "mini-boss: giant mech wasp", -1, 4, 240, 260, 70,
        [](int _i, int _n) { return wasp(cycle(_i, _n), false); });
    addAnimation(_c, "ZC_Abeile/ZC_animMiniboss_shad.anm", "ZC_MB_Shad", "mini-boss shadow", -1, 2, 200, 120, 140,
        [](int, int) { return groundShadow(200, 120, 0.5f); });
    // The wasp is held in its first pose under the blast. A blast of 240 placed at 0, 10 is
    // centred on (120, 130), the middle of the 240 x 260 picture.
    addAnimation(_c, "minibossdead/Animation_mbd.anm", "Animation_mbd", "mini-boss blowing up", 1, 10, 240, 260, 100, [](int _i, int _n) {
        Canvas c = wasp(0.0f, false);
        Canvas b = blast(240, frac(_i, _n), 3501);
        c.draw(b, 0, 10);
        return c;
    });
    addPicture(_c, "zc_boss.png", 700, 700, "ZC_ImageBoss: the boss's tracked body", [] { return bossBody(); });
    addPicture(_c, "tete1.png", 320, 680, "ZC_ImageBossTete1: the boss's head, shut", [] { return bossHead(0.0f, false); });
    addPicture(_c, "zc_boss_shoot.png", 320, 680, "ZC_Boss_Shoot: hit flash over the open head", [] { return bossHead(1.0f, true); });
    addPicture(_c, "zc_boss_shoot2.png", 320, 680, "ZC_Boss_Shoot2: hit flash over the shut head", [] { return bossHead(0.0f, true); });
    addAnimation(_c, "AnimTeteouvert.anm", "AnimTeteouvertO", "boss head opening", 1, 3, 320, 680, 120,
        [](int _i, int _n) { return bossHead(frac(_i, _n), false); });
    // The opening played backwards: the frames are 1, 0.5 and 0, so it starts where the opening
    // animation ends and finishes on the same drawing as the shut head's picture.
    addAnimation(_c, "AnimTeteFermet.anm", "AnimTeteFermetO", "boss head shutting", 1, 3, 320, 680, 120,
        [](int _i, int _n) { return bossHead(1.0f - frac(_i, _n), false); });
    addAnimation(_c, "AnimRouBoss/AnimationRoueBoss.anm", "AnimationRoueBoss", "boss drive wheel turning", -1, 4, 200, 200, 80, [](int _i, int _n) {
        Canvas c(200, 200);
        c.fill(circle(100, 100, 90), radial(90, 90, 100, hex(0x8a8f9a), hex(0x22252b)));
        for (int k = 0; k < 6; ++k) {
            // Six spokes stand 60 degrees apart and the wheel turns just 60 degrees in the whole
            // animation, 15 per frame. The pose after the last frame looks like the first, so the
            // wheel seems to turn without a jump.
            const float a = (60.0f * k + 60.0f * cycle(_i, _n)) * kPi / 180.0f;
            c.fill(segment(100, 100, 100 + std::cos(a) * 80, 100 + std::sin(a) * 80, 12), solid(hex(0x4a4e57)));
        }
        c.fill(circle(100, 100, 22), solid(hex(0xd8dce4)));
        return c;
    });
    addPicture(_c, "animaton_canon_gros/animation_canons1.png", 220, 200, "ZC_CannonBoss: boss cannon at rest", [] { return bossCannon(0.0f, false); });
    addAnimation(_c, "animaton_canon_petit/AnimpetitCannonBoss.anm", "AnimPetitCannonBossizo", "boss's small cannon firing", -1, 3, 220, 200, 90,
        [](int _i, int _n) { return bossCannon(cycle(_i, _n), false); });
    addAnimation(_c, "animaton_canon_gros/AnimCannongrosBoss.anm", "AnimCannongrosBossizo", "boss's big cannon charging", -1, 3, 220, 200, 90,
        [](int _i, int _n) { return bossCannon(0.3f + 0.7f * cycle(_i, _n), true); });
    addAnimation(_c, "EclrairBoss/EclairBoss.anm", "EclairBossizo", "lightning crackling on the boss's mast", -1, 4, 110, 300, 70,
        [](int _i, int) {
            Canvas c(110, 300);
            // Here the seed changes with the frame on purpose, so the bolt takes a new path each
            // time and crackles. The same four paths return on each round, because the seeds
            // depend on nothing else.
            Random rnd(3601 + static_cast<std::uint32_t>(_i));
            Path bolt;
            float x = 55;
            for (int y = 0; y <= 300; y += 25) {
                bolt.push_back({x, static_cast<float>(y)});
                // The bolt wanders by up to 25 pixels for each 25 pixels down and is held between
                // 10 and 100, which leaves room for its width and glow in a picture 110 wide. The
                // point is stored before the step, so the bolt starts at x = 55.
                x = std::clamp(x + rnd.uniform(-25, 25), 10.0f, 100.0f);
            }
            std::vector<Path> parts;
            for (std::size_t k = 1; k < bolt.size(); ++k)
                parts.push_back(segment(bolt[k - 1].x, bolt[k - 1].y, bolt[k].x, bolt[k].y, 4));
            c.glow(parts, hex(0x7fd0ff), 8, 1.0f);
            c.fill(parts, solid(hex(0xffffff)), Blend::Add);
            return c;
        });
    addAnimation(_c, "Anim_Load_shoot/ZC_anim_Load_shoot.anm", "ZC_Anim_load", "boss gathering energy for a shot", -1, 4, 300, 200, 70,
        [](int _i, int _n) {
            Canvas c(300, 200);
            const float t = cycle(_i, _n);
            // Two opposite movements: the glow swells from a radius of 30 to 60 while a 6-pixel
            // ring closes in from 60 to 30, which reads as energy being drawn to the centre.
            c.glow({circle(150, 100, 30 + 40 * t)}, hex(0x7fd0ff, 0.8f), 20, 1.0f);
            c.fill(ringPaths(150, 100, 60 - 40 * t, 66 - 40 * t), solid(hex(0xffffff, 0.8f)), Blend::Add);
            return c;
        });
    addAnimation(_c, "AnimationFlammeBoss/AnimeFlammeBoss.anm", "AnimFlammeBoss", "boss's flame jet down the road", -1, 2, 1400, 900, 90,
        [](int _i, int) {
            Canvas c(1400, 900);
            const Pt mouth{1387, 127};
            // One seed per frame, so the two frames hold different puffs and the jet flickers.
            // Within a frame the draws happen in a fixed order of distance, x, y and radius;
            // adding a draw in between would change the puffs after it.
            Random rnd(3701 + static_cast<std::uint32_t>(_i));
            std::vector<Path> puffs;
            for (int k = 0; k < 60; ++k) {
                const float t = rnd.uniform(0.0f, 1.0f);
                const float spread = 20.0f + 160.0f * t;
                const float x = mouth.x - 1300.0f * t * 0.866f + rnd.uniform(-spread, spread) * 0.5f;
                const float y = mouth.y + 1300.0f * t * 0.5f + rnd.uniform(-spread, spread) * 0.866f;
                puffs.push_back(circle(x, y, 20.0f + 70.0f * t * rnd.uniform(0.6f, 1.0f)));
            }
            c.glow(puffs, hex(0xff5a10, 0.6f), 20, 0.8f);
            c.fill(puffs, radial(mouth.x, mouth.y, 1500, hex(0xfff0a0, 0.9f), hex(0xff2a00, 0.3f)), Blend::Add);
            return c;
        });
    addAnimation(_c, "boss_dead/Animation_boss_dead.anm", "Anim_boss_dead", "boss wrecked and burning", 1, 4, 700, 700, 300,
        [](int _i, int _n) {
            Canvas c = bossBody();
            const float t = frac(_i, _n);
            // A black veil that reaches 40 percent on the last frame. It is laid before the blasts
            // are drawn, so the wreck darkens but the fires keep their brightness.
            c.fill(rect(0, 0, 700, 700), solid(hex(0x000000, 0.4f * t)), Blend::Over);
            for (int k = 0; k < 3; ++k)
                c.draw(blast(260, std::min(1.0f, t + 0.2f * k), 3801 + k), 100 + 160 * k, 360 - 120 * k);
            return c;
        });
    addPicture(_c, "rail_debut.png", 860, 540, "ZC_RailDebut: first piece of the boss's track, with its buffer", [] { return railPiece(-1); });
    addPicture(_c, "rail.png", 860, 540, "ZC_Rail: piece of the boss's track", [] { return railPiece(0); });
    addPicture(_c, "rail_fin.png", 860, 540, "ZC_RailFin: last piece of the boss's track, with its buffer", [] { return railPiece(1); });
    addPicture(_c, "RailOmbre.png", 700, 1790, "ZC_OmbreRail: the raised track's shadow", [] {
        return softShadow(700, 1790, segment(0, 1760, 700, 1356, 40), 10, hex(0x1a0c04, 0.4f));
    });
}

// ---------------------------------------------------------------- shots, explosions, bonuses, particles

// A bolt flying up and right.
Canvas bolt(int _w, int _h, Rgba _colour, float _glow)
{
    // The core is added to the picture and runs from white in the middle to the bolt's colour at
    // its ends. _glow sets just the halo's opacity, so an animation can flicker by changing it
    // while the outline stays the same.
    Canvas c(_w, _h);
    const float w = static_cast<float>(_w), h = static_cast<float>(_h);
    const Path body = transform(ellipse(0, 0, w * 0.4f, h * 0.16f), w / 2, h / 2, 1.0f, kTravelDeg);
    c.glow({body}, withAlpha(_colour, _glow), std::min(w, h) * 0.12f, 1.0f);
    c.fill(body, radial(w / 2, h / 2, w * 0.4f, hex(0xffffff), _colour), Blend::Add);
    return c;
}

Canvas fireball(int _size, Rgba _hot, Rgba _cool, float _phase)
{
    Canvas c(_size, _size);
    const float s = static_cast<float>(_size);
    // The ball breathes by 4 percent of the picture's size round a radius of 30 percent: for 60
    // pixels that is 18, give or take 2.4. The rest of the picture is margin for the glow.
    const float r = s * (0.3f + 0.04f * std::sin(_phase * 2 * kPi));
    c.glow({circle(s / 2, s / 2, r)}, withAlpha(_cool, 0.8f), s * 0.12f, 1.0f);
    c.fill(circle(s / 2, s / 2, r), radial(s / 2 - r * 0.3f, s / 2 - r * 0.3f, r * 1.3f, _hot, _cool));
    return c;
}

// A bolt glancing off armour at time t (0..1): a shield of hexagon cells
// flashes where it struck and sparks fly off.
Canvas deflection(float _t)
{
    // The parts share _t: the shield swells from a radius of 30 to 40, the flash turns and
    // shrinks, and the sparks fly outwards. Their opacities are multiplied by fade, so the last
    // frame is empty and the effect ends cleanly.
    Canvas c(96, 96);
    const float fade = 1.0f - _t;
    const float cx = 48, cy = 48;
    // The shield's face, an arc bowed towards the bolt (from the lower left).
    const float r = 30.0f + 10.0f * _t;
    c.glow({arcBand(cx, cy, r - 3, r + 3, 95, 175)}, hex(0x7fd0ff, 0.9f * fade), 6, 1.0f);
    std::vector<Path> cells;
    for (int ring = 0; ring < 2; ++ring)
        for (int k = 0; k < 5; ++k) {
            // Two rows of five cells. The second row is 9 pixels nearer the centre and shifted by
            // 8.5 degrees, half of the 17-degree spacing, so its cells sit between those of the
            // first as in a honeycomb.
            const float a = (102.0f + 17.0f * static_cast<float>(k) + 8.5f * static_cast<float>(ring)) * kPi / 180.0f;
            const float d = r - 4.0f - 9.0f * static_cast<float>(ring);
            cells.push_back(regular(cx + std::cos(a) * d, cy + std::sin(a) * d, 5.5f, 6, 30));
        }
    c.fill(cells, solid(hex(0xbfe8ff, 0.75f * fade)), Blend::Add);
    // The flash at the point of impact.
    const Pt hit{cx + std::cos(135.0f * kPi / 180.0f) * r, cy + std::sin(135.0f * kPi / 180.0f) * r};
    c.fill(star(hit.x, hit.y, 22.0f * (1.0f - 0.5f * _t), 5, 4, 45.0f * _t), solid(hex(0xffffff, fade)), Blend::Add);
    // Sparks glancing away, up and to the left.
    std::vector<Path> sparks;
    // The same seed for each frame keeps every spark on its own course while _t carries it
    // outwards. Angles from 170 to 280 degrees point left to just past straight up, because y
    // grows downwards.
    Random rnd(4501);
    for (int k = 0; k < 7; ++k) {
        const float a = rnd.uniform(170.0f, 280.0f) * kPi / 180.0f;
        // The inner end of a spark starts 6 pixels from the impact and reaches between 24 and 36.
        // The outer end is 14 pixels further at first and 6 at the end, so the sparks shorten as
        // they fade.
        const float d0 = 6.0f + 30.0f * _t * rnd.uniform(0.6f, 1.0f);
        const float d1 = d0 + 6.0f + 8.0f * fade;
        sparks.push_back(segment(hit.x + std::cos(a) * d0, hit.y + std::sin(a) * d0, hit.x + std::cos(a) * d1, hit.y + std::sin(a) * d1, 2.0f));
    }
    c.fill(sparks, solid(hex(0xfff0c0, fade)), Blend::Add);
    return c;
}

void addShots(Catalog& _c)
{
    addPicture(_c, "tirnewJ1.png", 40, 24, "ZC_TirJ1: player 1 bolt", [] { return bolt(40, 24, hex(0x39c6ff), 0.9f); });
    addPicture(_c, "tirnewJ2.png", 40, 24, "ZC_TirJ2: player 2 bolt (also the turrets' shells)", [] { return bolt(40, 24, hex(0xff4a5e), 0.9f); });
    addPicture(_c, "tirnewreflet.png", 40, 20, "ZC_OmbreTirJ1: a bolt's reflection on the ground", [] { return groundShadow(40, 20, 0.4f); });
    addPicture(_c, "tirnewreflet2.png", 40, 20, "ZC_OmbreTirJ2: a bolt's reflection on the ground", [] { return groundShadow(40, 20, 0.4f); });
    addAnimation(_c, "tirnewJ1/ZC_anim_Tir_J1.anm", "ZC_anim_Tir_J1", "player 1 bolt, flickering", -1, 2, 64, 40, 60,
        [](int _i, int) { return bolt(64, 40, hex(0x39c6ff), _i == 0 ? 0.7f : 1.0f); });
    addAnimation(_c, "tirnewJ2/ZC_anim_Tir_J2.anm", "ZC_anim_Tir_J2", "player 2 bolt, flickering", -1, 2, 64, 40, 60,
        [](int _i, int) { return bolt(64, 40, hex(0xff4a5e), _i == 0 ? 0.7f : 1.0f); });
    addAnimation(_c, "tirnewJ1/ZC_anim_Tir_J1_bonus.anm", "ZC_anim_Tir_J1_bonus", "bolt boosted through a shield bubble", -1, 2, 160, 160, 60,
        [](int _i, int) {
            Canvas c(160, 160);
            c.draw(bolt(140, 90, hex(0x9fffe0), 1.0f), 10 + 4 * _i, 35);
            return c;
        });
    addAnimation(_c, "Projectile30Degre/Anim_Zc_Tir_Ennemi.anm", "_Zc_Tir_Ennemi", "enemy plasma ball", -1, 3, 60, 60, 70,
        [](int _i, int _n) { return fireball(60, hex(0xfff0ff), hex(0xc03aff), cycle(_i, _n)); });
    addAnimation(_c, "Anim_tir_zc/ZC_animTir.anm", "ZC_animTir_muzzle", "muzzle flash (loaded, unused)", -1, 2, 64, 64, 60,
        [](int _i, int) {
            Canvas c(64, 64);
            c.fill(star(32, 32, 28.0f - 6.0f * _i, 8, 6, 15.0f * _i), solid(hex(0xffe0a0)), Blend::Add);
            return c;
        });
    addPicture(_c, "TireBoss.png", 64, 64, "ZC_Tire_Boss: boss flame shot", [] { return fireball(64, hex(0xfff0a0), hex(0xff4a10), 0.0f); });
    addPicture(_c, "tiredebase.png", 70, 70, "tirdebase: boss cannon shell, spinning", [] {
        Canvas c(70, 70);
        c.fill(star(35, 35, 30, 14, 5, 0), radial(30, 30, 34, hex(0xffe0a0), hex(0xc04010)));
        c.glow({circle(35, 35, 14)}, hex(0xff8a20, 0.8f), 6, 0.8f);
        return c;
    });
    _c.image("ZC_Images/attaque_boss.png", 64, 64, "bombe_boss: boss bomb falling", [] {
        Canvas c(64, 64);
        c.fill(ellipse(32, 36, 16, 22), radial(26, 28, 24, hex(0x8a8f9a), hex(0x1a1c22)));
        c.fill(Path{{24, 14}, {40, 14}, {44, 4}, {20, 4}}, solid(hex(0x3a3d44)));
        c.fill(circle(32, 52, 4), solid(hex(0xff3a2a)), Blend::Add);
        return c;
    });
    addPicture(_c, "tir_mob_bombe.png", 48, 48, "bombe_enemi_mob_boss: boss bomb about to land", [] { return fireball(48, hex(0xffe0a0), hex(0xd84a10), 0.3f); });
    addPicture(_c, "Shadowball.png", 32, 20, "ShadowBall: enemy shot shadow", [] { return groundShadow(32, 20, 0.5f); });
    addPicture(_c, "zonetir.png", 400, 240, "ZC_zonetirRand: where a boss bomb will land", [] {
        Canvas c(400, 240);
        c.fill(std::vector<Path>{ellipse(200, 120, 190, 110), reversedPath(ellipse(200, 120, 170, 96))}, solid(hex(0xff3a2a, 0.8f)));
        c.fill(std::vector<Path>{segment(200, 10, 200, 230, 10), segment(10, 120, 390, 120, 10)}, solid(hex(0xff3a2a, 0.6f)));
        return c;
    });

    // Colours are kept as plain numbers and turned into colours by the painter. The loop below
    // copies each row before capturing it, so the stored painters do not refer to this local
    // table.
    struct Boom {
        const char* file;
        const char* name;
        int size;
        std::uint32_t seed;
        std::uint32_t hot;
        std::uint32_t cool;
    };
    const Boom booms[] = {
        {"Zc_Explo/Anim_Zc_Explo.anm", "_Zc_Explo2", 160, 3901, 0xfff0b0, 0xff5a1a},
        {"Zc_Explo/Anim_Zc_Explo_Rall.anm", "_Zc_Explo_rall", 200, 3902, 0xffffff, 0xff7a2a},
        {"yo_pd/Anim_Zc_Explo_boss.anm", "_Zc_Explo2_boss", 160, 3903, 0xffe0ff, 0xc03aff},
        {"yo_pd/Anim_Zc_Explo_Rall_boss.anm", "_Zc_Explo_rall_boss", 200, 3904, 0xffe0ff, 0xc03aff},
    };
    for (const Boom& b : booms) {
        const Boom boom = b;
        addAnimation(_c, boom.file, boom.name, "explosion", 1, 8, boom.size, boom.size, 60,
            [boom](int _i, int _n) { return explosion(boom.size, frac(_i, _n), boom.seed, hex(boom.hot), hex(boom.cool)); });
    }
    addAnimation(_c, "nodamage/Anim_Zc_NODAMAGE.anm", "_Zc_NODAMAGE", "a bolt glancing off armour: no damage", 1, 8, 96, 96, 60,
        [](int _i, int _n) { return deflection(frac(_i, _n)); });
}

void addPickupsAndAmbience(Catalog& _c)
{
    struct Bonus {
        const char* file;
        const char* name;
        const char* what;
        BonusIcon icon;
        std::uint32_t colour;
    };
    const Bonus bonuses[] = {
        {"Bonus/AnimationBonusDrone.anm", "AnimBonusDrone", "drone", BonusIcon::Drone, 0x39c6ff},
        {"Bonusbombe/AnimationBonusBombe.anm", "AnimBonusbombe", "bomb", BonusIcon::Bomb, 0xff8a20},
        {"Bonuscible/AnimationBonusCible.anm", "AnimBonuscible", "target", BonusIcon::Target, 0xff3a6a},
    };
    for (const Bonus& b : bonuses) {
        const Bonus bonus = b;
        // The sine is moved into the range 0 to 1 that capsule expects. Over the four frames the
        // pulse is 0.5, 1, 0.5 and 0.
        addAnimation(_c, bonus.file, bonus.name, std::string(bonus.what) + " bonus", -1, 4, 120, 100, 120,
            [bonus](int _i, int _n) { return capsule(120, 100, bonus.icon, hex(bonus.colour), 0.5f + 0.5f * std::sin(cycle(_i, _n) * 2 * kPi)); });
    }
    _c.image("ZC_Images/energie.png", 120, 100, "BonusVie: health bonus", [] { return capsule(120, 100, BonusIcon::Health, hex(0x46ff9a), 1.0f); });
    for (int k = 1; k <= 6; ++k) {
        // Even numbers draw a leaf, turned by 30 degrees times its number, and odd numbers draw
        // five grains of sand whose places come from a seed of their own. Number 2 is the one
        // green leaf; 4 and 6 are brown.
        const int kind = k;
        addPicture(_c, numbered("Particules/Particle%d.png", k), 48, 48, "ZC_ImagePArticule" + std::to_string(k) + ": drifting sand and leaves", [kind] {
            Canvas c(48, 48);
            if (kind % 2 == 0) {
                c.fill(transform(ellipse(0, 0, 14, 6), 24, 24, 1.0f, 30.0f * kind), solid(hex(kind == 2 ? 0x8a9a3a : 0xa0602a)));
                c.fill(transform(segment(-12, 0, 12, 0, 1.5f), 24, 24, 1.0f, 30.0f * kind), solid(hex(0x4a3010)));
            } else {
                Random rnd(4100 + static_cast<std::uint32_t>(kind));
                for (int g = 0; g < 5; ++g)
                    c.fill(circle(rnd.uniform(10, 38), rnd.uniform(10, 38), rnd.uniform(2, 5)), solid(hex(0xf0d090, 0.9f)));
            }
            return c;
        });
    }
    addAnimation(_c, "Libelule_zc/Anim_libe.anm", "Anim_Libe", "dragonfly flying low over the sand", -1, 2, 160, 120, 50, [](int _i, int) {
        Canvas c(160, 120);
        // The two frames differ just in the wings' thickness: a half-width of 10 pixels, then 3,
        // as if they were seen edge-on during the beat. The body and the head stay where they are.
        const float beat = _i == 0 ? 1.0f : 0.3f;
        for (float side : {-1.0f, 1.0f})
            for (float k : {0.0f, 1.0f})
                c.fill(transform(ellipse(0, 0, 46, 10 * beat), 80 + side * 42, 50 + k * 18, 1.0f, side * (10.0f + 12.0f * k) - 30.0f), solid(hex(0xd8f8ff, 0.55f)));
        c.fill(transform(ellipse(0, 0, 50, 6), 80, 60, 1.0f, -30.0f), linear(40, 60, 120, 60, hex(0x2a9a8a), hex(0x1a4a6a)));
        c.fill(circle(118, 40, 9), solid(hex(0x3ac0a0)));
        return c;
    });
    for (int k = 1; k <= 3; ++k) {
        const float grow = static_cast<float>(k) / 3.0f;
        addPicture(_c, numbered("Fumer_tue/fumee%d.png", k), 128, 128, "fumee" + std::to_string(k) + ": smoke from a fighter flying low", [grow] {
            Canvas c(128, 128);
            // The three pictures share a seed, so they show the same six puffs at three stages:
            // their distance from the middle grows with grow, and their size is scaled by 0.83,
            // 1.17 and 1.5. Separate seeds would look like three unrelated clouds.
            Random rnd(4200);
            for (int p = 0; p < 6; ++p)
                c.fill(circle(64 + rnd.uniform(-30, 30) * grow, 70 + rnd.uniform(-30, 20) * grow, (8 + rnd.uniform(4, 12)) * (0.5f + grow)),
                    solid(hex(0x5a5a60, 0.35f)));
            return c;
        });
    }
    addAnimation(_c, "Fumer_tue/AnimationFumee_zc.anm", "Animfumee_zc", "thick smoke trailing a fighter", -1, 4, 128, 128, 90, [](int _i, int _n) {
        Canvas c(128, 128);
        Random rnd(4300);
        const float t = cycle(_i, _n);
        for (int p = 0; p < 8; ++p) {
            // Each puff starts at its own random height and climbs with time, and fmod sends it
            // back to the bottom after the top. Its opacity falls to zero as rise nears 1, so the
            // return is not seen and the animation repeats smoothly.
            const float rise = std::fmod(rnd.uniform(0, 1) + t, 1.0f);
            c.fill(circle(64 + rnd.uniform(-20, 20) - 30 * rise, 110 - 90 * rise, 10 + 16 * rise), solid(hex(0x4a4a50, 0.45f * (1.0f - rise))));
        }
        return c;
    });
}

// ---------------------------------------------------------------- HUD, menus, panels

// A slanted gauge of three segments, _filled of them lit.
// Clears a score panel's field (x 64 to 8 short of the right edge, y 10 to
// 10 short of the bottom) and rims it with the theme's accent.
void scoreField(Canvas& _c, const Theme& _theme)
{
    // The pixels are overwritten one by one because painting a transparent colour over the panel
    // would leave the panel showing. For 380 x 70 the field runs from x 64 to 371 and from y 10 to
    // 59. The rim is drawn 2 pixels wide outside it, so the field stays empty.
    const int right = _c.width() - 8, bottom = _c.height() - 10;
    for (int y = 10; y < bottom; ++y)
        for (int x = 64; x < right; ++x)
            _c.pixel(x, y) = Rgba{};
    const float w = static_cast<float>(right - 64), h = static_cast<float>(bottom - 10);
    _c.fill(std::vector<Path>{roundRect(62, 8, w + 4, h + 4, 8), reversedPath(roundRect(64, 10, w, h, 6))},
        solid(withAlpha(_theme.accent, 0.6f)));
}

// A player's score panel: its label at the left of the cleared field.
Canvas scorePanel(int _w, int _h, const std::string& _label, const Theme& _theme, float _labelY, float _labelSize)
{
    // The field is cleared last, which cuts a hole through the panel's fill. A label is centred at
    // x = 40 and must stay left of 62, where the rim begins; what reached further would be erased
    // with the field.
    Canvas c(_w, _h);
    panel(c, 2, 2, static_cast<float>(_w - 4), static_cast<float>(_h - 4), 14, _theme, 0.75f, false);
    drawText(c, _label, 40, _labelY, _labelSize, solid(_theme.text));
    scoreField(c, _theme);
    return c;
}

// The gauge hangs from 110 pixels left of the ship's centre, which comes
// down to 57 at the left edge: its cells stand from 60 pixels in, above the
// ship's left wing.
Canvas gauge(int _filled, Rgba _colour, bool _shield)
{
    Canvas c(126, 22);
    for (int k = 0; k < 3; ++k) {
        // Cells are 21 pixels apart and 20 wide including their 4-pixel slant, so the third ends
        // at 60 + 42 + 20 = 122 in a picture 126 wide. Unlit cells are drawn in dark grey instead
        // of being left out, which shows how much is missing.
        const float x = 60.0f + 21.0f * k;
        const Path cell = {{x + 4, 3}, {x + 20, 3}, {x + 16, 19}, {x, 19}};
        c.fill(cell, solid(k < _filled ? _colour : hex(0x2a2a2a, 0.7f)));
        if (_shield && k < _filled)
            c.fill(segment(x + 5, 6, x + 15, 6, 2), solid(hex(0xffffff, 0.7f)));
    }
    return c;
}

// A dark veil over the level with a title and the buttons' normal looks.
// A menu button of the pause and game-over screens: its highlight picture is
// placed at highlightX; the button is drawn from x, w wide, inside its box,
// at places mirrored about the view's centre line (the boxes are not).
struct MenuLook {
    const char* label;
    // These two describe the highlight's box, and x and w below describe the button itself.
    // highlightW must equal the width under which the highlight picture is registered in
    // addHudAndMenus.
    int highlightX, highlightW;
    int x, w;
};
// The buttons mirror each other about x = 960: RESUME ends at 273 + 372 = 645, and MAIN MENU
// starts at 1920 - 645 = 1275. OPTIONS spans 777 to 1143 and is centred on that line. A change to
// one outer button needs the matching change to the other.
constexpr MenuLook kPauseLooks[3] = {
    {"RESUME", 139, 508, 273, 372},
    {"OPTIONS", 764, 381, 777, 366},
    {"MAIN MENU", 1275, 374, 1275, 372},
};
constexpr MenuLook kGameOverLooks[2] = {
    {"REPLAY", 303, 391, 335, 357},
    {"MAIN MENU", 1213, 374, 1228, 357},
};

Canvas menuScreen(const std::string& _title, Rgba _glow, const MenuLook* _looks, int _count, const Theme& _theme)
{
    // The buttons here are drawn unlit at y = 733, 64 pixels tall and with a text size of 34.
    // menuHighlight uses the same height and text size, so a lit button laid over an unlit one
    // covers it without the label shifting.
    Canvas c(1920, 1080);
    c.fill(rect(0, 0, 1920, 1080), solid(hex(0x0a0604, 0.6f)));
    drawGlowText(c, _title, 960, 420, 150, solid(hex(0xffffff)), withAlpha(_glow, 0.8f), 22);
    for (int i = 0; i < _count; ++i)
        c.draw(button(_looks[i].w, 64, _looks[i].label, _theme, false, 34), _looks[i].x, 733);
    return c;
}

// The lit button at its look's place, on a picture placed at the highlight's.
Canvas menuHighlight(const MenuLook& _look, const Theme& _theme)
{
    Canvas c(_look.highlightW, 64);
    // Moves the button by the difference between its own place and the highlight's. For RESUME
    // that is 273 - 139 = 134, so the button fills 134 to 506 of a 508-pixel picture and lands
    // exactly on the unlit one when the picture is placed at 139.
    c.draw(button(_look.w, 64, _look.label, _theme, true, 34), _look.x - _look.highlightX, 0);
    return c;
}

void addHudAndMenus(Catalog& _c)
{
    struct Gauge {
        const char* file;
        const char* key;
        int filled;
        std::uint32_t colour;
        bool shield;
    };
    const Gauge gauges[] = {
        {"HUDBarreVie/Vertizo.png", "ZC_VieVertizo", 3, 0x46ff6a, false},
        {"HUDBarreVie/Frame6Jauneizo.png", "ZC_VieJauneizo", 2, 0xffd040, false},
        {"HUDBarreVie/rouge0izo.png", "ZC_VieRougeizo", 1, 0xff3a2a, false},
        {"HUDBarreVie/vertbouclierizo.png", "ZC_BouclierVertizo", 3, 0x46ff6a, true},
        {"HUDBarreVie/jaunebouclier0izo.png", "ZC_BouclierJauneizo", 2, 0xffd040, true},
        {"HUDBarreVie/rougebouclier0izo.png", "ZC_BouclierRougeizo", 1, 0xff3a2a, true},
    };
    // The row is copied into entry, and the painter captures that copy. The number of lit cells
    // and the colour go together in the table: three are green, two yellow and one red, each with
    // and without the shield's bright strip.
    for (const Gauge& g : gauges) {
        const Gauge entry = g;
        addPicture(_c, entry.file, 126, 22, std::string(entry.key) + ": health gauge beside a fighter",
            [entry] { return gauge(entry.filled, hex(entry.colour), entry.shield); });
    }
    for (int player = 1; player <= 2; ++player)
        addPicture(_c, player == 1 ? "Joueur1.png" : "Joueur2.png", 58, 30, player == 1 ? "ZC_J1: label P1" : "ZC_J2: label P2", [player] {
            Canvas c(58, 30);
            drawGlowText(c, player == 1 ? "P1" : "P2", 29, 15, 22, solid(hex(0xffffff)), withAlpha(skinOf(player), 0.9f), 4);
            return c;
        });
    // The level draws a panel after its score, which starts at the panel's
    // corner and is lifted by 18 pixels (the panel's origin): the score
    // shows through a clear field right of the label.
    addPicture(_c, "Fond_J1.png", 380, 70, "Fond_J1: player 1's score panel (the score shows through it)", [] {
        return scorePanel(380, 70, "P1", blueTheme(), 35, 30);
    });
    addPicture(_c, "Fond_J2.png", 220, 100, "Fond_J2: player 2's score panel (the score shows through it)", [] {
        return scorePanel(220, 100, "P2", redTheme(), 30, 26);
    });
    for (int k = 0; k <= 5; ++k) {
        // The file number counts lives lost, the reverse of what is shown: frame0.png has five
        // lives and frame5.png has none. The name in the description counts the lives left, so the
        // two numbers differ in each entry.
        const int lives = 5 - k;
        addPicture(_c, numbered("frame%d.png", k), 260, 70, "frame" + std::to_string(lives) + ": " + std::to_string(lives) + " lives left", [lives] {
            Canvas c(260, 70);
            drawText(c, "LIVES " + std::to_string(lives), 8, 20, 20, solid(hex(0xffffff)), Align::Left);
            for (int l = 0; l < lives; ++l) {
                // The small ships are 46 pixels apart and 36 wide, so the fifth runs from 204 to
                // 240 and fits a picture 260 wide. With no lives left the loop draws nothing and
                // just the label remains.
                const float x = 20.0f + 46.0f * l;
                c.fill(Path{{x, 62}, {x + 18, 30}, {x + 36, 62}, {x + 18, 54}}, solid(hex(0x9fe0ff)));
            }
            return c;
        });
    }
    addPicture(_c, "arrachetagueule.png", 1920, 400, "ZC_TAGD: the BOSS DOWN banner", [] {
        Canvas c(1920, 400);
        c.fill(rect(0, 120, 1920, 160), linear(0, 120, 0, 280, hex(0x3a0a04, 0.8f), hex(0x7a1a08, 0.8f)));
        drawGlowText(c, "BOSS DOWN", 960, 200, 130, solid(hex(0xffffff)), hex(0xff7a1a, 0.9f), 20);
        return c;
    });
    addPicture(_c, "PauseZC/Fond.png", 1920, 1080, "ZC_Fond: pause menu over the level",
        [] { return menuScreen("PAUSE", hex(0x39c6ff), kPauseLooks, 3, blueTheme()); });
    addPicture(_c, "PauseZC/Reprendreselect.png", 508, 64, "ZC_Reprendreselect: resume lit", [] { return menuHighlight(kPauseLooks[0], blueTheme()); });
    addPicture(_c, "PauseZC/Optionselect.png", 381, 64, "ZC_Optionselect: options lit", [] { return menuHighlight(kPauseLooks[1], blueTheme()); });
    addPicture(_c, "PauseZC/quitterselect.png", 374, 64, "ZC_quitterselect: main menu lit", [] { return menuHighlight(kPauseLooks[2], blueTheme()); });
    addPicture(_c, "ZC_GameOver/zc_rejouer.png", 1920, 1080, "ZC_MenuOver: game-over menu over the level",
        [] { return menuScreen("GAME OVER", hex(0xff3b4a), kGameOverLooks, 2, redTheme()); });
    addPicture(_c, "ZC_GameOver/zc_rejouerselect.png", 391, 64, "ZC_OverRelancer: replay lit", [] { return menuHighlight(kGameOverLooks[0], redTheme()); });
    addPicture(_c, "ZC_GameOver/zc_quitterselect.png", 374, 64, "ZC_OverQuite: main menu lit", [] { return menuHighlight(kGameOverLooks[1], redTheme()); });

    // Tutorial pictures and panels.
    addPicture(_c, "tuto_zc_help/back_tuto.png", 460, 240, "tuto_back: tutorial backdrop", [] {
        Canvas c(460, 240);
        panel(c, 4, 4, 452, 232, 18, goldTheme(), 0.8f, false);
        return c;
    });
    struct Tip {
        const char* file;
        const char* text;
    };
    for (const Tip& tip : {Tip{"tuto_zc_help/Bombe_X.png", "X: BOMB"}, Tip{"tuto_zc_help/RT_SHOOOT.png", "RT: SHOOT"},
             Tip{"tuto_zc_help/move_stick.png", "LEFT STICK: MOVE"}, Tip{"tuto_zc_help/rightstick.png", "RIGHT STICK: HEIGHT"}}) {
        // The tip's text is copied into a string that both the description and the painter use;
        // the painter keeps its own copy, because the list in the loop above is temporary.
        const std::string text = tip.text;
        addPicture(_c, tip.file, 220, 70, "tutorial: " + text, [text] { return button(220, 70, text, goldTheme(), false, 22); });
    }
    addPicture(_c, "fondnoir.png", 192, 108, "blackscreen: black", [] {
        Canvas c(192, 108);
        c.fill(solid(hex(0x000000)));
        return c;
    });
    struct Help {
        const char* file;
        const char* name;
        const char* title;
        std::vector<std::string> lines;
    };
    // The two files are numbered against the order of their titles: the one without a number is
    // page 2 of 2, and the second is page 1 of 2. Each title must stay with its file when these
    // texts are edited.
    const Help helps[] = {
        {"tuto_zc_help/Fond_zc.anm", "zc_FondDialogues", "CONTROLS (2/2)", {"Bomb: J or pad X", "Loop (light) / shield (heavy): K or Y", "Height: H / B or right stick"}},
        {"tuto_zc_help/Fond_zc_2.anm", "zc_FondDialogues_2", "CONTROLS (1/2)", {"Move: Z Q S D or left stick", "Fire: Space or RT", "Player 2 joins: pad 2's Back"}},
    };
    for (const Help& h : helps) {
        const Help help = h;
        addAnimation(_c, help.file, help.name, std::string("help panel: ") + help.title, 1, 4, 450, 230, 70,
            [help](int _i, int _n) { return textPanel(450, 230, help.title, help.lines, goldTheme(), frac(_i, _n)); });
    }
    const Help dialogues[] = {
        {"Dialogues/ZC_Dialogues/Fond_zc_3.anm", "FondDialogues_3", "SQUAD LEADER", {"Bandits all over the canyon!", "Keep between the walls", "and shoot everything."}},
        {"Dialogues/ZC_Dialogues/Fond_zc_4.anm", "FondDialogues_4", "SQUAD LEADER", {"Turrets only see low flyers.", "Climb to stay out of their reach,", "dive to bomb them."}},
        {"Dialogues/ZC_Dialogues/Fond_zc_5.anm", "FondDialogues_5", "SQUAD LEADER", {"Something huge on the rails ahead!", "Its armour turns our bolts:", "hit its head when it opens."}},
        {"Dialogues/ZC_Dialogues/Fond_zc_6.anm", "FondDialogues_6", "SQUAD LEADER", {"The beast is down!", "Fly out of the canyon,", "up and to the right!"}},
    };
    // These panels pass true for the portrait, so the title is also used to find the speaker's
    // face. The first line goes into the description, which means that a dialogue must have at
    // least one line.
    for (const Help& d : dialogues) {
        const Help dialogue = d;
        addAnimation(_c, dialogue.file, dialogue.name, std::string("dialogue panel: ") + dialogue.lines[0], 1, 4, 450, 230, 70,
            [dialogue](int _i, int _n) { return textPanel(450, 230, dialogue.title, dialogue.lines, blueTheme(), frac(_i, _n), true); });
    }

    // The level's own ship menu.
    const std::string menu = "ZC_Images/Menu/";
    // From here to the end of the function the whole path is built from menu, so these pictures do
    // not get the kDir prefix and must not go through addPicture.
    _c.image(menu + "menu_select_perso.png", 1920, 1080, "FondMenu: the third level's ship menu", [] {
        Canvas c(1920, 1080);
        c.fill(linear(0, 0, 0, 1080, hex(0x3a1a0a), hex(0xc4894a)));
        drawGlowText(c, "CHOOSE YOUR FIGHTER", 960, 160, 90, solid(hex(0xffffff)), hex(0xff9a3a, 0.8f), 14);
        drawText(c, "Pad A: change ship    Pad 2 Start: player 2 joins or leaves    Pad B: play", 960, 260, 34,
            solid(hex(0xfff0d8)), Align::Centre, 1700, &regularFont());
        return c;
    });
    _c.image(menu + "perso.png", 400, 440, "SelectionJoueur: a player's panel", [] {
        Canvas c(400, 440);
        panel(c, 4, 4, 392, 432, 24, blueTheme(), 0.85f, true);
        drawText(c, "PLAYER", 200, 40, 34, solid(hex(0xffffff)));
        return c;
    });
    _c.image(menu + "ecranConnection.png", 400, 440, "SelectionStart: player 2 may join", [] {
        Canvas c(400, 440);
        panel(c, 4, 4, 392, 432, 24, greyTheme(), 0.7f, false);
        drawText(c, "PLAYER 2", 200, 160, 40, solid(hex(0xffffff)));
        drawGlowText(c, "PRESS START", 200, 260, 44, solid(hex(0xffffff)), hex(0xff4a5e, 0.8f), 8);
        return c;
    });
    _c.image(menu + "bouton_jouer.png", 384, 120, "BoutonJouer: play (pad B)", [] { return button(384, 120, "PLAY (B)", greenTheme(), true, 48); });
    for (int heavy = 0; heavy <= 1; ++heavy)
        _c.image(menu + (heavy != 0 ? "VaisseauxLourdJ1.png" : "VaisseauLegerJ2.png"), 350, 300,
            heavy != 0 ? "vaisseauxLourd: the heavy fighter" : "vaisseauxLeger: the light fighter", [heavy] {
                Canvas c(350, 300);
                ShipSpec s;
                s.size = 240;
                s.heavy = heavy != 0;
                // A neutral light grey instead of a player's colour, as this picture stands for
                // the type of ship and not for its owner. The 240-pixel ship at x = 55 is centred
                // on 175, the middle of the picture and of its label.
                s.skin = hex(0xc8ccd8);
                s.rotationDeg = kShipRotation;
                s.squashY = 0.82f;
                c.draw(ship(s), 55, 10);
                drawGlowText(c, heavy != 0 ? "HEAVY" : "LIGHT", 175, 270, 40, solid(hex(0xffffff)), hex(0xff9a3a, 0.8f), 6);
                return c;
            });
}

// ---------------------------------------------------------------- sounds, musics, videos

// The level music played faster and higher, wrapping round so it still loops.
Pcm bossTune()
{
    // The tune is made from the level's music, so a change to that music also changes the boss's.
    // Taking 1.125 source frames for each output frame shortens it to about 89 percent of its
    // length and raises the pitch by roughly two semitones.
    const Pcm level = synthMusic(Tune::Level);
    const double factor = 1.125;
    const std::size_t frames = level.frames();
    const auto out = static_cast<std::size_t>(static_cast<double>(frames) / factor);
    Pcm p;
    p.rate = level.rate;
    p.channels = level.channels;
    p.samples.resize(out * static_cast<std::size_t>(p.channels));
    // The step is worked out again from the two lengths because out was rounded down to a whole
    // number. With 1000 frames out is 888 and the step 1.1261 instead of 1.125, so the whole
    // source is spread over the output and the end still meets the start.
    const double step = static_cast<double>(frames) / static_cast<double>(out);
    for (std::size_t i = 0; i < out; ++i) {
        const double at = static_cast<double>(i) * step;
        // Both frame numbers are taken modulo the length, so neither can go past the end of the
        // source, and the frame after the last one is the first, as a looping tune needs.
        const auto i0 = static_cast<std::size_t>(at) % frames, i1 = (i0 + 1) % frames;
        const auto t = static_cast<float>(at - std::floor(at));
        for (int ch = 0; ch < p.channels; ++ch) {
            const std::size_t c = static_cast<std::size_t>(ch);
            const float v = level.samples[i0 * c + c] * (1.0f - t) + level.samples[i1 * static_cast<std::size_t>(p.channels) + c] * t;
            // The curve lifts quiet parts and flattens loud ones, which gives a denser, rougher
            // sound: 0.25 becomes about 0.38, while 1 becomes about 0.92. Its result stays within
            // -1 and 1, and the final call then evens out the level.
            p.samples[i * static_cast<std::size_t>(p.channels) + c] = std::tanh(1.6f * v);
        }
    }
    normalise(p, 0.8f);
    return p;
}

void addSounds(Catalog& _c)
{
    // Sounds have a folder of their own, so they are registered with full paths and do not use
    // kDir. The painters hold just the effect to play, and the synthesis and encoding happen when
    // a painter is called.
    const std::string dir = "../data/Sons/Sons/";
    struct Snd {
        const char* file;
        const char* purpose;
        Effect effect;
    };
    const Snd sounds[] = {
        {"ActifShield.wav", "effect 0: shield raised", Effect::EngineRise},
        {"AbsorbShield.wav", "effect 1: shield absorbing a hit", Effect::MetalShot},
        {"PowerUp.wav", "effect 2: power-up", Effect::Lock},
        {"BossApparition.wav", "effect 3: the boss appears", Effect::Monster},
        {"BossTir.wav", "effect 4: boss shot", Effect::FleshShot},
        {"BossWarning.wav", "effect 5: boss warning", Effect::Alert},
        {"TirEnnemis.wav", "effect 6: enemy shot", Effect::FleshShot2},
        {"TirJoueur.wav", "effect 7: player shot (short: volleys repeat it)", Effect::Laser},
        {"ExplosionEnnemis.wav", "effect 8: a shot exploding", Effect::ExplosionSmall1},
        {"ExplosionJoueur.wav", "effect 9: a ship hurt by contact", Effect::ExplosionMid},
        {"J2Join.wav", "effect 10: player 2 joins", Effect::Click},
    };
    for (const Snd& s : sounds) {
        const Effect effect = s.effect;
        _c.file(dir + s.file, Kind::Sound, s.purpose, [effect] { return encodeWav(synthEffect(effect)); });
    }
    _c.file(dir + "Musique_Iso.ogg", Kind::Music, "ZC_MusiqueEnCours: the level's music, loops", [] { return encodeOgg(synthMusic(Tune::Level), 0.1f, 2101); });
    _c.file(dir + "Musique_Iso_Boss.ogg", Kind::Music, "ZC_MusiqueBoss: the boss fight's music, loops", [] { return encodeOgg(bossTune(), 0.1f, 2102); });
}

// The canyon at dusk, as the videos show it.
Canvas canyonBackdrop(int _w, int _h, float _light)
{
    // _light blends the top of the sky from dusk purple at 0 to orange at 1, while the ground
    // keeps its colours. The first ending holds it at 0.6, and the second lowers it from 1 towards
    // 0 so that night falls during the clip.
    Canvas c(_w, _h);
    const float w = static_cast<float>(_w), h = static_cast<float>(_h);
    c.fill(linear(0, 0, 0, h * 0.55f, mix(hex(0x2a1a4a), hex(0xff9a4a), _light), hex(0xffd08a)));
    c.fill(Path{{0, h * 0.45f}, {w * 0.3f, h * 0.4f}, {w * 0.5f, h * 0.5f}, {w, h * 0.42f}, {w, h}, {0, h}}, linear(0, h * 0.4f, 0, h, hex(0xb5652e), hex(0x5a2a14)));
    // The road is half the picture wide at the bottom and a tenth of it at mid-height, which gives
    // the impression of distance. It is painted over the ground and has to come after it.
    c.fill(Path{{w * 0.25f, h}, {w * 0.45f, h * 0.5f}, {w * 0.55f, h * 0.5f}, {w * 0.75f, h}}, linear(0, h * 0.5f, 0, h, hex(0xe0b070), hex(0xc4894a)));
    return c;
}

void addLevelVideos(Catalog& _c)
{
    // These are constexpr so that the painters below, which capture nothing, can use them as
    // constants. Turning them into ordinary variables would require the lambdas to capture them.
    constexpr int w = 480, h = 270;
    _c.video(kDir + "fintro.ogv", w, h, "first ending: the fighters fly out of the canyon", [] {
        // The length of 1.6 appears twice in each clip, for the pictures and for the soundtrack.
        // The two must be changed together, or sound and picture no longer have the same length.
        return encodeVideoClip(w, h, 1.6f,
            [](float _t) {
                Canvas c = canyonBackdrop(w, h, 0.6f);
                for (int p = 1; p <= 2; ++p) {
                    ShipSpec s;
                    s.size = 80;
                    s.skin = skinOf(p);
                    s.rotationDeg = kShipRotation;
                    s.squashY = 0.82f;
                    // Player 1 flies from (100, 170) to (400, 0) and player 2 stays 40 pixels to
                    // the right and 30 above. Moving 170 up for 300 across is close to 30 degrees,
                    // the direction in which the ships point.
                    c.draw(ship(s), static_cast<int>(60 + 300 * _t + 40 * p), static_cast<int>(200 - 170 * _t - 30 * p));
                }
                drawGlowText(c, "OUT OF THE CANYON", w / 2.0f, 40, 30, solid(hex(0xffffff, std::clamp(_t * 2, 0.0f, 1.0f))), hex(0xff7a1a, 0.8f), 6);
                return c;
            },
            videoSoundtrack(synthMusic(Tune::Level), 1.6f));
    });
    _c.video(kDir + "Rendu1.ogv", w, h, "second ending: mission complete", [] {
        return encodeVideoClip(w, h, 1.6f,
            [](float _t) {
                Canvas c = canyonBackdrop(w, h, 1.0f - _t);
                // The text fades in over the first half of the clip and then stays. Title, halo
                // and second line use the same value, so they appear together while the sky behind
                // them darkens.
                const float a = std::clamp(_t * 2, 0.0f, 1.0f);
                drawGlowText(c, "MISSION COMPLETE", w / 2.0f, 110, 40, solid(hex(0xffffff, a)), hex(0x46ff9a, 0.8f * a), 8);
                drawText(c, "Thank you for playing Z-Mara", w / 2.0f, 170, 20, solid(hex(0xffffff, a)));
                return c;
            },
            videoSoundtrack(synthMusic(Tune::Ambience), 1.6f));
    });
    _c.video(kDir + "logo_gameover.ogv", w, h, "game over", [] {
        return encodeVideoClip(w, h, 1.6f,
            [](float _t) {
                Canvas c(w, h);
                c.fill(solid(hex(0x1a0404)));
                c.draw(explosion(200, _t, 4401, hex(0xfff0b0), hex(0xff3a1a)), 140, 40);
                drawGlowText(c, "GAME OVER", w / 2.0f, 135, 56, solid(hex(0xffffff, std::clamp(_t * 3, 0.0f, 1.0f))), hex(0xff3b4a, 0.9f), 10);
                return c;
            },
            videoSoundtrack(synthEffect(Effect::ExplosionBig), 1.6f));
    });
}

void addScenery(Catalog& _c)
{
    for (const SceneryLayer& layer : sceneryLayers()) {
        int width = 0, height = 0;
        // The size is returned through its last two arguments and has to be known before the
        // picture is registered. The painter takes a copy of the layer, so it does not depend on
        // the list still existing when it is called.
        sceneryLayerSize(layer, width, height);
        _c.image(kDir + "map/" + layer.file, width, height, layer.purpose, [layer] { return paintSceneryLayer(layer); });
    }
    // The terrain mask is square, with its side taken from kMaskSize. It is registered beside the
    // scenery but is data rather than scenery: black marks the canyon's walls.
    _c.image(kDir + "Map-nb.png", kMaskSize, kMaskSize, "terrain mask: black where the canyon's walls are", [] { return terrainMask(); });
}

} // namespace

// The one entry point of the level; the helpers above are private to this source. Each step just
// adds entries to the catalogue and shares no changing state with the others, so a new group of
// pictures or sounds needs a function of its own and one more call here.
void addThirdLevel(Catalog& _catalog)
{
    addScenery(_catalog);
    addFighters(_catalog);
    addSpawns(_catalog);
    addMobs(_catalog);
    addBosses(_catalog);
    addShots(_catalog);
    addPickupsAndAmbience(_catalog);
    addHudAndMenus(_catalog);
    addSounds(_catalog);
    addLevelVideos(_catalog);
}

} // namespace gamedata
