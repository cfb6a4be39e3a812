// Vertical level: pause and game over, player ships, HUD, shots, enemies,
// mini-boss, boss, map and clouds, power-ups, dialogues and wave files.
#include "catalog.h"
#include "style.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace gamedata {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Takes the path by value, so the caller's copy keeps its order. Turning the order round turns the
// winding round: laid inside another outline of the same fill, the reversed path cancels that
// outline's winding and leaves a hole.
Path reversedPath(Path _p)
{
    std::reverse(_p.begin(), _p.end());
    return _p;
}

// Returns the outer circle and the reversed inner one as one list. Both have to go into a single
// fill or glow call, because filled one after the other they would paint two discs instead of a
// ring. _r0 is the inner radius and must be the smaller.
std::vector<Path> ringPaths(float _cx, float _cy, float _r0, float _r1)
{
    return {circle(_cx, _cy, _r1), reversedPath(circle(_cx, _cy, _r0))};
}

// A ring between radii _r0 and _r1, filled, then haloed.
void glowRing(Canvas& _c, float _cx, float _cy, float _r0, float _r1, Rgba _fill, Rgba _glow, float _radius, float _strength,
    Blend _blend = Blend::Over)
{
    // The blend mode applies to the ring's fill alone; the halo is drawn afterwards, over the
    // fill, with whatever mode glow uses by itself. Callers that pass Blend::Add therefore change
    // just the band.
    _c.fill(ringPaths(_cx, _cy, _r0, _r1), solid(_fill), _blend);
    _c.glow(ringPaths(_cx, _cy, _r0, _r1), _glow, _radius, _strength);
}

// Turns frame _i of _n into progress from 0 to 1 with both ends included: with 8 frames, frame 0
// gives 0, frame 1 gives 1/7 and frame 7 gives 1. A single frame gives 0 rather than dividing by
// zero. One-shot animations use this; looping ones divide by _n instead, so that their last frame
// does not repeat the first.
float frac(int _i, int _n) { return _n > 1 ? static_cast<float>(_i) / static_cast<float>(_n - 1) : 0.0f; }

// Player 1 is blue and any other number falls through to red, so a third player would need a
// branch here.
Rgba skinOf(int _player) { return _player == 1 ? hex(0x2f7bff) : hex(0xe8323f); }

// A player's ship look in its colours.
ShipSpec playerShip(int _size, bool _heavy, int _player)
{
    // Sets just the size, weight and skin and leaves the other fields at ShipSpec's defaults.
    // Callers that need a tilted or blinking ship set bank or flash on the returned copy, so
    // stills and animations share one look.
    ShipSpec look;
    look.size = _size;
    look.heavy = _heavy;
    look.skin = skinOf(_player);
    return look;
}

// ---------------------------------------------------------------- pause and game over

// The pause buttons' boxes (x 138..645, 763..1136, 1275..1655 at y 733)
// leave the row off centre: each button is drawn inside its box, at places
// mirrored about the view's centre line.
struct PauseLook {
    // The button has to lie inside this box, since pauseHighlight draws it at x - boxX on a
    // picture that is placed at the box.
    int boxX, boxW; // the button's box
    int x, w;       // the drawn button
    const char* label;
    float textSize;
};
// The drawn buttons mirror about x 960: RESUME covers 265..645 and MAIN MENU 1275..1655, both 315
// pixels from the centre, while OPTIONS covers 784..1136 with its middle at 784 + 176 = 960.
// Moving one button means moving its partner too.
constexpr PauseLook kPauseLooks[3] = {
    {138, 507, 265, 380, "RESUME", 46},
    {763, 373, 784, 352, "OPTIONS", 46},
    {1275, 380, 1275, 380, "MAIN MENU", 40},
};

// A button drawn where its look stands, on a picture placed at its box.
Canvas pauseHighlight(const PauseLook& _look, int _canvasW, int _h, const Theme& _theme, float _textSize)
{
    // The canvas is as large as the box and clear around the button. RESUME lands at 265 - 138 =
    // 127 and so fills columns 127..507, OPTIONS at 784 - 763 = 21, MAIN MENU at 0. Placed at the
    // box, the highlight then covers the normal button drawn on the background exactly.
    Canvas c(_canvasW, _h);
    c.draw(button(_look.w, _h, _look.label, _theme, true, _textSize), _look.x - _look.boxX, 0);
    return c;
}

void addStateScreens(Catalog& _c)
{
    const std::string pause = "../data/Sprites/Menu/Pause/";
    const std::string over = "../data/Sprites/Menu/Gameover/";
    _c.image(pause + "Fond.png", 1920, 1080, "pause_state: pause screen with the buttons' normal looks", [] {
        SpaceLook s;
        s.seed = 601;
        s.nebula = 0.35f;
        Canvas c = space(s);
        drawGlowText(c, "PAUSE", 960, 400, 160, solid(hex(0xffffff)), hex(0x39c6ff, 0.8f), 22);
        const Theme t = blueTheme();
        // The normal looks come from the same table, row 733 and height 96 as the highlights, with
        // the selected flag off. Lighting a button therefore changes its look but not its place.
        for (const PauseLook& look : kPauseLooks)
            c.draw(button(look.w, 96, look.label, t, false, look.textSize), look.x, 733);
        return c;
    });
    // The size is written twice, once for the catalogue and once for the painter, and 46 repeats
    // the table's text size. They must change together, or the highlighted label would differ from
    // the one on the background.
    _c.image(pause + "Reprendreselect.png", 507, 96, "resumeactif: resume highlighted",
        [] { return pauseHighlight(kPauseLooks[0], 507, 96, blueTheme(), 46); });
    _c.image(pause + "Optionselect.png", 373, 96, "optionspauseactif: options highlighted",
        [] { return pauseHighlight(kPauseLooks[1], 373, 96, blueTheme(), 46); });
    // Also the game-over menu's, whose main menu button is drawn as wide.
    _c.image(pause + "quitterselect.png", 390, 96, "retourmenuactif: main menu highlighted (pause and game over)",
        [] { return pauseHighlight(kPauseLooks[2], 390, 96, blueTheme(), 40); });
    _c.image(over + "rejouer.png", 1920, 1080, "loose_state: game-over background", [] {
        SpaceLook s;
        s.seed = 602;
        s.top = hex(0x14050a);
        s.bottom = hex(0x2a0a14);
        s.nebulaA = hex(0x6e1d2a);
        s.nebulaB = hex(0x3a0a4c);
        return space(s);
    });
    _c.image(over + "bandeau.png", 1920, 140, "bandeauGameover: banner with the buttons' normal looks", [] {
        Canvas c = banner(140, hex(0x1a0508, 0.85f), hex(0x3a0a10, 0.85f), hex(0xff4a5e, 0.8f));
        // As wide as the main menu highlight, mirrored about the centre line
        // inside their boxes (x 303..693 and 1213..1603).
        Canvas replay = button(380, 70, "REPLAY", redTheme(), false, 34);
        Canvas menu = button(380, 70, "MAIN MENU", redTheme(), false, 34);
        // The replay box begins at 303 and the button ten pixels further in, at 313. The highlight
        // picture repeats that ten-pixel inset, so the two must move together.
        c.draw(replay, 313, 30);
        c.draw(menu, 1213, 31);
        return c;
    });
    _c.image(over + "rejouerselect.png", 390, 70, "rejoueractif: replay highlighted", [] {
        Canvas c(390, 70);
        // The inset of 10 puts the button at 303 + 10 = 313 when the picture stands at its box,
        // over the REPLAY button of the banner. Text size, width and height repeat the banner's
        // values for the same reason.
        c.draw(button(380, 70, "REPLAY", redTheme(), true, 34), 10, 0);
        return c;
    });
    // The vertical level centres a digit 10 pixels below the window's bottom
    // less half its height, the horizontal one hangs its top at y 979: the
    // digit stands in the upper 64 pixels, its middle 40 above the bottom
    // edge, so that it shows whole between the score plates in both.
    for (int d = 0; d <= 5; ++d)
        _c.image("../data/animation/HUD/Score/frame" + std::to_string(d) + ".png", 64, 72, "nombrevie" + std::to_string(d) + ": lives digit",
            [d] {
                Canvas c(64, 72);
                drawGlowText(c, std::to_string(d), 32, 32, 52, linear(0, 8, 0, 56, hex(0xffffff), hex(0x9fe0ff)), hex(0x39c6ff, 0.9f), 6);
                return c;
            });
    AnimationEntry appear;
    appear.path = "../data/Animations/Vertical/Gameoveranim/animApparitionGameover.anm";
    appear.name = "Gameover_Apparition";
    appear.purpose = "game-over title appearing";
    appear.loops = 1;
    appear.frames = 8;
    // The entry's width and height are repeated by the Canvas inside the painter, here and in the
    // other animations below. Change both places together.
    appear.width = 1970;
    appear.height = 300;
    appear.pauseMs = 60;
    _c.animation(appear, [](int _i, int _n) {
        Canvas c(1970, 300);
        // The title grows from size 120 to 180 while its opacity goes from 0 to 1, so the first
        // frame is clear. The last frame ends at size 180 with a halo of 30, close to the pulsing
        // loop's first frame (size 180, halo 32), so the change between the two animations hardly
        // shows.
        const float t = frac(_i, _n);
        const float size = 120.0f + 60.0f * t;
        drawGlowText(c, "GAME OVER", 985, 150, size, solid(withAlpha(hex(0xffffff), t)), hex(0xff3b4a, 0.9f * t), 10 + 20 * t);
        return c;
    });
    AnimationEntry loop;
    loop.path = "../data/Animations/Vertical/Gameoveranim/animLoopGameover.anm";
    loop.name = "Loop_Gameover";
    loop.purpose = "game-over title pulsing, remade when it ends";
    loop.loops = 1;
    loop.frames = 8;
    loop.width = 1970;
    loop.height = 300;
    loop.pauseMs = 90;
    _c.animation(loop, [](int _i, int _n) {
        Canvas c(1970, 300);
        // A cosine over _i / _n starts at full brightness and closes on itself: frame 0 gives 1,
        // frame 4 of 8 gives 0, and a ninth frame would equal frame 0. The title can thus be
        // restarted after its last frame without a jump, which matters because it is remade when
        // it ends.
        const float pulse = 0.5f + 0.5f * std::cos(2.0f * kPi * static_cast<float>(_i) / static_cast<float>(_n));
        drawGlowText(c, "GAME OVER", 985, 150, 180, solid(hex(0xffffff)), hex(0xff3b4a, 0.5f + 0.5f * pulse), 18 + 14 * pulse);
        return c;
    });
}

// ---------------------------------------------------------------- player ships

Canvas flame(int _w, int _h, float _length, float _tilt, float _phase, float _width)
{
    // Draws a flame hanging from 70% of the picture's height; the part above stays clear. With a
    // height of 300 the root is at 210 and the longest flame, _length 1, reaches 210 + 81 = 291,
    // which leaves nine rows for the halo. Raising the 0.27 or the lengths in the table would cut
    // the tip off.
    Canvas c(_w, _h);
    const float cx = static_cast<float>(_w) / 2.0f;
    const float top = static_cast<float>(_h) * 0.70f;
    // The phase flickers the length between 0.70 and 1.00 of its full value. At _length 1 and a
    // height of 300 that is 56.7 to 81 pixels.
    const float len = static_cast<float>(_h) * 0.27f * _length * (0.85f + 0.15f * std::sin(_phase));
    const float half = static_cast<float>(_w) * 0.12f * _width;
    // A negative tilt leans the tip to the left and a positive one to the right. The shift grows
    // with the length, so the angle stays the same while the flame flickers.
    const Pt tip{cx + _tilt * len * 0.6f, top + len};
    // The outer shape ends in a narrow edge, 15% of the root's half width on both sides of the
    // tip. The inner one is a triangle whose point lies at 60% of the way along the same slant, so
    // it stays inside the outer flame when tilted.
    const Path outer = {{cx - half, top}, {cx + half, top}, {tip.x + half * 0.15f, tip.y}, {tip.x - half * 0.15f, tip.y}};
    const Path inner = {{cx - half * 0.5f, top}, {cx + half * 0.5f, top}, {cx + (tip.x - cx) * 0.6f, top + len * 0.6f}};
    c.glow({outer}, hex(0xff7a20, 0.9f), half * 0.8f, 1.0f);
    // The paint fades to full clearness at the tip, so the blunt end is not seen. Both fills add
    // to what lies below, which makes the middle, where halo, outer and inner flame overlap, the
    // brightest part.
    c.fill(outer, linear(cx, top, tip.x, tip.y, hex(0xffd060), hex(0xff3a10, 0.0f)), Blend::Add);
    c.fill(inner, linear(cx, top, tip.x, tip.y, hex(0xffffff), hex(0x7fd0ff, 0.2f)), Blend::Add);
    return c;
}

