/*
 * Loads numbered pictures into frame sets, steps their animations and tests points against 1-bit
 * masks of their opaque pixels. loadHorizontalFrameSets walks a fixed table and fills the slots; a
 * frame's mask comes from a small cache file or, failing that, from the picture, and is then
 * cached. The steppers count timers down by one shared frame time, so updateHorizontalDt or
 * setHorizontalDt has to run before them. Hit tests compare the distance with the frame's
 * diagonal, then turn the point into the frame's own pixels and read one bit. Loaded sets stay in
 * their slots until freeFrameSets empties them.
 */
#include "horizontal/framesets.h"

#include "horizontal/enemieshorizontal.h"

#include "platform/filesystem.h"
#include "utils/loghook.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"
#include "velko/tools/picturefile.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numbers>

// Null marks an empty slot; the slot lookups then answer with no sprite and no hit.
FrameSet* frameSets[kFrameSetSlots] = {};

namespace {

// Starts at 0, so timers do not count down until a frame time has been set.
float g_dt = 0.0f;
// Bytes of the sets loaded since the last report, at 4 per pixel.
std::int32_t g_graphicMemoryUsed = 0;

// After a stall of 0.3 s the animations count only 0.05 s.
constexpr float kMaxDt = 0.05f;
// The direction of a ping-pong step rides on its timer as this offset.
constexpr float kBackwardOffset = 1000.0f;
// A timer between this and the offset is a backward step that has come due. Periods have to stay
// below it, or a waiting forward timer would be taken for a backward one.
constexpr float kBackwardDue = 500.0f;

// The level's sets, in the order they load (which decides only which cache
// files are written first). Slot 45 stays empty.
const std::vector<FrameSetEntry> kSets = {
    {0, 1, 0, "../data/Sprites/Ennemi/rien0.png"},
    {1, 6, 150, "../data/Sprites/Ennemi/mob_ground/canon/canon_00000.png"},
    {2, 20, 180, "../data/Sprites/Ennemi/mob_ground/corps/mob_00000.png"},
    {3, 10, 180, "../data/Sprites/Ennemi/mob_ground/Ground_death_stance/00.png"},
    {9, 20, 180, "../data/Sprites/Ennemi/Animation Lourd bombardier/Corps/Frame00.png"},
    {10, 5, 180, "../data/Sprites/Ennemi/Animation Lourd bombardier/Tir/Frame0.png"},
    {11, 5, 180, "../data/Sprites/Ennemi/Animation Lourd bombardier/Torse/Frame0.png"},
    {12, 10, 180, "../data/Sprites/Ennemi/Animation Lourd bombardier/Bombard_death_stance/00.png"},
    {5, 3, 180, "../data/Sprites/Ennemi/Alien_Light1/Animation 4 RED/Frame0.png"},
    {6, 10, 180, "../data/Sprites/Ennemi/Alien_Light1/Animation 4 RED/Light_death_stance_RED/00.png"},
    {7, 3, 180, "../data/Sprites/Ennemi/Alien_Light1/Frame0.png"},
    {8, 9, 180, "../data/Sprites/Ennemi/Alien_Light1/mort/00.png"},
    {13, 3, -90, "../data/Sprites/Ennemi/Mines_Organiques/Frame0.png"},
    {14, 1, 90, "../data/Sprites/Ennemi/Mines_Organiques/Lien_type10.png"},
    {15, 1, 0, "../data/Sprites/Ennemi/Boss_anims/body/Boss_V1 anim'0.png"},
    {16, 4, 0, "../data/Sprites/Ennemi/Boss_anims/mouth_idle/body-Boss_V1 anim'_00000.png"},
    {17, 23, 0, "../data/Sprites/Ennemi/Boss_anims/bigger_fin/frame00.png"},
    {18, 23, 0, "../data/Sprites/Ennemi/Boss_anims/small_fin/frame00.png"},
    {19, 23, 0, "../data/Sprites/Ennemi/Boss_anims/tail_standard/frame00.png"},
    {20, 5, 0, "../data/Sprites/Ennemi/Boss_anims/top_guns_gauche/body-Boss_V1 anim'_00000.png"},
    {21, 5, 0, "../data/Sprites/Ennemi/Boss_anims/top_guns_sacs_firing/body-Boss_V1 anim'_00000.png"},
    {43, 2, 0, "../data/Sprites/Ennemi/Boss_anims/projectile_boss0.png"},
    {72, 32, 0, "../data/Sprites/Ennemi/explosion projectile/explosion_projectil0000.png"},
    {44, 20, 180, "../data/Sprites/Ennemi/miniboss/corps_pattes_arriere_v2/patte_corps_00000.png"},
    {46, 20, 180, "../data/Sprites/Ennemi/miniboss/pattes_avant_v2/patte_av_00000.png"},
    {47, 1, 180, "../data/Sprites/Ennemi/miniboss/plaque0.png"},
    {48, 40, 0, "../data/Sprites/Ennemi/miniboss/Animation queue/frame_00.png"},
    {49, 14, 180, "../data/Sprites/Ennemi/miniboss/Mini_boss_death/00.png"},
    {50, 4, 180, "../data/Sprites/Ennemi/Laser_Bot/Corps/Frame0.png"},
    {51, 4, 180, "../data/Sprites/Ennemi/Laser_Bot/Aile arrière/Frame0.png"},
    {52, 23, 180, "../data/Sprites/Ennemi/Laser_Bot/Queue/Frame00.png"},
    {53, 10, 180, "../data/Sprites/Ennemi/Laser_Bot/Sniper_death/00.png"},
    {70, 1, 0, "../data/Sprites/Ennemi/laser_lueur0.png"},
    {4, 10, 0, "../data/Sprites/Explosion/zc_explo2_0.png"},
    {30, 1, 0, "../data/Sprites/Ennemi/acide0.png"},
    {54, 1, 0, "../data/Sprites/Ennemi/laser0.png"},
    {22, 1, 0, "../data/Sprites/Joueur/AnimationVaisseau/Vaiseau0.png"},
    {23, 9, 0, "../data/Sprites/Joueur/AnimationVaisseau/Descendre/Frame0.png"},
    {24, 9, 0, "../data/Sprites/Joueur/AnimationVaisseau/Descendre Arrière/Frame0.png"},
    {25, 9, 0, "../data/Sprites/Joueur/AnimationVaisseau/Monter/Frame0.png"},
    {26, 1, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Bleu/Frame0.png"},
    {27, 8, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Bleu coupée/Descente/Frame0.png"},
    {28, 8, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Bleu coupée/arrière descente/Frame0.png"},
    {29, 8, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Bleu/Montée/Frame0.png"},
    {35, 1, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Rouge/Frame0.png"},
    {36, 8, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Rouge coupée/Descente/Frame0.png"},
    {37, 8, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Rouge coupée/arrière descente/Frame0.png"},
    {38, 8, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Rouge/Montee/Frame0.png"},
    {31, 1, 0, "../data/Sprites/Joueur/AnimationVaisseau J2/Vaiseau0.png"},
    {32, 9, 0, "../data/Sprites/Joueur/AnimationVaisseau J2/Descendre/Frame0.png"},
    {33, 9, 0, "../data/Sprites/Joueur/AnimationVaisseau J2/Descendre arrière/Frame0.png"},
    {34, 8, 0, "../data/Sprites/Joueur/AnimationVaisseau J2/Monter/Frame0.png"},
    {39, 2, 0, "../data/Sprites/Joueur/Reacteur/Boost/frame0.png"},
    {40, 2, 0, "../data/Sprites/Joueur/Reacteur/Alarret/frame0.png"},
    {41, 2, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Reacteur petit vaisseau/Boost/frame0.png"},
    {42, 2, 0, "../data/Sprites/Joueur/Animation_Vaisseau_léger/Reacteur petit vaisseau/a l'arrêt/frame0.png"},
    {55, 36, 0, "../data/Sprites/Sable_vaisseau/Vague1/Frame00.png"},
    {56, 36, 0, "../data/Sprites/Sable_vaisseau/Vague2/Frame00.png"},
    {57, 36, 0, "../data/Sprites/Sable_vaisseau/Vague3/Frame00.png"},
    {71, 17, 0, "../data/Sprites/Joueur/anime explosion vaisseau/explosion_vaisseau0000.png"},
    {69, 31, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint3/Anime_Buble2/Frame00.png"},
    {68, 16, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint3/Anime_bulbe/Frame00.png"},
    {67, 26, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint4/Animatione-bulbe/Frame00.png"},
    {66, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint1/Bulbe1/Frame0.png"},
    {65, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint1/Bulbe2/Frame0.png"},
    {64, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint1/Bulbe3/Frame0.png"},
    {63, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint1/Bulbe4/Frame0.png"},
    {62, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint1/Bulbe5/Frame0.png"},
    {61, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint1/Entrée grotte/Frame0.png"},
    {60, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint2/Bulbe_solo/Frame00.png"},
    {59, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint2/Groupe bulbe/Frame00.png"},
    {58, 8, 0, "../data/Sprites/Background/Fonds/Animations tableaux/Tableauint2/Petits_bulbes/Frame00.png"},
    {73, 32, 0, "../data/Sprites/Joueur/shield v2/shield bleu/shield_bleu00.png"},
    {74, 32, 0, "../data/Sprites/Joueur/shield v2/shield rouge/shield_rouge00.png"},
};

// Range check for the lookups: a number outside the table and an empty slot both give null.
FrameSet* slotSet(int _slot)
{
    return _slot >= 0 && _slot < kFrameSetSlots ? frameSets[_slot] : nullptr;
}

// Accepts a null set and an out-of-range frame, so the steppers can pass on whatever they reached.
// A frame whose picture was missing gives null as well.
velko::Sprite* spriteOf(const FrameSet* _set, int _frame)
{
    if (_set == nullptr || _frame < 0 || _frame >= _set->count)
        return nullptr;
    return _set->sprites[static_cast<std::size_t>(_frame)];
}

// Moves on by at most one frame a call and keeps the overshoot in the timer, so the average pace
// holds as long as the period is not shorter than the frame time. With a period of 0.1 and a timer
// of 0.02, a frame time of 0.05 leaves -0.03, and the next wait is 0.07.
void stepLoop(int _count, std::int32_t& _frame, float& _timer, float _period)
{
    _timer -= g_dt;
    if (_timer <= 0.0f) {
        // The remainder would divide by zero on an empty set, so its frame is pinned to 0.
        _frame = _count > 0 ? (_frame + 1) % _count : 0;
        _timer += _period;
    }
}

// Runs up and down with the direction kept in the timer alone, so callers need no extra field but
// must leave the timer as it is between calls. Four frames show as 0 1 2 3 3 2 1 0 1: the last
// frame lasts two periods, the first only one.
void stepPingPong(int _count, std::int32_t& _frame, float& _timer, float _period)
{
    const float t = _timer - g_dt;
    _timer = t;
    if (t <= 0.0f) {
        ++_frame;
        _timer = t + _period;
        if (_frame >= _count) {
            // Mirrors the overrun at the end: with 4 frames, 4 becomes 8 - 4 - 1 = 3. A number
            // left over from a longer set, say 9, would give -2 and is raised to 0.
            _frame = 2 * _count - _frame - 1;
            _timer += kBackwardOffset;
            if (_frame < 0)
                _frame = 0;
        }
    } else if (t > kBackwardDue && t <= kBackwardOffset) {
        // Backward timers count down to 1000 instead of 0; above that the step is still waiting.
        --_frame;
        _timer = t + _period;
        // Frame 0 turns forward at once by dropping the offset. With a single frame, 0 steps to
        // -1, is mirrored to 1 and lowered to 0 again.
        if (_frame <= 0) {
            _frame = -_frame;
            _timer -= kBackwardOffset;
            if (_frame >= _count)
                _frame = _count - 1;
        }
    }
}

// Turns an offset from the frame's centre by the given cosine and sine, moves the origin to the
// top left corner and reads the pixel's bit there. Points outside the frame are no hit.
inline bool maskBit(float _dx, float _dy, int _width, int _height, const std::vector<std::uint8_t>& _mask, float _cosA,
                  float _sinA, bool _flipX, bool _flipY)
{
    int column = static_cast<int>(_dx * _cosA - _dy * _sinA + static_cast<float>(_width / 2));
    int row = static_cast<int>(_dy * _cosA + _dx * _sinA + static_cast<float>(_height / 2));
    if (column < 0 || column >= _width || row < 0 || row >= _height)
        return false;
    // Mirroring follows the range check and cannot leave the range: in a 10-wide frame column 0
    // becomes 9.
    if (_flipX)
        column = _width - 1 - column;
    if (_flipY)
        row = _height - 1 - row;
    // Rows follow each other without padding, lowest bit first: column 3 of row 2 in a 10-wide
    // frame is bit 23, which is bit 7 of byte 2.
    const std::size_t bit = static_cast<std::size_t>(row) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(column);
    // The size may come from a sprite and not from the mask itself, so the byte index needs its
    // own check.
    if (bit / 8 >= _mask.size())
        return false;
    return (_mask[bit / 8] >> (bit % 8) & 1u) != 0;
}

// One frame on in the direction when a step is due; the end frame is held.
void stepAndHold(HorizontalEnemy* _enemy, float _period, int _direction)
{
    if (_enemy->set == nullptr)
        return;
    _enemy->animTimer -= g_dt;
    if (_enemy->animTimer <= 0.0f) {
        const int last = _enemy->set->count - 1;
        _enemy->frame += _direction;
        // With 10 frames, a forward step from 9 reaches 10 and is put back to 9; a backward step
        // from 0 is put back to 0.
        if (_enemy->frame > last || _enemy->frame < 0) {
            _enemy->frame = _direction > 0 ? last : 0;
            // Drops the overshoot, so a held frame starts its next wait with a full period.
            _enemy->animTimer = 0.0f;
        }
        _enemy->animTimer += _period;
    }
    _enemy->sprite = spriteOf(_enemy->set, _enemy->frame);
}

// The file whole, when it is at most _limit bytes; false when it is missing,
// larger, cannot be read to its end or its read fails (said in one line: the
// cache is then rebuilt).
bool readWholeFile(const std::string& _path, std::uint64_t _limit, std::string& _bytes)
{
    std::string reason;
    const platform::FileRead read = platform::readWholeFile(_path, _bytes, &reason, _limit);
    // A missing file is normal before the cache is first written, so it is not reported.
    if (read != platform::FileRead::Read && read != platform::FileRead::Missing)
        tools::logWarning("Mask cache %s cannot be read (%s): rebuilt\n", _path.c_str(), reason.c_str());
    return read == platform::FileRead::Read;
}

} // namespace

// Replaces _mask only on success, which lets loadPixelMask keep the blank mask it prepared when
// the picture cannot be decoded.
bool maskFromImageFile(const char* _path, int _width, int _height, std::vector<std::uint8_t>& _mask)
{
    velko::Picture picture;
    std::string reason;
    if (!velko::decodePictureFile(_path, picture, &reason)) {
        tools::logWarning("Unable to load image %s : %s\n", _path, reason.c_str());
        return false;
    }
    _mask = maskFromRgba(picture.pixels.get(), static_cast<int>(picture.width), static_cast<int>(picture.height),
                         _width, _height);
    return true;
}

float getHorizontalDt()
{
    return g_dt;
}

void setHorizontalDt(float _seconds)
{
    // Stored as given; the upper bound is applied in updateHorizontalDt alone.
    g_dt = _seconds;
}

void updateHorizontalDt()
{
    g_dt = std::min(windowGetFrameTime(), kMaxDt);
}

std::string frameSetFramePath(const std::string& _template, int _count, int _frame)
{
    std::string path = _template;
    const std::size_t dot = path.find_last_of('.');
    // With nothing before the dot there is no digit to replace, so the template comes back
    // unchanged.
    if (dot == std::string::npos || dot == 0)
        return path;
    path[dot - 1] = static_cast<char>('0' + _frame % 10);
    // Exactly 10 frames still need one digit: frame 7 of "00.png" gives "07.png", its leading 0
    // coming from the template. With 20 frames, frame 17 of "Frame00.png" gives "Frame17.png".
    if (_count > 10 && dot >= 2)
        path[dot - 2] = static_cast<char>('0' + (_frame / 10) % 10);
    return path;
}

// The extra byte holds the bits the division drops: 10x10 is 100 bits, 100 / 8 is 12, so 13 bytes.
// Sizes that divide evenly get a spare byte, and a 0x0 frame still has one. Cache files depend on
// this formula: changing it makes existing ones fail their count check.
std::int32_t maskByteCount(int _width, int _height)
{
    // The sides are narrowed to 16 bits, so one above 32767 turns negative and the count can fall
    // to 0 or below, which maskCacheParse refuses.
    const std::int32_t w = static_cast<std::int16_t>(_width);
    const std::int32_t h = static_cast<std::int16_t>(_height);
    return w * h / 8 + 1;
}

std::vector<std::uint8_t> maskFromRgba(const std::uint8_t* _rgba, int _imageWidth, int _imageHeight, int _width,
                                       int _height)
{
    const std::int32_t count = maskByteCount(_width, _height);
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(std::max(count, 0)), 0);
    // Picture and frame may differ in size. Only their overlap is read, without scaling, and frame
    // pixels beyond the picture stay clear.
    const int columns = std::min(_width, _imageWidth);
    const int rows = std::min(_height, _imageHeight);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* row = _rgba + static_cast<std::size_t>(y) * _imageWidth * 4;
        for (int x = 0; x < columns; ++x)
            if (row[x * 4 + 3] >= 128) {
                // Bits are laid out by the frame's width while the source row above is found by
                // the picture's width; maskBit relies on the frame's.
                const std::size_t bit = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * _width;
                mask[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
            }
    }
    return mask;
}

// Three digits of slot, then three of frame: slot 5, frame 3 gives 005003. Frame numbers have to
// stay below 1000, or two slots would share a name.
std::string maskCachePath(int _slot, int _frame)
{
    char name[16];
    std::snprintf(name, sizeof(name), "%06d", (_slot * 1000 + _frame) % 1000000);
    return std::string(kMaskCacheFolder) + name;
}

bool maskCacheParse(std::string_view _bytes, int _width, int _height, std::vector<std::uint8_t>& _mask)
{
    if (_bytes.size() < 4)
        return false;
    // The count is stored lowest byte first. Going through unsigned char keeps a byte of 0x80 or
    // more from being sign-extended over the higher ones.
    const std::uint32_t count = static_cast<std::uint32_t>(static_cast<unsigned char>(_bytes[0])) |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(_bytes[1])) << 8 |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(_bytes[2])) << 16 |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(_bytes[3])) << 24;
    const std::int32_t expected = maskByteCount(_width, _height);
    // A 10x10 frame needs a count of 13 and a file of 17 bytes. On a refusal _mask is left
    // untouched.
    if (expected <= 0 || count != static_cast<std::uint32_t>(expected) || _bytes.size() != 4u + count)
        return false;
    _mask.assign(_bytes.begin() + 4, _bytes.end());
    return true;
}

// The counterpart of maskCacheParse: a mask of 13 bytes starts with 0D 00 00 00, then follows
// unchanged.
std::string maskCacheBytes(const std::vector<std::uint8_t>& _mask)
{
    const std::uint32_t count = static_cast<std::uint32_t>(_mask.size());
    std::string bytes;
    bytes.reserve(4 + _mask.size());
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((count >> shift) & 0xFF));
    bytes.append(_mask.begin(), _mask.end());
    return bytes;
}

// Only the size ties a cache file to its picture, so a picture redrawn at the same size keeps its
// old mask until the cache file is deleted.
void loadPixelMask(int _slot, int _frame, int _width, int _height, const char* _path, FrameSet* _set)
{
    if (_set == nullptr || _frame < 0 || _frame >= _set->count)
        return;
    std::vector<std::uint8_t>& mask = _set->masks[static_cast<std::size_t>(_frame)];
    const std::string cache = maskCachePath(_slot, _frame);
    std::string bytes;
    // The cache of this frame is its count and its mask, no more.
    const std::uint64_t cacheSize = 4 + static_cast<std::uint64_t>(std::max(maskByteCount(_width, _height), 0));
    if (readWholeFile(cache, cacheSize, bytes)) {
        if (maskCacheParse(bytes, _width, _height, mask))
            return;
        tools::logWarning("Mask cache %s does not fit its %dx%d frame: rebuilt\n", cache.c_str(), _width, _height);
    }
    // Blank and of full size before the picture is tried, so a frame that cannot be decoded simply
    // gives no hits.
    mask.assign(static_cast<std::size_t>(std::max(maskByteCount(_width, _height), 0)), 0);
    // An unreadable picture caches nothing: its file is tried again next time.
    if (!maskFromImageFile(_path, _width, _height, mask))
        return;
    platform::makeDirectoryTree(kMaskCacheFolder);
    if (!platform::writeFileAtomically(cache, maskCacheBytes(mask)))
        tools::logWarning("Cannot write the mask cache %s\n", cache.c_str());
}

// Builds the whole set before it enters its slot, so the slot does not show a half-loaded one. The
// slot's pointer is overwritten, so a filled slot has to be freed before it is loaded again.
void loadFrameSet(const char* _path, int _count, int _baseAngle, int _slot)
{
    if (_slot < 0 || _slot >= kFrameSetSlots || _count <= 0)
        return;
    FrameSet* set = new FrameSet{};
    const std::size_t count = static_cast<std::size_t>(_count);
    set->count = _count;
    set->baseAngle = _baseAngle;
    set->sprites.assign(count, nullptr);
    set->names.assign(count, std::string());
    set->masks.assign(count, {});
    set->diagonals.assign(count, 0);
    set->widths.assign(count, 0);
    set->heights.assign(count, 0);
    for (int frame = _count - 1; frame >= 0; --frame) {
        const std::size_t i = static_cast<std::size_t>(frame);
        // The stored path doubles as the image key, and freeFrameSet needs it later to unload the
        // picture.
        set->names[i] = frameSetFramePath(_path, _count, frame);
        const char* name = set->names[i].c_str();
        imageLoad(name, name, "");
        // A missing picture (already reported by the load) leaves no sprite.
        if (imageGet(name).get() != nullptr) {
            velko::Sprite* sprite = spriteCreateFromImage(name);
            const velkp::Vector2<float> size = spriteGetScaledSize(sprite);
            set->widths[i] = static_cast<std::int32_t>(size.getX());
            set->heights[i] = static_cast<std::int32_t>(size.getY());
            spriteSetRelativeOrigin(sprite, 0.5f, 0.5f);
            set->sprites[i] = sprite;
            g_graphicMemoryUsed += static_cast<std::int32_t>(size.getX() * size.getY() * 4.0f);
        }
        // Without a picture both sides are still 0: the diagonal is 0 and the mask one blank byte,
        // which maskBit rejects by its range check.
        const double w = set->widths[i];
        const double h = set->heights[i];
        set->diagonals[i] = static_cast<std::int32_t>(std::sqrt(w * w + h * h));
        // The set goes along as an argument because its slot is not filled yet.
        loadPixelMask(_slot, frame, set->widths[i], set->heights[i], name, set);
    }
    frameSets[_slot] = set;
}

const std::vector<FrameSetEntry>& horizontalFrameSetTable()
{
    return kSets;
}

void loadHorizontalFrameSets()
{
    for (const FrameSetEntry& entry : kSets)
        loadFrameSet(entry.path, entry.count, entry.baseAngle, entry.slot);
    std::cout << " memoire graphique occuper par les ennemies = " << g_graphicMemoryUsed << " octet " << std::endl;
    // Cleared so that a later load reports its own sum only.
    g_graphicMemoryUsed = 0;
}

// Frees a set with its sprites and pictures and returns null for the caller to store over its
// pointer. Enemies and callers that still hold the set or one of its sprites must not use them
// afterwards.
FrameSet* freeFrameSet(FrameSet* _set)
{
    if (_set == nullptr)
        return nullptr;
    for (int frame = 0; frame < _set->count; ++frame) {
        const std::size_t i = static_cast<std::size_t>(frame);
        // Sprites go before the images they were made from. Sets built by frameSetFromMasks have
        // neither, hence the two checks.
        if (_set->sprites[i] != nullptr)
            spriteDestroy(_set->sprites[i]);
        if (!_set->names[i].empty())
            imageUnload(_set->names[i].c_str());
    }
    delete _set;
    return nullptr;
}

void freeFrameSets()
{
    // The reference writes the null back into the slot, so a second call does nothing and the
    // slots can be loaded again.
    for (FrameSet*& set : frameSets)
        set = freeFrameSet(set);
}

// The set is not put in a slot: it belongs to the caller, who releases it with freeFrameSet.
FrameSet* frameSetFromMasks(int _baseAngle, const std::vector<std::int32_t>& _widths,
                            const std::vector<std::int32_t>& _heights,
                            const std::vector<std::vector<std::uint8_t>>& _masks)
{
    FrameSet* set = new FrameSet{};
    set->count = static_cast<std::int32_t>(_masks.size());
    set->baseAngle = _baseAngle;
    set->sprites.assign(_masks.size(), nullptr);
    set->names.assign(_masks.size(), std::string());
    set->masks = _masks;
    set->widths = _widths;
    set->heights = _heights;
    // The masks decide the frame count: missing sizes become 0 and surplus ones are cut off.
    set->widths.resize(_masks.size(), 0);
    set->heights.resize(_masks.size(), 0);
    for (std::size_t i = 0; i < _masks.size(); ++i) {
        const double w = set->widths[i];
        const double h = set->heights[i];
        set->diagonals.push_back(static_cast<std::int32_t>(std::sqrt(w * w + h * h)));
    }
    return set;
}

// Writes the corrected index back to the caller. With 8 frames, 8.3 becomes 7 and -0.4 becomes 0,
// while 7.9 stays and shows frame 7.
velko::Sprite* frameSetClampedFrame(int _slot, float& _index)
{
    const FrameSet* set = slotSet(_slot);
    if (set == nullptr)
        return nullptr;
    if (static_cast<int>(_index) >= set->count)
        _index = static_cast<float>(set->count - 1);
    if (_index < 0.0f)
        _index = 0.0f;
    return spriteOf(set, static_cast<int>(_index));
}

// With 8 frames, 8.3 restarts at 0 and -0.2 goes to 7. The fraction beyond the end is dropped, not
// carried over.
velko::Sprite* frameSetWrappedFrame(int _slot, float& _index)
{
    const FrameSet* set = slotSet(_slot);
    if (set == nullptr)
        return nullptr;
    if (static_cast<int>(_index) >= set->count)
        _index = 0.0f;
    if (_index < 0.0f)
        _index = static_cast<float>(set->count - 1);
    return spriteOf(set, static_cast<int>(_index));
}

// Frame and timer belong to the caller, so several objects can play one set at different phases.
velko::Sprite* frameSetStepLoop(int _slot, std::int32_t& _frame, float& _timer, float _period)
{
    const FrameSet* set = slotSet(_slot);
    if (set == nullptr)
        return nullptr;
    stepLoop(set->count, _frame, _timer, _period);
    return spriteOf(set, _frame);
}

velko::Sprite* frameSetStepPingPong(int _slot, std::int32_t& _frame, float& _timer, float _period)
{
    const FrameSet* set = slotSet(_slot);
    if (set == nullptr)
        return nullptr;
    stepPingPong(set->count, _frame, _timer, _period);
    return spriteOf(set, _frame);
}

void animStepLoop(HorizontalEnemy* _enemy, float _period)
{
    if (_enemy->set == nullptr)
        return;
    stepLoop(_enemy->set->count, _enemy->frame, _enemy->animTimer, _period);
    _enemy->sprite = spriteOf(_enemy->set, _enemy->frame);
}

void animStepForward(HorizontalEnemy* _enemy, float _period)
{
    stepAndHold(_enemy, _period, 1);
}

void animStepBackward(HorizontalEnemy* _enemy, float _period)
{
    stepAndHold(_enemy, _period, -1);
}

void animStepPingPong(HorizontalEnemy* _enemy, float _period)
{
    if (_enemy->set == nullptr)
        return;
    stepPingPong(_enemy->set->count, _enemy->frame, _enemy->animTimer, _period);
    _enemy->sprite = spriteOf(_enemy->set, _enemy->frame);
}

// Leaves the timer alone, so a running step still comes due as before. An index outside the set is
// kept as it is: the sprite becomes null and enemyMaskHit finds no hit.
void animSetFrame(HorizontalEnemy* _enemy, int _index)
{
    _enemy->frame = _index;
    _enemy->sprite = spriteOf(_enemy->set, _index);
}

bool maskHitPoint(float _dx, float _dy, int _width, int _height, const std::vector<std::uint8_t>& _mask, float _cosA,
                  float _sinA, bool _flipX, bool _flipY)
{
    return maskBit(_dx, _dy, _width, _height, _mask, _cosA, _sinA, _flipX, _flipY);
}

// Expects what enemyMaskHit has already checked, a set and a frame within it, and does not check
// again.
bool enemyMaskHitWithin(const HorizontalEnemy* _enemy, float _dx, float _dy)
{
    const FrameSet* set = _enemy->set;
    const std::size_t i = static_cast<std::size_t>(_enemy->frame);
    const float dx = _dx;
    const float dy = _dy;
    int width = set->widths[i];
    int height = set->heights[i];
    // The sprite's present size sets both the centre and the row length of the mask. The mask was
    // laid out at the size the sprite had on loading, so the two have to agree.
    if (_enemy->sprite != nullptr) {
        const velkp::Vector2<float> size = spriteGetScaledSize(_enemy->sprite);
        width = static_cast<int>(size.getX());
        height = static_cast<int>(size.getY());
    }
    // Enemies are tested many times at one angle: keep its cosine and sine.
    static float lastDegrees = 0.0f;
    // The starting values fit 0 degrees, so the cached pair is valid from the first call.
    static float cosA = 1.0f;
    static float sinA = 0.0f;
    // Negative, because the point is turned back into the unturned picture instead of turning the
    // picture. Art with a base angle of 180 on a heading of 180 gives -360, so its pixels are read
    // as drawn.
    const float degrees = -(static_cast<float>(set->baseAngle) + _enemy->heading);
    if (degrees != lastDegrees) {
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        lastDegrees = degrees;
        cosA = std::cos(radians);
        sinA = std::sin(radians);
    }
    return maskBit(dx, dy, width, height, set->masks[i], cosA, sinA, _enemy->flipX != 0, _enemy->flipY != 0);
}

bool frameSetMaskHit(int _slot, int _frame, float _ax, float _ay, float _px, float _py)
{
    const FrameSet* set = slotSet(_slot);
    if (set == nullptr || _frame < 0 || _frame >= set->count)
        return false;
    const std::size_t i = static_cast<std::size_t>(_frame);
    const float dx = _px - _ax;
    const float dy = _py - _ay;
    const float diagonal = static_cast<float>(set->diagonals[i]);
    // Squares spare the root. A corner lies about half a diagonal from the centre, so the bound is
    // loose: a 30x40 frame has 50, its corners are 25 away.
    if (dx * dx + dy * dy > diagonal * diagonal)
        return false;
    return maskBit(dx, dy, set->widths[i], set->heights[i], set->masks[i], 1.0f, 0.0f, false, false);
}
