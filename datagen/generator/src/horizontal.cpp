// Horizontal level: the numbered frame sets (enemies, ships, effects, picture
// parts), the scrolling scenery and the mask cache folder.
#include "catalog.h"
#include "sounds.h"
#include "style.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gamedata {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// This one path is used twice: as a folder entry, so that the folder exists, and as the clears
// value of each frame entry, so that generate() empties it after a frame is rewritten. The two
// uses must name the same folder.
constexpr const char* kMaskCache = "../data/Sprites/Ennemi/image_binaire/";

// Progress for a picture series that runs once, with both ends included: frame 0 of 6 gives 0 and
// frame 5 gives 5/5 = 1. A single frame gives 0, which also avoids a division by zero.
float frac(int _i, int _n) { return _n > 1 ? static_cast<float>(_i) / static_cast<float>(_n - 1) : 0.0f; }
// Angle for a series that repeats. It divides by the count itself, so 4 frames give 0, a quarter,
// a half and three quarters of a turn, and the step from the last frame back to the first is as
// large as the others.
float cycle(int _i, int _n) { return _n > 0 ? 2.0f * kPi * static_cast<float>(_i) / static_cast<float>(_n) : 0.0f; }

// Takes its own copy, so the caller's outline keeps its direction. It is used for the inner
// outline of shapes with a hole.
Path reversedPath(Path _p)
{
    std::reverse(_p.begin(), _p.end());
    return _p;
}

// The inner ellipse runs the other way round, which leaves a hole under the non-zero fill rule as
// well as the even-odd one. _thickness has to stay below both radii, or the inner ellipse turns
// inside out.
std::vector<Path> ring(float _cx, float _cy, float _rx, float _ry, float _thickness)
{
    return {ellipse(_cx, _cy, _rx, _ry), reversedPath(ellipse(_cx, _cy, _rx - _thickness, _ry - _thickness))};
}

// The frame's file: the digits before the extension give the frame number,
// two of them for sets of more than ten frames.
std::string frameFile(const std::string& _first, int _count, int _frame)
{
    // The digits are replaced in place and any other zeros stay: mob_00000.png with 20 frames and
    // frame 13 becomes mob_00013.png, and Frame0.png with 3 frames and frame 2 becomes Frame2.png.
    std::string name = _first;
    // The last dot is the one before the extension, so the dots of a leading ../ don't matter. The
    // name must have a digit right before it, and two digits when the set has more than ten
    // frames.
    const std::size_t dot = name.rfind('.');
    name[dot - 1] = static_cast<char>('0' + _frame % 10);
    // Ten frames still fit one digit, 0 to 9, so the tens are left as the first name has them.
    // Frame00.png with 8 frames thus runs from Frame00 to Frame07.
    if (_count > 10)
        name[dot - 2] = static_cast<char>('0' + _frame / 10 % 10);
    return name;
}

// Picks the drawing routine in paintFrame(). Several sets may share a value, as the Death and
// Explosion ones do, and then differ by size, colour and slot.
enum class Look {
    Blank, Cannon, Crawler, Wasp, Bomber, BomberGun, BomberTorso, Mine, Link, BossBody, BossMouth, Fin, Tail, TopGuns,
    Ship, Drop, Flame, BossShot, MiniBody, MiniLegs, Plate, MiniTail, SniperBody, SniperWing, SniperTail, Laser, Glow,
    Sand, Bulb, Cave, Shield, Death, Explosion
};

// One row describes a whole series of equally large pictures. addHorizontalLevel() turns it into
// count entries, and paintFrame() draws any one of them from the row and the frame number.
struct SetSpec {
    // The set's number, which setOf() and horizontalFramePicture() search for, so it has to be
    // unique. The rows aren't sorted by it, and it also seeds the random shapes of the death and
    // explosion sets.
    int slot;
    int count;
    // The art points along this angle (degrees, 0 right, 90 down).
    float facing;
    // The path of frame 0. frameFile() derives the other names from it, so its digits must match
    // the width the count needs.
    const char* first;
    int width;
    int height;
    Look look;
    // Passed through hex() as the main colour. Some routines, such as turretBody() and
    // bomberBody(), bring their own colours and ignore it, so changing it there changes nothing.
    std::uint32_t colour;
    // Ships: 1 heavy, 0 light; tilt -1 nose up, 1 nose down.
    int variant = 0;
};

