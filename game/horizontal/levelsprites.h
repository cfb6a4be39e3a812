#ifndef GAME_HORIZONTAL_LEVELSPRITES_H
#define GAME_HORIZONTAL_LEVELSPRITES_H

namespace velko {
class Sprite;
}

// Pictures of the horizontal level: a picture that failed to load (the load
// reports it) gives a null sprite, which every helper here skips.

// Loads the image into the level's group (empty name) and makes its sprite.
velko::Sprite* levelSpriteLoad(const char* _key, const char* _file);
// A sprite of an image loaded earlier; null when it is not loaded.
velko::Sprite* levelSpriteOf(const char* _key);
void levelSpriteDrawAt(velko::Sprite* _sprite, float _x, float _y);
void levelSpriteDraw(velko::Sprite* _sprite);

#endif
