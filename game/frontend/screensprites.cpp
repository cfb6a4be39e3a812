/*
 * Wraps sprite and button calls for the menu screens so that a missing image can travel through
 * them as a null pointer. The release helpers take the pointer by reference and null it, so a
 * screen can tell what it still holds.
 */
#include "frontend/screensprites.h"

#include "frontend/buttons.h"

#include "velko/graphic/sprite.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <SFML/Graphics/RenderTarget.hpp>

velko::Sprite* screenSpritePlaced(const char* _key, float _x, float _y)
{
    if (_key == nullptr)
        return nullptr;
    velko::Sprite* sprite = spriteCreateFromImage(_key);
    if (sprite != nullptr)
        spriteSetPosition(sprite, _x, _y);
    return sprite;
}

velko::Sprite* screenSpriteCentred(const char* _key)
{
    velko::Sprite* sprite = spriteCreateFromImage(_key);
    // With the origin in the middle, a later spriteSetPosition places the centre of the image, not
    // its corner.
    if (sprite != nullptr)
        spriteSetRelativeOrigin(sprite, 0.5f, 0.5f);
    return sprite;
}

void screenSpriteDestroy(velko::Sprite*& _sprite)
{
    if (_sprite != nullptr)
        spriteDestroy(_sprite);
    _sprite = nullptr;
}

void screenSpriteDraw(velko::Sprite* _sprite)
{
    if (_sprite != nullptr)
        windowDraw(_sprite);
}

float screenSpriteWidth(velko::Sprite* _sprite)
{
    return _sprite != nullptr ? spriteGetScaledSize(_sprite).getX() : 0.0f;
}

int screenTargetWidth()
{
    const sf::RenderTarget* target = windowGetRenderTarget();
    // The value is in target pixels, so it follows the window's size and should not be stored
    // across a resize.
    return target != nullptr ? static_cast<int>(target->getSize().x) : 1920;
}

void screenButtonRelease(MenuButton*& _button)
{
    buttonFree(_button);
    _button = nullptr;
}
