/*
 * Declares a C-style interface to sprites: plain functions that take a velko::Sprite pointer
 * first, apart from the constructors. Several vector properties come in two forms, one with
 * separate floats, read back through out-pointers, and one ending in V that passes a Vector2 by
 * value. A sprite lives from a constructor to spriteDestroy, and cursor pointers obtained in
 * between must not be used after that, since they belong to the sprite.
 */
#ifndef VELKO_C_SPRITE_H
#define VELKO_C_SPRITE_H

#include <cstdint>

#include "velko/graphic/color.h"
#include "velko/resources/resource.h"
#include "velkp/maths/rectangle.h"
#include "velkp/maths/vector2.h"

namespace velko {
// Forward declarations are enough here because these types cross the interface only as pointers.
// Color, ResourcePtr, Vector2 and Rectangle are passed or returned by value, so callers need their
// full definitions from the includes above.
class Animation;
class AnimationCursor;
class AnimationModel;
class Image;
class Sprite;
} // namespace velko

// Sprites; the caller owns what the constructors return. A null handle (or
// out-parameter) where a function checks it ends the program.
velko::Sprite* spriteCreate();
// Takes a key, as spriteCreateFromAnimation does. A caller who already holds the image or the
// animation starts from spriteCreate, then uses spriteSetImage or spriteSetAnimation.
velko::Sprite* spriteCreateFromImage(const char* _key);
velko::Sprite* spriteCreateFromAnimation(const char* _key);
void spriteDestroy(velko::Sprite* _sprite);
void spriteUpdateAnimation(velko::Sprite* _sprite);

// Straight on the transform; no engine event.
void spriteSetScale(velko::Sprite* _sprite, float _x, float _y);
void spriteSetScaleV(velko::Sprite* _sprite, velkp::Vector2<float> _scale);
// Both results come back through the pointers, so both must point to real floats. The V form
// returns one value and needs no out-parameter.
void spriteGetScale(velko::Sprite* _sprite, float* _x, float* _y);
velkp::Vector2<float> spriteGetScaleV(velko::Sprite* _sprite);
void spriteSetRotation(velko::Sprite* _sprite, float _angle);
float spriteGetRotation(velko::Sprite* _sprite);
void spriteRotate(velko::Sprite* _sprite, float _angle);
void spriteSetOrigin(velko::Sprite* _sprite, float _x, float _y);
void spriteSetOriginV(velko::Sprite* _sprite, velkp::Vector2<float> _origin);
void spriteGetOrigin(velko::Sprite* _sprite, float* _x, float* _y);
velkp::Vector2<float> spriteGetOriginV(velko::Sprite* _sprite);

// Positions raise the position-set event before the change, moves the
// moved event after it.
void spriteSetPosition(velko::Sprite* _sprite, float _x, float _y);
void spriteSetPositionV(velko::Sprite* _sprite, velkp::Vector2<float> _position);
void spriteSetWorldPosition(velko::Sprite* _sprite, float _x, float _y);
void spriteSetWorldPositionV(velko::Sprite* _sprite, velkp::Vector2<float> _position);
void spriteGetPosition(velko::Sprite* _sprite, float* _x, float* _y);
velkp::Vector2<float> spriteGetPositionV(velko::Sprite* _sprite);
void spriteGetWorldPosition(velko::Sprite* _sprite, float* _x, float* _y);
velkp::Vector2<float> spriteGetWorldPositionV(velko::Sprite* _sprite);
void spriteMove(velko::Sprite* _sprite, float _dx, float _dy);
void spriteMoveV(velko::Sprite* _sprite, velkp::Vector2<float> _offset);

void spriteSetColor(velko::Sprite* _sprite, velko::Color _color);
velko::Color spriteGetColor(velko::Sprite* _sprite);
// The mode travels as a plain 32-bit integer, so the compiler cannot reject a number that names no
// mode.
void spriteSetBlendMode(velko::Sprite* _sprite, std::int32_t _mode);
std::int32_t spriteGetBlendMode(velko::Sprite* _sprite);
// Takes the ResourcePtr type that imageGet returns. spriteGetImage answers with a bare Image
// pointer instead, which by itself keeps no share in the image.
void spriteSetImage(velko::Sprite* _sprite, velko::ResourcePtr _image);
velko::Image* spriteGetImage(velko::Sprite* _sprite);
void spriteSetTextureRect(velko::Sprite* _sprite, velkp::Vector2<int> _position, velkp::Vector2<int> _size);
void spriteSetTextureRectFromRectangle(velko::Sprite* _sprite, velkp::Rectangle<int> _rectangle);
void spriteGetTextureRect(velko::Sprite* _sprite, velkp::Vector2<int>* _position, velkp::Vector2<int>* _size);
velkp::Rectangle<int> spriteGetTextureRectangle(velko::Sprite* _sprite);
velkp::Vector2<float> spriteGetScaledSize(velko::Sprite* _sprite);

void spriteSetRelativeOrigin(velko::Sprite* _sprite, float _x, float _y);
void spriteSetRelativeOriginV(velko::Sprite* _sprite, velkp::Vector2<float> _fraction);
void spriteGetRelativeOrigin(velko::Sprite* _sprite, float* _x, float* _y);
velkp::Vector2<float> spriteGetRelativeOriginV(velko::Sprite* _sprite);

// The cursors belong to the sprite.
velko::AnimationCursor* spriteSetAnimation(velko::Sprite* _sprite, velko::Animation* _animation);
velko::Animation* spriteGetAnimation(velko::Sprite* _sprite);
velko::AnimationCursor* spriteGetAnimationCursor(velko::Sprite* _sprite);
velko::AnimationCursor* spriteFindAnimationCursor(velko::Sprite* _sprite, const char* _name);
// Takes the key of a model, not the model itself, while spriteGetAnimationModel answers with the
// object.
velko::AnimationCursor* spriteSetAnimationModel(velko::Sprite* _sprite, const char* _key);
velko::AnimationModel* spriteGetAnimationModel(velko::Sprite* _sprite);
void spriteSetAnimationSpeed(velko::Sprite* _sprite, const char* _name, float _speed);
void spriteSetFlipX(velko::Sprite* _sprite, bool _flip);
void spriteSetFlipY(velko::Sprite* _sprite, bool _flip);
bool spriteGetFlipX(velko::Sprite* _sprite);
bool spriteGetFlipY(velko::Sprite* _sprite);

#endif
