// The third level's world step: scenery, particles, dragonflies, scores and
// the terrain mask.
#include "third/zcworld.h"

#include "third/zcdraw.h"
#include "third/zclevel.h"
#include "third/zclist.h"

#include <initializer_list>
#include "third/zcsounds.h"
#include "third/zcvideos.h"
#include "utils/loghook.h"
#include "velko_c/sprite.h"

namespace {

// The mask's row 0 is the view's y -1298.
constexpr int kMaskRowOffset = 1298;

} // namespace

void zcWorldUpdate()
{
    zcMusicCrossfade();
    zcHelpUpdate();
    zcDraw();
}

ZcMapPart* zcMapPartPush(ZcMapPart* _part)
{
    return zcListPush(zcMapPartList, _part);
}

ZcSandPart* zcSandPartPush(ZcSandPart* _part)
{
    return zcListPush(zcSandPartList, _part);
}

ZcParticle* zcParticlePush(ZcParticle* _particle)
{
    return zcListPush(zcParticleList, _particle);
}

ZcMapPart* zcMapPartRemove(ZcMapPart* _part)
{
    ZcMapPart* const following = zcListUnlink(zcMapPartList, _part);
    for (velko::Sprite* sprite : {_part->ground, _part->foreground, _part->trees1, _part->trees2, _part->endPiece})
        zcReplaceSprite(sprite, nullptr);
    delete _part;
    return following;
}

ZcSandPart* zcSandPartRemove(ZcSandPart* _part)
{
    ZcSandPart* const following = zcListUnlink(zcSandPartList, _part);
    for (velko::Sprite* sprite : {_part->sand1, _part->sand2, _part->foreground, _part->sand3})
        zcReplaceSprite(sprite, nullptr);
    delete _part;
    return following;
}

ZcParticle* zcParticleRemove(ZcParticle* _particle)
{
    ZcParticle* const following = zcListUnlink(zcParticleList, _particle);
    zcReplaceSprite(_particle->sprite, nullptr);
    delete _particle;
    return following;
}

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

void zcTerrainLoad(const char* _path)
{
    if (!zcTerrainMask.loadFromFile(_path)) {
        zcTerrainMask = sf::Image();
        tools::logWarning("Missing terrain mask %s: nothing blocks the ships\n", _path);
    }
}

bool zcTerrainBlocked(float _x, float _y)
{
    const int column = static_cast<int>(_x);
    const int row = static_cast<int>(_y + static_cast<float>(kMaskRowOffset));
    const sf::Vector2u size = zcTerrainMask.getSize();
    if (column < 0 || row < 0 || static_cast<unsigned>(column) >= size.x || static_cast<unsigned>(row) >= size.y)
        return false;
    const sf::Color pixel = zcTerrainMask.getPixel(static_cast<unsigned>(column), static_cast<unsigned>(row));
    return pixel.r == 0 && pixel.g == 0 && pixel.b == 0;
}
