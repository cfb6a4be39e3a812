// The third level's world step: scenery, particles, dragonflies, scores and
// the terrain mask.
#include "third/zcworld.h"

#include "third/zcdraw.h"
#include "third/zclevel.h"
#include "common/recordlist.h"
#include "third/zcsounds.h"
#include "third/zcvideos.h"
#include "utils/loghook.h"
#include "velko_c/input.h"
#include "velko_c/sprite.h"
#include "velko_c/text.h"
#include "velko/tools/picturefile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

namespace {

// The mask's row 0 is the view's y -1298.
constexpr int kMaskRowOffset = 1298;

constexpr float kDragonflyAngle = 0.5233334f;
constexpr int kParticleEvery = 10;
constexpr int kMapPartEvery = 50;
constexpr int kSandPartEvery = 75;
constexpr float kPartReach = 3041.0f;
constexpr int kPadBack = 6;
// Steps that must pass between two type switches. The counter restarts at 0 and has to exceed 50,
// so a held button switches again on the 51st step.
constexpr int kSwitchDebounce = 50;

// Moves both dragonflies down and to the left by a fixed amount per call, not per unit of time.
// One that passes x -150 starts again at a random point, x 480 to 779 and y -200 to -21, which is
// above the top of the view.
void dragonflies()
{
    zcDragonflyX1 -= 6.0f * std::cos(kDragonflyAngle);
    zcDragonflyY1 += 6.0f * std::sin(kDragonflyAngle);
    zcDragonflyX2 -= 4.0f * std::cos(kDragonflyAngle);
    zcDragonflyY2 += 4.0f * std::sin(kDragonflyAngle);
    for (auto [x, y] : {std::pair<float*, float*>{&zcDragonflyX1, &zcDragonflyY1}, {&zcDragonflyX2, &zcDragonflyY2}})
        if (*x < -150.0f) {
            *x = static_cast<float>(480 + std::rand() % 300);
            *y = static_cast<float>(-200 + std::rand() % 180);
        }
}

// Particles drift down the road, their scale swinging between -0.6 and 1.4.
void particlesDrift()
{
    for (ZcParticle* p = zcParticleList; p != nullptr; p = p->next) {
        p->x -= 12.0f * std::cos(zcParticleAngle);
        p->y += 12.0f * std::sin(zcParticleAngle);
        // Past the left edge the swing stops at full scale. The particle keeps drifting until
        // scroll() removes it below x -80.
        if (p->x <= -50.0f) {
            p->scale = 1.0f;
            continue;
        }
        // The growing flag remembers the direction between steps. At the lower limit it turns to 1
        // and the second test already grows the scale in the same step; at the upper limit it
        // turns to 0 and shrinking begins one step later.
        if (p->scale > -0.6f && p->growing == 0)
            p->scale -= 0.1f;
        else
            p->growing = 1;
        if (p->scale < 1.4f && p->growing == 1)
            p->scale += 0.1f;
        else
            p->growing = 0;
    }
}

// The shown score grows toward the score; its text swells with the gap.
void scoreText(ZcShip& _ship, float _shown, float _x, float _y)
{
    // The cap of 30 limits the text to double size. With a score of 500 and 485 shown, the gap is
    // 15: the scale is 1.5 and the text moves 15 up and left, so it swells about its place. The
    // shown value is only read here.
    const float gap = std::min(_ship.score - _shown, 30.0f);
    // As the engine's text format writes a number.
    std::ostringstream text;
    text << "            " << static_cast<double>(_shown);
    if (_ship.scoreText == nullptr)
        _ship.scoreText = textCreateFromString(text.str().c_str());
    else
        textSetString(_ship.scoreText, text.str().c_str());
    textSetScale(_ship.scoreText, 1.0f + gap / 30.0f, 1.0f + gap / 30.0f);
    textSetPosition(_ship.scoreText, zcShakeX + _x - gap, zcShakeY + _y - gap);
}

void scoreTexts()
{
    scoreText(zcShip1, zcShownScore1, 100.0f, 100.0f);
    scoreText(zcShip2, zcShownScore2, 1700.0f, 960.0f);
}

// Counts down to zero and then clears the spawning flag on every call, so a ship leaves its
// spawning state only through this timer reaching zero.
void spawnTimer(ZcShip& _ship)
{
    if (_ship.spawnTimer > 0)
        _ship.spawnTimer -= 1;
    if (_ship.spawnTimer <= 0)
        _ship.spawning = 0;
}

// A pad's Back flips its ship's type; on pad 1 it also brings player 2 in.
void typeSwitch(ZcShip& _ship, int _pad)
{
    if (joystickGetButtonState(_pad, kPadBack) < 1 || _ship.switchCounter <= kSwitchDebounce)
        return;
    // The flash is placed at the ship's position of this step, 60 below its y.
    zcReplaceSprite(_ship.flashSprite, spriteCreateFromAnimation("Anim_flash"));
    spriteSetPosition(_ship.flashSprite, _ship.x, _ship.y + 60.0f);
    if (_pad == 1) {
        zcPlayEffect(ZcEffectJoin);
        // Health and the two-player flag are set only on the first press. Later presses on pad 1
        // play the same effect but just flip the type.
        if (zcTwoPlayers != 1) {
            _ship.health = 6;
            zcTwoPlayers = 1;
        }
    }
    // The flip comes before the shadow and pilot pictures are chosen, because both read the new
    // type.
    _ship.shipType = _ship.shipType == 1 ? 0 : 1;
    zcReplaceSprite(_ship.shadowSprite, spriteCreateFromImage(_ship.shipType == 0 ? "ZC_OMBRE_LOURD" : "ZC_ImageShadow"));
    _ship.switchCounter = 0;
    _ship.hasDrones = 0;
    const char* pilot = _pad == 1 ? (_ship.shipType == 1 ? "AnimPersoLeger2" : "AnimPersoLourd2")
                                  : (_ship.shipType == 1 ? "AnimPersoLeger1" : "AnimPersoLourd1");
    zcReplaceSprite(_ship.spawnSprite, spriteCreateFromAnimation(pilot));
}

// A scenery part every so many frames, each one step further up the road.
template <typename Part>
void addPart(int& _counter, int _every, float& _index, Part* (*_push)(Part*), void (*_pictures)(Part*))
{
    // The counters begin at 100 and 150, above their limits, so the first part of each layer comes
    // on the first update; after that a map part comes every 51 updates and a sand part every 76.
    if (_counter <= _every)
        return;
    Part* part = _push(new Part{});
    // Parts lie on a straight diagonal, each 1152 right of and 665 above the one before. Index 1
    // gives (-228, -1045) and index 2 gives (924, -1710).
    part->x = 1152.0f * _index - 1380.0f;
    part->y = -380.0f - 665.0f * _index;
    part->active = 1;
    _pictures(part);
    _index += 1.0f;
    _counter = 0;
}

// The map and sand layers scroll along the road; parts come far ahead of
// the view and go once wholly behind it.
void scroll()
{
    // The map moves at speed 3 and the sand at 2 along the same angle, so the sand appears to lie
    // at another depth.
    zcCameraY -= 3.0f * std::sin(zcParticleAngle);
    zcCameraX += 3.0f * std::cos(zcParticleAngle);
    zcSandCameraY -= 2.0f * std::sin(zcParticleAngle);
    zcSandCameraX += 2.0f * std::cos(zcParticleAngle);
    zcMapPartCounter += 1;
    zcSandPartCounter += 1;
    addPart(zcMapPartCounter, kMapPartEvery, zcMapPartIndex, zcMapPartPush, zcMapPartPictures);
    addPart(zcSandPartCounter, kSandPartEvery, zcSandPartIndex, zcSandPartPush, zcSandPartPictures);
    // Removal frees the part, so the loop has to go on from the returned record and never read
    // next from a removed one. A map part at x -228 goes once zcCameraX exceeds 2813.
    for (ZcMapPart* part = zcMapPartList; part != nullptr;)
        part = part->x + kPartReach - zcCameraX < 0.0f ? zcMapPartRemove(part) : part->next;
    for (ZcSandPart* part = zcSandPartList; part != nullptr;)
        part = part->x + kPartReach - zcSandCameraX < 0.0f ? zcSandPartRemove(part) : part->next;
    for (ZcParticle* particle = zcParticleList; particle != nullptr;)
        particle = particle->x < -80.0f ? zcParticleRemove(particle) : particle->next;
}

} // namespace

