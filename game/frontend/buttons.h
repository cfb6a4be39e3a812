#ifndef GAME_FRONTEND_BUTTONS_H
#define GAME_FRONTEND_BUTTONS_H

#include "velkp/maths/vector2.h"

#include <cstdint>

namespace velko {
class Sprite;
}

// A menu button: a rectangle in view pixels with an optional picture for
// each of its two looks.
struct MenuButton {
    velko::Sprite* normalSprite;
    velko::Sprite* activeSprite;
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    // 0 normal, 1 active; rewritten by every hit test.
    std::int32_t active;
};

// Where a button of a table goes, with its active picture.
struct ButtonPlace {
    int x;
    int y;
    int width;
    int height;
    const char* activeImage;
};

// A zero-filled button; each image key that is not null gets a sprite
// placed at (x, y).
MenuButton* buttonCreate(int _x, int _y, int _width, int _height, const char* _normalImage,
                         const char* _activeImage);
// A button of a table: no normal picture, the place's active one.
MenuButton* buttonCreateAt(const ButtonPlace& _place);
// Draws the sprite of the current look when it exists.
void buttonDraw(MenuButton* _button);
// Destroys the sprites and the record; null does nothing.
void buttonFree(MenuButton* _button);
// The hit test at the mouse position in view coordinates.
int buttonHitTestAtMouse(MenuButton* _button);

// Inclusive bounds; sets active to the answer. A null button answers 0.
int buttonHitTest(MenuButton* _button, velkp::Vector2<float> _point);

// Strict bounds; the height comes before the width.
int pointInRect(int _x, int _y, int _left, int _top, int _height, int _width);
// True when the distance between the centres is less than the sum of the radii.
// Inline: the levels test every shot against every ship or enemy each frame.
inline bool circlesOverlap(int _x1, int _y1, float _r1, int _x2, int _y2, float _r2)
{
    const std::int64_t dx = std::int64_t(_x1) - _x2;
    const std::int64_t dy = std::int64_t(_y1) - _y2;
    const std::int64_t squared = dx * dx + dy * dy;
    const double reach = double(_r1) + double(_r2);
    return reach * reach > double(squared);
}
int isEven(int _n);

#endif