void addShips(Catalog& _c)
{
    struct Skin {
        const char* path;
        const char* key;
        bool heavy;
        int player;
    };
    const Skin skins[] = {
        {"../data/Sprites/Vaisseaux_Verti/Vaisseau1/frontbleu.png", "vaisseau1skin1: heavy ship, player 1", true, 1},
        {"../data/Sprites/Vaisseaux_Verti/Vaisseau1/frontrouge.png", "vaisseau1skin2: heavy ship, player 2", true, 2},
        {"../data/Sprites/Vaisseaux_Verti/Vaisseau2/frontbleuleger.png", "vaisseau2skin1: light ship, player 1", false, 1},
        {"../data/Sprites/Vaisseaux_Verti/Vaisseau2/frontrougeleger.png", "vaisseau2skin2: light ship, player 2", false, 2},
    };
    // s refers to an array that is gone once addShips returns, so the painter captures copies of
    // the values it needs instead of the reference. The other loops over local tables in this file
    // do the same.
    for (const Skin& s : skins) {
        // Heavy ships are 140 pixels square and light ones 110. The banking and blinking
        // animations repeat these two sizes, so that they can take the still's place without the
        // ship changing scale.
        const int size = s.heavy ? 140 : 110;
        const bool heavy = s.heavy;
        const int player = s.player;
        _c.image(s.path, size, size, s.key, [size, heavy, player] { return ship(playerShip(size, heavy, player)); });
    }
    for (int k = 1; k <= 3; ++k)
        _c.image("../data/Sprites/shield/shield" + std::to_string(k) + ".png", 200, 200, "shield" + std::to_string(k) + ": shield bubble", [k] {
            // The level k sets both the brightness and the number of arcs: two for the first
            // bubble, four for the second, six for the third. The arcs start at 200 and follow at
            // steps of 30, each 15 wide, so the third bubble's last arc runs from 350 to 365.
            Canvas c(200, 200);
            const float strength = 0.35f + 0.25f * static_cast<float>(k);
            c.fill(circle(100, 100, 92), radial(100, 100, 92, hex(0x39c6ff, 0.02f), hex(0x39c6ff, 0.35f * strength)));
            glowRing(c, 100, 100, 88, 94, hex(0x9fe8ff, strength), hex(0x39c6ff, strength), 4, 0.8f);
            for (int h = 0; h < k * 2; ++h)
                c.fill(arcBand(100, 100, 70, 74, 200.0f + 30.0f * static_cast<float>(h), 215.0f + 30.0f * static_cast<float>(h)), solid(hex(0xffffff, 0.5f)));
            return c;
        });

    AnimationEntry boom;
    boom.path = "../data/Animations/Vertical/ExplosionVaisseau/explosionVaisseau.anm";
    boom.name = "Explosion_Vaisseau_Vertical";
    boom.purpose = "player ship explosion (loaded, unused)";
    boom.loops = 1;
    boom.frames = 10;
    boom.width = 256;
    boom.height = 256;
    boom.pauseMs = 60;
    _c.animation(boom, [](int _i, int _n) { return explosion(256, frac(_i, _n), 701, hex(0xffe08a), hex(0x39a0ff)); });
    for (int red = 0; red < 2; ++red) {
        AnimationEntry hit;
        hit.path = red != 0 ? "../data/Animations/Vertical/shieldRougeAnim/animShieldRougeHit.anm" : "../data/Animations/Vertical/shieldAnim/animShieldHit.anm";
        hit.name = red != 0 ? "CollisionTirAlienShieldRouge" : "CollisionTirAlienShield";
        hit.purpose = "enemy shot hitting a shield";
        hit.loops = 1;
        hit.frames = 6;
        hit.width = 200;
        hit.height = 200;
        hit.pauseMs = 50;
        _c.animation(hit, [red](int _i, int _n) {
            Canvas c(200, 200);
            // The ring widens from radius 40 to 95 while the flash in the middle shrinks from 32
            // to 2. The opacity is 1 - t throughout, so the sixth frame is fully clear and the
            // effect can be taken away without a visible cut.
            const float t = frac(_i, _n);
            const Rgba col = red != 0 ? hex(0xff4a5e) : hex(0x39c6ff);
            const float r = 40.0f + 55.0f * t;
            glowRing(c, 100, 100, r - 6, r, withAlpha(brighten(col, 0.4f), 1.0f - t), withAlpha(col, 1.0f - t), 8, 1.0f, Blend::Add);
            c.fill(circle(100, 100, 30 * (1.0f - t) + 2), radial(100, 100, 32, hex(0xffffff, 1.0f - t), withAlpha(col, 0.0f)), Blend::Add);
            return c;
        });
    }
    // Banking: to a side, and back.
    struct Bank {
        // One banking move; from and to are the ship's tilt at the first and last frame, 1 for one
        // side and -1 for the other. The return moves swap the two values, so they start at the
        // tilt where the outward move stopped.
        const char* folder;
        const char* file;
        const char* base;
        float from;
        float to;
    };
    const Bank banks[] = {
        {"Droite", "animDroitej", "Droitej", 0.0f, 1.0f},
        {"Gauche", "animGauchej", "Gauchej", 0.0f, -1.0f},
        {"Droite", "animRetourDroitej", "RetourDroitej", 1.0f, 0.0f},
        {"Gauche", "animRetourGauchej", "RetourGauchej", -1.0f, 0.0f},
    };
    // Two ship types, two players and four moves give sixteen animations. The name carries both
    // numbers: the light ship of player 2 banking right is Droitej2_1, where the last digit is the
    // type, 0 for heavy and 1 for light.
    for (int type = 0; type < 2; ++type)
        for (int player = 1; player <= 2; ++player)
            for (const Bank& b : banks) {
                const bool heavy = type == 0;
                std::string root = std::string("../data/Animation/Vertical/") + (heavy ? "Vaisseau_Lourd/" : "Vaisseau_Leger/");
                // For this one move of the light ship the folder is spelt with a small a. Where
                // the file system tells capitals apart, that is another folder than the one above,
                // so the two spellings cannot be swapped. The base is wrapped in a std::string
                // because comparing two char pointers would compare addresses, not text.
                if (!heavy && std::string(b.base) == "RetourDroitej")
                    root = "../data/animation/Vertical/Vaisseau_Leger/";
                AnimationEntry a;
                a.path = root + b.folder + "/" + b.file + std::to_string(player) + ".anm";
                a.name = std::string(b.base) + std::to_string(player) + "_" + std::to_string(type);
                a.purpose = "ship banking";
                a.loops = 1;
                a.frames = 4;
                a.width = heavy ? 140 : 110;
                a.height = a.width;
                a.pauseMs = 50;
                const float from = b.from, to = b.to;
                const int size = a.width;
                _c.animation(a, [heavy, player, from, to, size](int _i, int _n) {
                    ShipSpec look = playerShip(size, heavy, player);
                    // The four frames tilt the ship by 0, 1/3, 2/3 and 1 of the way from the start
                    // to the end value. Both ends are drawn exactly, so a bank followed by its
                    // return joins at the full tilt.
                    look.bank = from + (to - from) * frac(_i, _n);
                    return ship(look);
                });
            }
    for (int player = 1; player <= 2; ++player) {
        AnimationEntry wave;
        wave.path = "../data/animation/Tir/Joueur/Onde/Tir_J" + std::to_string(player) + "_Onde.anm";
        wave.name = "Tir_J" + std::to_string(player) + "_Onde";
        wave.purpose = "bomb blast";
        wave.loops = 1;
        wave.frames = 10;
        wave.width = 800;
        wave.height = 800;
        wave.pauseMs = 50;
        _c.animation(wave, [player](int _i, int _n) {
            Canvas c(800, 800);
            const float t = frac(_i, _n);
            const Rgba col = player == 1 ? hex(0x39c6ff) : hex(0xff4a5e);
            // The radius follows an ease-out curve, fast at first and slowing towards the edge: 60
            // at the start, 307.5 at half time, 390 at the end. That stays inside the 400 pixels
            // from the centre to the border.
            const float r = 60.0f + 330.0f * (1.0f - (1.0f - t) * (1.0f - t));
            // The fade falls slowly at first, to 0.75 at half time, and reaches 0 in the last
            // frame. Disc, ring and halo all carry it, so the blast ends on a clear picture.
            const float fade = 1.0f - t * t;
            c.fill(circle(400, 400, r), radial(400, 400, r, withAlpha(brighten(col, 0.6f), 0.35f * fade), withAlpha(col, 0.05f * fade)), Blend::Add);
            glowRing(c, 400, 400, r - 14, r, withAlpha(brighten(col, 0.5f), fade), withAlpha(col, fade), 16, 1.0f, Blend::Add);
            return c;
        });
    }
    struct Prop {
        const char* folder;
        const char* name;
        float length;
        float tilt;
        float width;
    };
    // The tilt moves the flame's tip, not the ship: the flames named Droit lean left with -0.5,
    // those named Gauche lean right with 0.5. The three stronger ones have the full length 1.0 and
    // are 1.3 times as wide.
    const Prop props[] = {
        {"PropulseurNormal/animPropulseur.anm", "Propulseur", 0.55f, 0.0f, 1.0f},
        {"PropulseurDroit/animPropulseurDroit.anm", "PropulseurDroit", 0.6f, -0.5f, 1.0f},
        {"PropulseurGauche/animPropulseurGauche.anm", "PropulseurGauche", 0.6f, 0.5f, 1.0f},
        {"PropulseurAvant/animPropulseurAvant.anm", "PropulseurAvant", 1.0f, 0.0f, 1.3f},
        {"PropulseurBoostDroit/animPropulseurBoostDroit.anm", "PropulseurBoostDroit", 1.0f, -0.5f, 1.3f},
        {"PropulseurBoostGauche/animPropulseurBoostGauche.anm", "PropulseurBoostGauche", 1.0f, 0.5f, 1.3f},
    };
    for (const Prop& p : props) {
        AnimationEntry a;
        a.path = std::string("../data/animation/Propulseur_Vaisseaux_Verti/") + p.folder;
        a.name = p.name;
        a.purpose = "engine flame drawn over the ship";
        a.loops = -1;
        a.frames = 4;
        a.width = 140;
        a.height = 300;
        a.pauseMs = 50;
        const float length = p.length, tilt = p.tilt, width = p.width;
        _c.animation(a, [length, tilt, width](int _i, int _n) {
            // The phase covers one turn over the _n frames without repeating the first. With four
            // frames the sine is 0, 1, 0 and -1, so the length factor runs through 0.85, 1.00,
            // 0.85 and 0.70 and then starts again smoothly.
            return flame(140, 300, length, tilt, 2.0f * kPi * static_cast<float>(_i) / static_cast<float>(_n), width);
        });
    }
    struct Flash {
        const char* path;
        const char* name;
        bool heavy;
        int player;
    };
    const Flash flashes[] = {
        {"../data/Sprites/Vaisseaux_Verti/Vaisseau1/animFlashVaisseauLourdJ1.anm", "Flash_Vaisseau0J1", true, 1},
        {"../data/Sprites/Vaisseaux_Verti/Vaisseau1/animFlashVaisseauLourdJ2.anm", "Flash_Vaisseau0J2", true, 2},
        {"../data/Sprites/Vaisseaux_Verti/Vaisseau2/animFlashVaisseauLegerJ1.anm", "Flash_Vaisseau1J1", false, 1},
        {"../data/Sprites/Vaisseaux_Verti/Vaisseau2/animFlashVaisseauLegerJ2.anm", "Flash_Vaisseau1J2", false, 2},
    };
    for (const Flash& f : flashes) {
        AnimationEntry a;
        a.path = f.path;
        a.name = f.name;
        a.purpose = "respawn blink";
        a.loops = -1;
        a.frames = 4;
        a.width = f.heavy ? 140 : 110;
        a.height = a.width;
        a.pauseMs = 80;
        const bool heavy = f.heavy;
        const int player = f.player, size = a.width;
        _c.animation(a, [heavy, player, size](int _i, int) {
            // The last two of the four frames are empty pictures of the ship's size, so the ship
            // is hidden for half of the loop. The first two show it whitened, strongly and then
            // less so.
            if (_i >= 2)
                return Canvas(size, size);
            ShipSpec look = playerShip(size, heavy, player);
            look.flash = _i == 0 ? 0.9f : 0.45f;
            return ship(look);
        });
    }
}

// ---------------------------------------------------------------- HUD and shots

