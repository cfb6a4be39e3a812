/*
 * Exposes velko::Text through plain functions and adds a small printf-like formatter for
 * textCreateFormatted. Texts from the create functions belong to the caller until textDestroy.
 * Most functions pass straight through to the object, and strings set or read later travel as
 * UTF-8. The relative origin is worked out here from the origin, string width and character size,
 * while bounds, width and height all come from the global bounds.
 */
#include "velko_c/text.h"

#include <cstdarg>
#include <sstream>
#include <string>

#include "velko/check.h"
#include "velko/graphic/text.h"

namespace {

const char* const kTextFile = "velko_c/src/velko/graphic/text";

typedef velkp::Vector2<float> Vf;

// Expands %c, %f, %i and %s in place, taking the arguments in order. With "%s: %i", "HP" and 5,
// the first pass turns the text into "HP: %i" and resumes at index 2; the next finds '%' at index
// 4 and gives "HP: 5". The types and order of the arguments must match the format, since nothing
// can verify them.
std::string expand(const char* _format, va_list _values)
{
    std::string text = _format;
    std::string::size_type search = 0;
    for (;;) {
        const std::string::size_type percent = text.find('%', search);
        if (percent == std::string::npos)
            break;
        // A '%' at the very end has no letter after it, so it alone is erased and nothing is
        // inserted.
        const bool hasConversion = percent + 1 < text.size();
        const char conversion = hasConversion ? text[percent + 1] : '\0';
        text.erase(percent, hasConversion ? 2 : 1);
        std::string inserted;
        switch (conversion) {
        case 'c':
            // A char passed through "..." arrives as an int, so an int is read and its low byte
            // kept: 321 gives 65, the letter A in ASCII.
            inserted.assign(1, static_cast<char>(va_arg(_values, std::int32_t) & 0xff));
            break;
        case 'f': {
            std::ostringstream out;
            // A float arrives as a double. The stream's default format keeps six significant
            // digits and drops trailing zeros: 3.14159265 becomes 3.14159 and 2.50 becomes 2.5.
            out << va_arg(_values, double);
            inserted = out.str();
            break;
        }
        case 'i':
            inserted = std::to_string(va_arg(_values, std::int32_t));
            break;
        case 's': {
            const char* value = va_arg(_values, const char*);
            // A null argument becomes empty text, since assigning a null pointer to a std::string
            // is undefined.
            inserted = value ? value : "";
            break;
        }
        // Other letters insert nothing and read no argument, so the next known conversion takes
        // the argument meant for them. Widths and precisions are not parsed either.
        default:
            break;
        }
        text.insert(percent, inserted);
        // Resuming after the inserted text keeps a '%' that came from an argument, such as "50%",
        // from being expanded in turn.
        search = percent + inserted.size();
    }
    // A zero character from %c ends the string.
    const std::string::size_type end = text.find('\0');
    if (end != std::string::npos)
        text.erase(end);
    return text;
}

Vf fromSf(const sf::Vector2f& _vector)
{
    return Vf(_vector.x, _vector.y);
}

} // namespace

velko::Text* textCreate()
{
    return new velko::Text();
}

velko::Text* textCreateFromString(const char* _string)
{
    return new velko::Text(std::string(_string));
}

velko::Text* textCreateFormatted(const char* _format, ...)
{
    va_list values;
    va_start(values, _format);
    const std::string text = expand(_format, values);
    va_end(values);
    // The local string outlives this call, and textCreateFromString makes its own std::string from
    // the characters, so the pointer need not last longer.
    return textCreateFromString(text.c_str());
}

// A null pointer is accepted, as deleting it does nothing.
void textDestroy(velko::Text* _text)
{
    delete _text;
}

void textUpdate(velko::Text* _text)
{
    _text->updateAnimation();
}

void textSetScale(velko::Text* _text, float _x, float _y)
{
    _text->setScale(_x, _y);
}

void textSetScaleV(velko::Text* _text, Vf _scale)
{
    _text->sf::Text::setScale(_scale.getX(), _scale.getY());
}

void textGetScale(velko::Text* _text, float* _x, float* _y)
{
    VELKO_C_CHECK(_x, kTextFile);
    VELKO_C_CHECK(_y, kTextFile);
    const sf::Vector2f scale = _text->getScale();
    *_x = scale.x;
    *_y = scale.y;
}

Vf textGetScaleV(velko::Text* _text)
{
    return fromSf(_text->getScale());
}

void textSetRotation(velko::Text* _text, float _angle)
{
    _text->setRotation(_angle);
}

float textGetRotation(velko::Text* _text)
{
    return _text->getRotation();
}

void textMove(velko::Text* _text, float _dx, float _dy)
{
    _text->move(_dx, _dy);
}

void textMoveV(velko::Text* _text, Vf _offset)
{
    VELKO_C_CHECK(_text, kTextFile);
    _text->move(_offset);
}

void textSetOrigin(velko::Text* _text, float _x, float _y)
{
    _text->setOrigin(_x, _y);
}

void textSetOriginV(velko::Text* _text, Vf _origin)
{
    _text->setOrigin(_origin.getX(), _origin.getY());
}

void textGetOrigin(velko::Text* _text, float* _x, float* _y)
{
    const sf::Vector2f origin = _text->getOrigin();
    *_x = origin.x;
    *_y = origin.y;
}

Vf textGetOriginV(velko::Text* _text)
{
    return fromSf(_text->getOrigin());
}

void textSetRelativeOrigin(velko::Text* _text, float _x, float _y)
{
    // The cast makes name lookup start in Graphic, so a setRelativeOrigin declared only in
    // velko::Text would not be chosen.
    static_cast<velko::Graphic*>(_text)->setRelativeOrigin(Vf(_x, _y));
}