// Slot 45 is not used by the level.
const SetSpec kSets[] = {
    {0, 1, 0, "../data/Sprites/Ennemi/rien0.png", 4, 4, Look::Blank, 0},
    {1, 6, -150, "../data/Sprites/Ennemi/mob_ground/canon/canon_00000.png", 90, 90, Look::Cannon, 0x6b7d3a},
    {2, 20, 180, "../data/Sprites/Ennemi/mob_ground/corps/mob_00000.png", 160, 110, Look::Crawler, 0x6b7d3a},
    {3, 10, 180, "../data/Sprites/Ennemi/mob_ground/Ground_death_stance/00.png", 160, 110, Look::Death, 0x6b7d3a},
    {4, 10, 0, "../data/Sprites/Explosion/zc_explo2_0.png", 200, 200, Look::Explosion, 0xffb040},
    {5, 3, 180, "../data/Sprites/Ennemi/Alien_Light1/Animation 4 RED/Frame0.png", 110, 70, Look::Wasp, 0xd8323c},
    {6, 10, 180, "../data/Sprites/Ennemi/Alien_Light1/Animation 4 RED/Light_death_stance_RED/00.png", 110, 70, Look::Death, 0xd8323c},
    {7, 3, 180, "../data/Sprites/Ennemi/Alien_Light1/Frame0.png", 90, 60, Look::Wasp, 0xe0c030},
    {8, 9, 180, "../data/Sprites/Ennemi/Alien_Light1/mort/00.png", 90, 60, Look::Death, 0xe0c030},
    {9, 20, 180, "../data/Sprites/Ennemi/Animation Lourd bombardier/Corps/Frame00.png", 250, 140, Look::Bomber, 0x7a4ab0},
    {10, 5, 180, "../data/Sprites/Ennemi/Animation Lourd bombardier/Tir/Frame0.png", 120, 60, Look::BomberGun, 0x7a4ab0},
    {11, 5, 180, "../data/Sprites/Ennemi/Animation Lourd bombardier/Torse/Frame0.png", 150, 90, Look::BomberTorso, 0x7a4ab0},
    {12, 10, 180, "../data/Sprites/Ennemi/Animation Lourd bombardier/Bombard_death_stance/00.png", 250, 140, Look::Death, 0x7a4ab0},
    {13, 3, 90, "../data/Sprites/Ennemi/Mines_Organiques/Frame0.png", 70, 70, Look::Mine, 0x38b060},
    {14, 1, -90, "../data/Sprites/Ennemi/Mines_Organiques/Lien_type10.png", 20, 60, Look::Link, 0x38b060},
    {15, 1, 0, "../data/Sprites/Ennemi/Boss_anims/body/Boss_V1 anim'0.png", 900, 600, Look::BossBody, 0x8a2a4a},
    {16, 4, 0, "../data/Sprites/Ennemi/Boss_anims/mouth_idle/body-Boss_V1 anim'_00000.png", 300, 200, Look::BossMouth, 0x8a2a4a},
    {17, 23, 0, "../data/Sprites/Ennemi/Boss_anims/bigger_fin/frame00.png", 320, 260, Look::Fin, 0xa0384e},
    {18, 23, 0, "../data/Sprites/Ennemi/Boss_anims/small_fin/frame00.png", 230, 190, Look::Fin, 0xb04a5e},
    {19, 23, 0, "../data/Sprites/Ennemi/Boss_anims/tail_standard/frame00.png", 420, 190, Look::Tail, 0x8a2a4a},
    {20, 5, 0, "../data/Sprites/Ennemi/Boss_anims/top_guns_gauche/body-Boss_V1 anim'_00000.png", 260, 160, Look::TopGuns, 0x5a5a6a},
    {21, 5, 0, "../data/Sprites/Ennemi/Boss_anims/top_guns_sacs_firing/body-Boss_V1 anim'_00000.png", 260, 160, Look::TopGuns, 0x9a4a3a},
    {43, 2, 0, "../data/Sprites/Ennemi/Boss_anims/projectile_boss0.png", 48, 48, Look::BossShot, 0xff5a2a},
    {72, 32, 0, "../data/Sprites/Ennemi/explosion projectile/explosion_projectil0000.png", 120, 120, Look::Explosion, 0xff7a2a},
    {44, 20, 180, "../data/Sprites/Ennemi/miniboss/corps_pattes_arriere_v2/patte_corps_00000.png", 380, 230, Look::MiniBody, 0x4a6a3a},
    {46, 20, 180, "../data/Sprites/Ennemi/miniboss/pattes_avant_v2/patte_av_00000.png", 380, 230, Look::MiniLegs, 0x4a6a3a},
    {47, 1, 180, "../data/Sprites/Ennemi/miniboss/plaque0.png", 200, 150, Look::Plate, 0x8a8a96},
    {48, 40, 0, "../data/Sprites/Ennemi/miniboss/Animation queue/frame_00.png", 420, 310, Look::MiniTail, 0x4a6a3a},
    {49, 14, 180, "../data/Sprites/Ennemi/miniboss/Mini_boss_death/00.png", 380, 240, Look::Death, 0x4a6a3a},
    {50, 4, 180, "../data/Sprites/Ennemi/Laser_Bot/Corps/Frame0.png", 180, 100, Look::SniperBody, 0x3a7ab0},
    {51, 4, 180, "../data/Sprites/Ennemi/Laser_Bot/Aile arrière/Frame0.png", 120, 80, Look::SniperWing, 0x3a7ab0},
    {52, 23, 180, "../data/Sprites/Ennemi/Laser_Bot/Queue/Frame00.png", 160, 120, Look::SniperTail, 0x3a7ab0},
    {53, 10, 180, "../data/Sprites/Ennemi/Laser_Bot/Sniper_death/00.png", 200, 120, Look::Death, 0x3a7ab0},
    {70, 1, 0, "../data/Sprites/Ennemi/laser_lueur0.png", 64, 64, Look::Glow, 0xff3030},
    {30, 1, 0, "../data/Sprites/Ennemi/acide0.png", 24, 36, Look::Drop, 0x9aff30},
    {54, 1, 0, "../data/Sprites/Ennemi/laser0.png", 1, 40, Look::Laser, 0xff3030},
    {22, 1, 0, "../data/Sprites/Joueur/AnimationVaisseau/Vaiseau0.png", 150, 80, Look::Ship, 0x2f7bff, 1},
    {23, 9, 0, "../data/Sprites/Joueur/AnimationVaisseau/Descendre/Frame0.png", 150, 80, Look::Ship, 0x2f7bff, 11},
    {24, 9, 0, "../data/Sprites/Joueur/AnimationVaisseau/Descendre Arrière/Frame0.png", 150, 80, Look::Ship, 0x2f7bff, 21},
    {25, 9, 0, "../data/Sprites/Joueur/AnimationVaisseau/Monter/Frame0.png", 150, 80, Look::Ship, 0x2f7bff, -9},
    {26, 1, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Bleu/Frame0.png", 130, 70, Look::Ship, 0x2f7bff, 0},
    {27, 8, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Bleu coupée/Descente/Frame0.png", 130, 70, Look::Ship, 0x2f7bff, 10},
    {28, 8, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Bleu coupée/arrière descente/Frame0.png", 130, 70, Look::Ship, 0x2f7bff, 20},
    {29, 8, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Bleu/Montée/Frame0.png", 130, 70, Look::Ship, 0x2f7bff, -10},
    {35, 1, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Rouge/Frame0.png", 130, 70, Look::Ship, 0xe8323f, 0},
    {36, 8, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Rouge coupée/Descente/Frame0.png", 130, 70, Look::Ship, 0xe8323f, 10},
    {37, 8, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Rouge coupée/arrière descente/Frame0.png", 130, 70, Look::Ship, 0xe8323f, 20},
    {38, 8, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Rouge/Montee/Frame0.png", 130, 70, Look::Ship, 0xe8323f, -10},
    {31, 1, 0, "../data/Sprites/Joueur/AnimationVaisseau J2/Vaiseau0.png", 150, 80, Look::Ship, 0xe8323f, 1},
    {32, 9, 0, "../data/Sprites/Joueur/AnimationVaisseau J2/Descendre/Frame0.png", 150, 80, Look::Ship, 0xe8323f, 11},
    {33, 9, 0, "../data/Sprites/Joueur/AnimationVaisseau J2/Descendre arrière/Frame0.png", 150, 80, Look::Ship, 0xe8323f, 21},
    {34, 8, 0, "../data/Sprites/Joueur/AnimationVaisseau J2/Monter/Frame0.png", 150, 80, Look::Ship, 0xe8323f, -9},
    {39, 2, 0, "../data/Sprites/Joueur/Reacteur/Boost/frame0.png", 70, 30, Look::Flame, 0xff8a20, 1},
    {40, 2, 0, "../data/Sprites/Joueur/Reacteur/Alarret/frame0.png", 70, 30, Look::Flame, 0xff8a20, 0},
    {41, 2, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Reacteur petit vaisseau/Boost/frame0.png", 60, 24, Look::Flame, 0x40c0ff, 1},
    {42, 2, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Reacteur petit vaisseau/a l'arrêt/frame0.png", 60, 24, Look::Flame, 0x40c0ff, 0},
    {55, 36, 0, "../data/Sprites/Sable_vaisseau/Vague1/Frame00.png", 160, 170, Look::Sand, 0xd8b070, 0},
    {56, 36, 0, "../data/Sprites/Sable_vaisseau/Vague2/Frame00.png", 160, 170, Look::Sand, 0xc8a060, 1},
    {57, 36, 0, "../data/Sprites/Sable_vaisseau/Vague3/Frame00.png", 160, 170, Look::Sand, 0xe0c080, 2},
    {71, 17, 0, "../data/Sprites/Joueur/anime explosion vaisseau/explosion_vaisseau0000.png", 200, 200, Look::Explosion, 0x6ab8ff},
    {69, 31, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint3/Anime_Buble2/Frame00.png", 160, 160, Look::Bulb, 0x40e0c0},
    {68, 16, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint3/Anime_bulbe/Frame00.png", 140, 140, Look::Bulb, 0xe060c0},
    {67, 26, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint4/Animatione-bulbe/Frame00.png", 180, 180, Look::Bulb, 0x80e040},
    {66, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint1/Bulbe1/Frame0.png", 110, 110, Look::Bulb, 0xffa040},
    {65, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint1/Bulbe2/Frame0.png", 100, 100, Look::Bulb, 0xff6040},
    {64, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint1/Bulbe3/Frame0.png", 90, 90, Look::Bulb, 0x40a0ff},
    {63, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint1/Bulbe4/Frame0.png", 100, 100, Look::Bulb, 0xc040ff},
    {62, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint1/Bulbe5/Frame0.png", 90, 90, Look::Bulb, 0x40ffa0},
    {61, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint1/Entrée grotte/Frame0.png", 300, 190, Look::Cave, 0x2a1a30},
    {60, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint2/Bulbe_solo/Frame00.png", 120, 120, Look::Bulb, 0xffd040},
    {59, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint2/Groupe bulbe/Frame00.png", 220, 160, Look::Bulb, 0x60ff80},
    {58, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint2/Petits_bulbes/Frame00.png", 200, 120, Look::Bulb, 0x60c0ff},
    {73, 32, 0, "../data/Sprites/Joueur/shield v2/shield bleu/shield_bleu00.png", 180, 110, Look::Shield, 0x39c6ff},
    {74, 32, 0, "../data/Sprites/Joueur/shield v2/shield rouge/shield_rouge00.png", 180, 110, Look::Shield, 0xff4a5e},
};

// A direction as a unit vector.
Pt heading(float _degrees)
{
    // Picture y grows downwards, so 90 degrees gives (0, 1), which is down, and -90 gives (0, -1),
    // which is up.
    const float r = _degrees * kPi / 180.0f;
    return {std::cos(r), std::sin(r)};
}

// A path given in a frame whose nose points right (+x), turned to _facing and
// placed at the centre.
Path facingPath(const Path& _p, float _cx, float _cy, float _facing)
{
    // Shapes passed here are laid out around the origin, which becomes the turning point. A facing
    // of 180 is a half turn and not a mirror image, so top and bottom change places too.
    return transform(_p, _cx, _cy, 1.0f, _facing);
}

// A wasp: abdomen, thorax, head with an eye, wings beating with the phase.
void wasp(Canvas& _c, const SetSpec& _s, float _phase)
{
    const float w = static_cast<float>(_s.width), h = static_cast<float>(_s.height);
    const float cx = w / 2, cy = h / 2;
    // Half the insect's length, bounded by the height as well so that a tall or flat picture
    // doesn't stretch it. For 110 by 70 it is min(110, 154) * 0.46 = 50.6 pixels.
    const float len = std::min(w, h * 2.2f) * 0.46f;
    const Rgba skin = hex(_s.colour);
    const Rgba dark = mix(skin, hex(0x05070d), 0.55f);
    // Runs from 0.05 to 0.65 and scales the distance of the wings from the body. It stays
    // positive, so the two wings don't cross over to the other side.
    const float flap = 0.35f + 0.3f * std::sin(_phase);
    for (int side : {-1, 1}) {
        const Path wing = ellipse(-len * 0.15f, static_cast<float>(side) * len * flap * 0.6f, len * 0.45f, len * 0.18f);
        _c.fill(facingPath(wing, cx, cy, _s.facing), solid(hex(0xd8f0ff, 0.45f)));
    }
    const Path abdomen = ellipse(-len * 0.4f, 0, len * 0.5f, h * 0.26f);
    const Path thorax = ellipse(len * 0.15f, 0, len * 0.28f, h * 0.22f);
    const Path head = ellipse(len * 0.55f, 0, len * 0.2f, h * 0.17f);
    const Pt nose = heading(_s.facing);
    // The gradient runs along the facing, from dark at the tail to bright at the nose, so the
    // shading turns with the insect. Abdomen and thorax share it and look like one body.
    const Paint body = linear(cx - nose.x * len, cy - nose.y * len, cx + nose.x * len, cy + nose.y * len, dark, brighten(skin, 0.3f));
    _c.fill(std::vector<Path>{facingPath(abdomen, cx, cy, _s.facing)}, body);
    _c.fill(facingPath(thorax, cx, cy, _s.facing), body);
    _c.fill(facingPath(head, cx, cy, _s.facing), solid(brighten(skin, 0.2f)));
    for (int stripe = 0; stripe < 3; ++stripe) {
        const Path band = rect(-len * 0.7f + static_cast<float>(stripe) * len * 0.2f, -h * 0.2f, len * 0.06f, h * 0.4f);
        _c.fill(facingPath(band, cx, cy, _s.facing), solid(withAlpha(dark, 0.8f)));
    }
    // The radius has a floor of 2 pixels, so that the eye would stay visible in a low picture. At
    // a height of 70 it is 3.5.
    _c.glow({facingPath(circle(len * 0.62f, -h * 0.05f, std::max(2.0f, h * 0.05f)), cx, cy, _s.facing)}, hex(0xffee60), 3, 1.0f);
}

// Pieces flying apart and fading.
void breakApart(Canvas& _c, const SetSpec& _s, float _t)
{
    const float w = static_cast<float>(_s.width), h = static_cast<float>(_s.height);
    // The seed depends on the slot and not on the frame, so the frames of a set repeat the same
    // random numbers and show the same 14 pieces. A random call that ran on some frames alone
    // would shift the later numbers and make the pieces jump.
    Random rnd(static_cast<std::uint64_t>(_s.slot) * 131u + 7u);
    const Rgba skin = hex(_s.colour);
    for (int i = 0; i < 14; ++i) {
        const float a = rnd.uniform(0.0f, 2.0f * kPi);
        // At most 0.45 of the picture's size from the middle, which keeps the centres of the
        // pieces inside the picture. At _t = 0 they all start in the centre.
        const float d = rnd.uniform(0.1f, 0.45f) * _t;
        const float size = rnd.uniform(0.08f, 0.16f) * std::min(w, h);
        const float x = w / 2 + std::cos(a) * d * w, y = h / 2 + std::sin(a) * d * h;
        // Shapes alternate between 3, 4 and 5 corners. The alpha of 1 - _t makes the pieces of the
        // last frame, where _t is 1, fully transparent.
        _c.fill(regular(x, y, size, 3 + i % 3, rnd.uniform(0.0f, 360.0f) + 200.0f * _t), solid(withAlpha(mix(skin, hex(0x301010), _t), 1.0f - _t)));
    }
    // The flash fades over the first 0.6 of the series: at _t = 0.3 its alpha is 0.45. The test
    // keeps the alpha from going below zero afterwards.
    if (_t < 0.6f)
        _c.glow({circle(w / 2, h / 2, std::min(w, h) * 0.2f * (0.5f + _t))}, hex(0xffb040, 0.9f * (1.0f - _t / 0.6f)), 10, 1.0f);
}

// The player's ship seen from the side, nose right; tilt -1 nose up .. 1 down.
void sideShip(Canvas& _c, const SetSpec& _s, float _tilt, bool _back)
{
    const float w = static_cast<float>(_s.width), h = static_cast<float>(_s.height);
    // The ship's type is read from the picture's width, not from variant: the 150 pixel sets are
    // heavy and the 130 pixel ones light. Changing a width in the table can therefore change the
    // hull's shape.
    const bool heavy = _s.width >= 150;
    const Rgba skin = hex(_s.colour);
    // At most 14 degrees either way. With y growing downwards a positive angle lowers the nose,
    // which matches a positive tilt for diving.
    const float angle = _tilt * 14.0f;
    const float cx = w / 2, cy = h / 2;
    const Path hull = {{w * 0.46f, 0}, {w * 0.1f, -h * 0.2f}, {-w * 0.38f, -h * (heavy ? 0.3f : 0.22f)}, {-w * 0.46f, -h * 0.08f},
                       {-w * 0.46f, h * 0.12f}, {-w * 0.2f, h * 0.22f}, {w * 0.2f, h * 0.14f}};
    // The second corner moves with the tilt, from 0.30 of the height at -1 to 0.46 at 1, so the
    // wing seems to open towards the viewer in a dive, beyond what the turn alone would do.
    const Path wing = {{w * 0.05f, h * 0.05f}, {-w * 0.3f, h * (0.38f + 0.08f * _tilt)}, {-w * 0.4f, h * 0.3f}, {-w * 0.2f, h * 0.05f}};
    const Path canopy = ellipse(w * 0.12f, -h * 0.12f, w * 0.12f, h * 0.08f);
    // The far wing is a picture of its own, so the function leaves before it draws the hull. It
    // uses the same centre and angle as the ship's pictures, which keeps the two in step.
    if (_back) {
        // The far wing seen below the hull while diving.
        _c.fill(transform(mirrorX(wing, 0.0f), cx, cy, 1.0f, angle), solid(withAlpha(mix(skin, hex(0x05070d), 0.6f), 0.9f)));
        return;
    }
    _c.fill(transform(wing, cx, cy, 1.0f, angle), solid(mix(skin, hex(0x05070d), 0.35f)));
    _c.fill(transform(hull, cx, cy, 1.0f, angle), linear(cx, cy - h * 0.3f, cx, cy + h * 0.25f, brighten(skin, 0.45f), mix(skin, hex(0x05070d), 0.45f)));
    _c.fill(transform(canopy, cx, cy, 1.0f, angle), linear(cx, cy - h * 0.2f, cx, cy, hex(0xe0f6ff), hex(0x3a8ad0)));
    _c.fill(transform(rect(-w * 0.3f, -h * 0.02f, w * 0.5f, h * 0.04f), cx, cy, 1.0f, angle), solid(hex(0xffffff, 0.6f)));
}

// ---------------------------------------------------------------- enemies of their own

Pt along(Pt _a, Pt _b, float _t) { return {_a.x + (_b.x - _a.x) * _t, _a.y + (_b.y - _a.y) * _t}; }

// A cubic Bézier point found by repeated interpolation: three points on the sides, two between
// them, then one. _t = 0 gives _p0 and 1 gives _p3, while _p1 and _p2 pull the curve without lying
// on it in general.
Pt cubic(Pt _p0, Pt _p1, Pt _p2, Pt _p3, float _t)
{
    const Pt a = along(_p0, _p1, _t), b = along(_p1, _p2, _t), c = along(_p2, _p3, _t);
    return along(along(a, b, _t), along(b, c, _t), _t);
}

// Moves a colour towards a near-black blue, which keeps shadows in one tone across the enemies
// drawn below. A larger amount is darker.
Rgba shade(Rgba _c, float _amount) { return mix(_c, hex(0x05070d), _amount); }

// A jointed leg: hip, knee, foot, thicker at the hip.
void leg(Canvas& _c, Pt _hip, Pt _knee, Pt _foot, float _width, Rgba _colour)
{
    // Upper limb and knee go into one fill, so the gradient runs across both and the joint shows
    // no seam.
    _c.fill(std::vector<Path>{segment(_hip.x, _hip.y, _knee.x, _knee.y, _width), circle(_knee.x, _knee.y, _width * 0.55f)},
        linear(_hip.x, _hip.y - _width, _hip.x, _hip.y + _width, brighten(_colour, 0.25f), shade(_colour, 0.3f)));
    _c.fill(segment(_knee.x, _knee.y, _foot.x, _foot.y, _width * 0.7f), solid(shade(_colour, 0.25f)));
    // The claw reaches 2 pixels below _foot.y, so callers have to leave that much room above the
    // lower edge of the picture.
    _c.fill(Path{{_foot.x - _width * 0.6f, _foot.y}, {_foot.x + _width * 0.2f, _foot.y - _width * 0.5f}, {_foot.x + _width * 0.5f, _foot.y + 2}},
        solid(hex(0xd8d0b0)));
}

// A carapace segment: a band of an ellipse between two angles, lit from above.
Path shellBand(float _cx, float _cy, float _rx, float _ry, float _x0, float _x1)
{
    const int steps = 12;
    // Step k across the band: its x and the ellipse's half height there.
    const auto step = [&](int _k) {
        const float x = _x0 + (_x1 - _x0) * static_cast<float>(_k) / steps;
        // The clamp keeps the value under the root from turning negative when x lies beyond the
        // ellipse. There the half height becomes 0 and the band closes to a point.
        const float u = std::clamp((x - _cx) / _rx, -1.0f, 1.0f);
        return Pt{x, _ry * std::sqrt(1.0f - u * u)};
    };
    // The outline runs left to right along the top, then right to left along the bottom, 13 points
    // each way, so it closes without crossing itself.
    Path p;
    for (int k = 0; k <= steps; ++k) {
        const Pt at = step(k);
        p.push_back({at.x, _cy - at.y});
    }
    for (int k = steps; k >= 0; --k) {
        const Pt at = step(k);
        p.push_back({at.x, _cy + at.y});
    }
    return p;
}

// Glowing eyes in a row.
void eyes(Canvas& _c, const std::vector<Pt>& _at, float _r, Rgba _colour)
{
    std::vector<Path> dots;
    for (const Pt& p : _at)
        dots.push_back(circle(p.x, p.y, _r));
    // The halo grows with the radius and goes down first; the additive fill then leaves a bright
    // core on top of it.
    _c.glow(dots, withAlpha(_colour, 0.9f), _r * 1.2f, 1.0f);
    _c.fill(dots, solid(brighten(_colour, 0.6f)), Blend::Add);
}

// The mini-boss: a great armoured beetle walking left on its rear legs
// (this picture) and front legs (their own); phase 0..2pi steps the legs.
void miniBossBody(Canvas& _c, float _phase)
{
    // Apart from the sizes worked out below, positions here are fixed pixels meant for the 380 by
    // 230 picture of the set table. Another size there would cut the beetle off or move it off
    // centre, not scale it.
    const Rgba chitin = hex(0x3e5a34);
    // Rear legs, behind the body.
    for (int k = 0; k < 2; ++k) {
        // The second leg is half a turn behind the first, so one swings right while the other
        // swings left, each by up to 18 pixels.
        const float swing = std::sin(_phase + static_cast<float>(k) * kPi) * 18.0f;
        const Pt hip{250.0f + 45.0f * static_cast<float>(k), 140};
        const Pt knee{hip.x + 40 + swing * 0.5f, 118};
        // max() cuts off the negative half of the cosine: the foot rests at y 224 for half of the
        // cycle and rises by up to 10 pixels in the other half.
        const Pt foot{hip.x + 20 + swing, 224 - std::max(0.0f, std::cos(_phase + static_cast<float>(k) * kPi)) * 10.0f};
        leg(_c, hip, knee, foot, 16, shade(chitin, 0.15f * static_cast<float>(k)));
    }
    // Abdomen: ringed segments, darker towards the tail end.
    const float acx = 255, acy = 118, arx = 112, ary = 66;
    _c.glow({ellipse(acx, acy, arx, ary, 64)}, hex(0xff8a2a, 0.25f), 8, 0.6f);
    for (int k = 0; k < 5; ++k) {
        // The bands start every 0.4 of the radius but are 0.42 wide, so neighbours overlap by
        // about 2 pixels and no gap shows. They start at 143, 187.8, 232.6, 277.4 and 322.2, and
        // min() ends the last one at the ellipse's edge, 367.
        const float x0 = acx - arx + static_cast<float>(k) * arx * 0.4f;
        const Path band = shellBand(acx, acy, arx, ary, x0, std::min(acx + arx, x0 + arx * 0.42f));
        const Rgba col = shade(chitin, 0.12f * static_cast<float>(k));
        _c.fill(band, linear(0, acy - ary, 0, acy + ary, brighten(col, 0.35f), shade(col, 0.55f)));
        // Seams lie between bands, so five bands need four of them.
        if (k < 4) {
            // The seam's half length follows the ellipse, shortened to 0.92 to stay clear of the
            // rim. For the first seam x is 187.8, u is -0.6, the root is 0.8 and the half length
            // about 48.6 pixels.
            const float x = x0 + arx * 0.4f, u = (x - acx) / arx, half = ary * std::sqrt(std::max(0.0f, 1.0f - u * u)) * 0.92f;
            _c.fill(segment(x, acy - half, x, acy + half, 3), solid(hex(0x10160c, 0.8f)));
        }
    }
    // Glowing vents along the abdomen's underside.
    for (int k = 0; k < 4; ++k)
        _c.glow({ellipse(205.0f + 38.0f * static_cast<float>(k), 160.0f - 2.0f * static_cast<float>(k), 9, 4, 16)}, hex(0xff9a2a, 0.9f), 5, 1.0f);
    // Tail socket on top of the abdomen.
    _c.fill(ellipse(255, 46, 20, 12, 32), radial(250, 42, 22, hex(0x8a9a70), hex(0x1a2412)));
    // Thorax and head, facing left.
    const Path thorax = ellipse(150, 112, 62, 52, 64);
    // Drawn after the abdomen so that it covers its front end; the head comes later still and
    // covers the front of the thorax. This order gives the overlap of the body parts.
    _c.fill(thorax, radial(140, 88, 80, brighten(chitin, 0.4f), shade(chitin, 0.6f)));
    _c.fill(segment(110, 76, 190, 72, 3), solid(hex(0x10160c, 0.6f)));
    const Path head = {{108, 92}, {70, 96}, {40, 112}, {36, 132}, {60, 146}, {100, 144}, {116, 128}};
    _c.fill(head, linear(40, 92, 40, 146, brighten(chitin, 0.3f), shade(chitin, 0.6f)));
    // Mandibles.
    for (float dy : {-1.0f, 1.0f})
        _c.fill(Path{{44, 126 + dy * 4}, {14, 128 + dy * 14}, {22, 130 + dy * 4}, {40, 130}}, solid(hex(0xd8c890)));
    eyes(_c, {{66, 110}, {80, 106}, {94, 104}}, 4, hex(0xff7a1a));
    // Horn.
    _c.fill(Path{{60, 98}, {44, 60}, {76, 92}}, linear(44, 60, 70, 96, hex(0xe8dcb0), shade(chitin, 0.2f)));
}

void miniBossLegs(Canvas& _c, float _phase)
{
    const Rgba chitin = hex(0x4e6e40);
    for (int k = 0; k < 2; ++k) {
        // The same two-leg step as the rear pair, shifted by 0.8 radians so that front and rear
        // legs don't move in unison.
        const float p = _phase + static_cast<float>(k) * kPi + 0.8f;
        const float swing = std::sin(p) * 20.0f;
        // The hips, at x 150 and 120, fall on the thorax that miniBossBody() draws in a picture of
        // the same size. Moving the thorax there means moving these too.
        const Pt hip{150.0f - 30.0f * static_cast<float>(k), 140};
        const Pt knee{hip.x - 44 + swing * 0.4f, 124};
        const Pt foot{hip.x - 30 + swing, 224 - std::max(0.0f, std::cos(p)) * 12.0f};
        leg(_c, hip, knee, foot, 17, chitin);
        // The round joint comes after the leg and hides its blunt upper end.
        _c.fill(circle(hip.x, hip.y, 11), radial(hip.x - 3, hip.y - 3, 12, brighten(chitin, 0.4f), shade(chitin, 0.5f)));
    }
}

// The armour plate on its back: three overlapping plates, bevelled and riveted.
void miniBossPlate(Canvas& _c, float _w, float _h)
{
    const Rgba steel = hex(0x8a8f9c);
    const float cx = _w / 2;
    // Counts down so that the narrowest plate lies at the back and the widest, with no inset, is
    // drawn last on top. In a picture 150 high their tops lie at 46, 32 and 18.
    for (int k = 2; k >= 0; --k) {
        const float inset = 16.0f * static_cast<float>(k);
        const float top = _h * 0.12f + 14.0f * static_cast<float>(k);
        const Path plate = {{12 + inset, _h * 0.72f}, {22 + inset, top + 26}, {cx, top}, {_w - 22 - inset, top + 26}, {_w - 12 - inset, _h * 0.72f},
            {cx, _h * 0.6f + 8.0f * static_cast<float>(k)}};
        // The same outline moved by 2 and 5 pixels gives the shadow. It has to be drawn before its
        // plate, which then covers most of it.
        _c.fill(transform(plate, 2, 5), solid(hex(0x05070d, 0.45f)));
        const Rgba face = mix(steel, hex(0xc8ccd6), 0.2f * static_cast<float>(2 - k));
        _c.fill(plate, linear(0, top, 0, _h * 0.72f, brighten(face, 0.3f), shade(face, 0.45f)));
        _c.fill(segment(22 + inset, top + 26, cx, top, 2.5f), solid(hex(0xffffff, 0.45f)));
        _c.fill(segment(cx, top, _w - 22 - inset, top + 26, 2.5f), solid(hex(0xffffff, 0.25f)));
        for (float t : {0.2f, 0.5f, 0.8f}) {
            // Rivets sit at fifths of the plate's width, and the middle one is raised by 14 pixels
            // because the plate peaks there. Comparing with 0.5f is exact, as t takes that very
            // literal from the list.
            const Pt r = along(Pt{24 + inset, top + 34}, Pt{_w - 24 - inset, top + 34}, t);
            _c.fill(circle(r.x, r.y + (t == 0.5f ? -14.0f : 0.0f), 3.5f), solid(hex(0xe8ecf4)));
        }
    }
}

// A segmented tail from _root, leaving it along _start and ending at _tip
// along _end; each segment a plate, the last a gun pod.
void segmentedTail(Canvas& _c, Pt _root, Pt _start, Pt _tip, Pt _end, float _reach, float _r0, float _r1, Rgba _colour, Pt _light,
    int _segments, float _pod)
{
    // The chain of segments stops here, one pod length short of the tip, and the pod fills the
    // rest. _start and _end must be unit vectors, since they are multiplied by lengths in pixels.
    const Pt podBack{_tip.x - _end.x * _pod, _tip.y - _end.y * _pod};
    const Pt c1{_root.x + _start.x * _reach, _root.y + _start.y * _reach};
    // The second control point lies behind the pod on its own axis, so the curve arrives in the
    // direction of _end and the pod continues it without a kink. The first does the same for
    // _start at the root.
    const Pt c2{podBack.x - _end.x * _reach, podBack.y - _end.y * _reach};
    // The loop includes both ends, so _segments = 16 draws 17 plates. Going from root to tip lets
    // each plate overlap the one before it.
    for (int k = 0; k <= _segments; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(_segments);
        const Pt p = cubic(_root, c1, c2, podBack, t);
        const float r = _r0 + (_r1 - _r0) * t;
        const Path seg = circle(p.x, p.y, r);
        // _light moves the bright centre by half a radius towards the light, so a caller whose
        // picture is shown turned can give a turned light as well.
        _c.fill(seg, radial(p.x + _light.x * r * 0.5f, p.y + _light.y * r * 0.5f, r * 1.6f, brighten(_colour, 0.4f), shade(_colour, 0.55f)));
        _c.fill(std::vector<Path>{circle(p.x, p.y, r), reversedPath(circle(p.x, p.y, r * 0.8f))}, solid(hex(0x0a0e08, 0.35f)));
    }
    // The gun pod, its barrel exactly along the aim.
    const float a = std::atan2(_end.y, _end.x) * 180.0f / kPi;
    // The pod is laid out with its muzzle at the origin and its body towards -x, so turning it
    // leaves the muzzle exactly on _tip whatever the angle.
    const Path pod = transform(Path{{-_pod, -_r1 * 1.1f}, {-_pod * 0.2f, -_r1 * 0.8f}, {0, -_r1 * 0.45f}, {0, _r1 * 0.45f}, {-_pod * 0.2f, _r1 * 0.8f},
                                   {-_pod, _r1 * 1.1f}},
        _tip.x, _tip.y, 1.0f, a);
    _c.fill(pod, linear(podBack.x, podBack.y, _tip.x, _tip.y, hex(0x6a707c), hex(0x2a2e36)));
    _c.glow({circle(_tip.x, _tip.y, _r1 * 0.35f)}, hex(0xff5a2a, 0.9f), _r1 * 0.4f, 1.0f);
}

// The mini-boss's tail at angle _aim (degrees, the level's heading): drawn
// turned by 180 degrees, as the level turns this set with the mini-boss's
// heading of 180. The tail rises from its socket on the body's back, 86
// pixels below and 21 right of the picture's centre in the level, and its
// gun ends near the muzzle 244 pixels along the aim.
void miniBossTail(Canvas& _c, float _w, float _h, float _aim)
{
    const float a = _aim * kPi / 180.0f;
    // Level offsets from the picture's centre, then turned by 180 degrees.
    const Pt pivot{21, 86};
    // For an aim of 167 degrees this is about (-0.97, 0.22), which puts the tip at (-201, 137)
    // from the centre. The half turn in local() then lands it near (411, 18) in the 420 by 310
    // picture.
    const Pt dir{std::cos(a), std::sin(a)};
    const float reach = 228.0f;
    const Pt tip{pivot.x + dir.x * reach, pivot.y + dir.y * reach};
    // Subtracting from the centre is the half turn: both signs flip. Points go through it, while
    // directions such as the negated dir below are flipped by hand, because they have no centre to
    // be moved to.
    auto local = [&](Pt _p) { return Pt{_w / 2 - _p.x, _h / 2 - _p.y}; };
    const Pt up{0, 1}; // the level's up, turned
    segmentedTail(_c, local(pivot), up, local(tip), Pt{-dir.x, -dir.y}, 70.0f, 22.0f, 11.0f, hex(0x4a6a3a), Pt{0.6f, 0.6f}, 16, 28.0f);
}

// The sniper: a hovering laser drone facing left.
void sniperBody(Canvas& _c, float _w, float _h, float _phase)
{
    const Rgba skin = hex(0x3a7ab0);
    const float cx = _w / 2, cy = _h / 2;
    // Thruster glow at the back.
    const float flare = 0.75f + 0.25f * std::sin(_phase);
    // flare runs from 0.5 to 1, so the flame is 15 to 30 pixels long. Its base stays fixed and the
    // hull drawn later joins it there.
    const Path jet = {{cx + 58, cy - 8}, {cx + 58 + 30 * flare, cy}, {cx + 58, cy + 8}};
    _c.glow({jet}, hex(0x7ad8ff, 0.8f), 6, 1.0f);
    _c.fill(jet, solid(hex(0xe8fbff)), Blend::Add);
    const Path hull = {{cx - 82, cy + 4}, {cx - 40, cy - 20}, {cx + 20, cy - 28}, {cx + 62, cy - 14}, {cx + 62, cy + 14}, {cx + 20, cy + 26},
        {cx - 40, cy + 20}};
    _c.glow({hull}, withAlpha(skin, 0.6f), 5, 0.7f);
    _c.fill(hull, linear(0, cy - 28, 0, cy + 26, brighten(skin, 0.5f), shade(skin, 0.6f)));
    // Belly plate and panel seams.
    _c.fill(Path{{cx - 60, cy + 10}, {cx + 40, cy + 8}, {cx + 30, cy + 22}, {cx - 40, cy + 19}}, solid(shade(skin, 0.45f)));
    _c.fill(std::vector<Path>{segment(cx - 10, cy - 24, cx - 4, cy + 22, 2), segment(cx + 30, cy - 24, cx + 34, cy + 22, 2)}, solid(hex(0x0a1420, 0.6f)));
    // The sensor eye, pulsing.
    const float pulse = 0.6f + 0.4f * std::sin(_phase);
    _c.fill(ellipse(cx - 52, cy - 2, 14, 9, 24), solid(hex(0x101820)));
    // The pulse runs from 0.2 to 1, which gives a radius of 3 to 7 pixels. The added 2 keeps the
    // eye visible at its dimmest.
    eyes(_c, {{cx - 56, cy - 2}}, 5.0f * pulse + 2.0f, hex(0xff3030));
    _c.fill(segment(cx - 30, cy - 18, cx + 18, cy - 24, 3), solid(hex(0xffffff, 0.35f)));
}

// Its rear wings: two swept fins behind the body, trembling.
void sniperWing(Canvas& _c, float _w, float _h, float _phase)
{
    const Rgba skin = hex(0x2a5a8a);
    const float cx = _w / 2, cy = _h / 2;
    // With the set's four frames the sine is 0, 1, 0 and -1, so the wing tips shift by 0, 4, 0 and
    // -4 pixels.
    const float beat = 4.0f * std::sin(_phase);
    for (float side : {-1.0f, 1.0f}) {
        // beat is applied to the two outer corners alone; the root and the rear corner stay put,
        // so the fin bends without coming off the body. side mirrors it across the middle line.
        const Path fin = {{cx - 10, cy}, {cx + 38, cy + side * (34 + beat)}, {cx + 56, cy + side * (36 + beat)}, {cx + 40, cy + side * 6}};
        _c.fill(fin, linear(cx, cy, cx + 50, cy + side * 36, brighten(skin, 0.35f), shade(skin, 0.4f)));
        _c.fill(segment(cx + 4, cy + side * 4, cx + 46, cy + side * (32 + beat), 2), solid(hex(0x9fe8ff, 0.7f)));
    }
}

// Its tail at bend _bend (0..22 degrees): from its root on the body's back
// it curls up and forward; the lens ends at the laser's emitter for that
// bend (u along and v across the tail, turned by the bend), aimed along the
// tail's direction turned by the bend.
void sniperTail(Canvas& _c, float _w, float _h, int _bend)
{
    // One entry for each whole degree of bend, used in pairs with the list below: the same index
    // has to be read from both. They hold pixels from the picture's centre, before the turn by the
    // bend.
    static constexpr float kU[23] = {-55, -52, -51, -49, -48, -46, -45, -43, -41, -39, -38, -36, -34, -33, -31, -30, -28, -26, -24, -22, -20, -19, -17};
    static constexpr float kV[23] = {-5, -6, -6, -7, -10, -12, -15, -18, -19, -20, -22, -25, -26, -28, -31, -33, -35, -36, -38, -40, -43, -45, -48};
    // Keeps the index inside the 23 entries. The tail set has 23 frames and paintFrame() passes
    // the frame number as the bend, so its frames use exactly 0 to 22.
    const int i = std::clamp(_bend, 0, 22);
    const float b = static_cast<float>(i) * kPi / 180.0f;
    const Pt centre{_w / 2, _h / 2};
    // Turns the pair (u, v) by the bend about the centre. In the 160 by 120 picture bend 0 gives
    // (25, 55), and bend 22 gives about (82, 9), so the lens climbs as the tail curls.
    const Pt emitter{centre.x + kU[i] * std::cos(b) - kV[i] * std::sin(b), centre.y + kU[i] * std::sin(b) + kV[i] * std::cos(b)};
    // Bend 0 aims straight left. A growing bend makes y negative, which lifts the aim upwards.
    const Pt aim{-std::cos(b), -std::sin(b)};
    segmentedTail(_c, Pt{centre.x + 20, centre.y + 52}, Pt{0, -1}, emitter, aim, 22.0f, 9.0f, 6.0f, hex(0x3a7ab0), Pt{-0.6f, -0.6f}, 10, 12.0f);
}

// The ground turret's body: a squat armoured crab that shuffles left,
// carrying its cannon's mount on its shell.
void turretBody(Canvas& _c, float _h, float _phase)
{
    const Rgba shell = hex(0x7a6a3a);
    for (int k = 0; k < 3; ++k)
        for (float side : {-1.0f, 1.0f}) {
            // The pairs follow each other by 2.1 radians, about a third of a turn, and the two
            // legs of a pair are half a turn apart. This keeps the feet from lifting together.
            const float p = _phase + static_cast<float>(k) * 2.1f + (side > 0 ? kPi : 0.0f);
            const float x = 46.0f + 34.0f * static_cast<float>(k);
            // Both legs of a pair share a hip and spread to either side of it. The picture's
            // height enters here alone, to set the feet 4 pixels above the lower edge; the rest of
            // the crab uses fixed positions.
            const Pt hip{x, 70}, knee{x + side * 16 + std::sin(p) * 6, 64}, foot{x + side * 20 + std::sin(p) * 10, _h - 4 - std::max(0.0f, std::cos(p)) * 6};
            leg(_c, hip, knee, foot, 8, shade(shell, side > 0 ? 0.35f : 0.1f));
        }
    // The dome goes over the hips at y 70, so the legs seem to come out from under the shell.
    const Path dome = {{18, 78}, {26, 46}, {56, 26}, {100, 22}, {136, 34}, {150, 60}, {146, 82}, {80, 90}};
    _c.glow({dome}, hex(0xff9a2a, 0.25f), 5, 0.6f);
    _c.fill(dome, radial(70, 34, 110, brighten(shell, 0.45f), shade(shell, 0.6f)));
    // Ridges and studs on the shell.
    for (int k = 0; k < 4; ++k) {
        const float x = 44.0f + 26.0f * static_cast<float>(k);
        // The two middle ridges start 6 pixels higher, at 26 instead of 32, because the dome is
        // taller there.
        _c.fill(segment(x, 32 - (k == 1 || k == 2 ? 6.0f : 0.0f), x + 8, 84, 3), solid(hex(0x1a1408, 0.55f)));
        _c.fill(circle(x + 13, 46, 3), solid(hex(0xe8dcb0)));
    }
    _c.fill(ellipse(75, 24, 18, 7, 24), radial(72, 22, 18, hex(0x9a9aa0), hex(0x2a2a30)));
    // Face at the front.
    _c.fill(ellipse(24, 72, 14, 11, 24), solid(shade(shell, 0.5f)));
    eyes(_c, {{18, 68}, {26, 66}}, 2.5f, hex(0x9aff3a));
    for (float dy : {-1.0f, 1.0f})
        _c.fill(Path{{16, 76 + dy * 2}, {4, 80 + dy * 6}, {12, 80}}, solid(hex(0xd8c890)));
}

// Its cannon: a ball mount with a tapered barrel and a muzzle brake; the
// level turns the picture about the mount, 16 right of and 4 below the
// centre, and the barrel points along the set's facing.
void turretCannon(Canvas& _c, float _w, float _h, float _facing, float _phase)
{
    const Pt pivot{_w / 2 + 16, _h / 2 + 4};
    // The barrel starts at the origin and runs along +x, so it turns about the mount's centre
    // rather than about its own middle.
    const Path barrel = {{0, -7}, {44, -5}, {44, 5}, {0, 7}};
    const Path brake = rect(40, -8, 10, 16);
    _c.fill(transform(barrel, pivot.x, pivot.y, 1.0f, _facing), linear(pivot.x, pivot.y - 20, pivot.x, pivot.y + 20, hex(0xb8bcc6), hex(0x3a3e46)));
    _c.fill(transform(brake, pivot.x, pivot.y, 1.0f, _facing), solid(hex(0x2a2e36)));
    // The negative half of the sine is cut to 0. Of the set's six frames, 1 and 2 reach 0.87 and
    // show a flash; the others stay at or close to 0, below the test further down.
    const float flash = std::max(0.0f, std::sin(_phase));
    // Lies 52 pixels out, 2 beyond the end of the brake. At a facing of -150 in the 90 by 90
    // picture the mount is at (61, 49) and the muzzle at about (16, 23).
    const Pt muzzle{pivot.x + std::cos(_facing * kPi / 180.0f) * 52, pivot.y + std::sin(_facing * kPi / 180.0f) * 52};
    if (flash > 0.1f)
        _c.glow({circle(muzzle.x, muzzle.y, 4 * flash)}, hex(0xffa040, flash), 5, 1.0f);
    // The ball is drawn after the barrel to hide its square rear end.
    _c.fill(circle(pivot.x, pivot.y, 15), radial(pivot.x - 5, pivot.y - 5, 18, hex(0xc8ccd6), hex(0x30343c)));
    _c.fill(circle(pivot.x, pivot.y, 5), solid(hex(0x9aff3a)), Blend::Add);
}

// The boss's body: a huge armoured leviathan facing left (its mouth and
// fins are pieces of their own, its tail joins at the right), a plated
// back, a soft glowing underside and rows of gill slits behind the eye.
void bossBody(Canvas& _c, float _w, float _h, Rgba _col)
{
    const float cx = _w / 2, cy = _h / 2;
    const Path body = ellipse(cx, cy, _w * 0.47f, _h * 0.44f, 128);
    // Sizes here mix fractions of the picture with fixed pixels, such as the plates' corners and
    // the eye. A new picture size would move these details but not scale them.
    _c.glow({body}, hex(0xff5a8a, 0.3f), 14, 0.7f);
    _c.fill(body, radial(_w * 0.45f, _h * 0.35f, _w * 0.55f, brighten(_col, 0.3f), shade(_col, 0.5f)));
    // The soft, glowing belly.
    _c.fill(ellipse(cx - 20, cy + _h * 0.22f, _w * 0.36f, _h * 0.16f, 64), radial(cx - 20, cy + _h * 0.22f, _w * 0.36f, hex(0xffb0a0, 0.8f), withAlpha(_col, 0.0f)));
    // Armour plates overlapping along the back, rear to front.
    for (int k = 0; k < 7; ++k) {
        const float x = _w * (0.22f + 0.1f * static_cast<float>(k));
        // A parabola that sets the middle plate highest, so that the row follows the curved back.
        // At a height of 600 the middle plate's y is 120 and that of the outer two about 185.
        const float y = _h * (0.2f + 0.012f * static_cast<float>((k - 3) * (k - 3)));
        const Path plate = {{x - 56, y + 40}, {x - 40, y - 6}, {x + 10, y - 22}, {x + 48, y + 8}, {x + 40, y + 56}, {x - 20, y + 66}};
        _c.fill(transform(plate, -4, 8), solid(hex(0x1a0408, 0.5f)));
        _c.fill(plate, linear(x, y - 22, x, y + 66, hex(0xd8a0b0), shade(_col, 0.3f)));
        _c.fill(segment(x - 40, y - 6, x + 10, y - 22, 4), solid(hex(0xffffff, 0.4f)));
        _c.fill(circle(x, y + 24, 5), solid(hex(0xf0d8e0)));
    }
    // Gill slits behind the head.
    for (int k = 0; k < 5; ++k) {
        // Starts at 0.42 of the width and steps left to 0.24, so the slits fill the space between
        // the belly's middle and the eye.
        const float x = _w * (0.42f - 0.045f * static_cast<float>(k));
        _c.fill(transform(ellipse(0, 0, 6, 38, 24), x, cy + 10, 1.0f, 12.0f), solid(hex(0x2a0510)));
        // A thinner glowing ellipse inside the dark one leaves a dark rim, which makes the slit
        // look deep. Both must share the 12 degree slant.
        _c.fill(transform(ellipse(0, 0, 2.5f, 30, 24), x - 2, cy + 10, 1.0f, 12.0f), solid(hex(0xff6a4a, 0.7f)), Blend::Add);
    }
    // Pustules on the flank towards the tail, and the great eye at the front.
    for (int k = 0; k < 6; ++k) {
        const float x = _w * (0.5f + 0.06f * static_cast<float>(k)), y = _h * (0.56f + 0.04f * static_cast<float>(k % 2));
        _c.fill(circle(x, y, 14), radial(x - 4, y - 4, 16, hex(0xffe0a0, 0.9f), withAlpha(_col, 0.4f)));
    }
    // Socket, glow and pupil have to be drawn in this order, each smaller one on top of the one
    // before.
    _c.fill(ellipse(_w * 0.16f, _h * 0.4f, 40, 32, 48), solid(hex(0x1a0408)));
    _c.glow({circle(_w * 0.16f, _h * 0.4f, 24)}, hex(0xffee40), 12, 1.0f);
    _c.fill(ellipse(_w * 0.155f, _h * 0.4f, 6, 20, 24), solid(hex(0x1a0408)));
}

// A boss fin: a membrane stretched over bony rays fanning back from its
// root at the left; _sway bends the trailing edge.
void bossFin(Canvas& _c, float _w, float _h, float _sway, Rgba _col)
{
    const Pt root{_w * 0.06f, _h * 0.45f};
    const int rays = 7;
    std::vector<Pt> tips;
    for (int k = 0; k < rays; ++k) {
        const float u = static_cast<float>(k) / static_cast<float>(rays - 1);
        // From the leading ray along the top to the short one underneath.
        const float reach = 0.9f - 0.45f * u;
        const float x = root.x + _w * reach * (1.0f - 0.25f * u);
        // The sway is weighted by the square of the reach: 0.81 for the longest ray and about 0.2
        // for the shortest. At a sway of 0.25 and a height of 260 they move by about 53 and 13
        // pixels, which bends the fin instead of turning it.
        const float y = _h * (0.12f + 0.78f * u) + _sway * _h * reach * reach;
        tips.push_back({x, y});
    }
    Path membrane = {root};
    for (std::size_t k = 0; k < tips.size(); ++k) {
        membrane.push_back(tips[k]);
        // The last ray has no neighbour, and the test keeps tips[k + 1] inside the list.
        if (k + 1 < tips.size()) {
            // Scalloped between the rays.
            const Pt mid = along(tips[k], tips[k + 1], 0.5f);
            // The point between two tips is pulled back to 86 percent of its distance from the
            // root, which gives the edge its notches. Since it is worked out from the tips, it
            // moves with the sway.
            membrane.push_back(along(root, mid, 0.86f));
        }
    }
    _c.glow({membrane}, hex(0xff5a8a, 0.3f), 6, 0.6f);
    _c.fill(membrane, linear(root.x, 0, _w, 0, withAlpha(brighten(_col, 0.35f), 0.95f), withAlpha(mix(_col, hex(0xffb0c0), 0.25f), 0.85f)));
    std::vector<Path> bones;
    for (const Pt& t : tips)
        bones.push_back(segment(root.x, root.y, t.x, t.y, 4.0f));
    _c.fill(bones, linear(root.x, 0, _w, 0, hex(0xf0d8c8), shade(_col, 0.4f)));
    // The knob comes last and covers the place where the bones meet.
    _c.fill(ellipse(root.x + 8, root.y, 18, 26, 32), radial(root.x + 4, root.y - 8, 28, brighten(_col, 0.3f), shade(_col, 0.5f)));
}

// The boss's tail: ringed muscle tapering from the body at the left to a
// forked fluke at the right; _sway lifts its end.
void bossTail(Canvas& _c, float _w, float _h, float _sway, Rgba _col)
{
    const int rings = 14;
    // The bend grows with the square of _u, so the root at 0.12 of the width stays still and meets
    // the body in each frame. At a height of 190 and a sway of 0.25 the end moves by 28.5 pixels.
    auto spine = [&](float _u) { return Pt{_w * (0.12f + 0.68f * _u), _h * (0.5f + _sway * _u * _u * 0.6f)}; };
    for (int k = 0; k <= rings; ++k) {
        const float u = static_cast<float>(k) / static_cast<float>(rings);
        const Pt p = spine(u);
        // Shrinks from 0.36 to 0.12 of the height. The rings are drawn from the body outwards, so
        // each thinner one lies on top of the one before.
        const float r = _h * (0.36f - 0.24f * u);
        _c.fill(ellipse(p.x, p.y, r * 0.7f, r, 32), radial(p.x - r * 0.2f, p.y - r * 0.5f, r * 1.5f, brighten(_col, 0.3f), shade(_col, 0.55f)));
        // The inner ellipse is shifted 2 pixels right, which makes the dark rim thicker on the
        // left and gives the ring some depth.
        _c.fill(std::vector<Path>{ellipse(p.x, p.y, r * 0.7f, r, 32), reversedPath(ellipse(p.x + 2, p.y, r * 0.62f, r * 0.92f, 32))},
            solid(hex(0x1a0408, 0.35f)));
        // Spikes stand on even rings only, which is 8 of the 15.
        if (k % 2 == 0)
            _c.fill(Path{{p.x - 6, p.y - r}, {p.x + 8, p.y - r - 12}, {p.x + 6, p.y - r + 4}}, solid(hex(0xe0c0c8)));
    }
    // The fluke: two lobes off the end.
    const Pt end = spine(1.0f);
    // The lobes hang on the point where the spine ends, so they follow the sway without a term of
    // their own.
    for (float side : {-1.0f, 1.0f}) {
        const Path lobe = {{end.x - 10, end.y}, {end.x + _w * 0.12f, end.y + side * _h * 0.34f}, {end.x + _w * 0.17f, end.y + side * _h * 0.29f},
            {end.x + _w * 0.08f, end.y + side * _h * 0.08f}};
        _c.fill(lobe, linear(end.x, end.y, end.x + _w * 0.17f, end.y + side * _h * 0.4f, brighten(_col, 0.25f), mix(_col, hex(0xffb0c0), 0.3f)));
    }
}

// The bombardier: a heavy flying beetle facing left, four wings beating
// over a bulging abdomen, the saddle strapped on its back.
void bomberBody(Canvas& _c, float _w, float _h, float _phase)
{
    const Rgba skin = hex(0x8a52c8);
    const float cx = _w / 2, cy = _h / 2;
    const float beat = std::sin(_phase);
    // Wings: a pair behind the body, a pair in front, beating out of step.
    for (int pair = 0; pair < 2; ++pair) {
        // The two pairs get opposite signs, so one goes up by as much as 14 pixels while the other
        // goes down.
        const float lift = (pair == 0 ? beat : -beat) * 14.0f;
        const float x = cx + 10.0f + 34.0f * static_cast<float>(pair);
        // lift moves the two outer corners alone, the farther one by 1.2 times as much. The edge
        // at the body stays where it is, and the body drawn later covers it.
        const Path wing = {{x - 20, cy - 18}, {x + 40, cy - 44 - lift}, {x + 86, cy - 40 - lift * 1.2f}, {x + 60, cy - 16}};
        _c.fill(wing, linear(x, cy - 20, x + 80, cy - 50, hex(0xe8d8ff, 0.75f), hex(0xb89aff, 0.45f)));
        _c.fill(segment(x - 14, cy - 18, x + 80, cy - 40 - lift * 1.2f, 2), solid(hex(0x5a2a8a, 0.7f)));
    }
    // Abdomen with bands and glowing bomb sacs underneath.
    const Path abdomen = ellipse(cx + 36, cy + 6, 82, 40, 64);
    _c.glow({abdomen}, withAlpha(skin, 0.6f), 5, 0.7f);
    _c.fill(abdomen, linear(0, cy - 34, 0, cy + 46, brighten(skin, 0.45f), shade(skin, 0.35f)));
    for (int k = 0; k < 4; ++k) {
        const float x = cx + 6 + 24.0f * static_cast<float>(k);
        // Each band is shorter than the last by 2 pixels at both ends, which follows the abdomen
        // as it narrows to the rear.
        _c.fill(segment(x, cy - 28 + 2.0f * k, x + 6, cy + 38 - 2.0f * k, 3), solid(hex(0x2a0a4a, 0.6f)));
    }
    for (int k = 0; k < 3; ++k) {
        const float x = cx + 10 + 28.0f * static_cast<float>(k);
        // The sacs brighten with the wing beat: their alpha runs from 0.3 to 0.9.
        _c.glow({ellipse(x, cy + 38, 9, 6, 16)}, hex(0xff8ae0, 0.6f + 0.3f * beat), 5, 1.0f);
    }
    // Thorax and a blunt armoured head with mandibles.
    _c.fill(ellipse(cx - 40, cy + 2, 40, 32, 48), radial(cx - 48, cy - 12, 50, brighten(skin, 0.55f), shade(skin, 0.3f)));
    const Path head = {{cx - 70, cy - 16}, {cx - 104, cy - 8}, {cx - 116, cy + 8}, {cx - 102, cy + 24}, {cx - 70, cy + 22}};
    _c.fill(head, linear(0, cy - 16, 0, cy + 24, brighten(skin, 0.4f), shade(skin, 0.3f)));
    for (float dy : {-1.0f, 1.0f})
        _c.fill(Path{{cx - 110, cy + 8 + dy * 4}, {cx - 124, cy + 10 + dy * 12}, {cx - 116, cy + 10 + dy * 2}}, solid(hex(0xe8d0f0)));
    eyes(_c, {{cx - 98, cy}, {cx - 88, cy - 4}}, 3.0f, hex(0xff5ad0));
}

// The bombardier's saddle: a riveted chitin plate strapped over its back.
void bomberSaddle(Canvas& _c, float _w, float _h)
{
    const float cx = _w / 2, cy = _h / 2;
    // The points are measured from the picture's centre, as in bomberBody(). paintFrame() draws
    // both on one canvas, so the saddle sits on the back as long as the two agree.
    const Path saddle = {{cx - 70, cy - 4}, {cx - 40, cy - 30}, {cx + 20, cy - 36}, {cx + 70, cy - 20}, {cx + 60, cy + 2}, {cx - 10, cy - 6}};
    _c.fill(transform(saddle, 2, 5), solid(hex(0x05070d, 0.4f)));
    _c.fill(saddle, linear(0, cy - 36, 0, cy + 2, hex(0xb8a8d8), hex(0x3a2a5a)));
    _c.fill(segment(cx - 40, cy - 30, cx + 20, cy - 36, 2.5f), solid(hex(0xffffff, 0.45f)));
    // The sine lifts the middle rivets so that they follow the saddle's arch: at 0.15 the rivet
    // lies about 20 pixels above the centre line, at 0.4 about 27.
    for (float t : {0.15f, 0.4f, 0.65f, 0.9f})
        _c.fill(circle(cx - 60 + 120 * t, cy - 14 - 14 * std::sin(t * kPi), 3), solid(hex(0xf0e8ff)));
}

// Its torso, under the saddle: a ribbed bomb bay pointing left; _open
// (0..1) is the hatch, widest on the recoil frame.
void bomberTorso(Canvas& _c, float _w, float _h, float _open)
{
    const Rgba skin = hex(0x7a4ab0);
    const float cx = _w / 2, cy = _h / 2;
    const Path pod = {{cx - 70, cy}, {cx - 40, cy - 28}, {cx + 40, cy - 30}, {cx + 68, cy - 8}, {cx + 60, cy + 22}, {cx - 30, cy + 28}};
    _c.glow({pod}, withAlpha(skin, 0.5f), 4, 0.7f);
    _c.fill(pod, linear(0, cy - 30, 0, cy + 28, brighten(skin, 0.4f), shade(skin, 0.55f)));
    for (int k = 0; k < 5; ++k) {
        const float x = cx - 40 + 22.0f * static_cast<float>(k);
        _c.fill(segment(x, cy - 26, x + 6, cy + 24, 3), solid(hex(0x1a0a2a, 0.6f)));
    }
    // The hatch underneath and the bomb inside it.
    const float gap = 4.0f + 10.0f * _open;
    // gap grows from 4 to 14 pixels as the hatch opens. The bomb below is moved down by 0.4 of it,
    // so it seems to slide out of the opening.
    _c.fill(ellipse(cx + 6, cy + 22, 30, gap, 24), solid(hex(0x14081e)));
    _c.fill(ellipse(cx + 6, cy + 20 + gap * 0.4f, 16, 8, 24), radial(cx + 2, cy + 16, 18, hex(0xffd080), hex(0x8a3a10)));
    eyes(_c, {{cx - 58, cy - 2}}, 3.0f, hex(0xff5ad0));
}

// Its gun: twin barrels pointing left on a ball mount; frame k of the
// recoil shows the barrels pulled back by k quarters with the flash at its
// height on the last frames.
void bomberGun(Canvas& _c, float _w, float _h, float _recoil)
{
    const float cx = _w / 2, cy = _h / 2;
    // The set has five frames, so the barrels stand 0, 3, 6, 9 and 12 pixels back.
    const float back = 12.0f * _recoil;
    for (float dy : {-7.0f, 7.0f}) {
        _c.fill(roundRect(cx - 52 + back, cy + dy - 4, 60, 8, 3), linear(0, cy + dy - 4, 0, cy + dy + 4, hex(0xc8ccd6), hex(0x3a3e46)));
        _c.fill(rect(cx - 54 + back, cy + dy - 5, 6, 10), solid(hex(0x2a2e36)));
    }
    // Of the five frames, the ones at 0.75 and 1 pass this test and give a flash of half and full
    // size. Below 0.5 the factor would be negative.
    if (_recoil > 0.5f) {
        const float f = (_recoil - 0.5f) * 2.0f;
        const Path flash = star(cx - 58 + back, cy, 14 * f, 5 * f, 6, 0);
        _c.glow({flash}, hex(0xffa040, f), 6, 1.0f);
        _c.fill(flash, solid(hex(0xfff0c0)), Blend::Add);
    }
    _c.fill(circle(cx + 20, cy, 18), radial(cx + 14, cy - 6, 22, hex(0xb89ae0), hex(0x2a1a4a)));
    _c.fill(circle(cx + 20, cy, 6), solid(hex(0xff5ad0)), Blend::Add);
}

// The boss's guns on its back: two horned cannons on a fleshy mount,
// pointing right; _recoil pulls them back.
void bossTopGuns(Canvas& _c, float _w, float _h, float _recoil, Rgba _col)
{
    const float cx = _w / 2, cy = _h / 2;
    const Path mount = {{cx - 110, cy + 60}, {cx - 80, cy + 10}, {cx + 30, cy - 4}, {cx + 90, cy + 30}, {cx + 100, cy + 70}};
    _c.fill(mount, radial(cx - 20, cy + 10, 140, brighten(_col, 0.35f), shade(_col, 0.5f)));
    for (int k = 0; k < 2; ++k) {
        const float y = cy - 18.0f + 30.0f * static_cast<float>(k);
        // The recoil moves the horns by up to 14 pixels while the mount stays still. The rings and
        // the muzzle glow are placed from x and so move along.
        const float x = cx - 60.0f + 40.0f * static_cast<float>(k) - 14.0f * _recoil;
        const Path horn = {{x, y - 12}, {x + 110, y - 6}, {x + 124, y}, {x + 110, y + 6}, {x, y + 12}};
        _c.fill(transform(horn, 2, 5), solid(hex(0x05070d, 0.4f)));
        _c.fill(horn, linear(0, y - 12, 0, y + 12, hex(0xe0d8c8), hex(0x6a5a4a)));
        for (int r = 0; r < 4; ++r)
            _c.fill(segment(x + 18 + 22.0f * r, y - 10, x + 16 + 22.0f * r, y + 10, 2.5f), solid(hex(0x3a2a1a, 0.6f)));
        // The glow isn't switched off at rest: it goes from alpha 0.4 and radius 4 to alpha 1 and
        // radius 10.
        _c.glow({circle(x + 122, y, 4 + 6 * _recoil)}, hex(0xffa040, 0.4f + 0.6f * _recoil), 6, 1.0f);
    }
}

// The sacs that feed them: three bladders that swell, then squeeze as the
// guns fire.
void bossSacs(Canvas& _c, float _w, float _h, float _squeeze, Rgba _col)
{
    const float cx = _w / 2, cy = _h / 2;
    for (int k = 0; k < 3; ++k) {
        const float x = cx - 70.0f + 70.0f * static_cast<float>(k);
        // Squeezing takes the radius from 34 down to 23.8, and the middle sac stays 4 pixels
        // larger than its neighbours. The glow becomes stronger at the same time.
        const float r = 34.0f * (1.0f - 0.3f * _squeeze) + 4.0f * static_cast<float>(k % 2);
        const Path sac = ellipse(x, cy + 20 - r * 0.3f, r, r * 1.15f, 40);
        _c.glow({sac}, hex(0xff7a4a, 0.3f + 0.5f * _squeeze), 8, 0.8f);
        _c.fill(sac, radial(x - r * 0.3f, cy - r * 0.2f, r * 1.5f, hex(0xffc0a0), shade(_col, 0.3f)));
        for (int v = 0; v < 3; ++v)
            _c.fill(segment(x - r * 0.5f + r * 0.5f * v, cy + 20 + r * 0.6f, x - r * 0.2f + r * 0.2f * v, cy - r * 0.4f, 2), solid(hex(0x6a1a20, 0.6f)));
    }
}

// Draws one frame of a set. Nothing is kept between calls, so frames can be made in any order and
// on several of generate()'s worker threads at once; anything that links two frames has to come
// from _i and the row.
Canvas paintFrame(const SetSpec& _s, int _i)
{
    Canvas c(_s.width, _s.height);
    const float w = static_cast<float>(_s.width), h = static_cast<float>(_s.height);
    // Looks that run once, such as Death or the bomber's gun, use t, which reaches 1 on the last
    // frame. Looks that repeat use phase, which stops one step short of a full turn.
    const float t = frac(_i, _s.count);
    const float phase = cycle(_i, _s.count);
    const Rgba col = hex(_s.colour);
    // There is no default case: a Look without a case of its own gives an untouched canvas, the
    // same as Blank.
    switch (_s.look) {
    case Look::Blank:
        break;
    case Look::Cannon:
        turretCannon(c, w, h, _s.facing, phase);
        break;
    case Look::Crawler:
        turretBody(c, h, phase);
        break;
    case Look::MiniBody:
        miniBossBody(c, phase);
        break;
    case Look::MiniLegs:
        miniBossLegs(c, phase);
        break;
    case Look::Wasp:
        wasp(c, _s, phase);
        break;
    case Look::Bomber:
        bomberBody(c, w, h, phase);
        bomberSaddle(c, w, h);
        break;
    case Look::BomberGun:
        // The recoil sets the last frame, which steps back to rest.
        bomberGun(c, w, h, t);
        break;
    // Passes the frame number itself as the bend in degrees, which ties the 23 frames of the set
    // to the 23 entries in sniperTail().
    case Look::SniperTail:
        sniperTail(c, w, h, _i);
        break;
    case Look::SniperBody:
        sniperBody(c, w, h, phase);
        break;
    case Look::BomberTorso:
        bomberTorso(c, w, h, t);
        break;
    case Look::TopGuns:
        // Sets 20 and 21 share a look and a size, and the slot decides between guns and sacs.
        // Renumbering set 21 in the table would turn its sacs into guns.
        if (_s.slot == 21)
            bossSacs(c, w, h, t, col);
        else
            bossTopGuns(c, w, h, t, col);
        break;
    case Look::SniperWing:
        sniperWing(c, w, h, phase);
        break;
    case Look::Mine:
        c.fill(circle(w / 2, h / 2, w * (0.36f + 0.03f * std::sin(phase))), radial(w / 2 - 6, h / 2 - 6, w * 0.4f, brighten(col, 0.5f), mix(col, hex(0x05070d), 0.5f)));
        // Eight spikes at steps of 45 degrees. They start at 0.3 of the width, inside the body
        // even when it shrinks to 0.33, so no gap opens while it pulses.
        for (int k = 0; k < 8; ++k) {
            const Pt d = heading(static_cast<float>(k) * 45.0f);
            c.fill(segment(w / 2 + d.x * w * 0.3f, h / 2 + d.y * h * 0.3f, w / 2 + d.x * w * 0.47f, h / 2 + d.y * h * 0.47f, 4), solid(col));
        }
        break;
    case Look::Link:
        c.fill(roundRect(w * 0.25f, 0, w * 0.5f, h, w * 0.2f), linear(0, 0, w, 0, mix(col, hex(0x05070d), 0.5f), brighten(col, 0.3f)));
        break;
    case Look::BossBody:
        bossBody(c, w, h, col);
        break;
    case Look::BossMouth: {
        // Runs from 0.2 to 0.4 of the height on either side of the middle. The teeth take their y
        // from it, so they stay on the upper edge as the mouth opens.
        const float open = 0.2f + 0.2f * (0.5f + 0.5f * std::sin(phase));
        c.fill(ellipse(w / 2, h / 2, w * 0.45f, h * 0.42f), solid(mix(col, hex(0x05070d), 0.3f)));
        c.fill(ellipse(w * 0.6f, h / 2, w * 0.3f, h * open), solid(hex(0x200508)));
        for (int k = 0; k < 6; ++k)
            c.fill(regular(w * (0.38f + 0.08f * static_cast<float>(k)), h * (0.5f - open) + 8, 8, 3, 90), solid(hex(0xf0f0d0)));
        break;
    }
    // The extra 2 degrees aim at the middle of a frame's 4 degree step: frame 0 is drawn at 167
    // and frame 39 at 323, which halves the largest error.
    case Look::MiniTail:
        // Frame f shows the tail aimed at 165 + 4 f degrees, the angle the level picks it for.
        miniBossTail(c, w, h, 165.0f + 4.0f * static_cast<float>(_i) + 2.0f);
        break;
    // A sine of the phase swings both ways and closes smoothly after the last frame. Tail uses the
    // same swing of 0.25 and the same count of 23, so fins and tail keep the same rhythm.
    case Look::Fin:
        bossFin(c, w, h, std::sin(phase) * 0.25f, col);
        break;
    case Look::Tail:
        bossTail(c, w, h, std::sin(phase) * 0.25f, col);
        break;
    case Look::Drop:
        c.fill(std::vector<Path>{{{w / 2, 0}, {w * 0.9f, h * 0.62f}, {w / 2, h}, {w * 0.1f, h * 0.62f}}}, radial(w / 2, h * 0.62f, w * 0.5f, brighten(col, 0.4f), withAlpha(col, 0.8f)));
        break;
    case Look::Flame: {
        // variant 1 gives a flame of up to 0.95 of the width, 0 one of up to 0.55. The base sits
        // on the right edge and the tip points left.
        const float len = (_s.variant != 0 ? 0.95f : 0.55f) * (0.85f + 0.15f * std::sin(phase));
        const Path flame = {{w, h * 0.25f}, {w, h * 0.75f}, {w * (1.0f - len), h * 0.5f}};
        c.glow({flame}, withAlpha(col, 0.8f), h * 0.2f, 1.0f);
        c.fill(flame, linear(w, 0, w * (1.0f - len), 0, hex(0xffffff), withAlpha(col, 0.0f)), Blend::Add);
        break;
    }
    case Look::BossShot:
        c.glow({circle(w / 2, h / 2, w * (0.28f + 0.05f * static_cast<float>(_i)))}, col, 8, 1.0f);
        c.fill(circle(w / 2, h / 2, w * 0.16f), solid(hex(0xfff0c0)));
        break;
    case Look::Plate:
        miniBossPlate(c, w, h);
        break;
    case Look::Laser:
        c.fill(rect(0, 0, w, h), linear(0, 0, 0, h, withAlpha(col, 0.4f), hex(0xffd0d0)));
        break;
    case Look::Glow:
        c.fill(circle(w / 2, h / 2, w / 2), radial(w / 2, h / 2, w / 2, hex(0xffffff), withAlpha(col, 0.0f)));
        break;
    // The seed takes in the frame number, so the grains are scattered anew in each frame, unlike
    // the pieces in breakApart(). variant makes the three sand sets differ.
    case Look::Sand: {
        // Grains thrown up and back from the ground under the ship.
        Random rnd(static_cast<std::uint64_t>(_s.variant) * 977u + static_cast<std::uint64_t>(_i) * 13u + 5u);
        for (int g = 0; g < 60; ++g) {
            const float u = rnd.uniform();
            const float x = w * (0.95f - u * 0.9f) + 10.0f * std::sin(phase + static_cast<float>(g));
            // sin(u * pi) is 0 at both ends and 1 in the middle, so the cloud forms an arch: low
            // at the left and right, high in between. The second sine makes its height waver with
            // the phase.
            const float y = h * (0.95f - std::sin(u * kPi) * 0.9f * (0.6f + 0.4f * std::sin(phase + u * 3.0f)));
            c.fill(circle(x, std::max(2.0f, y), rnd.uniform(1.5f, 4.0f)), solid(withAlpha(mix(col, hex(0xffffff), rnd.uniform(0.0f, 0.3f)), 0.9f)));
        }
        break;
    }
    case Look::Bulb: {
        const float pulse = 0.5f + 0.5f * std::sin(phase);
        // Pictures wider than 180 pixels show a group of four small bulbs. The sets of 200 and 220
        // qualify, while the one that is exactly 180 wide keeps a single large bulb.
        const int bulbs = w > 180 ? 4 : 1;
        for (int b = 0; b < bulbs; ++b) {
            const float bx = bulbs == 1 ? w / 2 : w * (0.2f + 0.2f * static_cast<float>(b));
            const float r = (bulbs == 1 ? w * 0.3f : w * 0.08f) * (0.85f + 0.15f * pulse);
            c.fill(segment(bx, h, bx, h / 2, 5), solid(hex(0x2a3a20)));
            c.glow({circle(bx, h / 2, r)}, withAlpha(col, 0.4f + 0.5f * pulse), r * 0.5f, 1.0f);
            c.fill(circle(bx, h / 2, r * 0.5f), solid(withAlpha(hex(0xffffff), 0.5f + 0.4f * pulse)), Blend::Add);
        }
        break;
    }
    case Look::Cave: {
        c.fill(ellipse(w / 2, h * 0.7f, w * 0.48f, h * 0.55f), radial(w / 2, h * 0.75f, w * 0.5f, hex(0x05020a), col));
        const float glint = 0.5f + 0.5f * std::sin(phase);
        for (int e = 0; e < 2; ++e)
            c.glow({circle(w * (0.42f + 0.16f * static_cast<float>(e)), h * 0.62f, 7)}, hex(0xff4040, glint), 6, 1.0f);
        break;
    }
    case Look::Shield: {
        const float pulse = 0.5f + 0.5f * std::sin(phase);
        c.fill(ellipse(w / 2, h / 2, w * 0.48f, h * 0.46f), radial(w / 2, h / 2, w * 0.5f, withAlpha(col, 0.02f), withAlpha(col, 0.25f + 0.2f * pulse)));
        c.fill(ring(w / 2, h / 2, w * 0.48f, h * 0.46f, 4), solid(withAlpha(brighten(col, 0.4f), 0.6f + 0.4f * pulse)));
        // The bright arc is 50 degrees long and its start goes once round the shield over the set,
        // since t runs from 0 to 1.
        c.fill(arcBand(w / 2, h / 2, h * 0.3f, h * 0.34f, 360.0f * t, 360.0f * t + 50.0f), solid(hex(0xffffff, 0.6f)));
        break;
    }
    case Look::Death:
        breakApart(c, _s, t);
        break;
    case Look::Explosion: {
        // The explosion is square, so it takes the smaller side and is centred along the longer
        // one. Adding the slot to the seed gives the sets different clouds.
        const int size = std::min(_s.width, _s.height);
        c.draw(explosion(size, t, static_cast<std::uint32_t>(_s.slot) + 900u, hex(0xfff0b0), col), (_s.width - size) / 2, (_s.height - size) / 2);
        break;
    }
    case Look::Ship: {
        // variant: 1 heavy still, 0 light still; 10/11 diving, 20/21 the far wing, -10/-9 climbing.
        const int kind = _s.variant >= 20 ? 2 : _s.variant >= 10 ? 1 : _s.variant < 0 ? -1 : 0;
        // The frame number drives the tilt from level at t = 0 to the full 14 degrees at t = 1,
        // negative for climbing. The two still sets get 0.
        const float tilt = kind == -1 ? -t : kind == 0 ? 0.0f : t;
        sideShip(c, _s, tilt, kind == 2);
        break;
    }
    }
    return c;
}

// ---------------------------------------------------------------- scenery

constexpr int kFarWidth = 4800;
constexpr int kFarHeight = 920;
// Ends at 4750, unlike the far layer's 4800, so the two layers don't repeat at the same distance.
// pictureLayer() spreads its noise over this width.
constexpr int kPictureWidth = 4750;
constexpr int kPictureHeight = 920;
// The number of columns at either end over which a cave picture changes from its own shape to the
// shared one. Twice this has to fit into the picture's width.
constexpr int kEdgeBlend = 240;

// A far landscape, periodic over both pieces: sky and ridges.
Canvas farPiece(int _offset)
{
    SpaceLook s;
    s.width = kFarWidth;
    s.height = kFarHeight;
    s.seed = 9101;
    s.top = hex(0x12061c);
    s.bottom = hex(0x3a1434);
    s.nebulaA = hex(0x6a2a5a);
    s.nebulaB = hex(0x2a4a7a);
    s.nebula = 0.5f;
    s.stars = 160;
    // The sky is laid out over both pieces together, and offsetX picks the half to draw: 0 for the
    // first and 4800 for the second. Both calls need the same seed, or the join would show.
    s.fieldW = kFarWidth * 2;
    s.offsetX = _offset;
    Canvas c = space(s);
    const int cells = 24;
    for (int x = 0; x < kFarWidth; ++x) {
        // Goes from 0 to 24 over the 9600 columns of both pieces, and 24 is also the period given
        // to the noise. The second piece starts at 12, where the first ends, and its own end leads
        // back to the first.
        const float u = static_cast<float>(x + _offset) / static_cast<float>(kFarWidth * 2) * static_cast<float>(cells);
        const float ridge = 520.0f + 220.0f * fbm(u, 0.5f, cells, 1, 4, 77);
        for (int y = static_cast<int>(ridge); y < kFarHeight; ++y) {
            // 0 at the ridge line and 1 at 380 pixels below it, where min() holds the darkest
            // colour for the rest.
            const float d = (static_cast<float>(y) - ridge) / 380.0f;
            const Rgba rock = mix(hex(0x3a2446), hex(0x140a1c), std::min(1.0f, d));
            c.pixel(x, y) = {rock.r, rock.g, rock.b, 1.0f};
        }
    }
    return c;
}

// The cave walls every picture shares at its left and right edges.
float edgeCeiling() { return 150.0f; }
// With a ceiling at 150 this leaves an opening 590 pixels high at the very edge. All pictures use
// the two values, so changing one moves the joint in all of them alike.
float edgeFloor() { return 740.0f; }

// Depends on its arguments alone, so two pictures that ask for the same point with the same seed
// get the same colour. pictureLayer() relies on this at its edges.
Rgba rockColour(float _x, float _y, std::uint32_t _seed, int _period)
{
    const float n = fbm(_x / 160.0f, _y / 160.0f, _period, 0, 3, _seed);
    return mix(hex(0x1c1226), hex(0x4a3454), n);
}

// Picture n: ceiling and floor rock with an opening onto the far layer; the
// edges converge on the shared walls, so any picture joins any.
Canvas pictureLayer(int _n)
{
    Canvas c(kPictureWidth, kPictureHeight);
    const int cells = 19;
    // Pictures 1 to 8 get the seeds 9201 to 9208, which gives each one its own rock. The offsets 5
    // and 9 further down keep floor and texture from repeating the ceiling's noise.
    const std::uint32_t seed = 9200u + static_cast<std::uint32_t>(_n);
    for (int x = 0; x < kPictureWidth; ++x) {
        const int edge = std::min(x, kPictureWidth - 1 - x);
        // 1 on the outermost column and 0 from 240 columns inwards: 60 columns in, it is 0.75. At
        // 1 the picture's own noise has no weight, which is what makes the edges identical.
        const float blend = edge >= kEdgeBlend ? 0.0f : 1.0f - static_cast<float>(edge) / static_cast<float>(kEdgeBlend);
        const float u = static_cast<float>(x) / static_cast<float>(kPictureWidth) * static_cast<float>(cells);
        const float ceiling = (1.0f - blend) * (90.0f + 160.0f * fbm(u, 0.3f, cells, 1, 3, seed)) + blend * edgeCeiling();
        const float floor = (1.0f - blend) * (640.0f + 200.0f * fbm(u, 3.7f, cells, 1, 3, seed + 5)) + blend * edgeFloor();
        for (int y = 0; y < kPictureHeight; ++y) {
            const float fy = static_cast<float>(y);
            // The distance to the nearer wall, measured straight up or down: positive in the
            // opening, negative inside the rock.
            const float inside = std::min(fy - ceiling, floor - fy);
            // The opening's pixels are left untouched on the new canvas, so the far layer can show
            // through.
            if (inside > 3.0f)
                continue;
            // Softens the wall over 6 pixels: 3 pixels into the opening gives 0, the wall line
            // itself 0.5, and 3 pixels into the rock 1.
            const float alpha = inside < -3.0f ? 1.0f : (3.0f - inside) / 6.0f;
            // Rock texture: the picture's own away from the edges, the shared one at them.
            const Rgba own = rockColour(static_cast<float>(x), fy, seed + 9, 0);
            // Uses column 0 and a fixed seed for any x and any picture, so it changes with the
            // height alone. Blended in fully at the edge, it makes the texture meet as well as the
            // outline.
            const Rgba shared = rockColour(0.0f, fy, 9300, 0);
            Rgba rock = mix(own, shared, blend);
            // Brightest on the wall line and gone after 24 pixels, which gives the rock a lit rim.
            const float rim = std::max(0.0f, 1.0f - std::abs(inside) / 24.0f);
            rock = mix(rock, hex(0x8a5aa0), rim * 0.5f);
            // The colour is multiplied by alpha before it is stored, so the half-covered pixels of
            // the soft edge don't show a bright fringe when blended.
            c.pixel(x, y) = {rock.r * alpha, rock.g * alpha, rock.b * alpha, alpha};
        }
    }
    return c;
}

// Road tiles: packed ground with stones, periodic over its width.
Canvas roadPiece(bool _ground)
{
    Canvas c(1920, 170);
    for (int y = 0; y < 170; ++y)
        for (int x = 0; x < 1920; ++x) {
            // The noise coordinate goes from 0 to 24 over the 1920 columns and the noise has a
            // period of 24, so the right edge runs on into the left one.
            const float n = fbm(static_cast<float>(x) / 1920.0f * 24.0f, static_cast<float>(y) / 60.0f, 24, 0, 4, _ground ? 9401 : 9400);
            // Lightens the top 14 rows, from full strength at row 0 to half at row 7, which reads
            // as the lit edge of the road.
            const float top = static_cast<float>(y) < 14.0f ? 1.0f - static_cast<float>(y) / 14.0f : 0.0f;
            Rgba col = _ground ? mix(hex(0x3a3a46), hex(0x6a6a7a), n) : mix(hex(0x4a3020), hex(0x9a6a40), n);
            col = mix(col, _ground ? hex(0x9adfff) : hex(0xd0a070), top * 0.6f);
            c.pixel(x, y) = {col.r, col.g, col.b, 1.0f};
        }
    if (_ground) {
        for (int k = 0; k < 12; ++k) {
            const float x = 80.0f + 160.0f * static_cast<float>(k);
            c.fill(rect(x, 40, 90, 10), solid(hex(0xffe040, 0.9f)));
            c.glow({circle(x + 45, 110, 8)}, hex(0x40ff80), 8, 1.0f);
        }
    }
    return c;
}

// ---------------------------------------------------------------- ships' pictures and shots

const SetSpec& setOf(int _slot)
{
    for (const SetSpec& s : kSets)
        if (s.slot == _slot)
            return s;
    // An unknown slot gives the first row, the blank 4 by 4 set, instead of an error.
    return kSets[0];
}

// A glowing bolt along x.
Canvas bolt(int _w, int _h, Rgba _core, Rgba _glow, float _phase)
{
    // _phase changes the length alone, between 0.7 and 1 of the full size. The glow is larger than
    // the core in both directions, so a coloured rim remains around it.
    Canvas c(_w, _h);
    const float w = static_cast<float>(_w), h = static_cast<float>(_h);
    const float pulse = 0.85f + 0.15f * std::sin(_phase);
    c.glow({ellipse(w / 2, h / 2, w * 0.42f * pulse, h * 0.22f)}, _glow, h * 0.2f, 1.0f);
    c.fill(ellipse(w / 2, h / 2, w * 0.38f * pulse, h * 0.14f), solid(_core));
    return c;
}

// Registers the single ship pictures, the shield bubbles and the shots. The pictures themselves
// are drawn when the entries' functions run, after this function has returned, so those functions
// hold copies or refer to the constant table.
void addShipPicturesAndShots(Catalog& _c)
{
    struct Still {
        const char* path;
        int slot;
        const char* purpose;
    };
    const Still stills[] = {
        {"../data/Sprites/Joueur/AnimationVaisseau/Vais_v0.png", 22, "TextureJoueur: heavy ship, player 1"},
        {"../data/Sprites/Joueur/AnimationVaisseau_J2/Vaiseau0.png", 31, "TextureJoueur2: heavy ship, player 2"},
        {"../data/Sprites/Joueur/Animation_Vaisseau_leger/Bleu/Frame0.png", 26, "TextureJoueur3: light ship, player 1"},
        {"../data/Sprites/Joueur/Animation_Vaisseau_leger/Rouge/Frame0.png", 35, "TextureJoueur4: light ship, player 2"},
    };
    for (const Still& still : stills) {
        // Size and drawing both come from the set's row, so the still picture matches frame 0 of
        // the animated set.
        const SetSpec& s = setOf(still.slot);
        // Keeping a reference to s is allowed because it names a row of the constant table. A
        // reference to still would outlive the local array it points into.
        _c.image(still.path, s.width, s.height, still.purpose, [&s] { return paintFrame(s, 0); });
    }
    for (int k = 1; k <= 3; ++k) {
        // Gives 0.5, 0.7 and 0.9 for the three shields, used as the ring's alpha and, times 0.3,
        // as that of the bubble's rim.
        const float strength = 0.3f + 0.2f * static_cast<float>(k);
        _c.image("../data/Sprites/shieldvh/shield" + std::to_string(k) + "vh.png", 200, 130, "shield" + std::to_string(k) + ": bubble around a heavy ship",
            [strength] {
                Canvas c(200, 130);
                c.fill(ellipse(100, 65, 96, 62), radial(100, 65, 96, hex(0x39c6ff, 0.02f), hex(0x39c6ff, 0.3f * strength)));
                c.fill(ring(100, 65, 96, 62, 4), solid(hex(0x9fe8ff, strength)));
                return c;
            });
        _c.image("../Data/Sprites/shield" + std::to_string(k) + ".png", 200, 200, "bouclier_" + std::to_string(k) + ": shield bubble", [strength] {
            Canvas c(200, 200);
            c.fill(circle(100, 100, 94), radial(100, 100, 94, hex(0x39c6ff, 0.02f), hex(0x39c6ff, 0.3f * strength)));
            c.fill(ring(100, 100, 94, 94, 5), solid(hex(0x9fe8ff, strength)));
            return c;
        });
    }
    _c.image("../Data/Sprites/Tir_Verti/Tir_Joueur/shoot2.png", 48, 16, "tir_j1, tir_j2: a bolt", [] {
        return bolt(48, 16, hex(0xffffff), hex(0x39c6ff, 0.9f), 0.0f);
    });

    // One row for each animated shot. The drawing isn't part of it: the function below chooses it
    // by name and repeats the picture sizes, so width and height here must agree with the canvas
    // made there.
    struct Shot {
        const char* path;
        const char* name;
        const char* purpose;
        // 1 for the bursting bomb and the two laser effects, -1 for the rest.
        int loops;
        int frames;
        int width;
        int height;
        int pauseMs;
    };
    const Shot shots[] = {
        {"../Data/Sprites/Tir/Arme/pink_shooth/pink_shoot.anm", "Tir_pink", "pink bolt", -1, 4, 40, 16, 60},
        {"../Data/Sprites/Tir/Tir_Alien_02/TirAlien.anm", "Tir_alien01", "enemy bolt", -1, 4, 40, 20, 60},
        {"../Data/Sprites/Tir/Tir_Alien_03/TE_bombe.anm", "Te_bombe_01", "spiked enemy bomb", -1, 4, 48, 48, 80},
        {"../Data/Sprites/Tir/Tir_Alien_03/TE_explosion.anm", "Tir_alien03", "enemy bomb bursting", 1, 8, 160, 160, 50},
        {"../Data/Sprites/Tir/Tir_Alien_03/TE_expl_tir.anm", "Tir_alien03_suite", "ring shot", -1, 4, 32, 32, 60},
        {"../Data/animation/Tir/Ennemi/Laser/TE_laser_debut.anm", "Tir_laser_debut", "laser beam", 1, 6, 1200, 64, 50},
        {"../Data/animation/Tir/Ennemi/Laser/TE_laser_fin.anm", "Tir_laser_fin", "laser beam fading", 1, 6, 1200, 64, 80},
    };
    for (const Shot& shot : shots) {
        AnimationEntry entry;
        entry.path = shot.path;
        entry.name = shot.name;
        entry.purpose = shot.purpose;
        entry.loops = shot.loops;
        entry.frames = shot.frames;
        entry.width = shot.width;
        entry.height = shot.height;
        entry.pauseMs = shot.pauseMs;
        // A copy for the function below, which runs after the local table is gone. As a
        // std::string it can also be compared with == by content, where two char pointers would
        // compare addresses.
        const std::string name = shot.name;
        // A chain of name tests that ends in the laser beam, so a new row without a test of its
        // own would be drawn as a beam of 1200 by 64.
        _c.animation(entry, [name](int _i, int _n) {
            const float t = frac(_i, _n);
            const float phase = cycle(_i, _n);
            if (name == "Tir_pink")
                return bolt(40, 16, hex(0xffffff), hex(0xff5ad0, 0.9f), phase);
            if (name == "Tir_alien01")
                return bolt(40, 20, hex(0xe0ffc0), hex(0x60ff40, 0.9f), phase);
            if (name == "Te_bombe_01") {
                Canvas c(48, 48);
                // The eight spikes are 45 degrees apart and each frame turns the star by half of
                // that, so spikes and gaps change places from frame to frame.
                c.fill(star(24, 24, 22, 13, 8, 22.5f * static_cast<float>(_i)), solid(hex(0x8a3a20)));
                c.fill(circle(24, 24, 12), radial(20, 20, 14, hex(0xffb060), hex(0x802010)));
                c.glow({circle(24, 24, 4)}, hex(0xff4020, 0.5f + 0.5f * std::sin(phase)), 4, 1.0f);
                return c;
            }
            if (name == "Tir_alien03")
                return explosion(160, t, 9301, hex(0xfff0a0), hex(0x60ff40));
            if (name == "Tir_alien03_suite") {
                Canvas c(32, 32);
                c.glow(ring(16, 16, 11, 11, 4), hex(0x60ff40, 0.9f), 3, 1.0f);
                c.fill(circle(16, 16, 4 + std::sin(phase)), solid(hex(0xffffff)));
                return c;
            }
            // The beam reads from its left edge: it grows out, then thins away.
            Canvas c(1200, 64);
            const bool fading = name == "Tir_laser_fin";
            // Growing goes from 240 pixels at t = 0 to the full 1200 at t = 1. The fading beam
            // keeps its full length and loses thickness instead.
            const float length = fading ? 1200.0f : 1200.0f * (0.2f + 0.8f * t);
            // The fading beam goes from 23 pixels to 1. The added pixel keeps the shape from
            // collapsing to nothing on the last frame.
            const float thickness = fading ? 22.0f * (1.0f - t) + 1.0f : 22.0f;
            c.glow({rect(0, 32 - thickness / 2, length, thickness)}, hex(0xff3030, fading ? 1.0f - t : 1.0f), 10, 1.0f);
            c.fill(rect(0, 32 - thickness / 4, length, thickness / 2), solid(hex(0xffe0e0, fading ? 1.0f - t * 0.8f : 1.0f)));
            return c;
        });
    }
}

} // namespace

namespace {

// The bomb counters of the ships' panels and the enemies' death sounds.
void addHudAndDeathSounds(Catalog& _c)
{
    // Draws the digits 0 to 3 on a round plate, one picture for each. n is copied into the
    // function, as the loop has moved on by the time it runs.
    for (int n = 0; n <= 3; ++n)
        _c.image("../data/animation/HUD/Compteur" + std::to_string(n) + ".png", 64, 64, "nbOndex" + std::to_string(n) + ": bomb counter",
            [n] {
                Canvas c(64, 64);
                c.fill(circle(32, 32, 29), solid(hex(0x1a2a40, 0.8f)));
                drawGlowText(c, std::to_string(n), 32, 32, 48, solid(hex(0xffe08a)), hex(0xff9a2a, 0.9f), 5);
                return c;
            });
    struct Death {
        const char* file;
        Effect effect;
        const char* purpose;
    };
    const Death deaths[] = {
        {"abeille_leger_mort.wav", Effect::BuzzShort, "light wasp's death: a light buzz cut short"},
        {"abeille_rouge_mort.wav", Effect::BuzzDeep, "red wasp's death: a deeper buzz"},
        {"Bombardier_mort.wav", Effect::MetalCrash, "bombardier's death: a heavy metal crash"},
        {"monstre_terrestre_mort.wav", Effect::Growl, "ground turret's death: a creature's groan"},
        {"ExplosionEnnemis.wav", Effect::ExplosionMid, "enemy explosion"},
        {"Mini_boss_Horizontale_Mort.wav", Effect::Monster, "mini-boss's death: a long roar"},
        {"Sniper_mort.wav", Effect::Crackle, "sniper's death: an electric crackle"},
    };
    const std::string dir = "../data/Sprites/Ennemi/sons mort/";
    for (const Death& d : deaths) {
        // A copy, because the table is local and gone when the sound is made.
        const Effect effect = d.effect;
        _c.file(dir + d.file, Kind::Sound, d.purpose, [effect] { return encodeWav(synthEffect(effect)); });
    }
    // The one sound here stored as Ogg instead of WAV, so it goes through its own encoder and
    // stands outside the table.
    _c.file(dir + "acid_burn_sizzle.ogg", Kind::Sound, "acid drop's death: a sizzle",
        [] { return encodeOgg(synthEffect(Effect::Sizzle), 0.3f, 2201); });
}

// The story's dialogue window: d1 to d4 as the first screens pass, then the
// bosses' events.
struct Page {
    const char* speaker;
    // Exactly three lines a page; a shorter text fills the rest with empty strings. The pointers
    // refer to string literals, so copying a Page is cheap and the copy stays valid.
    const char* lines[3];
};

// The position decides the file: row 0 becomes G1B_text1.png and row 11 G1B_text12.png. Inserting
// a row moves the later texts to other numbers.
const Page kPages[] = {
    {"CMDR. VALE", {"The swarm fled into", "the canyons. Follow", "it underground."}},
    {"PILOT", {"Bombers overhead and", "turrets on the ground.", "Staying low."}},
    {"CMDR. VALE", {"Snipers and bulb chains", "hang from the roof.", "Watch above you."}},
    {"PILOT", {"The deeper we go,", "the darker it gets...", "Keep close, wingmate."}},
    {"CMDR. VALE", {"Warning! A colossal", "life sign is rising", "from the depths!"}},
    {"PILOT", {"It's coming", "straight at us!", ""}},
    {"CMDR. VALE", {"It's charging!", "Dodge its jaws!", ""}},
    {"PILOT", {"Acid rain from its", "back! Find a gap!", ""}},
    {"CMDR. VALE", {"Homing spores!", "Keep moving or", "shoot them down!"}},
    {"CMDR. VALE", {"An armoured walker!", "Break its back plate,", "then hit its body."}},
    {"PILOT", {"It's breaking apart!", "We got it!", ""}},
    {"CMDR. VALE", {"Great flying, pilots.", "The nest lies beyond.", "Push on!"}},
};

void addDialogues(Catalog& _c)
{
    const std::string dir = "../data/dialogues/horizontal/";
    // The bound repeats the number of rows in kPages, so the two have to be changed together; a
    // larger bound would read past the table.
    for (int n = 1; n <= 12; ++n) {
        const Page page = kPages[n - 1];
        _c.image(dir + "G1B_text" + std::to_string(n) + ".png", 546, 220, "d" + std::to_string(n) + ": dialogue text",
            [page] { return dialoguePage(page.speaker, {page.lines[0], page.lines[1], page.lines[2]}); });
    }
    // Twin of the vertical level's window: only one of the two is loaded at a time.
    addDialogueWindow(_c, dir);
}

} // namespace

// The first frame of a set for use outside this level's own entries. An unknown slot gives a
// single untouched pixel, unlike setOf(), which falls back to the blank set.
Canvas horizontalFramePicture(int _slot)
{
    for (const SetSpec& s : kSets)
        if (s.slot == _slot)
            return paintFrame(s, 0);
    return Canvas(1, 1);
}

// The same picture as the landing ground entry registered below, drawn afresh on each call.
Canvas horizontalGround()
{
    return roadPiece(true);
}

// Fills the catalogue with the level's entries. It draws nothing itself: each entry carries a
// function that generate() calls later, possibly on another thread, so those functions have to
// stay independent of this call's local variables.
void addHorizontalLevel(Catalog& _c)
{
    _c.folder(kMaskCache, "enemy frame masks cached by the game; emptied when a frame picture is rewritten");
    for (const SetSpec& s : kSets)
        for (int i = 0; i < s.count; ++i) {
            Entry e;
            // The folder part of the path comes with the row's first name; frameFile() changes
            // digits only.
            e.path = frameFile(s.first, s.count, i);
            e.kind = Kind::Frame;
            e.purpose = "frame set " + std::to_string(s.slot) + ", frame " + std::to_string(i);
            e.width = s.width;
            e.height = s.height;
            // One rewritten frame is enough to empty the whole mask folder, since the masks were
            // made from the old pictures. Unchanged frames leave it alone.
            e.clears = kMaskCache;
            // The row is held by reference, as the constant table outlives the entry, but i has to
            // be copied: it changes with each turn of the loop and is gone afterwards.
            e.make = [&s, i] { return paintFrame(s, i).png(); };
            _c.add(std::move(e));
        }

    addShipPicturesAndShots(_c);
    addHudAndDeathSounds(_c);
    addLevelScreenSets(_c);
    addLevelEditor(_c);
    addDialogues(_c);

    const std::string fonds = "../Data/Sprites/Background/Fonds/";
    // The two pieces start at columns 0 and 4800 of one landscape 9600 wide, so they have to be
    // shown side by side and in this order.
    for (int i = 0; i < 2; ++i)
        _c.image(fonds + "Partie" + std::to_string(i + 1) + ".png", kFarWidth, kFarHeight, i == 0 ? "Fond1: far layer" : "Fond2: far layer",
            [i] { return farPiece(i * kFarWidth); });
    // n is both the number in the file's name and, through pictureLayer(), the seed, so the same
    // number gives the same cave on each run.
    for (int n = 1; n <= 8; ++n)
        _c.image(fonds + "TableauINT_" + std::to_string(n) + ".png", kPictureWidth, kPictureHeight, "tab_Fond: cave picture",
            [n] { return pictureLayer(n); });
    _c.image(fonds + "route/alien_type3.png", 1920, 170, "Fond3: road, tiles with itself", [] { return roadPiece(false); });
    _c.image(fonds + "route/Ground_New_version.png", 1920, 170, "Fond33: landing ground", [] { return roadPiece(true); });
    _c.image("../Data/Sprites/Background/lumiere/Puit1.png", 1400, 900, "Fond5: light wells", [] {
        Canvas c(1400, 900);
        for (int b = 0; b < 3; ++b) {
            const float x = 200.0f + 450.0f * static_cast<float>(b);
            // Each beam widens from 120 pixels at the top to 320 at the bottom, 60 to the left and
            // 140 to the right, which slants it. The gradient lets it fade out before the lower
            // edge.
            const Path beam = {{x, 0}, {x + 120, 0}, {x + 260, 900}, {x - 60, 900}};
            c.fill(beam, linear(0, 0, 0, 900, hex(0xfff0c0, 0.28f), hex(0xfff0c0, 0.0f)), Blend::Add);
        }
        return c;
    });
    const std::uint32_t specks[6] = {0x9ad0ff, 0xffd09a, 0xc09aff, 0xffffff, 0x9affd0, 0xff9ac0};
    // Counts from 1 for the file names, hence the k - 1 in the colour list. The sizes go from 16
    // to 36 pixels in steps of 4.
    for (int k = 1; k <= 6; ++k) {
        const int size = 12 + 4 * k;
        const std::uint32_t colour = specks[k - 1];
        _c.image("../Data/Sprites/Background/Particle/Particle" + std::to_string(k) + ".png", size, size, "background particle", [size, colour] {
            Canvas c(size, size);
            const float r = static_cast<float>(size) / 2.0f;
            // The gradient ends at the same colour with alpha 0, not at black, so the soft rim
            // keeps its tint.
            c.fill(circle(r, r, r), radial(r, r, r, hex(colour), hex(colour, 0.0f)));
            return c;
        });
    }
}

} // namespace gamedata