void addHud(Catalog& _c)
{
    struct Gauge {
        const char* path;
        const char* name;
        std::uint32_t colour;
        // The filled part of the bar, from 0 to 1. It is fixed for each colour, so the gauge shows
        // three steps (0.2, 0.55 and 1.0) and not a running value.
        float level;
        bool shield;
    };
    // The light ship has three gauges; the heavy ship has the same three again with a shield
    // badge, which makes nine. The colours and levels are repeated in the rows and have to be kept
    // equal by hand.
    const Gauge gauges[] = {
        {"../data/animation/HUD/Leger/Etatrouge/animEtatRouge.anm", "RougeLegerVie", 0xff3b3b, 0.2f, false},
        {"../data/animation/HUD/Leger/Etatjaune/animEtatJaune.anm", "JauneLegerVie", 0xffc247, 0.55f, false},
        {"../data/animation/HUD/Leger/Etatvert/animEtatVert.anm", "VertLegerVie", 0x46ff6a, 1.0f, false},
        {"../data/animation/HUD/Lourd/Etatrouge/rouge.anm", "RougeLourdVie", 0xff3b3b, 0.2f, false},
        {"../data/animation/HUD/Lourd/Etatrouge/rougebouclier.anm", "RougeBouclierLourdVie", 0xff3b3b, 0.2f, true},
        {"../data/animation/HUD/Lourd/Etatvert/vert.anm", "VertLourdVie", 0x46ff6a, 1.0f, false},
        {"../data/animation/HUD/Lourd/Etatvert/vertbouclier.anm", "VertBouclierLourdVie", 0x46ff6a, 1.0f, true},
        {"../data/animation/HUD/Lourd/Etatjaune/jaune.anm", "JauneLourdVie", 0xffc247, 0.55f, false},
        {"../data/animation/HUD/Lourd/Etatjaune/jaunebouclier.anm", "JauneBouclierLourdVie", 0xffc247, 0.55f, true},
    };
    for (const Gauge& g : gauges) {
        AnimationEntry a;
        a.path = g.path;
        a.name = g.name;
        a.purpose = "energy gauge";
        a.loops = -1;
        a.frames = 2;
        a.width = 120;
        a.height = 40;
        a.pauseMs = 300;
        const Rgba col = hex(g.colour);
        const float level = g.level;
        const bool shield = g.shield;
        _c.animation(a, [col, level, shield](int _i, int) {
            Canvas c(120, 40);
            // A gauge with a badge starts its bar at 34 instead of 6, and both end at 114. The bar
            // is therefore 80 or 108 wide, and at level 0.2 the coloured part inside the
            // three-pixel margin is 74 * 0.2 = 14.8 or 102 * 0.2 = 20.4 pixels wide.
            const float left = shield ? 34.0f : 6.0f;
            const float width = 114.0f - left;
            c.fill(roundRect(left, 10, width, 20, 8), solid(hex(0x0a0f1a, 0.85f)));
            c.fill(roundRect(left + 3, 13, (width - 6) * level, 14, 6), linear(0, 13, 0, 27, brighten(col, 0.4f), col));
            // The second of the two frames adds a halo of the same shape as the filled part, which
            // makes the gauge throb. The shape is built again here, so a change to the bar above
            // must be repeated in this line.
            if (_i == 1)
                c.glow({roundRect(left + 3, 13, (width - 6) * level, 14, 6)}, withAlpha(col, 0.8f), 4, 0.8f);
            if (shield) {
                // The badge spans columns 2 to 30, which leaves four pixels before the bar that
                // starts at 34.
                const Path badge = {{16, 6}, {30, 11}, {28, 26}, {16, 34}, {4, 26}, {2, 11}};
                c.fill(badge, linear(0, 6, 0, 34, hex(0x9fe8ff), hex(0x2a6fd1)));
            }
            return c;
        });
    }
    for (int p = 1; p <= 2; ++p) {
        const Theme t = p == 1 ? blueTheme() : redTheme();
        _c.image("../data/animation/HUD/Joueur" + std::to_string(p) + ".png", 60, 30, "hudj" + std::to_string(p) + ": player tag", [p, t] {
            Canvas c(60, 30);
            c.fill(roundRect(1, 1, 58, 28, 8), solid(withAlpha(t.base, 0.85f)));
            drawText(c, "P" + std::to_string(p), 30, 15, 20, solid(hex(0xffffff)));
            return c;
        });
        // Narrow enough for the horizontal level's bar too.
        _c.image("../data/animation/HUD/Score/Fond_J" + std::to_string(p) + ".png", 180, 60, "hudscoreJ" + std::to_string(p) + ": score plate", [t] {
            Canvas c(180, 60);
            panel(c, 4, 4, 172, 52, 18, t, 0.85f, false);
            return c;
        });
    }
}

// Draws a shot in one of two shapes. Pointing right it is a five-cornered dart, its tail at column
// 4 and its tip 3 pixels from the right edge; otherwise it is an upright ellipse for shots that
// fall. The proportions follow the picture's size, so a shot can be resized through its arguments.
Canvas bolt(int _w, int _h, Rgba _col, bool _pointRight)
{
    Canvas c(_w, _h);
    const float w = static_cast<float>(_w), h = static_cast<float>(_h);
    const Path body = _pointRight ? Path{{4, h / 2 - h * 0.25f}, {w * 0.7f, h / 2 - h * 0.3f}, {w - 3, h / 2}, {w * 0.7f, h / 2 + h * 0.3f}, {4, h / 2 + h * 0.25f}}
                                  : ellipse(w / 2, h / 2, w * 0.32f, h * 0.42f, 32);
    c.glow({body}, withAlpha(_col, 1.0f), std::min(w, h) * 0.18f, 1.0f);
    // The dart brightens towards its tip. The ellipse has its brightest point at 65% of the
    // height, below the middle, which gives the symmetrical shape a front end at the bottom.
    c.fill(body, _pointRight ? linear(0, 0, w, 0, withAlpha(_col, 0.6f), hex(0xffffff)) : radial(w / 2, h * 0.65f, h * 0.5f, hex(0xffffff), _col));
    return c;
}

// A glowing orb centred in a _size square: a halo of radius _glowR, then a
// ball of radius _r.
Canvas orb(int _size, float _glowR, Rgba _glow, float _blur, float _r, const Paint& _body)
{
    // The halo is drawn first and the ball over it. _body works in the picture's own coordinates,
    // so a caller has to choose its centre for the given _size: the 48-pixel shot, whose middle is
    // 24, puts its highlight at (22, 22) to light the ball from the upper left.
    Canvas c(_size, _size);
    const float mid = static_cast<float>(_size) / 2.0f;
    c.glow({circle(mid, mid, _glowR)}, _glow, _blur, 1.0f);
    c.fill(circle(mid, mid, _r), _body);
    return c;
}

void addShots(Catalog& _c)
{
    _c.image("../data/animation/Tir/Joueur/shoot_05.png", 64, 24, "tirleger: player 1 bullet (drawn pointing right)", [] { return bolt(64, 24, hex(0x39c6ff), true); });
    _c.image("../data/animation/Tir/Joueur/shoot_red05.png", 64, 24, "tirlourd: player 2 bullet", [] { return bolt(64, 24, hex(0xff4a5e), true); });
    _c.image("../data/Sprites//Tir_Verti/Tir_Ennemi/tir_alien1.png", 24, 40, "TirEnnemiLeger: light enemy shot", [] { return bolt(24, 40, hex(0x8aff3a), false); });
    AnimationEntry impact;
    impact.path = "../data/animation/hit_anime/animCollisionTir.anm";
    impact.name = "CollisionTirJoueurAlien";
    impact.purpose = "player shot impact";
    impact.loops = 1;
    impact.frames = 5;
    impact.width = 96;
    impact.height = 96;
    impact.pauseMs = 40;
    _c.animation(impact, [](int _i, int _n) {
        Canvas c(96, 96);
        const float t = frac(_i, _n);
        // Origin at the bottom centre: the burst sits low.
        const float cy = 70.0f;
        std::vector<Path> rays;
        for (int k = 0; k < 7; ++k) {
            // Seven rays fan out over the upper half circle. The angle runs from just above pi to
            // just below two pi, where the sine is negative and so points up the picture; the
            // fourth ray, k = 3, has 1.5 pi and stands straight up.
            const float a = kPi + kPi * (static_cast<float>(k) + 0.5f) / 7.0f;
            // Both ends of a ray move outwards, the outer one faster: it spans 6 to 14 pixels from
            // the origin in the first frame and 26 to 48 in the last. At its longest it still fits
            // in the 96-pixel picture, since the origin lies at column 48 and row 70.
            const float r0 = 6.0f + 20.0f * t, r1 = 14.0f + 34.0f * t;
            rays.push_back(segment(48 + std::cos(a) * r0, cy + std::sin(a) * r0, 48 + std::cos(a) * r1, cy + std::sin(a) * r1, 4.0f * (1.0f - t) + 1));
        }
        c.fill(rays, solid(hex(0xbff0ff, 1.0f - t)), Blend::Add);
        c.fill(circle(48, cy, 16 * (1.0f - t) + 3), radial(48, cy, 20, hex(0xffffff, 1.0f - t), hex(0x39c6ff, 0.0f)), Blend::Add);
        return c;
    });
    for (int p = 1; p <= 2; ++p) {
        AnimationEntry muzzle;
        muzzle.path = "../data/animation/Tir/Joueur/Tir_J" + std::to_string(p) + ".anm";
        muzzle.name = "Tir_j" + std::to_string(p);
        muzzle.purpose = "muzzle flash, the bullet appears when it ends; its last frame is a bolt pointing right";
        muzzle.loops = 1;
        muzzle.frames = 3;
        muzzle.width = 64;
        muzzle.height = 64;
        muzzle.pauseMs = 30;
        const Rgba col = p == 1 ? hex(0x39c6ff) : hex(0xff4a5e);
        _c.animation(muzzle, [col](int _i, int _n) {
            Canvas c(64, 64);
            // The last frame has to look like the bullet that follows it, so it leaves the burst
            // out and returns early. The test uses _n, so it keeps working if the number of frames
            // changes.
            if (_i == _n - 1) {
                // This is the dart that bolt draws on a 64 x 24 picture, with rounded corners'
                // coordinates, moved down by (64 - 24) / 2 = 20 rows to the middle of this one. If
                // bolt's shape changes, change this too, or the shot will jump when the bullet
                // replaces the flash.
                const Path body{{4, 26}, {45, 24}, {61, 32}, {45, 40}, {4, 38}};
                c.glow({body}, col, 5, 1.0f);
                c.fill(body, linear(0, 0, 64, 0, withAlpha(col, 0.6f), hex(0xffffff)));
                return c;
            }
            // With three frames the burst is seen at t = 0 and t = 0.5; t = 1 belongs to the dart
            // above. The star thus shrinks from radius 28 to 24 before the shot appears.
            const float t = frac(_i, _n);
            const Path burst = star(32, 32, 28 - 8 * t, 8, 6, 0.0f);
            c.glow({burst}, withAlpha(col, 1.0f - 0.5f * t), 6, 1.0f);
            c.fill(burst, radial(32, 32, 28, hex(0xffffff, 1.0f - 0.4f * t), withAlpha(col, 0.3f)), Blend::Add);
            return c;
        });
    }
    AnimationEntry adds;
    adds.path = "../data/Animations/Vertical/Ennemis/Boss/tire_add/animTirAdds.anm";
    adds.name = "Tir_Adds";
    adds.purpose = "dodger, add and canon shot";
    adds.loops = -1;
    adds.frames = 4;
    adds.width = 48;
    adds.height = 48;
    adds.pauseMs = 70;
    _c.animation(adds, [](int _i, int _n) {
        // A sine over one full turn makes the loop close. The four frames give 0.5, 1, 0.5 and 0,
        // and the ball's radius follows with 11, 12, 11 and 10 pixels.
        const float pulse = 0.5f + 0.5f * std::sin(2.0f * kPi * static_cast<float>(_i) / static_cast<float>(_n));
        return orb(48, 12, hex(0xd05aff, 0.7f + 0.3f * pulse), 6, 10 + 2 * pulse, radial(22, 22, 14, hex(0xffffff), hex(0xb03aff)));
    });
}

// ---------------------------------------------------------------- enemies and bosses