void textSetRelativeOriginV(velko::Text* _text, Vf _fraction)
{
    static_cast<velko::Graphic*>(_text)->setRelativeOrigin(_fraction);
}

void textGetRelativeOrigin(velko::Text* _text, float* _x, float* _y)
{
    // Sharing the division with textGetRelativeOriginV keeps the two forms in agreement.
    const Vf fraction = textGetRelativeOriginV(_text);
    *_x = fraction.getX();
    *_y = fraction.getY();
}

Vf textGetRelativeOriginV(velko::Text* _text)
{
    const sf::Vector2f origin = _text->getOrigin();
    // An origin of (50, 10) with a string width of 100 and a character size of 20 gives (0.5,
    // 0.5). The vertical part is measured against the character size, not the height of the
    // bounds.
    return Vf(origin.x / _text->getStringWidth(), origin.y / static_cast<float>(_text->getCharacterSize()));
}

void textSetPosition(velko::Text* _text, float _x, float _y)
{
    _text->setPosition(Vf(_x, _y), velko::PositionLocal);
}

void textSetPositionV(velko::Text* _text, Vf _position)
{
    _text->setPosition(_position, velko::PositionLocal);
}

void textSetWorldPosition(velko::Text* _text, float _x, float _y)
{
    _text->setPosition(Vf(_x, _y), velko::PositionWorld);
}

void textSetWorldPositionV(velko::Text* _text, Vf _position)
{
    _text->setPosition(_position, velko::PositionWorld);
}

void textGetPosition(velko::Text* _text, float* _x, float* _y)
{
    const Vf position = _text->getPosition(velko::PositionLocal);
    *_x = position.getX();
    *_y = position.getY();
}

Vf textGetPositionV(velko::Text* _text)
{
    return _text->getPosition(velko::PositionLocal);
}

void textGetWorldPosition(velko::Text* _text, float* _x, float* _y)
{
    VELKO_C_CHECK(_text, kTextFile);
    VELKO_C_CHECK(_x, kTextFile);
    VELKO_C_CHECK(_y, kTextFile);
    const Vf position = _text->getPosition(velko::PositionWorld);
    *_x = position.getX();
    *_y = position.getY();
}

Vf textGetWorldPositionV(velko::Text* _text)
{
    return _text->getPosition(velko::PositionWorld);
}

void textSetColor(velko::Text* _text, velko::Color _color)
{
    // Only the fill colour is set; SFML keeps the outline colour apart.
    _text->setFillColor(_color);
}

velko::Color textGetColor(velko::Text* _text)
{
    return velko::Color(_text->getFillColor());
}

void textSetBlendMode(velko::Text* _text, std::int32_t _mode)
{
    _text->setBlendMode(_mode);
}

std::int32_t textGetBlendMode(velko::Text* _text)
{
    return _text->getBlendMode();
}

void textSetString(velko::Text* _text, const char* _string)
{
    VELKO_C_CHECK(_text, kTextFile);
    _text->setUtf8String(_string);
}

const char* textGetString(velko::Text* _text)
{
    VELKO_C_CHECK(_text, kTextFile);
    // One buffer shared by every call: valid until the next.
    static std::string s_last;
    // Copying into the static string keeps the characters alive after the return. To compare two
    // texts, copy the first result before asking for the second.
    s_last = _text->getUtf8String();
    return s_last.c_str();
}

void textSetFont(velko::Text* _text, sf::Font* _font)
{
    VELKO_C_CHECK(_text, kTextFile);
    VELKO_C_CHECK(_font, kTextFile);
    // sf::Text stores a pointer to the font and not a copy, so the font must outlive the text.
    _text->setFont(*_font);
}

// Returns a copy, so changing it leaves the text's font alone. A text without a font yields a
// default sf::Font with no face loaded.
sf::Font textGetFont(velko::Text* _text)
{
    VELKO_C_CHECK(_text, kTextFile);
    const sf::Font* font = _text->getFont();
    return font ? *font : sf::Font();
}

void textSetCharacterSize(velko::Text* _text, unsigned _size)
{
    VELKO_C_CHECK(_text, kTextFile);
    _text->setCharacterSize(_size);
}

unsigned textGetCharacterSize(velko::Text* _text)
{
    VELKO_C_CHECK(_text, kTextFile);
    return _text->getCharacterSize();
}

void textSetStyle(velko::Text* _text, unsigned _style)
{
    VELKO_C_CHECK(_text, kTextFile);
    _text->setStyle(_style);
}

unsigned textGetStyle(velko::Text* _text)
{
    VELKO_C_CHECK(_text, kTextFile);
    return _text->getStyle();
}

Vf textFindCharacterPos(velko::Text* _text, unsigned _index)
{
    VELKO_C_CHECK(_text, kTextFile);
    return fromSf(_text->findCharacterPos(_index));
}

// Global bounds include the text's own position, scale and rotation, so doubling the scale doubles
// the reported width.
velkp::Rectangle<float> textGetBounds(velko::Text* _text)
{
    VELKO_C_CHECK(_text, kTextFile);
    const sf::FloatRect bounds = _text->getGlobalBounds();
    return velkp::Rectangle<float>(bounds.left, bounds.top, bounds.width, bounds.height);
}

std::int32_t textGetWidth(velko::Text* _text)
{
    VELKO_C_CHECK(_text, kTextFile);
    // The cast drops the fraction: 99.8 becomes 99, so allow one more pixel when the text has to
    // fit.
    return static_cast<std::int32_t>(_text->getGlobalBounds().width);
}

std::int32_t textGetHeight(velko::Text* _text)
{
    VELKO_C_CHECK(_text, kTextFile);
    return static_cast<std::int32_t>(_text->getGlobalBounds().height);
}
