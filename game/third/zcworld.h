#ifndef GAME_THIRD_ZCWORLD_H
#define GAME_THIRD_ZCWORLD_H

#include <SFML/Graphics/Image.hpp>

struct ZcMapPart;
struct ZcSandPart;
struct ZcParticle;

// One world step of a play frame: dragonflies, particles, score texts, ship
// type switches and player 2's join, the scrolling scenery; then the music
// cross-fade, the help step and the drawing.
void zcWorldUpdate();

// A drifting particle of kind 0..5 (its picture); other kinds have none.
void zcParticleSpawn(int _kind);

// The scenery and particle lists: push puts a record in front and returns it;
// remove unlinks it, destroys its sprites, frees it and returns the record
// that followed it.
ZcMapPart* zcMapPartPush(ZcMapPart* _part);
ZcSandPart* zcSandPartPush(ZcSandPart* _part);
ZcParticle* zcParticlePush(ZcParticle* _particle);
ZcMapPart* zcMapPartRemove(ZcMapPart* _part);
ZcSandPart* zcSandPartRemove(ZcSandPart* _part);
ZcParticle* zcParticleRemove(ZcParticle* _particle);
// Gives a part the sprites of its pictures.
void zcMapPartPictures(ZcMapPart* _part);
void zcSandPartPictures(ZcSandPart* _part);

// The terrain mask: black pixels block ships. Read at (x, y + 1298); a point
// outside the picture (or any point when it did not load) is free.
void zcTerrainLoad(const char* _path);
bool zcTerrainBlocked(float _x, float _y);
inline sf::Image zcTerrainMask;

// Scroll positions of the map and sand layers; the replay goes on from
// them, a level start (the resource loading) begins them again.
inline float zcCameraX = 0.0f;
inline float zcCameraY = 0.0f;
inline float zcSandCameraX = 0.0f;
inline float zcSandCameraY = 0.0f;
// Spawn counters and the next part indices; as the scroll positions.
inline int zcMapPartCounter = 100;
inline int zcSandPartCounter = 150;
inline float zcMapPartIndex = 1.0f;
inline float zcSandPartIndex = 1.0f;
inline int zcParticleCounter = 0;
// The dragonflies' positions; never reset.
inline float zcDragonflyX1 = 0.0f;
inline float zcDragonflyY1 = 0.0f;
inline float zcDragonflyX2 = 0.0f;
inline float zcDragonflyY2 = 0.0f;

#endif