// An alien bug pointing down, inside a square of _size.
Canvas alien(int _size, Rgba _body, Rgba _glow, float _wing, int _legs, float _bulk)
{
    Canvas c(_size, _size);
    const float s = static_cast<float>(_size), cx = s / 2, cy = s / 2;
    // Wings and legs gather in one list and are painted by one fill, in one darkened colour. That
    // fill comes before the body, which then hides their inner ends.
    std::vector<Path> wings;
    for (float side : {-1.0f, 1.0f}) {
        // _wing is expected between 0 and 1 and opens the wings from 0.25 to 0.45 of the size. The
        // callers feed it a sine over the loop, so the wings beat without a jump.
        const float spread = 0.25f + 0.2f * _wing;
        wings.push_back(Path{{cx, cy - s * 0.1f}, {cx + side * s * (0.3f + spread), cy - s * 0.3f},
            {cx + side * s * (0.38f + spread * 0.3f), cy + s * 0.05f}, {cx + side * s * 0.12f, cy + s * 0.12f}});
        // _legs counts the legs of one side, so three means six in all. Each next pair sits a
        // tenth of the size lower than the one before, starting just below the middle.
        for (int l = 0; l < _legs; ++l) {
            const float y = cy + s * (0.02f + 0.1f * static_cast<float>(l));
            wings.push_back(segment(cx + side * s * 0.1f, y, cx + side * s * 0.32f, y + s * 0.12f, s * 0.03f));
        }
    }
    c.fill(wings, solid(withAlpha(mix(_body, hex(0x000000), 0.35f), 0.9f)));
    const Path body = ellipse(cx, cy, s * 0.16f * _bulk, s * 0.3f, 48);
    c.glow({body}, withAlpha(_glow, 0.6f), s * 0.05f, 0.8f);
    c.fill(body, linear(cx, cy - s * 0.3f, cx, cy + s * 0.3f, mix(_body, hex(0x000000), 0.5f), brighten(_body, 0.25f)));
    // Segments and eyes at the front (bottom).
    for (int k = 0; k < 3; ++k)
        c.fill(ellipse(cx, cy - s * 0.15f + s * 0.09f * static_cast<float>(k), s * 0.14f * _bulk, s * 0.012f, 24), solid(withAlpha(mix(_body, hex(0x000000), 0.6f), 0.8f)));
    for (float side : {-1.0f, 1.0f})
        c.fill(circle(cx + side * s * 0.06f * _bulk, cy + s * 0.2f, s * 0.035f), solid(_glow), Blend::Add);
    return c;
}

// Fleshy mass with pulsing spots.
void fleshBlob(Canvas& _c, const Path& _shape, float _cx, float _cy, float _r, float _pulse, std::uint32_t _seed)
{
    // _pulse, from 0 to 1, changes the halo's strength and nothing else. The veins depend on the
    // seed and the radius, so they keep their places if the blob is drawn at several pulses.
    _c.glow({_shape}, hex(0xff5a8a, 0.35f + 0.2f * _pulse), _r * 0.08f, 0.8f);
    _c.fill(_shape, radial(_cx - _r * 0.2f, _cy - _r * 0.2f, _r * 1.2f, hex(0xc8506e), hex(0x3a0a1a)));
    Random rnd(_seed);
    std::vector<Path> veins;
    for (int k = 0; k < 10; ++k) {
        const float a = rnd.uniform(0.0f, 2.0f * kPi);
        // A vein ends at 0.9 of _r at most. The shape the boss passes is 0.95 of the radius high,
        // so the veins stay inside it; a flatter shape would let them stick out. The random
        // numbers are drawn in a fixed order, angle, inner end, outer end, and one more draw would
        // move the veins that follow.
        const float r0 = _r * rnd.uniform(0.1f, 0.3f), r1 = _r * rnd.uniform(0.6f, 0.9f);
        veins.push_back(segment(_cx + std::cos(a) * r0, _cy + std::sin(a) * r0, _cx + std::cos(a) * r1, _cy + std::sin(a) * r1, _r * 0.02f));
    }
    _c.fill(veins, solid(hex(0x5a0a20, 0.7f)));
}

