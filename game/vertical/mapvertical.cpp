/*
 * Scrolls a column of background tiles and layers of clouds down the screen without an end. Both
 * work the same way: sprites are stacked upwards at one tile height apart, all move down by the
 * same amount, and the whole stack jumps back up once its last sprite reaches the top of the view.
 * All sprites live in g_map, which mapVerticalLoad fills and the update and draw functions use
 * without a null test, so loading comes first.
 */
#include "vertical/mapvertical.h"

#include "vertical/verticallevel.h"
#include "velko/graphic/sprite.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <string>

namespace {

constexpr float kTileHeight = 2160.0f;
constexpr float kStartY = -1080.0f;
constexpr float kScrollSpeed = 300.0f;
constexpr int kTileImages = 8;
constexpr float kLoop = kTileImages * kTileHeight;
// A frame this long is a hitch: the tiles neither wrap nor do the clouds move.
constexpr float kHitch = 1.0f;

struct CloudLayer {
    const char* key;
    const char* file;
    float speed;
};

constexpr CloudLayer kClouds[kCloudLayers] = {
    {"nuagesolo1", "../data/Sprites/Map_Verti/nuages1.1.png", 2000.0f},
    {"nuagesolo2", "../data/Sprites/Map_Verti/nuages1.2.png", 3000.0f},
    {"nuageduo1", "../data/Sprites/Map_Verti/nuages2.1.png", 2000.0f},
    {"nuageduo2", "../data/Sprites/Map_Verti/nuages2.2.png", 3000.0f},
};

struct VerticalMap {
    velko::Sprite* tiles[kMapTiles] = {};
    velko::Sprite* clouds[kCloudLayers][2] = {};
};

VerticalMap g_map;

std::string tileKey(int _tile)
{
    // Nine tiles share eight images: tile 8 gives 8 % 8 + 1 = 1, the image of tile 0, which hides
    // the jump when the column loops.
    return "map" + std::to_string(_tile % kTileImages + 1);
}

float stackedY(int _index)
{
    // Higher indices lie further up: tile 0 starts at -1080, tile 1 at -3240 and tile 8 at -18360.
    return -kTileHeight * static_cast<float>(_index) + kStartY;
}

void makeSprites()
{
    for (int i = 0; i < kMapTiles; ++i) {
        g_map.tiles[i] = spriteCreateFromImage(tileKey(i).c_str());
        spriteSetPosition(g_map.tiles[i], 0.0f, stackedY(i));
    }
    for (int layer = 0; layer < kCloudLayers; ++layer)
        for (int k = 0; k < 2; ++k) {
            g_map.clouds[layer][k] = spriteCreateFromImage(kClouds[layer].key);
            spriteSetPosition(g_map.clouds[layer][k], 0.0f, stackedY(k));
        }
}

void moveCloud(int _layer, float _dt)
{
    for (velko::Sprite* sprite : g_map.clouds[_layer])
        spriteMove(sprite, 0.0f, _dt * kClouds[_layer].speed);
}

void wrapCloud(int _layer)
{
    // Once the upper sprite reaches 0 the lower one is a full height below it, so moving both up
    // by 2160 puts the lower one in its place. Any overshoot is kept.
    if (spriteGetPositionV(g_map.clouds[_layer][1]).getY() < 0.0f)
        return;
    for (velko::Sprite* sprite : g_map.clouds[_layer])
        spriteMove(sprite, 0.0f, -kTileHeight);
}

} // namespace

void mapVerticalLoad()
{
    for (int i = 1; i <= kTileImages; ++i) {
        const std::string number = std::to_string(i);
        imageLoad(("map" + number).c_str(), ("../data/Sprites/Map_Verti/" + number + ".png").c_str(), "General");
    }
    for (const CloudLayer& layer : kClouds)
        imageLoad(layer.key, layer.file, "General");
    makeSprites();
}

void mapVerticalUpdate()
{
    const float dt = windowGetFrameTime();
    // Whole pixels keep the tiles exactly 2160 apart, without seams: a frame of 0.018 s gives 5.4,
    // so every tile moves by 5.
    const int step = static_cast<int>(dt * kScrollSpeed);
    for (velko::Sprite* tile : g_map.tiles) {
        const int y = static_cast<int>(spriteGetPositionV(tile).getY()) + step;
        spriteSetPosition(tile, 0.0f, static_cast<float>(y));
    }
    // With tile 8 at 0, tile 0 stands at 17280, which is kLoop; the jump puts it where tile 8 was,
    // showing the same image.
    if (spriteGetPositionV(g_map.tiles[kMapTiles - 1]).getY() >= 0.0f && dt < kHitch)
        for (velko::Sprite* tile : g_map.tiles)
            spriteMove(tile, 0.0f, -kLoop);
    if (dt >= kHitch)
        return;
    // Both pairs keep moving, though only the one for the current player mode is drawn.
    for (int solo : {0, 2}) {
        moveCloud(solo, dt);
        moveCloud(solo + 1, dt);
        wrapCloud(solo);
        wrapCloud(solo + 1);
    }
}

void mapVerticalDraw()
{
    for (velko::Sprite* tile : g_map.tiles) {
        const float y = spriteGetPositionV(tile).getY();
        // A tile at or beyond one tile height from 0 lies wholly outside the view, so at most two
        // tiles are drawn.
        if (y > -kTileHeight && y < kTileHeight)
            windowDraw(tile);
    }
    const int first = verticalGetPlayerMode() == 1 ? 0 : 2;
    for (int k = 0; k < 2; ++k) {
        windowDraw(g_map.clouds[first][k]);
        windowDraw(g_map.clouds[first + 1][k]);
    }
}

void mapVerticalFree()
{
    // Sprites go before the images they were made from, and clearing the pointers keeps a second
    // call from destroying them again.
    for (velko::Sprite*& tile : g_map.tiles)
        if (tile != nullptr) {
            spriteDestroy(tile);
            tile = nullptr;
        }
    for (auto& layer : g_map.clouds)
        for (velko::Sprite*& cloud : layer)
            if (cloud != nullptr) {
                spriteDestroy(cloud);
                cloud = nullptr;
            }
    for (int i = 1; i <= kTileImages; ++i)
        imageUnload(("map" + std::to_string(i)).c_str());
    for (const CloudLayer& layer : kClouds)
        imageUnload(layer.key);
}

velko::Sprite* mapVerticalTile(int _index)
{
    return _index >= 0 && _index < kMapTiles ? g_map.tiles[_index] : nullptr;
}

velko::Sprite* mapVerticalCloud(int _layer, int _sprite)
{
    return _layer >= 0 && _layer < kCloudLayers && _sprite >= 0 && _sprite < 2 ? g_map.clouds[_layer][_sprite]
                                                                                  : nullptr;
}
