/*
 * Makes, draws, tests and frees rectangular menu buttons, with two small integer helpers beside
 * them. The hit test stores its answer in the button and drawing reads it back, so the look on
 * screen is that of the latest test. A button owns both its sprites until it is freed.
 */
#include "frontend/buttons.h"

#include "frontend/screensprites.h"

#include "velko/graphic/sprite.h"
#include "velko_c/input.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <cstdint>

MenuButton* buttonCreate(int _x, int _y, int _width, int _height, const char* _normalImage,
                         const char* _activeImage)
{
    MenuButton* button = new MenuButton{};
    button->x = _x;
    button->y = _y;
    button->width = _width;
    button->height = _height;
    button->normalSprite = screenSpritePlaced(_normalImage, static_cast<float>(_x), static_cast<float>(_y));
    button->activeSprite = screenSpritePlaced(_activeImage, static_cast<float>(_x), static_cast<float>(_y));
    button->active = 0;
    return button;
}

// With no normal picture, the button shows nothing until a hit test makes it active.
MenuButton* buttonCreateAt(const ButtonPlace& _place)
{
    return buttonCreate(_place.x, _place.y, _place.width, _place.height, nullptr, _place.activeImage);
}

void buttonDraw(MenuButton* _button)
{
    if (!_button)
        return;
    velko::Sprite* sprite = _button->active ? _button->activeSprite : _button->normalSprite;
    if (sprite)
        windowDraw(sprite);
}

void buttonFree(MenuButton* _button)
{
    if (!_button)
        return;
    if (_button->normalSprite)
        spriteDestroy(_button->normalSprite);
    if (_button->activeSprite)
        spriteDestroy(_button->activeSprite);
    delete _button;
}

int buttonHitTestAtMouse(MenuButton* _button)
{
    return buttonHitTest(_button, mouseGetPosition());
}

int buttonHitTest(MenuButton* _button, velkp::Vector2<float> _point)
{
    if (!_button)
        return 0;
    const float left = static_cast<float>(_button->x);
    const float top = static_cast<float>(_button->y);
    const float right = static_cast<float>(_button->x + _button->width);
    const float bottom = static_cast<float>(_button->y + _button->height);
    const bool inside = left <= _point.getX() && _point.getX() <= right && top <= _point.getY() && _point.getY() <= bottom;
    _button->active = inside ? 1 : 0;
    return _button->active;
}

int pointInRect(int _x, int _y, int _left, int _top, int _height, int _width)
{
    // Widened to 64 bits so that _left + _width cannot overflow an int. With _left 10 and _width
    // 5, x from 11 to 14 is inside.
    const std::int64_t x = _x;
    const std::int64_t y = _y;
    return (_left < x && x < std::int64_t(_left) + _width && _top < y && y < std::int64_t(_top) + _height) ? 1 : 0;
}

int isEven(int _n)
{
    // Holds for negative numbers too: -3 % 2 is -1, not 0, so -3 is odd.
    return (_n % 2 == 0) ? 1 : 0;
}