void addEnemies(Catalog& _c)
{
    const std::string e = "../data/Animations/Vertical/Ennemis/";
    struct Bug {
        const char* path;
        const char* name;
        int size;
        std::uint32_t body;
        std::uint32_t glow;
        int legs;
        float bulk;
    };
    // The heavy bug differs by its double size, its three legs a side and its bulk of 1.6, which
    // widens the body and sets the eyes further apart but does not make it taller.
    const Bug bugs[] = {
        {"Leger/G1A_Leger.anm", "G1A_Leger", 64, 0x3aa05a, 0xb8ff5a, 1, 1.0f},
        {"Lourd/G1A_Lourd.anm", "G1A_Lourd", 128, 0x7a3a9a, 0xff7ad8, 3, 1.6f},
        {"Dodger/G1A_Dodger.anm", "G1A_Dodger", 64, 0x2a8ab0, 0x7affff, 2, 0.8f},
    };
    for (const Bug& b : bugs) {
        AnimationEntry a;
        a.path = e + b.path;
        a.name = b.name;
        a.purpose = "enemy";
        a.loops = -1;
        a.frames = 4;
        a.width = b.size;
        a.height = b.size;
        a.pauseMs = 90;
        const Bug bug = b;
        _c.animation(a, [bug](int _i, int _n) {
            const float wing = 0.5f + 0.5f * std::sin(2.0f * kPi * static_cast<float>(_i) / static_cast<float>(_n));
            return alien(bug.size, hex(bug.body), hex(bug.glow), wing, bug.legs, bug.bulk);
        });
    }
    struct Boom {
        const char* path;
        const char* name;
        int size;
        std::uint32_t hot;
        std::uint32_t cool;
    };
    const Boom booms[] = {
        {"Leger/Explosions/Explosion.anm", "G1A_ExplosionLeger", 128, 0xfff0a0, 0x5aff5a},
        {"Lourd/Explosions/Explosion.anm", "ExploEnnemis2", 192, 0xfff0a0, 0xff5ad8},
        {"Boss/explo_add/ExploAdd.anm", "G1A_ExploAdd", 128, 0xfff0a0, 0xff7a3a},
        {"Dodger/Explosion/G1A_DodgerExplosion.anm", "G1A_DodgerExplosion", 128, 0xfff0a0, 0x5affff},
    };
    for (const Boom& b : booms) {
        AnimationEntry a;
        a.path = e + b.path;
        a.name = b.name;
        a.purpose = "explosion";
        a.loops = 1;
        a.frames = 8;
        a.width = b.size;
        a.height = b.size;
        a.pauseMs = 50;
        const Boom boom = b;
        // The explosion's seed comes from its name, so two explosions of equal size get different
        // shapes, and renaming one changes how it looks. The copied struct holds pointers to
        // string literals, which stay valid for the whole run.
        _c.animation(a, [boom](int _i, int _n) { return explosion(boom.size, frac(_i, _n), hashText(boom.name), hex(boom.hot), hex(boom.cool)); });
    }
    _c.image(e + "Lourd/Shoot_Alien_Lourd.png", 32, 48, "G1A_TirsEnnemisLourds: heavy enemy shot", [] { return bolt(32, 48, hex(0xff5ad8), false); });

    // Mini-boss.
    AnimationEntry body;
    body.path = e + "MiniBoss/Corps/CorpsMiniBoss.anm";
    body.name = "G1A_MiniBossCorps";
    body.purpose = "mini-boss body, centred";
    body.loops = -1;
    body.frames = 4;
    body.width = 240;
    body.height = 480;
    body.pauseMs = 120;
    _c.animation(body, [](int _i, int _n) {
        Canvas c(240, 480);
        const float pulse = 0.5f + 0.5f * std::sin(2.0f * kPi * static_cast<float>(_i) / static_cast<float>(_n));
        // Membrane fins along the flanks, beating slowly.
        for (float side : {-1.0f, 1.0f}) {
            const float spread = 8.0f * pulse;
            const Path fin = {{120 + side * 70, 110}, {120 + side * (118 + spread), 190}, {120 + side * (112 + spread), 300},
                {120 + side * 74, 360}, {120 + side * 60, 240}};
            c.fill(fin, linear(120, 0, 120 + side * 118, 0, hex(0x6a3aa0, 0.85f), hex(0xc08aff, 0.35f)));
            for (int k = 0; k < 3; ++k)
                c.fill(segment(120 + side * 66, 150.0f + 60.0f * k, 120 + side * (108 + spread), 190.0f + 50.0f * k, 3), solid(hex(0x2a1440, 0.8f)));
        }
        // The carapace: broad shoulders tapering to the belly.
        // Step k of 32 down the hull: its half width and its y.
        const auto hullStep = [](int _k) {
            const float t = static_cast<float>(_k) / 32.0f;
            const float half = 92.0f * std::sin(std::min(1.0f, t * 3.2f + 0.12f) * kPi / 2) * (1.0f - 0.62f * t * t);
            return Pt{half, 24.0f + 440.0f * t};
        };
        Path hull;
        // The outline goes down the right side and back up the left one, so the points follow each
        // other around the hull. Running both loops downwards would make the outline cross itself.
        for (int k = 0; k <= 32; ++k) {
            const Pt step = hullStep(k);
            hull.push_back({120 + step.x, step.y});
        }
        for (int k = 32; k >= 0; --k) {
            const Pt step = hullStep(k);
            hull.push_back({120 - step.x, step.y});
        }
        c.glow({hull}, hex(0x8a5aff, 0.5f), 10, 0.8f);
        c.fill(hull, linear(0, 20, 0, 465, hex(0x3a2a66), hex(0x140a26)));
        // Overlapping plates, each lapping over the one below, lit from above.
        for (int k = 5; k >= 0; --k) {
            const float y = 70.0f + 56.0f * static_cast<float>(k);
            const float half = 84.0f - 9.0f * static_cast<float>(k);
            const Path plate = {{120 - half, y + 10}, {120 - half * 0.6f, y - 16}, {120, y - 24}, {120 + half * 0.6f, y - 16}, {120 + half, y + 10},
                {120 + half * 0.8f, y + 34}, {120, y + 26}, {120 - half * 0.8f, y + 34}};
            // The same outline six rows lower, painted before the plate, is the shadow that the
            // plate throws on the one below it. Because of the painting order the lower plate is
            // already there to receive it.
            c.fill(transform(plate, 0, 6), solid(hex(0x07040e, 0.6f)));
            c.fill(plate, linear(0, y - 24, 0, y + 34, hex(0x7a6ab8), hex(0x2a1a4a)));
            c.fill(std::vector<Path>{segment(120 - half * 0.6f, y - 16, 120, y - 24, 3), segment(120, y - 24, 120 + half * 0.6f, y - 16, 3)},
                solid(hex(0xd8c8ff, 0.55f)));
            for (float side : {-1.0f, 1.0f}) {
                c.fill(circle(120 + side * half * 0.55f, y + 8, 3.5f), solid(hex(0xe0d8ff)));
                // A spine off each plate's edge.
                c.fill(Path{{120 + side * half, y + 4}, {120 + side * (half + 22), y + 18}, {120 + side * half * 0.9f, y + 22}}, solid(hex(0xb8a8e8)));
            }
        }
        c.fill(segment(120, 40, 120, 360, 4), solid(hex(0x120a24, 0.7f)));
        // Glowing vents between the plates.
        for (int k = 0; k < 5; ++k)
            for (float side : {-1.0f, 1.0f})
                c.glow({ellipse(120 + side * 40, 104.0f + 56.0f * k, 7, 3, 16)}, hex(0xff7a3a, 0.5f + 0.4f * pulse), 4, 1.0f);
        // The soft belly sac around the weak spot.
        c.fill(ellipse(120, 398, 52, 56, 48), radial(120, 398, 60, hex(0x8a3a5a), hex(0x2a0a1a)));
        std::vector<Path> veins;
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * kPi / 4 + 0.3f;
            // Eight veins at steps of 45 degrees, turned by 0.3 radians so that none lies level or
            // upright. Their inner ends lie within the radius of 36 of the weak spot, which is
            // painted afterwards and hides them.
            veins.push_back(segment(120 + std::cos(a) * 30, 398 + std::sin(a) * 32, 120 + std::cos(a) * 50, 398 + std::sin(a) * 54, 2.5f));
        }
        c.fill(veins, solid(hex(0xff5a7a, 0.6f)));
        // The weak spot where shots hit (x, y + 160 from the centre).
        c.glow({circle(120, 400, 40)}, hex(0xff5a3a, 0.6f + 0.4f * pulse), 12, 1.0f);
        c.fill(circle(120, 400, 36), radial(120, 400, 40, hex(0xffe07a), hex(0xff3a1a)));
        return c;
    });
    AnimationEntry head;
    head.path = e + "MiniBoss/Tete/TeteMiniBoss.anm";
    head.name = "G1A_MiniBossTete";
    head.purpose = "mini-boss head; origin (0.49, 0.79), hit circle 45 px below it";
    head.loops = -1;
    head.frames = 4;
    head.width = 160;
    head.height = 320;
    head.pauseMs = 120;
    _c.animation(head, [](int _i, int _n) {
        Canvas c(160, 320);
        const float open = 0.5f + 0.5f * std::sin(2.0f * kPi * static_cast<float>(_i) / static_cast<float>(_n));
        const Path neck = {{60, 0}, {100, 0}, {104, 200}, {56, 200}};
        c.fill(neck, linear(0, 0, 0, 200, hex(0x2a1a4a), hex(0x4a3a7a)));
        // The skull is centred at column 78 and row 250 rather than at the picture's middle column
        // 80, to match the origin: 0.49 * 160 = 78.4 and 0.79 * 320 = 252.8. The head therefore
        // turns about its own centre, and moving the skull means changing the origin as well.
        const Path skull = ellipse(78, 250, 58, 62, 64);
        c.glow({skull}, hex(0x8a5aff, 0.5f), 8, 0.8f);
        c.fill(skull, radial(70, 235, 80, hex(0x7a6aaa), hex(0x2a1a4a)));
        for (float side : {-1.0f, 1.0f})
            c.fill(ellipse(78 + side * 24, 240, 12, 8, 24), solid(hex(0xff3a3a)), Blend::Add);
        // The mouth opens from a half height of 6 to 18 around row 297. The hit circle's centre is
        // 252.8 + 45 = 297.8, so shots count around the mouth.
        c.fill(ellipse(78, 297, 26, 6 + 12 * open, 32), solid(hex(0x1a0508)));
        // A crest plate over the brow and mandibles that part as the mouth opens.
        c.fill(Path{{40, 222}, {78, 196}, {116, 222}, {104, 230}, {78, 216}, {52, 230}}, linear(0, 196, 0, 230, hex(0xb8a8e8), hex(0x3a2a66)));
        for (float side : {-1.0f, 1.0f}) {
            // The sign of the side is already in this value, so it is added without another
            // factor. The upper corners of a mandible do not use it and stay fixed while the tips
            // move 4 to 12 pixels outwards, which looks like a hinge.
            const float spread = side * (4.0f + 8.0f * open);
            c.fill(Path{{78 + side * 30, 284}, {78 + side * 34 + spread, 306}, {78 + side * 10 + spread, 318}, {78 + side * 18 + spread * 0.5f, 304},
                       {78 + side * 20, 290}},
                linear(0, 284, 0, 318, hex(0xe0d8ff), hex(0x5a4a8a)));
        }
        return c;
    });
    // The picture's size and, as ox and oy, the pivot inside it for each canon. The ball's radius
    // is taken from ox, so the pivot also decides how large the canon looks.
    const struct {
        int w, h, ox, oy;
    } canons[9] = {{42, 56, 21, 21}, {32, 44, 16, 16}, {32, 44, 16, 16}, {32, 44, 16, 16}, {26, 36, 13, 13}, {26, 36, 13, 13},
        {22, 32, 11, 12}, {22, 32, 11, 12}, {22, 32, 11, 12}};
    for (int k = 0; k < 9; ++k) {
        const auto g = canons[k];
        _c.image(e + "MiniBoss/Canons/" + std::to_string(k + 1) + ".png", g.w, g.h,
            "G1A_Canon" + std::to_string(k + 1) + ": canon turning about its pivot, barrel down", [g] {
                Canvas c(g.w, g.h);
                // The ball takes 80% of the distance from the pivot to the left edge. For the
                // first canon ox is 21, which gives a radius of 16.8 and a barrel 11.8 wide from
                // row 21 down to row 55. The barrel is painted first, so that the ball covers its
                // upper end.
                const float ox = static_cast<float>(g.ox), oy = static_cast<float>(g.oy), r = static_cast<float>(g.ox) * 0.8f;
                c.fill(rect(ox - r * 0.35f, oy, r * 0.7f, static_cast<float>(g.h) - oy - 1), linear(ox - r, 0, ox + r, 0, hex(0x5a5a7a), hex(0x1a1a2a)));
                c.fill(circle(ox, oy, r), radial(ox - r * 0.3f, oy - r * 0.3f, r * 1.3f, hex(0x9a8ac8), hex(0x2a1a4a)));
                c.fill(circle(ox, oy, r * 0.35f), solid(hex(0xff5a3a)), Blend::Add);
                return c;
            });
    }
    AnimationEntry explo;
    explo.path = e + "MiniBoss/explosion/G1AExploMiniBoss.anm";
    explo.name = "G1A_ExploMiniBoss";
    explo.framePrefix = "miniboss";
    explo.purpose = "mini-boss explosion; the outro waits for frame miniboss_00029.png";
    explo.loops = 1;
    // The outro waits for the frame named with 00029, so a shorter run must still contain it.
    // Forty frames do, whether the numbering starts at 0 or at 1. The prefix is part of that name
    // and has to stay as well.
    explo.frames = 40;
    explo.width = 512;
    explo.height = 512;
    explo.pauseMs = 40;
    _c.animation(explo, [](int _i, int _n) { return explosion(512, frac(_i, _n), 801, hex(0xfff0a0), hex(0xff5a3a)); });
    // The shadow goes through a mask, so that its edge can be blurred before the colour is
    // applied. The 40-pixel margin leaves the blur of 20 room to spread beyond the ellipse. The
    // lambda captures nothing, so the painters below can hold copies of it.
    auto shadow = [](float _stretch) {
        Canvas c(300, 400);
        const Path s = ellipse(150, 200, 120 * _stretch, 180, 64);
        Mask m = Mask::around({s}, 40);
        m.fill(s);
        m.blur(20);
        c.fill(m, solid(hex(0x000000, 0.55f)));
        return c;
    };
    AnimationEntry shade;
    shade.path = e + "MiniBoss/Ombre/G1A_AnimMiniBossOmbre.anm";
    shade.name = "G1A_AnimMiniBossOmbre";
    shade.purpose = "mini-boss shadow";
    shade.loops = -1;
    shade.frames = 2;
    shade.width = 300;
    shade.height = 400;
    shade.pauseMs = 200;
    // The loop has two frames, and the second is 5% narrower, so the shadow breathes sideways
    // while its height stays the same.
    _c.animation(shade, [shadow](int _i, int) { return shadow(_i == 0 ? 1.0f : 0.95f); });
    _c.image(e + "MiniBoss/G1A_MiniBoss_Ombre.png", 300, 400, "G1A_OmbreMiniBoss: shadow (loaded, unused)", [shadow] { return shadow(1.0f); });

    // Boss: a flesh hive with a shield ring and pustules.
    _c.image(e + "Boss/G1A_Boss.png", 800, 640, "G1A_Boss: boss body, centred", [] {
        Canvas c(800, 640);
        // The body, the upper and the lower layer are 800 x 640 pictures drawn about the same
        // centre (400, 320), so they fit when stacked at one place. The body reaches 232 pixels
        // out and the ring of the lower layer begins at 280.
        const Path core = ellipse(400, 320, 232, 232 * 0.95f, 128);
        fleshBlob(c, core, 400, 320, 232, 0.5f, 901);
        c.fill(rect(208, 300, 372, 40), linear(208, 0, 580, 0, hex(0x2a1a3a, 0.7f), hex(0x4a2a5a, 0.7f)));
        // The eye is painted after the band that crosses the body and so hides the band's middle,
        // and the slit pupil comes last. Changing this order would draw the band across the eye.
        c.glow({ellipse(400, 320, 60, 60, 48)}, hex(0xffd05a, 0.8f), 16, 1.0f);
        c.fill(ellipse(400, 320, 56, 56, 48), radial(390, 310, 60, hex(0xfff0b0), hex(0xff7a1a)));
        c.fill(ellipse(400, 320, 16, 40, 32), solid(hex(0x1a0508)));
        return c;
    });
    _c.image(e + "Boss/G1A_BossSup.png", 800, 640, "G1A_BossSup: upper layer over pustules and adds", [] {
        Canvas c(800, 640);
        std::vector<Path> ribs;
        for (int k = 0; k < 6; ++k) {
            // Six ribs, each 18 long and 28 after the one before, leave gaps of 10 and cover 200
            // to 358. Their radii, 292 to 306, overlap the outer edge of the lower layer's ring,
            // which ends at 300.
            const float a0 = 200.0f + 28.0f * static_cast<float>(k);
            ribs.push_back(arcBand(400, 320, 292, 306, a0, a0 + 18));
        }
        c.glow(ribs, hex(0x8a5aff, 0.6f), 8, 0.8f);
        c.fill(ribs, solid(hex(0xb8a8e8)));
        return c;
    });
    _c.image(e + "Boss/G1A_BossInf.png", 800, 640, "G1A_BossInf: lower layer", [] {
        Canvas c(800, 640);
        glowRing(c, 400, 320, 280, 300, hex(0x5a3a8a, 0.5f), hex(0x8a5aff, 0.5f), 14, 0.6f);
        std::vector<Path> spikes;
        for (int k = 0; k < 16; ++k) {
            const float a = 2.0f * kPi * static_cast<float>(k) / 16.0f;
            // Each spike stands on radius 296, inside the ring's band of 280 to 300, so no gap
            // shows at its foot. The tip at 318 stays just within the 320 pixels between the
            // centre and the picture's upper and lower edge.
            spikes.push_back(Path{{400 + std::cos(a - 0.08f) * 296, 320 + std::sin(a - 0.08f) * 296}, {400 + std::cos(a) * 318, 320 + std::sin(a) * 318},
                {400 + std::cos(a + 0.08f) * 296, 320 + std::sin(a + 0.08f) * 296}});
        }
        c.fill(spikes, solid(hex(0x3a2a5a)));
        return c;
    });
    // One pass adds a pustule and its burst. For k = 2 the pustule is Boss/pustule_c/PustuleC.anm
    // named G1A_Pustule_03, and the burst has the same letter and number with the explosion
    // suffix. Folder, file and name are built from the same k and so cannot drift apart.
    for (int k = 0; k < 12; ++k) {
        const char letter = static_cast<char>('a' + k);
        const char upper = static_cast<char>('A' + k);
        char num[8];
        std::snprintf(num, sizeof(num), "%02d", k + 1);
        AnimationEntry p;
        p.path = e + "Boss/pustule_" + letter + "/Pustule" + upper + ".anm";
        p.name = std::string("G1A_Pustule_") + num;
        p.purpose = "boss pustule";
        p.loops = -1;
        p.frames = 4;
        p.width = 40;
        p.height = 40;
        // The pause grows from 100 to 210 milliseconds over the twelve pustules, so they beat at
        // different speeds although their four frames look alike.
        p.pauseMs = 100 + 10 * k;
        _c.animation(p, [](int _i, int _n) {
            const float pulse = 0.5f + 0.5f * std::sin(2.0f * kPi * static_cast<float>(_i) / static_cast<float>(_n));
            return orb(40, 12, hex(0xb8ff3a, 0.5f + 0.5f * pulse), 4, 11 + 2 * pulse, radial(17, 17, 15, hex(0xf0ffb0), hex(0x5a8a1a)));
        });
        AnimationEntry x;
        x.path = e + "Boss/pustule_" + letter + "_explosion/Pustule" + upper + "Explosion.anm";
        x.name = std::string("G1A_Pustule_") + num + "_Explosion";
        x.purpose = "pustule burst";
        x.loops = 1;
        x.frames = 6;
        x.width = 96;
        x.height = 96;
        x.pauseMs = 50;
        // k is captured to give the bursts seeds from 950 to 961, one for each pustule, so that
        // neighbours do not burst in the same shape.
        _c.animation(x, [k](int _i, int _n) { return explosion(96, frac(_i, _n), 950u + static_cast<std::uint32_t>(k), hex(0xf0ffb0), hex(0x8aff3a)); });
    }
    AnimationEntry laser;
    laser.path = e + "Boss/Laser/LaserBossG1A.anm";
    laser.name = "G1A_LaserBoss";
    laser.purpose = "boss laser beam";
    laser.loops = -1;
    laser.frames = 4;
    laser.width = 440;
    laser.height = 1300;
    laser.pauseMs = 50;
    _c.animation(laser, [](int _i, int _n) {
        Canvas c(440, 1300);
        const float wobble = std::sin(2.0f * kPi * static_cast<float>(_i) / static_cast<float>(_n));
        // The beam's half width swings between 138 and 162 pixels. That stays inside the 220 from
        // the middle to the edge, so its soft border is not cut off.
        const float half = 150.0f + 12.0f * wobble;
        // A linear paint runs one way, so the beam is built from a left and a right half whose
        // paints both meet at the full value in column 220. The brighter core, 35% as wide, is
        // built likewise. Nothing varies down the rows, and the beam fills the height from edge to
        // edge.
        c.fill(rect(220 - half, 0, 2 * half, 1300), linear(220 - half, 0, 220, 0, hex(0xff3a8a, 0.0f), hex(0xff3a8a, 0.7f)), Blend::Add);
        c.fill(rect(220, 0, half, 1300), linear(220, 0, 220 + half, 0, hex(0xff3a8a, 0.7f), hex(0xff3a8a, 0.0f)), Blend::Add);
        c.fill(rect(220 - half * 0.35f, 0, half * 0.7f, 1300), linear(220 - half * 0.35f, 0, 220, 0, hex(0xffd0f0, 0.2f), hex(0xffffff, 1.0f)), Blend::Add);
        c.fill(rect(220, 0, half * 0.35f, 1300), linear(220, 0, 220 + half * 0.35f, 0, hex(0xffffff, 1.0f), hex(0xffd0f0, 0.2f)), Blend::Add);
        return c;
    });
    AnimationEntry charge;
    charge.path = e + "Boss/ChargeLaser/ChargeLaserBossG1A.anm";
    charge.name = "G1A_ChargeLaserBoss";
    charge.purpose = "boss laser charging; the laser fires when it ends";
    charge.loops = 1;
    charge.frames = 10;
    charge.width = 200;
    charge.height = 200;
    charge.pauseMs = 80;
    _c.animation(charge, [](int _i, int _n) {
        Canvas c(200, 200);
        const float t = frac(_i, _n);
        for (int k = 0; k < 3; ++k) {
            // Three rings close in from radius 95 to 25, a third of the way apart; at the start
            // they stand at 95, 71.7 and 48.3. The remainder sends a ring that has reached the
            // middle back to the outside, so there are three in view throughout the charge.
            const float r = 95.0f - 70.0f * std::fmod(t + static_cast<float>(k) / 3.0f, 1.0f);
            c.fill(ringPaths(100, 100, r - 3, r), solid(hex(0xff7ab8, 0.8f)), Blend::Add);
        }
        c.glow({circle(100, 100, 10 + 30 * t)}, hex(0xff3a8a, 0.9f), 10, 1.0f);
        // The ball grows from radius 8 to 36 and is painted over the rings, so that they vanish
        // into it as it swells.
        c.fill(circle(100, 100, 8 + 28 * t), radial(100, 100, 40, hex(0xffffff), hex(0xff3a8a)));
        return c;
    });
    _c.image(e + "Boss/add_canon.png", 64, 64, "G1A_AddCanon: boss add", [] {
        Canvas c(64, 64);
        const Path shell = regular(32, 32, 26, 6, 30);
        c.glow({shell}, hex(0xff7a3a, 0.6f), 5, 0.8f);
        c.fill(shell, radial(26, 26, 34, hex(0xc8a08a), hex(0x4a2a1a)));
        c.fill(rect(28, 36, 8, 26), solid(hex(0x2a1a10)));
        c.fill(circle(32, 32, 8), solid(hex(0xff5a1a)), Blend::Add);
        return c;
    });
}