// The order matters: the counters rise before typeSwitch tests them, and the drawing comes last so
// that it shows this step's positions, sprites and texts.
void zcWorldUpdate()
{
    zcParticleCounter += 1;
    dragonflies();
    particlesDrift();
    // True on every 11th update. The new particle comes after the drift, so it first moves on the
    // next update.
    if (zcParticleCounter > kParticleEvery) {
        zcParticleSpawn(std::rand() % 6);
        zcParticleCounter = 0;
    }
    scoreTexts();
    // Ship 2's counter also runs while only one player is in, otherwise pad 1 could never pass the
    // debounce and join.
    for (ZcShip* ship : {&zcShip1, &zcShip2})
        ship->switchCounter += 1;
    spawnTimer(zcShip1);
    if (zcTwoPlayers == 1)
        spawnTimer(zcShip2);
    typeSwitch(zcShip2, 1);
    typeSwitch(zcShip1, 0);
    scroll();
    zcMusicCrossfade();
    zcHelpUpdate();
    zcDraw();
}

void zcParticleSpawn(int _kind)
{
    ZcParticle* particle = zcParticlePush(new ZcParticle{});
    if (_kind >= 0 && _kind <= 5)
        particle->sprite = spriteCreateFromImage(("ZC_ImagePArticule" + std::to_string(_kind + 1)).c_str());
    // Starts right of the view, x 1920 to 3839, and above it, y -1080 to -1, so that the drift
    // down and left carries it in.
    particle->x = 1920.0f + static_cast<float>(std::rand() % 1920);
    particle->y = static_cast<float>(std::rand() % 1080 - 1080);
    particle->growing = 0;
    particle->scale = 1.0f;
}

