#ifndef GAME_HORIZONTAL_BACKGROUNDHORIZONTAL_H
#define GAME_HORIZONTAL_BACKGROUNDHORIZONTAL_H

#include <cstdint>

namespace velko {
class Sprite;
}

// The horizontal level's scenery: a far layer, a layer of large pictures with
// animated parts, the road (the landing ground once a boss came), light wells
// and drifting particles. This module owns its sprites and particle list; the
// animated parts are frames of the level's frame sets.
struct HorizontalBackground {
    float farX[2];
    float pictureX[2];
    std::int32_t pictureIndex[2];
    float roadX[2];
    // Which road piece became the landing ground.
    std::uint8_t ground[2];
    float wellX[2];
    // Frame and timer of each animated picture part.
    std::int32_t partFrame[12];
    float partTimer[12];
};

// A drifting speck; kinds 1 to 3 behind the ships, 4 to 6 in front.
struct BgParticle {
    BgParticle* next;
    float x;
    float y;
    float kind;
    float scale;
    // 0 shrinking, 1 growing.
    float pulse;
};

inline constexpr int kBackgroundPictures = 9;

// Pixels per frame: 10 plus the boost (0 to 7) that the Right key raises.
float getBackgroundScrollSpeed();
float getHorizontalScrollBoost();
void setHorizontalScrollBoost(float _boost);
// 1 once a ship has passed the landing ground.
float getHorizontalLanded();
void setHorizontalLanded(float _landed);

void backgroundHorizontalLoad();
void backgroundHorizontalScroll();
void backgroundHorizontalDraw();
void lightWellsDraw();
void backgroundHorizontalFree();
const HorizontalBackground& backgroundHorizontalState();
HorizontalBackground& backgroundHorizontalEdit();
velko::Sprite* backgroundPictureSprite(int _index);

void bgParticlesLoad();
void bgParticlesUpdate();
void bgParticlesDrawBack();
void bgParticlesDrawFront();
void bgParticlesFree();
void bgParticleSpawn();
void bgParticlePush(BgParticle* _particle);
// Unlinks and frees one particle; answers the one after it.
BgParticle* bgParticleRemove(BgParticle* _particle);
BgParticle* bgParticlesFirst();

#endif