// ---------------------------------------------------------------- map, clouds, power-ups

void addMap(Catalog& _c)
{
    constexpr int kTiles = 8;
    constexpr int kTileH = 2160;
    for (int k = 1; k <= kTiles; ++k)
        _c.image("../data/Sprites/Map_Verti/" + std::to_string(k) + ".png", 1920, kTileH,
            "map" + std::to_string(k) + ": ground tile; its top joins the bottom of the next tile", [k] {
                // Tile k covers the field rows [(8 - k) * 2160, (9 - k) * 2160) of a field
                // that repeats every 8 tiles.
                const int fieldH = kTiles * kTileH;
                // The tiles are numbered from the bottom of the field upwards. Tile 8 has offset
                // 0, tile 2 has 12960 and tile 1 has 15120, so tile 2 ends at row 15119, right
                // above tile 1. The field is 17280 rows high, and its row 0, the top of tile 8,
                // follows the last row of tile 1.
                const int offset = (kTiles - k) * kTileH;
                SpaceLook s;
                s.width = 1920;
                s.height = kTileH;
                // The eight tiles must share this seed, because they are windows on one field and
                // would not meet at their edges otherwise. The top and bottom colours below are
                // equal, so there is no gradient that could jump at a join.
                s.seed = 1001;
                s.top = hex(0x0c1a10);
                s.bottom = hex(0x0c1a10);
                s.nebulaA = hex(0x2a4a1a);
                s.nebulaB = hex(0x3a1a3a);
                s.nebula = 0.9f;
                s.stars = 0;
                s.fieldH = fieldH;
                s.offsetY = offset;
                Canvas c = space(s);
                // Craters and glowing pods placed over the whole field, wrapped.
                Random rnd(1002);
                for (int i = 0; i < 260; ++i) {
                    const float x = rnd.uniform(0.0f, 1920.0f);
                    const float y = rnd.uniform(0.0f, static_cast<float>(fieldH));
                    const float r = rnd.uniform(20.0f, 110.0f);
                    const bool pod = rnd.uniform() < 0.3f;
                    // Tries the feature one field higher, in place and one field lower, so that
                    // one crossing the end of the field is seen at both ends. A feature at y 17270
                    // appears on tile 1 at row 2150 and, through wrapK = -1, on tile 8 at row -10,
                    // where its lower part shows.
                    for (int wrapK = -1; wrapK <= 1; ++wrapK) {
                        const float py = y - static_cast<float>(offset) + static_cast<float>(wrapK * fieldH);
                        // The margin of twice the radius is larger than a crater or a pod with its
                        // halo, so nothing that touches the tile is left out.
                        if (py < -r * 2 || py > static_cast<float>(kTileH) + r * 2)
                            continue;
                        if (pod) {
                            const float pr = r * 0.4f;
                            c.glow({circle(x, py, pr)}, hex(0x9aff3a, 0.5f), pr * 0.6f, 0.8f);
                            c.fill(circle(x, py, pr), radial(x - pr * 0.3f, py - pr * 0.3f, pr * 1.3f, hex(0xe0ffa0), hex(0x3a6a1a)));
                        } else {
                            c.fill(circle(x, py, r), radial(x + r * 0.3f, py + r * 0.3f, r * 1.2f, hex(0x05080a, 0.8f), hex(0x1a2a1a, 0.3f)));
                            c.fill(ringPaths(x, py, r * 0.92f, r), solid(hex(0x5a7a4a, 0.5f)));
                        }
                    }
                }
                return c;
            });
    struct Cloud {
        const char* file;
        const char* key;
        std::uint32_t seed;
        float amount;
    };
    const Cloud clouds[] = {
        {"nuages1.1.png", "nuagesolo1: clouds, solo", 1101, 0.55f},
        {"nuages1.2.png", "nuagesolo2: clouds, solo", 1102, 0.45f},
        {"nuages2.1.png", "nuageduo1: clouds, co-op", 1103, 0.5f},
        {"nuages2.2.png", "nuageduo2: clouds, co-op", 1104, 0.4f},
    };
    for (const Cloud& cl : clouds) {
        const std::uint32_t seed = cl.seed;
        const float amount = cl.amount;
        _c.image(std::string("../data/Sprites/Map_Verti/") + cl.file, 1920, kTileH, std::string(cl.key) + "; repeats every 2160 rows", [seed, amount] {
            Canvas c(1920, kTileH);
            // The picture is six noise cells high, and the same number is handed to fbm as the
            // vertical period, which makes the bottom row lead into the top one. Change both
            // through cellsY, and keep it whole.
            const int cellsX = 5, cellsY = 6;
            // The noise is sampled once for a block of 2 x 2 pixels, which cuts the samples to a
            // quarter, 1036800 for a picture. The width and height must be even, since the block
            // writes to x + 1 and y + 1.
            for (int y = 0; y < kTileH; y += 2)
                for (int x = 0; x < 1920; x += 2) {
                    const float n = fbm(static_cast<float>(x) / 1920.0f * cellsX, static_cast<float>(y) / static_cast<float>(kTileH) * cellsY, 0, cellsY, 5, seed);
                    // Noise below 1 - amount is clear sky, and above that the opacity rises 2.5
                    // times as fast as the noise up to 0.55. With amount 0.55 clouds begin at 0.45
                    // and reach the limit at 0.67. A larger amount covers more of the sky but
                    // makes no cloud denser than the limit.
                    const float a = std::clamp((n - (1.0f - amount)) * 2.5f, 0.0f, 0.55f);
                    const Rgba col = mix(hex(0xe8f0ff), hex(0x9fb0d8), 1.0f - n);
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            c.pixel(x + dx, y + dy) = {col.r * a, col.g * a, col.b * a, a};
                }
            return c;
        });
    }
}

void addPowerUps(Catalog& _c)
{
    struct Up {
        const char* file;
        const char* key;
        std::uint32_t colour;
        // Chooses the sign painted on the ball: 0 a cross, 1 a lightning bolt, 2 a bomb with its
        // fuse. Any other value gives the three arrows.
        int icon;
    };
    const Up ups[] = {
        {"vie.png", "PowerUp_Vie: extra life", 0x46ff6a, 0},
        {"energie.png", "PowerUp_Energie: energy", 0xffc247, 1},
        {"bombe.png", "PowerUp_Bombe: bomb", 0xff4a5e, 2},
        {"tirs.png", "PowerUp_Tirs: triple shot", 0x39c6ff, 3},
    };
    for (const Up& u : ups) {
        const Rgba col = hex(u.colour);
        const int icon = u.icon;
        _c.image(std::string("../data/Sprites/Power_Ups/") + u.file, 80, 80, u.key, [col, icon] {
            Canvas c(80, 80);
            // This name hides the orb function above within the painter, so that function cannot
            // be called here.
            const Path orb = circle(40, 40, 30);
            c.glow({orb}, withAlpha(col, 0.9f), 8, 1.0f);
            c.fill(orb, radial(32, 30, 40, withAlpha(brighten(col, 0.5f), 0.9f), withAlpha(mix(col, hex(0x000000), 0.6f), 0.9f)));
            std::vector<Path> glyph;
            if (icon == 0) {
                glyph = {rect(35, 22, 10, 36), rect(22, 35, 36, 10)};
            } else if (icon == 1) {
                glyph = {Path{{44, 18}, {28, 44}, {38, 44}, {34, 62}, {52, 34}, {42, 34}}};
            } else if (icon == 2) {
                glyph = {circle(38, 44, 14), rect(42, 24, 8, 10), segment(46, 24, 54, 18, 3)};
            } else {
                // Three equal arrows side by side, with their middles at columns 28, 40 and 52.
                // Their corners stay within the ball's radius of 30 around (40, 40).
                for (int k = -1; k <= 1; ++k)
                    glyph.push_back(Path{{40.0f + 12.0f * static_cast<float>(k), 20}, {48.0f + 12.0f * static_cast<float>(k), 34},
                        {43.0f + 12.0f * static_cast<float>(k), 34}, {43.0f + 12.0f * static_cast<float>(k), 58}, {37.0f + 12.0f * static_cast<float>(k), 58},
                        {37.0f + 12.0f * static_cast<float>(k), 34}, {32.0f + 12.0f * static_cast<float>(k), 34}});
            }
            c.fill(glyph, solid(hex(0xffffff)));
            return c;
        });
    }
}

// ---------------------------------------------------------------- dialogues

struct Page {
    const char* file;
    const char* key;
    // Must match a name in kSpeakers letter for letter, because the face and the theme are found
    // by it. A name that is not there gets the commander's.
    const char* speaker;
    // Three texts are needed, with an empty one for an unused line. Leaving one out would make it
    // a null pointer, and addDialogues builds std::string objects from all three, which does not
    // allow null.
    const char* lines[3];
};

