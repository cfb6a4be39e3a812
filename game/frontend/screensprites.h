#ifndef GAME_FRONTEND_SCREENSPRITES_H
#define GAME_FRONTEND_SCREENSPRITES_H

namespace velko {
class Sprite;
}
struct MenuButton;

// Small helpers of the screens' sprites and buttons; a missing image gives a
// null sprite, which every helper skips.

// A sprite of the image placed at (x, y); null when the key is null or the
// image is missing.
velko::Sprite* screenSpritePlaced(const char* _key, float _x, float _y);
// A sprite of the image with its origin at its centre; null when missing.
velko::Sprite* screenSpriteCentred(const char* _key);
// Destroys the sprite and nulls the pointer.
void screenSpriteDestroy(velko::Sprite*& _sprite);
void screenSpriteDraw(velko::Sprite* _sprite);
// The drawn width, 0 for no sprite.
float screenSpriteWidth(velko::Sprite* _sprite);
// The frame's render target width in pixels; the view's 1920 before the
// window exists.
int screenTargetWidth();
// Frees the button and nulls the pointer.
void screenButtonRelease(MenuButton*& _button);

#endif
