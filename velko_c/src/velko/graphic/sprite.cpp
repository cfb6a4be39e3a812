/*
 * Exposes velko::Sprite through plain functions that take the sprite as a pointer. A sprite made
 * by one of the create functions belongs to the caller until spriteDestroy. Many properties have
 * two forms, one with separate numbers or out pointers and one, ending in V, with a vector; both
 * reach the same state of the sprite. Positions can be read and written in two frames, local and
 * world, and the function chosen decides which. Image and animation keys given at creation are
 * looked up through imageGet and animationGet, so those resources have to be loaded first.
 */
#include "velko_c/sprite.h"

#include <iostream>

#include "velko/check.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko/graphic/sprite.h"
#include "velko_c/resources.h"

namespace {

// Names this source in the VELKO_C_CHECK calls below.
const char* const kSpriteFile = "velko_c/src/velko/graphic/sprite";

typedef velkp::Vector2<float> Vf;

} // namespace

velko::Sprite* spriteCreate()
{
    return new velko::Sprite();
}

// imageGet asks for the key in the "General" group. For an image kept in another group, start with
// spriteCreate and hand the result of imageGetInGroup to spriteSetImage.
velko::Sprite* spriteCreateFromImage(const char* _key)
{
    return new velko::Sprite(imageGet(_key));
}

// A missing animation does not give a null result: a message goes to standard output and the
// caller gets a plain sprite, as from spriteCreate. That sprite must still be destroyed, and
// callers who need to know whether the animation exists should ask animationGet themselves.
velko::Sprite* spriteCreateFromAnimation(const char* _key)
{
    velko::Animation* animation = animationGet(_key);
    if (!animation) {
        std::cout << "Sprite made from an animation that is not loaded : " << _key << std::endl;
        return new velko::Sprite();
    }
    return new velko::Sprite(animation);
}

// Ends the ownership that began with a create function. The pointer must not be used afterwards,
// nor passed here a second time.
void spriteDestroy(velko::Sprite* _sprite)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    delete _sprite;
}

void spriteUpdateAnimation(velko::Sprite* _sprite)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->updateAnimation();
}

void spriteSetScale(velko::Sprite* _sprite, float _x, float _y)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    // The qualified name calls SFML's setScale directly, so a setScale declared by velko::Sprite
    // itself would not run. spriteSetScaleV does the same, which keeps the two forms alike.
    _sprite->sf::Sprite::setScale(_x, _y);
}

void spriteSetScaleV(velko::Sprite* _sprite, Vf _scale)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->sf::Sprite::setScale(_scale.getX(), _scale.getY());
}

void spriteGetScale(velko::Sprite* _sprite, float* _x, float* _y)
{
    VELKO_C_CHECK(_x, kSpriteFile);
    VELKO_C_CHECK(_y, kSpriteFile);
    const sf::Vector2f scale = _sprite->getScale();
    *_x = scale.x;
    *_y = scale.y;
}

Vf spriteGetScaleV(velko::Sprite* _sprite)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    const sf::Vector2f scale = _sprite->getScale();
    return Vf(scale.x, scale.y);
}

void spriteSetRotation(velko::Sprite* _sprite, float _angle)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->setRotation(_angle);
}

float spriteGetRotation(velko::Sprite* _sprite)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    return _sprite->getRotation();
}

// Adds to the present rotation, whereas spriteSetRotation replaces it.
void spriteRotate(velko::Sprite* _sprite, float _angle)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->rotate(_angle);
}

void spriteSetOrigin(velko::Sprite* _sprite, float _x, float _y)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->setOrigin(_x, _y);
}

void spriteSetOriginV(velko::Sprite* _sprite, Vf _origin)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->setOrigin(_origin.getX(), _origin.getY());
}

void spriteGetOrigin(velko::Sprite* _sprite, float* _x, float* _y)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    const sf::Vector2f origin = _sprite->getOrigin();
    *_x = origin.x;
    *_y = origin.y;
}

