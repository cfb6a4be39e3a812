/*
 * Scrolls and draws a side-scrolling level's scenery as layers that move at different fractions of
 * one speed, each a pair of pieces that leapfrog each other so the layer looks endless. The scroll
 * call settles the speed and shifts the layers; the draw calls paint the pieces, then recycle
 * those that have left on the left, and also carry the particles along. The state sits in
 * file-level variables, so there is one background at a time. Loading has to come before drawing,
 * since it sets the sprites and the starting positions. The stream's boss count and the landed
 * flag decide which road is shown.
 */
#include "horizontal/backgroundhorizontal.h"

#include "common/recordlist.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/levelsprites.h"
#include "horizontal/levelstream.h"
#include "horizontal/playerhorizontal.h"

#include "velko_c/resources.h"
#include "velko/graphic/sprite.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <cstdlib>

namespace {

// Pixels per scroll call before the boost. At this speed the far layer moves 10 / 2.5 = 4, the
// pictures about 6, and the road and wells 8, so a larger divisor makes a layer look more distant.
constexpr float kBaseSpeed = 10.0f;
constexpr float kFarDivisor = 2.5f;
constexpr float kRoadDivisor = 1.25f;
constexpr float kPictureDivisor = 1.66f;
constexpr float kWellDivisor = 1.25f;
constexpr float kFarWidth = 4800.0f;
constexpr float kPictureWidth = 4750.0f;
constexpr float kRoadWidth = 1920.0f;
constexpr float kRoadY = 910.0f;
constexpr float kWellWidth = 2184.0f;
// One well's width plus one view width, 2184 + 1920, so at least a full screen without light lies
// between two wells.
constexpr float kWellGap = 4104.0f;
constexpr int kWellSpread = 1920;
constexpr float kLandingPast = 1820.0f;
constexpr float kViewWidth = 1920.0f;
constexpr float kPartPeriod = 0.05f;

struct Picture {
    const char* key;
    const char* file;
};

constexpr Picture kFar[2] = {{"Fond1", "../Data/Sprites/Background/Fonds/Partie1.png"},
                             {"Fond2", "../Data/Sprites/Background/Fonds/Partie2.png"}};
// The index is the picture number that kParts refers to, so reordering this table hangs the
// animated parts on other pictures. The last two entries show the same file under separate keys,
// which makes that image twice as likely to be drawn by lot.
constexpr Picture kPictures[kBackgroundPictures] = {
    {"tab_Fond[0]", "../Data/Sprites/Background/Fonds/TableauINT_1.png"},
    {"tab_Fond[1]", "../Data/Sprites/Background/Fonds/TableauINT_2.png"},
    {"tab_Fond[2]", "../Data/Sprites/Background/Fonds/TableauINT_3.png"},
    {"tab_Fond[3]", "../Data/Sprites/Background/Fonds/TableauINT_4.png"},
    {"tab_Fond[4]", "../Data/Sprites/Background/Fonds/TableauINT_5.png"},
    {"tab_Fond[5]", "../Data/Sprites/Background/Fonds/TableauINT_6.png"},
    {"tab_Fond[6]", "../Data/Sprites/Background/Fonds/TableauINT_7.png"},
    {"tab_Fond[7]", "../Data/Sprites/Background/Fonds/TableauINT_8.png"},
    {"tab_Fond[8]", "../Data/Sprites/Background/Fonds/TableauINT_8.png"},
};
constexpr Picture kRoad = {"Fond3", "../Data/Sprites/Background/Fonds/route/alien_type3.png"};
constexpr Picture kGround = {"Fond33", "../Data/Sprites/Background/Fonds/route/Ground_New_version.png"};
constexpr Picture kWell = {"Fond5", "../Data/Sprites/Background/lumiere/Puit1.png"};

// The animated parts of the pictures, placed from the picture's left edge.
struct PicturePart {
    int picture;
    // The frame set to step and draw, not an index into partFrame; the part's place in kParts is
    // that index.
    int slot;
    float offsetX;
    float y;
    bool pingPong;
};
// A part's position here selects its partFrame and partTimer entries, so the length must agree
// with those arrays and with the loop in drawPictureParts. Pictures 4 to 8 have no parts.
constexpr PicturePart kParts[12] = {
    {0, 66, 3130, 706, true}, {0, 65, 2976, 504, true}, {0, 64, 3224, 303, true}, {0, 63, 3212, 104, true},
    {0, 62, 2676, 197, true}, {0, 61, 1019, 710, true}, {1, 60, 200, 693, true},  {1, 59, 2262, 593, true},
    {1, 58, 1422, -16, true}, {2, 69, 1532, 154, false}, {2, 68, 2458, 86, false}, {3, 67, 167, 28, false},
};

struct ParticleKind {
    const char* key;
    const char* file;
    // Multiple of the scroll speed: at speed 10 the first kind moves 9 pixels per draw and the
    // fourth 40.
    float speedFactor;
};
// Kinds count from 1, so kind 4 is the entry at index 3. g_particleSprites keeps the same order.
constexpr ParticleKind kParticleKinds[6] = {
    {"Particle4", "../Data/Sprites/Background/Particle/Particle5.png", 0.9f},
    {"Particle1", "../Data/Sprites/Background/Particle/Particle2.png", 1.2f},
    {"Particle5", "../Data/Sprites/Background/Particle/Particle6.png", 1.5f},
    {"Particle", "../Data/Sprites/Background/Particle/Particle1.png", 4.0f},
    {"Particle2", "../Data/Sprites/Background/Particle/Particle3.png", 3.6f},
    {"Particle3", "../Data/Sprites/Background/Particle/Particle4.png", 3.2f},
};

HorizontalBackground g_state{};
float g_speed = kBaseSpeed;
float g_boost = 0.0f;
float g_landed = 0.0f;

velko::Sprite* g_far[2] = {};
velko::Sprite* g_pictures[kBackgroundPictures] = {};
velko::Sprite* g_road = nullptr;
velko::Sprite* g_ground = nullptr;
velko::Sprite* g_well = nullptr;

BgParticle* g_particles = nullptr;
int g_spawnCountdown = 0;
velko::Sprite* g_particleSprites[6] = {};

// Gives 0 to _bound - 1. The bound must not be 0, as the remainder would then divide by zero.
int randomBelow(int _bound)
{
    return std::rand() % _bound;
}

// Takes the pointer by reference so that the global itself becomes null and a second call does
// nothing.
void destroy(velko::Sprite*& _sprite)
{
    if (_sprite != nullptr)
        spriteDestroy(_sprite);
    _sprite = nullptr;
}

// A piece that has scrolled past -_width goes _width to the right of the other.
void wrapPair(float (&_x)[2], float _width)
{
    // Placing the piece from its partner rather than at a fixed x keeps the overshoot, so no seam
    // opens. With the far layer at -4804 and -4, the first piece goes to -4 + 4800 = 4796.
    for (int i = 0; i < 2; ++i)
        if (_x[i] < -_width)
            _x[i] = _x[1 - i] + _width;
}

void drawPictureParts(int _slot)
{
    for (int i = 0; i < 12; ++i) {
        const PicturePart& part = kParts[i];
        if (part.picture != g_state.pictureIndex[_slot])
            continue;
        // Stepping happens here, so a part animates only while a slot holds its picture. Frame and
        // timer belong to the part, not the slot: two slots with the same picture advance the same
        // pair.
        velko::Sprite* frame = part.pingPong
                                   ? frameSetStepPingPong(part.slot, g_state.partFrame[i], g_state.partTimer[i], kPartPeriod)
                                   : frameSetStepLoop(part.slot, g_state.partFrame[i], g_state.partTimer[i], kPartPeriod);
        if (frame == nullptr)
            continue;
        spriteSetRelativeOrigin(frame, 0.0f, 0.0f);
        levelSpriteDrawAt(frame, g_state.pictureX[_slot] + part.offsetX, part.y);
    }
}

// Without a boss both pieces are plain road and keep wrapping. With one boss the road runs out
// into the landing ground. With another count, or with no boss once landed is set, no road is
// drawn.
void drawRoad()
{
    const std::int32_t bosses = getStreamBossCount();
    if (bosses == 0 && g_landed == 0.0f) {
        levelSpriteDrawAt(g_road, g_state.roadX[0], kRoadY);
        levelSpriteDrawAt(g_road, g_state.roadX[1], kRoadY);
        wrapPair(g_state.roadX, kRoadWidth);
    } else if (bosses == 1) {
        for (int i = 0; i < 2; ++i)
            if (g_state.ground[i] == 0)
                levelSpriteDrawAt(g_road, g_state.roadX[i], kRoadY);
        // The first piece to leave the screen comes back as ground. The break and the outer test
        // let just one piece change, and from then on neither wraps, so the ground scrolls in once
        // and is not repeated.
        if (g_state.ground[0] == 0 && g_state.ground[1] == 0)
            for (int i = 0; i < 2; ++i)
                if (g_state.roadX[i] < -kRoadWidth) {
                    g_state.roadX[i] = g_state.roadX[1 - i] + kRoadWidth;
                    g_state.ground[i] = 1;
                    break;
                }
        for (int i = 0; i < 2; ++i)
            if (g_state.ground[i] != 0)
                levelSpriteDrawAt(g_ground, g_state.roadX[i], kRoadY);
        for (HorizontalPlayer* player = horizontalPlayersFirst(); player != nullptr; player = player->next)
            if (player->x > g_state.roadX[1] + kLandingPast)
                g_landed = 1.0f;
    }
}

// Moves the particles as well as drawing them, so each range must be drawn once per frame to keep
// its speed. The range test also keeps kind - 1 inside the tables, given callers that stay within
// 1 to 6.
void drawParticles(int _firstKind, int _lastKind)
{
    for (BgParticle* particle = g_particles; particle != nullptr; particle = particle->next) {
        const int kind = static_cast<int>(particle->kind);
        if (kind < _firstKind || kind > _lastKind)
            continue;
        particle->x -= g_speed * kParticleKinds[kind - 1].speedFactor;
        velko::Sprite* sprite = g_particleSprites[kind - 1];
        if (sprite == nullptr)
            continue;
        spriteSetRelativeOrigin(sprite, 0.5f, 0.5f);
        spriteSetScale(sprite, particle->scale, particle->scale);
        levelSpriteDrawAt(sprite, particle->x, particle->y);
    }
}

} // namespace