const Page kPages[] = {
    {"intro00.png", "Intro00", "CMDR. VALE", {"Pilots, this is Command.", "The swarm has reached", "the moons of Z-Mara."}},
    {"intro01.png", "Intro01", "CMDR. VALE", {"Our scouts went silent", "over the northern hive.", ""}},
    {"intro02.png", "Intro02", "CMDR. VALE", {"You are our last", "strike wing in range.", ""}},
    {"intro03.png", "Intro03", "PILOT", {"Copy that, Command.", "Engines hot, weapons", "armed."}},
    {"intro04.png", "Intro04", "CMDR. VALE", {"Light drones first.", "Keep moving and", "don't let them swarm."}},
    {"intro05.png", "Intro05", "CMDR. VALE", {"Heavy bugs take more", "hits. Focus your fire.", ""}},
    {"intro06.png", "Intro06", "CMDR. VALE", {"Pick up the glowing", "cells: life, energy,", "bombs and triple shot."}},
    {"intro07.png", "Intro07", "PILOT", {"Understood.", "Going in!", ""}},
    {"boss00.png", "Boss00", "CMDR. VALE", {"Huge life signs ahead.", "That is the hive mother!", ""}},
    {"boss01.png", "Boss01", "PILOT", {"It's enormous...", "Where do we hit it?", ""}},
    {"boss02.png", "Boss02", "CMDR. VALE", {"Burst the pustules", "on its flanks first.", ""}},
    {"boss03.png", "Boss03", "CMDR. VALE", {"Then strike the core", "when its shield drops.", ""}},
    {"boss04.png", "Boss04", "PILOT", {"Here it comes!", "", ""}},
    {"fin00.png", "Fin00", "CMDR. VALE", {"The hive mother is down!", "Outstanding flying.", ""}},
    {"fin01.png", "Fin01", "PILOT", {"The swarm is pulling", "back to the canyons.", ""}},
    {"fin02.png", "Fin02", "CMDR. VALE", {"Then we follow them.", "Regroup and refuel.", ""}},
    {"spore00.png", "Spore00", "CMDR. VALE", {"Spores incoming!", "Shoot them before", "they reach you."}},
    {"charge00.png", "Charge00", "PILOT", {"It's charging something", "in its core!", ""}},
    {"laser00.png", "Laser00", "CMDR. VALE", {"Laser! Get out of", "its line of fire!", ""}},
    {"laser01.png", "Laser01", "PILOT", {"Too close...", "Staying on the sides.", ""}},
    {"mini-boss00.png", "MiniBoss00", "CMDR. VALE", {"A guardian rises from", "the hive. Take out its", "canons, then its belly."}},
};

// The box opening (or, reversed, closing): a panel growing from a bar.
AnimationEntry dialogueBoxEntry(const std::string& _dir, bool _reverse)
{
    // _dir is joined to the file name as it stands, so it has to end with a slash. Opening and
    // closing share everything but the path, the name and the purpose, and the size of 546 x 220
    // is that of the pages.
    AnimationEntry a;
    a.path = _dir + (_reverse ? "fenetre/reversefond.anm" : "fenetre/fond.anm");
    a.name = _reverse ? "FondDialoguesReverse" : "FondDialogues";
    a.purpose = _reverse ? "dialogue box closing" : "dialogue box opening; pages show after it";
    a.loops = 1;
    a.frames = 6;
    a.width = 546;
    a.height = 220;
    a.pauseMs = 40;
    return a;
}

FramePainter dialogueBoxFrame(bool _reverse)
{
    // The returned painter holds its own copy of the flag, so it can be kept after this function
    // returns.
    return [_reverse](int _i, int _n) {
        Canvas c(546, 220);
        float t = frac(_i, _n);
        // Closing runs the same pictures backwards, so its first frame equals the last frame of
        // the opening and there is no jump when the box begins to close.
        if (_reverse)
            t = 1.0f - t;
        // The height grows from 20 to 210 around row 110. At full size the panel lies at (5, 5)
        // and measures 536 x 210, the same as the panel in dialoguePage, so a page can replace the
        // opened box without a shift. The corner radius is held to half the height: 10 in the
        // flattest frame instead of 24.
        const float h = 20.0f + 190.0f * t;
        panel(c, 5, 110 - h / 2, 536, h, std::min(24.0f, h / 2), blueTheme(), 1.0f, false);
        return c;
    };
}

void addDialogues(Catalog& _c)
{
    const std::string dir = "../data/dialogues/vertical/";
    for (const Page& p : kPages) {
        const Page page = p;
        _c.image(dir + p.file, 546, 220, std::string(p.key) + ": dialogue page",
            [page] { return dialoguePage(page.speaker, {page.lines[0], page.lines[1], page.lines[2]}); });
    }
    _c.animation(dialogueBoxEntry(dir, false), dialogueBoxFrame(false));
    _c.animation(dialogueBoxEntry(dir, true), dialogueBoxFrame(true));
    // Shown at half scale from (675.5, 275), so centred on the 1920-px view.
    _c.image("../data/dialogues/horizontal/frame2.png", 1138, 200,
        "Triangle / carefull: WARNING banner between hazard triangles", [] {
            Canvas c(1138, 200);
            c.fill(roundRect(8, 20, 1122, 160, 24), linear(0, 20, 0, 180, hex(0x3a0a0a, 0.85f), hex(0x1a0404, 0.85f)));
            for (int stripe = 0; stripe < 2; ++stripe) {
                const float y = stripe == 0 ? 24.0f : 162.0f;
                // Runs 28 times, from column 20 to column 1100. The steps are whole numbers that a
                // float holds exactly, so the count does not depend on rounding.
                for (float x = 20.0f; x < 1110.0f; x += 40.0f)
                    c.fill(Path{{x, y + 14}, {x + 20, y}, {x + 34, y}, {x + 14, y + 14}}, solid(hex(0xffc21a)));
            }
            // The triangles mirror about the middle of the picture, 1138 / 2 = 569: both 110 and
            // 1028 are 459 pixels away from it. The text below is centred on the same column.
            for (float cx : {110.0f, 1028.0f}) {
                const Path tri = {{cx, 46}, {cx + 64, 156}, {cx - 64, 156}};
                c.glow({tri}, hex(0xff5a1a, 0.9f), 8, 1.0f);
                c.fill(tri, solid(hex(0xffc21a)));
                c.fill(rect(cx - 7, 80, 14, 44), solid(hex(0x1a0404)));
                c.fill(circle(cx, 138, 8), solid(hex(0x1a0404)));
            }
            drawGlowText(c, "WARNING", 569, 100, 96, solid(hex(0xfff0d0)), hex(0xff3a1a, 0.9f), 10, Align::Centre, 760);
            return c;
        });
}

// ---------------------------------------------------------------- wave files

struct Spawn {
    // The tens tell the weight, 10 for light and 20 for heavy, and the units the behaviour from 0
    // to 7. A heavy enemy with behaviour 6 is 26. The value is written as a single byte.
    int code;
    int x;
    int y;
};

// Builds the file's bytes: a count of four bytes, then six bytes for each spawn, namely the code,
// a zero, x and y, with the lowest byte first. One spawn {26, 440, 300} gives 01 00 00 00, 1A 00,
// B8 01, 2C 01, ten bytes in all. An empty list gives the four count bytes alone.
std::string waveFile(const std::vector<Spawn>& _spawns)
{
    std::string out;
    // Appends the lowest _bytes bytes of the value, lowest first, by shifting. The result is
    // therefore the same whatever byte order the machine running the generator has. _bytes may be
    // 4 at most.
    auto put = [&out](std::uint32_t _v, int _bytes) {
        for (int i = 0; i < _bytes; ++i)
            out.push_back(static_cast<char>((_v >> (8 * i)) & 0xFF));
    };
    put(static_cast<std::uint32_t>(_spawns.size()), 4);
    for (const Spawn& s : _spawns) {
        put(static_cast<std::uint32_t>(s.code), 1);
        put(0, 1);
        // Positions are stored as signed 16-bit numbers. Going through the unsigned type keeps the
        // bit pattern of a negative value, and anything outside -32768..32767 would be cut down to
        // its lower 16 bits.
        put(static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(s.x))), 2);
        put(static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(s.y))), 2);
    }
    return out;
}

// A wave: mostly light enemies for e-files, mostly heavy ones for m-files,
// every behaviour 0..7 placed inside its playfield with the margins it needs.
std::vector<Spawn> makeWave(bool _coop, bool _heavy, int _digit)
{
    // The seed comes from the three choices, written as a short text such as "cm7" for the seventh
    // heavy co-op wave file. Each file thus has a wave of its own that does not depend on the
    // order in which the files are made.
    Random rnd(hashText(std::string(_coop ? "c" : "s") + (_heavy ? "m" : "e") + std::to_string(_digit)));
    // The co-op field spans the whole view of 1920 columns; the solo field is the middle 1040,
    // with 440 left free on both sides.
    const int left = _coop ? 0 : 440, right = _coop ? 1920 : 1480;
    // A solo heavy wave with digit 7 has 3 + 7 % 4 = 6 enemies, and a co-op light one with digit 3
    // has 5 + 3 + 2 = 10, the largest wave. The smallest has 3.
    const int count = (_heavy ? 3 : 5) + _digit % 4 + (_coop ? 2 : 0);
    std::vector<Spawn> out;
    for (int i = 0; i < count; ++i) {
        // Either way one random number is used, so the draws that follow keep their order. About
        // three in four are heavy in a heavy wave, and about one in seven in a light one.
        const bool heavy = _heavy ? rnd.uniform() < 0.75f : rnd.uniform() < 0.15f;
        const int behaviours[] = {0, 1, 2, 3, 4, 5, 6, 7};
        const int behaviour = behaviours[rnd.range(0, 7)];
        Spawn s{(heavy ? 20 : 10) + behaviour, 0, 0};
        // Behaviours 2 and 3 get rows 1180 to 1500, past the 1080 rows of the view, while the
        // others get 0 to 1000. The widest margin, 300, still leaves columns 740 to 1180 in the
        // solo field, so the lower limit stays below the upper one.
        if (behaviour == 2) {
            s.x = rnd.range(left + 300, right - 300);
            s.y = rnd.range(1180, 1500);
        } else if (behaviour == 3) {
            s.x = rnd.range(left + 150, right - 150);
            s.y = rnd.range(1180, 1500);
        } else if (behaviour == 6) {
            s.x = rnd.range(left + 150, right - 150);
            s.y = rnd.range(0, 1000);
        } else {
            s.x = rnd.range(left + 40, right - 40);
            s.y = rnd.range(0, 1000);
        }
        out.push_back(s);
    }
    return out;
}

void addWaves(Catalog& _c)
{
    for (int coop = 0; coop < 2; ++coop)
        for (int heavy = 0; heavy < 2; ++heavy)
            for (int d = 0; d <= 9; ++d) {
                // Two modes, two weights and ten digits give forty files; the co-op heavy wave 7
                // is w_c_m_7.event. The digit stops at 9 and so remains a single character in the
                // name.
                const std::string name = std::string("w_") + (coop != 0 ? "c" : "s") + "_" + (heavy != 0 ? "m" : "e") + "_" + std::to_string(d) + ".event";
                // The wave is made inside the painter from the three captured numbers, so building
                // it needs nothing from the loop.
                _c.file("../data/ennemi/vertical/" + name, Kind::Data, heavy != 0 && d >= 5 ? "wave (codes 25-29 only)" : "wave",
                    [coop, heavy, d] { return waveFile(makeWave(coop != 0, heavy != 0, d)); });
            }
}

} // namespace

