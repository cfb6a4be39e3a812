/*
 * Writes a colour as a braced list of named channels and reads it back in any channel order.
 */
#include "velko/graphic/color.h"

#include <sstream>
#include <string>

#include "utils/utils.h"

namespace velko {

std::ostream& writeColor(std::ostream& _out, const sf::Color& _color)
{
    // The channels are cast to int because a Uint8 would print as a character.
    _out << "{ r " << static_cast<int>(_color.r) << " g " << static_cast<int>(_color.g) << " b "
         << static_cast<int>(_color.b) << " a " << static_cast<int>(_color.a) << " }";
    return _out;
}

std::istream& readColor(std::istream& _in, sf::Color& _color)
{
    std::string key;
    while (key != "}") {
        if (!(_in >> key))
            break;
        sf::Uint8* target = nullptr;
        if (key == "r")
            target = &_color.r;
        else if (key == "g")
            target = &_color.g;
        else if (key == "b")
            target = &_color.b;
        else if (key == "a")
            target = &_color.a;
        // The opening brace and unknown words are skipped, and a channel that is not named keeps
        // its value.
        if (!target)
            continue;
        std::string value;
        if (!(_in >> value))
            break;
        unsigned char byte = 0;
        // Parsed in a stream of its own, so a malformed value does not put _in into a failed
        // state.
        std::istringstream word(value);
        word >> tools::asScript(byte);
        *target = byte;
    }
    return _in;
}

std::ostream& Color::write(std::ostream& _out) const
{
    return writeColor(_out, *this);
}

std::istream& Color::read(std::istream& _in)
{
    return readColor(_in, *this);
}

} // namespace velko
