#ifndef VELKO_C_TEXT_H
#define VELKO_C_TEXT_H

#include <cstdint>

#include <SFML/Graphics/Font.hpp>

#include "velko/graphic/color.h"
#include "velkp/maths/rectangle.h"
#include "velkp/maths/vector2.h"

namespace velko {
class Text;
} // namespace velko

// Texts; the caller owns what the constructors return. A null handle (or
// out-parameter) where a function checks it ends the program.
velko::Text* textCreate();
velko::Text* textCreateFromString(const char* _string);
// Conversions %c (int), %f (double), %i (int) and %s (string); any other
// character after a "%" is dropped with it and takes no value.
velko::Text* textCreateFormatted(const char* _format, ...);
// Accepts null.
void textDestroy(velko::Text* _text);
void textUpdate(velko::Text* _text);

void textSetScale(velko::Text* _text, float _x, float _y);
void textSetScaleV(velko::Text* _text, velkp::Vector2<float> _scale);
void textGetScale(velko::Text* _text, float* _x, float* _y);
velkp::Vector2<float> textGetScaleV(velko::Text* _text);
void textSetRotation(velko::Text* _text, float _angle);
float textGetRotation(velko::Text* _text);
void textMove(velko::Text* _text, float _dx, float _dy);
void textMoveV(velko::Text* _text, velkp::Vector2<float> _offset);
void textSetOrigin(velko::Text* _text, float _x, float _y);
void textSetOriginV(velko::Text* _text, velkp::Vector2<float> _origin);
void textGetOrigin(velko::Text* _text, float* _x, float* _y);
velkp::Vector2<float> textGetOriginV(velko::Text* _text);
// Texts keep no relative origin: the setters change nothing; the getters
// answer the origin over the string width and the character size.
void textSetRelativeOrigin(velko::Text* _text, float _x, float _y);
void textSetRelativeOriginV(velko::Text* _text, velkp::Vector2<float> _fraction);
void textGetRelativeOrigin(velko::Text* _text, float* _x, float* _y);
velkp::Vector2<float> textGetRelativeOriginV(velko::Text* _text);

// Setting a position raises the position-set event before the change.
void textSetPosition(velko::Text* _text, float _x, float _y);
void textSetPositionV(velko::Text* _text, velkp::Vector2<float> _position);
void textSetWorldPosition(velko::Text* _text, float _x, float _y);
void textSetWorldPositionV(velko::Text* _text, velkp::Vector2<float> _position);
void textGetPosition(velko::Text* _text, float* _x, float* _y);
velkp::Vector2<float> textGetPositionV(velko::Text* _text);
void textGetWorldPosition(velko::Text* _text, float* _x, float* _y);
velkp::Vector2<float> textGetWorldPositionV(velko::Text* _text);

void textSetColor(velko::Text* _text, velko::Color _color);
velko::Color textGetColor(velko::Text* _text);
void textSetBlendMode(velko::Text* _text, std::int32_t _mode);
std::int32_t textGetBlendMode(velko::Text* _text);
void textSetString(velko::Text* _text, const char* _string);
// Valid until the next call.
const char* textGetString(velko::Text* _text);
void textSetFont(velko::Text* _text, sf::Font* _font);
sf::Font textGetFont(velko::Text* _text);
void textSetCharacterSize(velko::Text* _text, unsigned _size);
unsigned textGetCharacterSize(velko::Text* _text);
void textSetStyle(velko::Text* _text, unsigned _style);
unsigned textGetStyle(velko::Text* _text);
velkp::Vector2<float> textFindCharacterPos(velko::Text* _text, unsigned _index);
velkp::Rectangle<float> textGetBounds(velko::Text* _text);
std::int32_t textGetWidth(velko::Text* _text);
std::int32_t textGetHeight(velko::Text* _text);

#endif