// Holds the value from the last backgroundHorizontalScroll, so a new boost shows up here only
// after the next scroll.
float getBackgroundScrollSpeed()
{
    return g_speed;
}

float getHorizontalScrollBoost()
{
    return g_boost;
}

void setHorizontalScrollBoost(float _boost)
{
    g_boost = _boost;
}

float getHorizontalLanded()
{
    return g_landed;
}

void setHorizontalLanded(float _landed)
{
    g_landed = _landed;
}

void backgroundHorizontalLoad()
{
    for (int i = 0; i < 2; ++i)
        g_far[i] = levelSpriteLoad(kFar[i].key, kFar[i].file);
    for (int i = 0; i < kBackgroundPictures; ++i)
        g_pictures[i] = levelSpriteLoad(kPictures[i].key, kPictures[i].file);
    g_road = levelSpriteLoad(kRoad.key, kRoad.file);
    g_ground = levelSpriteLoad(kGround.key, kGround.file);
    g_well = levelSpriteLoad(kWell.key, kWell.file);
    // Zeroing puts the first piece of each layer at x 0 and clears the ground flags; the lines
    // below set the second piece one width further right, as wrapPair expects. The boost and the
    // landed flag are outside this struct and keep their values.
    g_state = HorizontalBackground{};
    g_state.farX[1] = kFarWidth;
    g_state.pictureX[1] = kPictureWidth;
    g_state.pictureIndex[0] = randomBelow(kBackgroundPictures);
    g_state.pictureIndex[1] = randomBelow(kBackgroundPictures);
    g_state.roadX[1] = kRoadWidth;
    g_state.wellX[1] = kWellGap + static_cast<float>(randomBelow(kWellSpread));
}

