#ifndef VELKO_GRAPHIC_COLOR_H
#define VELKO_GRAPHIC_COLOR_H

#include <istream>
#include <ostream>

#include <SFML/Graphics/Color.hpp>

#include "utils/scriptable.h"

namespace velko {

// The engine's colour: the media library's four bytes, readable and
// writable as a script object of type "Color".
class Color : public sf::Color, public tools::Scriptable {
public:
    Color() : sf::Color(0, 0, 0, 255) {}
    Color(const sf::Color& _color) : sf::Color(_color) {}
    Color(sf::Uint8 _red, sf::Uint8 _green, sf::Uint8 _blue, sf::Uint8 _alpha) : sf::Color(_red, _green, _blue, _alpha)
    {
    }
    Color(const Color& _other) = default;
    Color& operator=(const Color& _other) = default;
    ~Color() override = default;

    Color* clone() const override { return new Color(*this); }
    // "{ r R g G b B a A }", without a line end.
    std::ostream& write(std::ostream& _out) const override;
    // Reads keys r, g, b and a until the word "}" or the end of the input.
    std::istream& read(std::istream& _in) override;
};

// The colour text form, for readers and writers of objects that nest one.
std::ostream& writeColor(std::ostream& _out, const sf::Color& _color);
std::istream& readColor(std::istream& _in, sf::Color& _color);

inline std::ostream& operator<<(std::ostream& _out, const Color& _color)
{
    return writeColor(_out, _color);
}

inline std::istream& operator>>(std::istream& _in, Color& _color)
{
    return readColor(_in, _color);
}

} // namespace velko

#endif
