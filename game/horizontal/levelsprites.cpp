/*
 * Turns image keys into sprites and draws them for the level. Null stands for a picture that is
 * not loaded: the lookup returns it and both draw functions skip it, so callers can draw without a
 * check.
 */
#include "horizontal/levelsprites.h"

#include "velko_c/resources.h"
#include "velko/graphic/sprite.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

velko::Sprite* levelSpriteLoad(const char* _key, const char* _file)
{
    imageLoad(_key, _file, "");
    return levelSpriteOf(_key);
}

velko::Sprite* levelSpriteOf(const char* _key)
{
    if (imageGet(_key).get() == nullptr)
        return nullptr;
    return spriteCreateFromImage(_key);
}

void levelSpriteDrawAt(velko::Sprite* _sprite, float _x, float _y)
{
    if (_sprite == nullptr)
        return;
    spriteSetPosition(_sprite, _x, _y);
    windowDraw(_sprite);
}

void levelSpriteDraw(velko::Sprite* _sprite)
{
    if (_sprite != nullptr)
        windowDraw(_sprite);
}
