#ifndef GAME_VERTICAL_MAPVERTICAL_H
#define GAME_VERTICAL_MAPVERTICAL_H

namespace velko {
class Sprite;
}

// The vertical level's background: a column of nine full-width tiles that
// scrolls down at 300 pixels a second and loops, and two pairs of cloud
// layers above it (one pair drawn solo, the other in co-op). The module owns
// the sprites.

constexpr int kMapTiles = 9;
constexpr int kCloudLayers = 4;

void mapVerticalLoad();
void mapVerticalUpdate();
void mapVerticalDraw();
// Destroys the sprites and unloads the tile and cloud images.
void mapVerticalFree();

// Read access for the tests.
velko::Sprite* mapVerticalTile(int _index);
// Layers: 0 solo 1, 1 solo 2, 2 co-op 1, 3 co-op 2.
velko::Sprite* mapVerticalCloud(int _layer, int _sprite);

#endif