void backgroundHorizontalScroll()
{
    // Must be settled before the layers move, and drawParticles later reads the same value, so
    // everything in a frame shares one speed.
    g_speed = kBaseSpeed + g_boost;
    for (int i = 0; i < 2; ++i) {
        g_state.farX[i] -= g_speed / kFarDivisor;
        g_state.roadX[i] -= g_speed / kRoadDivisor;
        g_state.pictureX[i] -= g_speed / kPictureDivisor;
        g_state.wellX[i] -= g_speed / kWellDivisor;
    }
}

// Call order is depth order: what is drawn later covers what came before. Wrapping follows
// drawing, so a piece is moved only after its last position has been painted.
void backgroundHorizontalDraw()
{
    levelSpriteDrawAt(g_far[0], g_state.farX[0], 0.0f);
    levelSpriteDrawAt(g_far[1], g_state.farX[1], 0.0f);
    wrapPair(g_state.farX, kFarWidth);

    horizontal::enemiesDrawBack();
    bgParticlesDrawBack();

    for (int slot = 0; slot < 2; ++slot) {
        // A slot still right of the view draws its picture number again on each call, so the
        // choice settles only when its left edge comes below 1920. Nothing visible changes, since
        // the slot is off screen meanwhile.
        if (g_state.pictureX[slot] < kViewWidth)
            levelSpriteDrawAt(g_pictures[g_state.pictureIndex[slot]], g_state.pictureX[slot], 0.0f);
        else
            g_state.pictureIndex[slot] = randomBelow(kBackgroundPictures);
        drawPictureParts(slot);
    }
    wrapPair(g_state.pictureX, kPictureWidth);

    drawRoad();
}