namespace {

// The speakers of the dialogue pages, each with a face of their own.
enum class Face { Commander, Pilot, Leader };

struct Speaker {
    const char* name;
    Face face;
};
constexpr Speaker kSpeakers[] = {{"CMDR. VALE", Face::Commander}, {"PILOT", Face::Pilot}, {"SQUAD LEADER", Face::Leader}};

// Compares the whole text, capitals included, with the three known names. An unknown speaker is
// given the commander's face, so a misspelt name still yields a picture, but the wrong one.
Face faceOf(const std::string& _speaker)
{
    for (const Speaker& s : kSpeakers)
        if (_speaker == s.name)
            return s.face;
    return Face::Commander;
}

// Eyes, brows, nose and mouth of a face centred on _cx; _stern lowers the
// brows' inner ends.
void features(Canvas& _c, float _cx, float _cy, float _stern, Rgba _brow)
{
    // Side is -1 for the left eye and 1 for the right, which mirrors the eye and the brow. The
    // small light in the eye is not mirrored: it lies up and to the left in both, like the
    // highlight on the faces.
    for (float side : {-1.0f, 1.0f}) {
        const float ex = _cx + side * 8.5f;
        _c.fill(ellipse(ex, _cy, 4.2f, 2.6f, 16), solid(hex(0xf4f0ea)));
        _c.fill(circle(ex + side * 0.3f, _cy + 0.2f, 1.9f), solid(hex(0x2a3a4a)));
        _c.fill(circle(ex - 0.6f, _cy - 0.6f, 0.6f), solid(hex(0xffffff)));
        // Rows grow downwards, so adding _stern lowers the inner end of the brow while the outer
        // end rises by half as much. At 0 the ends are 6 and 7 pixels above the eye; at the
        // commander's 2 they are 4 and 8, which reads as a frown.
        _c.fill(segment(ex - side * 5.0f, _cy - 6.0f + _stern, ex + side * 5.0f, _cy - 7.0f - _stern * 0.5f, 2.2f), solid(_brow));
    }
    _c.fill(Path{{_cx, _cy + 1}, {_cx + 3, _cy + 11}, {_cx - 1.5f, _cy + 12}}, solid(hex(0x8a5a3a, 0.45f)));
    _c.fill(segment(_cx - 6, _cy + 18 + _stern * 0.3f, _cx + 6, _cy + 18 + _stern * 0.3f, 1.8f), solid(hex(0x6a2a22, 0.85f)));
}

// A head-and-shoulders portrait filling a _w x _h badge, cut to its
// rounded outline.
Canvas portrait(Face _face, int _w, int _h, const Theme& _theme)
{
    // Paints from back to front: background, shoulders, neck, head, then what is worn on it.
    // Background and shoulders follow the badge's size, but the head is drawn in fixed pixels
    // around headY. At 90 x 110 headY is 49.5 and the head takes up about two fifths of the width.
    Canvas c(_w, _h);
    const float w = static_cast<float>(_w), h = static_cast<float>(_h);
    const float cx = w / 2;
    c.fill(rect(0, 0, w, h), linear(0, 0, 0, h, mix(_theme.base, _theme.accent, 0.25f), mix(_theme.base, hex(0x000000), 0.5f)));
    c.fill(circle(cx, h * 0.42f, w * 0.42f), radial(cx, h * 0.42f, w * 0.45f, withAlpha(_theme.accent, 0.35f), withAlpha(_theme.accent, 0.0f)));
    const float headY = h * 0.45f;
    if (_face == Face::Commander) {
        const Rgba skin = hex(0xd29a74);
        // Navy uniform with gold shoulder boards and collar.
        c.fill(ellipse(cx, h + 6, w * 0.52f, h * 0.3f, 48), linear(0, h * 0.7f, 0, h, hex(0x1e2a4a), hex(0x0c1226)));
        for (float side : {-1.0f, 1.0f})
            c.fill(transform(roundRect(-12, -3, 24, 6, 3), cx + side * w * 0.34f, h * 0.84f, 1.0f, side * 12.0f), solid(hex(0xe8b83a)));
        c.fill(Path{{cx - 11, h * 0.74f}, {cx, h * 0.86f}, {cx + 11, h * 0.74f}, {cx + 6, h * 0.9f}, {cx - 6, h * 0.9f}}, solid(hex(0xe8e4dc)));
        // The neck starts at headY + 20, above the chin at headY + 26, and is painted before the
        // face. The overlap keeps a gap from showing between them.
        c.fill(rect(cx - 7, headY + 20, 14, 14), solid(mix(skin, hex(0x000000), 0.2f)));
        // Grey temples, ears, face.
        for (float side : {-1.0f, 1.0f}) {
            c.fill(ellipse(cx + side * 20, headY + 2, 4, 7, 16), solid(mix(skin, hex(0x000000), 0.1f)));
            c.fill(ellipse(cx + side * 17, headY - 6, 5, 10, 16), solid(hex(0xb8bcc4)));
        }
        // The face covers the inner parts of the ears and the temples painted before it, which
        // leaves narrow strips on both sides. Painting it earlier would lay them over the cheeks.
        c.fill(ellipse(cx, headY + 2, 18, 24, 40), radial(cx - 5, headY - 6, 30, brighten(skin, 0.15f), mix(skin, hex(0x5a2a10), 0.25f)));
        features(c, cx, headY, 2.0f, hex(0x9aa0a8));
        // A grey moustache and the lines of an older face.
        c.fill(Path{{cx - 9, headY + 15}, {cx, headY + 13}, {cx + 9, headY + 15}, {cx + 7, headY + 17}, {cx - 7, headY + 17}}, solid(hex(0xaab0b8)));
        for (float side : {-1.0f, 1.0f})
            c.fill(segment(cx + side * 7, headY + 10, cx + side * 10, headY + 18, 1.0f), solid(hex(0x7a4a30, 0.5f)));
        // Peaked officer's cap with a gold badge.
        c.fill(ellipse(cx, headY - 20, 24, 11, 32), linear(0, headY - 31, 0, headY - 9, hex(0x2e3c66), hex(0x141c36)));
        c.fill(rect(cx - 20, headY - 20, 40, 8), solid(hex(0x141c36)));
        c.fill(rect(cx - 20, headY - 15, 40, 2.5f), solid(hex(0xe8b83a)));
        c.fill(ellipse(cx, headY - 11, 22, 4, 32), solid(hex(0x0a0e1a)));
        c.glow({star(cx, headY - 22, 5, 2.2f, 5, -90)}, hex(0xffd060, 0.6f), 2, 1.0f);
    } else if (_face == Face::Leader) {
        const Rgba skin = hex(0xb87a56);
        // Red flight jacket with a fur collar.
        c.fill(ellipse(cx, h + 6, w * 0.52f, h * 0.3f, 48), linear(0, h * 0.7f, 0, h, hex(0x9a2a2a), hex(0x4a0e12)));
        c.fill(Path{{cx - 26, h * 0.76f}, {cx - 10, h * 0.72f}, {cx, h * 0.8f}, {cx + 10, h * 0.72f}, {cx + 26, h * 0.76f}, {cx + 20, h * 0.86f},
                   {cx - 20, h * 0.86f}},
            solid(hex(0xd8c8a8)));
        c.fill(rect(cx - 7, headY + 20, 14, 12), solid(mix(skin, hex(0x000000), 0.2f)));
        // Short dark hair, ears, face with a scar across the cheek.
        c.fill(ellipse(cx, headY - 6, 21, 22, 40), solid(hex(0x1e1612)));
        for (float side : {-1.0f, 1.0f})
            c.fill(ellipse(cx + side * 19, headY + 3, 4, 7, 16), solid(mix(skin, hex(0x000000), 0.1f)));
        c.fill(ellipse(cx, headY + 3, 17, 23, 40), radial(cx - 5, headY - 5, 28, brighten(skin, 0.12f), mix(skin, hex(0x3a1a08), 0.25f)));
        c.fill(Path{{cx - 17, headY - 8}, {cx - 6, headY - 18}, {cx + 12, headY - 16}, {cx + 17, headY - 6}, {cx + 6, headY - 11}, {cx - 10, headY - 9}},
            solid(hex(0x1e1612)));
        features(c, cx, headY + 1, 1.2f, hex(0x1e1612));
        c.fill(segment(cx + 6, headY + 6, cx + 14, headY + 14, 1.4f), solid(hex(0xe8b0a0, 0.8f)));
        // Goggles pushed up on the brow.
        for (float side : {-1.0f, 1.0f}) {
            c.fill(circle(cx + side * 9, headY - 14, 6.5f), solid(hex(0x3a3a3a)));
            c.fill(circle(cx + side * 9, headY - 14, 4.5f), linear(cx + side * 9 - 4, headY - 18, cx + side * 9 + 4, headY - 10, hex(0xffd07a), hex(0xc05a10)));
        }
        c.fill(rect(cx - 3, headY - 15, 6, 2.5f), solid(hex(0x3a3a3a)));
    } else {
        const Rgba skin = hex(0xe8b896);
        // Flight suit with a harness and an orange collar.
        c.fill(ellipse(cx, h + 6, w * 0.52f, h * 0.3f, 48), linear(0, h * 0.7f, 0, h, hex(0x5a6a7a), hex(0x2a3440)));
        for (float side : {-1.0f, 1.0f})
            c.fill(segment(cx + side * 14, h * 0.78f, cx + side * 6, h, 4), solid(hex(0x1a2028)));
        c.fill(Path{{cx - 13, h * 0.74f}, {cx + 13, h * 0.74f}, {cx + 9, h * 0.8f}, {cx - 9, h * 0.8f}}, solid(hex(0xff8a2a)));
        c.fill(rect(cx - 7, headY + 20, 14, 12), solid(mix(skin, hex(0x000000), 0.2f)));
        // Helmet shell behind the face, open at the front.
        c.fill(ellipse(cx, headY - 2, 27, 31, 48), linear(0, headY - 33, 0, headY + 29, hex(0xf0f4f8), hex(0x8a96a6)));
        c.fill(rect(cx - 3, headY - 33, 6, 20), solid(withAlpha(_theme.accent, 0.9f)));
        c.fill(ellipse(cx, headY + 4, 18, 23, 40), radial(cx - 5, headY - 4, 28, brighten(skin, 0.12f), mix(skin, hex(0x6a3a1a), 0.2f)));
        // Brown fringe under the helmet's rim.
        c.fill(Path{{cx - 17, headY - 6}, {cx - 10, headY - 14}, {cx + 4, headY - 15}, {cx + 17, headY - 8}, {cx + 15, headY - 4}, {cx + 2, headY - 9},
                   {cx - 12, headY - 3}},
            solid(hex(0x5a3a22)));
        features(c, cx, headY + 2, 0.0f, hex(0x5a3a22));
        // Visor raised on the helmet's brow.
        c.fill(ellipse(cx, headY - 19, 23, 8, 40), linear(cx - 23, 0, cx + 23, 0, hex(0x1a4a8a, 0.95f), hex(0x7ad8ff, 0.95f)));
        c.fill(segment(cx - 14, headY - 21, cx + 6, headY - 23, 2), solid(hex(0xffffff, 0.6f)));
        // Headset microphone to the mouth.
        c.fill(circle(cx + 25, headY + 4, 5), solid(hex(0x2a3038)));
        c.fill(segment(cx + 25, headY + 6, cx + 8, headY + 21, 2.2f), solid(hex(0x2a3038)));
        c.fill(circle(cx + 8, headY + 21, 2.8f), solid(hex(0x101418)));
    }
    // Cut to the badge's rounded outline.
    Mask m(_w, _h);
    m.fill(roundRect(0, 0, w, h, 14));
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            Rgba& p = c.pixel(x, y);
            const float k = m.at(x, y);
            // Colour is stored multiplied by opacity, so all four channels are scaled by the
            // mask's value. Scaling the opacity alone would leave bright fringes along the soft
            // edge.
            p = {p.r * k, p.g * k, p.b * k, p.a * k};
        }
    return c;
}

} // namespace

Canvas speakerPortrait(const std::string& _speaker, int _width, int _height)
{
    const Face face = faceOf(_speaker);
    // Here the squad leader has a red theme of his own. dialoguePage chooses between gold and blue
    // alone, so the same face stands on another background there.
    return portrait(face, _width, _height, face == Face::Commander ? goldTheme() : face == Face::Leader ? redTheme() : blueTheme());
}

Canvas dialoguePage(const std::string& _speaker, const std::vector<std::string>& _lines)
{
    Canvas c(546, 220);
    const Face face = faceOf(_speaker);
    const Theme t = face == Face::Commander ? goldTheme() : blueTheme();
    // The opened box's last look, opaque: a page hides the one it replaces
    // (a backing closes the seam between the fill and the border too).
    c.fill(roundRect(7, 7, 532, 206, 22), solid(mix(blueTheme().base, hex(0x000000), 0.25f)));
    panel(c, 5, 5, 536, 210, 24, blueTheme(), 1.0f, false);
    // The speaker's portrait in a framed badge.
    c.draw(portrait(face, 90, 110, t), 22, 30);
    // The frame is the area between two round rectangles, four pixels wide, with the inner one
    // reversed to cut it out. The hole has the portrait's exact place and size, 90 x 110 at (22,
    // 30), so the picture stays visible although the frame is painted after it.
    c.fill(std::vector<Path>{roundRect(18, 26, 98, 118, 16), reversedPath(roundRect(22, 30, 90, 110, 14))}, solid(withAlpha(t.accent, 0.9f)));
    drawText(c, _speaker, 130, 42, 26, solid(t.accent), Align::Left);
    // Lines after the third are dropped, as there is no room for them. An empty one is skipped but
    // keeps its row, so the others stay at 88, 126 and 164 whatever the page leaves out.
    for (std::size_t k = 0; k < _lines.size() && k < 3; ++k)
        if (!_lines[k].empty())
            drawText(c, _lines[k], 130, 88.0f + 38.0f * static_cast<float>(k), 28, solid(hex(0xf0f4ff)), Align::Left, 400, &regularFont());
    return c;
}

// Adds the opening animation under another folder; the closing one is not added here. The folder
// must end with a slash, since the file's path is joined directly to it.
void addDialogueWindow(Catalog& _catalog, const std::string& _folder)
{
    _catalog.animation(dialogueBoxEntry(_folder, false), dialogueBoxFrame(false));
}

// The steps share nothing but the catalogue they add to, so none depends on another having run
// before it.
void addVerticalLevel(Catalog& _catalog)
{
    addStateScreens(_catalog);
    addShips(_catalog);
    addHud(_catalog);
    addShots(_catalog);
    addEnemies(_catalog);
    addMap(_catalog);
    addPowerUps(_catalog);
    addDialogues(_catalog);
    addWaves(_catalog);
}

} // namespace gamedata