ZcMapPart* zcMapPartPush(ZcMapPart* _part)
{
    return listPush(zcMapPartList, _part);
}

ZcSandPart* zcSandPartPush(ZcSandPart* _part)
{
    return listPush(zcSandPartList, _part);
}

ZcParticle* zcParticlePush(ZcParticle* _particle)
{
    return listPush(zcParticleList, _particle);
}

// The record is unlinked first, while its links are still valid, and the follower is kept because
// the part is gone by the time the caller needs it.
ZcMapPart* zcMapPartRemove(ZcMapPart* _part)
{
    ZcMapPart* const following = listUnlink(zcMapPartList, _part);
    // The loop variable is a copy, so the part's own fields keep their old pointers until the
    // delete; nothing may use them in between.
    for (velko::Sprite* sprite : {_part->ground, _part->foreground, _part->trees1, _part->trees2, _part->endPiece})
        zcReplaceSprite(sprite, nullptr);
    delete _part;
    return following;
}

ZcSandPart* zcSandPartRemove(ZcSandPart* _part)
{
    ZcSandPart* const following = listUnlink(zcSandPartList, _part);
    for (velko::Sprite* sprite : {_part->sand1, _part->sand2, _part->foreground, _part->sand3})
        zcReplaceSprite(sprite, nullptr);
    delete _part;
    return following;
}

ZcParticle* zcParticleRemove(ZcParticle* _particle)
{
    ZcParticle* const following = listUnlink(zcParticleList, _particle);
    zcReplaceSprite(_particle->sprite, nullptr);
    delete _particle;
    return following;
}

// Overwrites the sprite fields without releasing what they held, so call it once, on a fresh part,
// as addPart does.
void zcMapPartPictures(ZcMapPart* _part)
{
    _part->ground = spriteCreateFromImage("MapFond");
    _part->foreground = spriteCreateFromImage("Map1er");
    _part->trees1 = spriteCreateFromImage("Arbre1");
    _part->trees2 = spriteCreateFromImage("Arbre2");
    _part->endPiece = spriteCreateFromImage("MapFin");
}

void zcSandPartPictures(ZcSandPart* _part)
{
    _part->sand1 = spriteCreateFromImage("ImageSable1");
    _part->sand2 = spriteCreateFromImage("ImageSable2");
    _part->foreground = spriteCreateFromImage("Sable1er");
    _part->sand3 = spriteCreateFromImage("ImageSable3");
}

// On failure the mask becomes an empty image rather than keeping the previous level's one, and
// zcTerrainBlocked then finds every point free.
void zcTerrainLoad(const char* _path)
{
    velko::Picture picture;
    std::string reason;
    if (!velko::decodePictureFile(_path, picture, &reason)) {
        zcTerrainMask = sf::Image();
        tools::logWarning("Missing terrain mask %s (%s): nothing blocks the ships\n", _path, reason.c_str());
        return;
    }
    // The image copies the pixels, so the decoded picture may go out of scope here.
    zcTerrainMask.create(picture.width, picture.height, picture.pixels.get());
}

bool zcTerrainBlocked(float _x, float _y)
{
    // The row is shifted so that negative view heights fall inside the picture: y -1298 reads row
    // 0 and y 0 reads row 1298.
    const float fx = _x, fy = _y + static_cast<float>(kMaskRowOffset);
    const sf::Vector2u size = zcTerrainMask.getSize();
    // Outside the picture (NaN included) nothing blocks; truncation as the mask is read.
    if (!(fx > -1.0f && fy > -1.0f && fx < static_cast<float>(size.x) && fy < static_cast<float>(size.y)))
        return false;
    // The range test has to come before these casts, since converting NaN or a value too large for
    // int is undefined. Truncation goes toward zero, so -0.5 reads column 0.
    const int column = static_cast<int>(fx);
    const int row = static_cast<int>(fy);
    // Needed for an empty mask: a point at -0.5 passes the test above even with size 0, and its
    // column 0 is caught only here, before getPixel reads outside the image.
    if (static_cast<unsigned>(column) >= size.x || static_cast<unsigned>(row) >= size.y)
        return false;
    const sf::Color pixel = zcTerrainMask.getPixel(static_cast<unsigned>(column), static_cast<unsigned>(row));
    // Only pure black counts, and alpha is ignored; a pixel of (1, 0, 0) is already free.
    return pixel.r == 0 && pixel.g == 0 && pixel.b == 0;
}