void lightWellsDraw()
{
    levelSpriteDrawAt(g_well, g_state.wellX[0], 0.0f);
    levelSpriteDrawAt(g_well, g_state.wellX[1], 0.0f);
    // A recycled well lands 4104 to 6023 pixels right of the other one, so the light comes at
    // uneven intervals.
    for (int i = 0; i < 2; ++i)
        if (g_state.wellX[i] < -kWellWidth)
            g_state.wellX[i] = g_state.wellX[1 - i] + kWellGap + static_cast<float>(randomBelow(kWellSpread));
}

void backgroundHorizontalFree()
{
    for (velko::Sprite*& sprite : g_far)
        destroy(sprite);
    for (velko::Sprite*& sprite : g_pictures)
        destroy(sprite);
    destroy(g_road);
    destroy(g_ground);
    destroy(g_well);
    for (const Picture& picture : kFar)
        imageUnload(picture.key);
    for (const Picture& picture : kPictures)
        imageUnload(picture.key);
    for (const Picture* picture : {&kRoad, &kGround, &kWell})
        imageUnload(picture->key);
    // The load resets the ground flags too, but the landed flag is cleared only here; left at 1,
    // the next level would start without a road.
    g_state.ground[0] = 0;
    g_state.ground[1] = 0;
    g_landed = 0.0f;
}

const HorizontalBackground& backgroundHorizontalState()
{
    return g_state;
}

// Gives write access to the live state. pictureIndex must stay within 0 to 8, because drawing uses
// it as an index without a check.
HorizontalBackground& backgroundHorizontalEdit()
{
    return g_state;
}

// Answers null for an index outside 0 to 8, and also for a picture that destroy has cleared.
velko::Sprite* backgroundPictureSprite(int _index)
{
    return _index >= 0 && _index < kBackgroundPictures ? g_pictures[_index] : nullptr;
}

void bgParticlesLoad()
{
    for (int i = 0; i < 6; ++i)
        g_particleSprites[i] = levelSpriteLoad(kParticleKinds[i].key, kParticleKinds[i].file);
}

void bgParticleSpawn()
{
    BgParticle* particle = new BgParticle{};
    particle->kind = static_cast<float>(1 + randomBelow(6));
    // Starts 80 to 279 pixels beyond the right edge of the 1920 wide view, so a particle drifts in
    // instead of popping up.
    particle->x = 2000.0f + static_cast<float>(randomBelow(200));
    particle->y = static_cast<float>(randomBelow(1072));
    particle->scale = 1.0f;
    particle->pulse = 0.0f;
    bgParticlePush(particle);
}

// The list takes the particle over and later frees it with delete, so it must come from new.
void bgParticlePush(BgParticle* _particle)
{
    listPush(g_particles, _particle);
}

BgParticle* bgParticleRemove(BgParticle* _particle)
{
    BgParticle* following = listUnlink(g_particles, _particle);
    delete _particle;
    return following;
}

void bgParticlesUpdate()
{
    // Set to 3 and lowered at the end of the same call, the countdown reads 2, 1, 0 after three
    // calls, so a particle appears on every third update.
    if (g_spawnCountdown == 0) {
        bgParticleSpawn();
        g_spawnCountdown = 3;
    }
    BgParticle* before = nullptr;
    for (BgParticle* particle = g_particles; particle != nullptr;) {
        if (particle->x > -50.0f) {
            // The scale swings between about -0.6 and 1.4 in steps of 0.1. At the low end the
            // switch to growing and the first step up happen in one call; at the high end the
            // scale rests for one call before it shrinks.
            if (particle->pulse == 0.0f && particle->scale > -0.6f)
                particle->scale -= 0.1f;
            else
                particle->pulse = 1.0f;
            if (particle->scale >= 1.4f)
                particle->pulse = 0.0f;
            if (particle->pulse == 1.0f)
                particle->scale += 0.1f;
        } else {
            particle->scale = 1.0f;
        }
        // The successor is read before the delete, and before stays put when a particle goes, so
        // that it still names the last one kept.
        BgParticle* following = particle->next;
        if (particle->x < -50.0f) {
            (before != nullptr ? before->next : g_particles) = following;
            delete particle;
        } else {
            before = particle;
        }
        particle = following;
    }
    if (g_spawnCountdown > 0)
        --g_spawnCountdown;
}

void bgParticlesDrawBack()
{
    drawParticles(1, 3);
}

void bgParticlesDrawFront()
{
    drawParticles(4, 6);
}

void bgParticlesFree()
{
    for (velko::Sprite*& sprite : g_particleSprites)
        destroy(sprite);
    for (const ParticleKind& kind : kParticleKinds)
        imageUnload(kind.key);
}

BgParticle* bgParticlesFirst()
{
    return g_particles;
}