Vf spriteGetOriginV(velko::Sprite* _sprite)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    const sf::Vector2f origin = _sprite->getOrigin();
    return Vf(origin.x, origin.y);
}

// Uses the local frame. Code that holds world coordinates should call spriteSetWorldPosition
// instead, as the numbers carry no mark of their frame.
void spriteSetPosition(velko::Sprite* _sprite, float _x, float _y)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->setPosition(Vf(_x, _y), velko::PositionLocal);
}

void spriteSetPositionV(velko::Sprite* _sprite, Vf _position)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->setPosition(_position, velko::PositionLocal);
}

void spriteSetWorldPosition(velko::Sprite* _sprite, float _x, float _y)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->setPosition(Vf(_x, _y), velko::PositionWorld);
}

void spriteSetWorldPositionV(velko::Sprite* _sprite, Vf _position)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->setPosition(_position, velko::PositionWorld);
}

// Reads the local frame, so the result can go straight back into spriteSetPosition but not into
// spriteSetWorldPosition.
void spriteGetPosition(velko::Sprite* _sprite, float* _x, float* _y)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    const Vf position = _sprite->getPosition(velko::PositionLocal);
    *_x = position.getX();
    *_y = position.getY();
}

Vf spriteGetPositionV(velko::Sprite* _sprite)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    return _sprite->getPosition(velko::PositionLocal);
}

void spriteGetWorldPosition(velko::Sprite* _sprite, float* _x, float* _y)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    // Both out pointers are checked before the position is read, so neither is optional: a caller
    // who wants one coordinate can use spriteGetWorldPositionV.
    VELKO_C_CHECK(_x, kSpriteFile);
    VELKO_C_CHECK(_y, kSpriteFile);
    const Vf position = _sprite->getPosition(velko::PositionWorld);
    *_x = position.getX();
    *_y = position.getY();
}

Vf spriteGetWorldPositionV(velko::Sprite* _sprite)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    return _sprite->getPosition(velko::PositionWorld);
}

// The offset is relative to where the sprite is now, so repeated calls add up.
void spriteMove(velko::Sprite* _sprite, float _dx, float _dy)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->move(_dx, _dy);
}

void spriteMoveV(velko::Sprite* _sprite, Vf _offset)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->move(_offset);
}

void spriteSetColor(velko::Sprite* _sprite, velko::Color _color)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->setColor(_color);
}

velko::Color spriteGetColor(velko::Sprite* _sprite)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    return velko::Color(_sprite->getColor());
}

void spriteSetBlendMode(velko::Sprite* _sprite, std::int32_t _mode)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->setBlendMode(_mode);
}

std::int32_t spriteGetBlendMode(velko::Sprite* _sprite)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    return _sprite->getBlendMode();
}

void spriteSetImage(velko::Sprite* _sprite, velko::ResourcePtr _image)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->setImage(_image);
}

velko::Image* spriteGetImage(velko::Sprite* _sprite)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    return _sprite->getTextureImage();
}

// Selects the part of the texture to show, in texture pixels. Position (32, 0) with size (16, 16)
// shows columns 32 to 47 and rows 0 to 15.
void spriteSetTextureRect(velko::Sprite* _sprite, velkp::Vector2<int> _position, velkp::Vector2<int> _size)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->setTextureRect(sf::IntRect(_position.getX(), _position.getY(), _size.getX(), _size.getY()));
}

void spriteSetTextureRectFromRectangle(velko::Sprite* _sprite, velkp::Rectangle<int> _rectangle)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    // sf::IntRect takes left, top, width and height, so the extent is passed and not the right and
    // bottom edges.
    _sprite->setTextureRect(
        sf::IntRect(_rectangle.getLeft(), _rectangle.getTop(), _rectangle.getWidth(), _rectangle.getHeight()));
}

void spriteGetTextureRect(velko::Sprite* _sprite, velkp::Vector2<int>* _position, velkp::Vector2<int>* _size)
{
    VELKO_C_CHECK(_position, kSpriteFile);
    VELKO_C_CHECK(_size, kSpriteFile);
    const sf::IntRect rect = _sprite->getTextureRect();
    *_position = velkp::Vector2<int>(rect.left, rect.top);
    *_size = velkp::Vector2<int>(rect.width, rect.height);
}

// Returns in one value what spriteGetTextureRect splits into position and size; the four numbers
// keep the order that spriteSetTextureRectFromRectangle uses.
velkp::Rectangle<int> spriteGetTextureRectangle(velko::Sprite* _sprite)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    const sf::IntRect rect = _sprite->getTextureRect();
    return velkp::Rectangle<int>(rect.left, rect.top, rect.width, rect.height);
}

// Multiplies the texture rectangle by the sprite's own scale, so a 32 by 16 rectangle at scale (2,
// 0.5) gives (64, 8). Rotation is not taken into account, and a negative scale gives a negative
// size on that axis.
Vf spriteGetScaledSize(velko::Sprite* _sprite)
{
    const sf::IntRect rect = _sprite->getTextureRect();
    const sf::Vector2f scale = _sprite->getScale();
    return Vf(static_cast<float>(rect.width) * scale.x, static_cast<float>(rect.height) * scale.y);
}

void spriteSetRelativeOrigin(velko::Sprite* _sprite, float _x, float _y)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->setRelativeOrigin(Vf(_x, _y));
}

void spriteSetRelativeOriginV(velko::Sprite* _sprite, Vf _fraction)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    _sprite->setRelativeOrigin(_fraction);
}

void spriteGetRelativeOrigin(velko::Sprite* _sprite, float* _x, float* _y)
{
    VELKO_C_CHECK(_sprite, kSpriteFile);
    VELKO_C_CHECK(_x, kSpriteFile);
    VELKO_C_CHECK(_y, kSpriteFile);
    const Vf fraction = _sprite->getRelativeOrigin();
    *_x = fraction.getX();
    *_y = fraction.getY();
}

Vf spriteGetRelativeOriginV(velko::Sprite* _sprite)
{
    return _sprite->getRelativeOrigin();
}

velko::AnimationCursor* spriteSetAnimation(velko::Sprite* _sprite, velko::Animation* _animation)
{
    return _sprite->setAnimation(_animation);
}

velko::Animation* spriteGetAnimation(velko::Sprite* _sprite)
{
    return _sprite->getAnimation();
}

velko::AnimationCursor* spriteGetAnimationCursor(velko::Sprite* _sprite)
{
    return _sprite->getAnimationCursor();
}

velko::AnimationCursor* spriteFindAnimationCursor(velko::Sprite* _sprite, const char* _name)
{
    return _sprite->findAnimationCursor(_name);
}

// _key must not be null, because a std::string is built from it.
velko::AnimationCursor* spriteSetAnimationModel(velko::Sprite* _sprite, const char* _key)
{
    return _sprite->setAnimationModel(std::string(_key), std::string());
}

velko::AnimationModel* spriteGetAnimationModel(velko::Sprite* _sprite)
{
    return _sprite->getAnimationModel();
}

// Does nothing when the sprite has no cursor of that name. A speed set before the cursor exists is
// therefore lost, so set the animation first.
void spriteSetAnimationSpeed(velko::Sprite* _sprite, const char* _name, float _speed)
{
    if (velko::AnimationCursor* cursor = _sprite->findAnimationCursor(_name))
        cursor->setSpeed(_speed);
}

void spriteSetFlipX(velko::Sprite* _sprite, bool _flip)
{
    _sprite->setFlipX(_flip);
}

void spriteSetFlipY(velko::Sprite* _sprite, bool _flip)
{
    _sprite->setFlipY(_flip);
}

bool spriteGetFlipX(velko::Sprite* _sprite)
{
    return _sprite->isFlippedX();
}

bool spriteGetFlipY(velko::Sprite* _sprite)
{
    return _sprite->isFlippedY();
}
