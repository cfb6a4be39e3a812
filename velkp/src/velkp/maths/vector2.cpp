#include "velkp/maths/vector2.h"

#include "velkp/maths/scripttext.h"
#include "utils/utils.h"

#include <cstdlib>
#include <string>

namespace velkp {

std::istream& readVector2Bool(std::istream& _in, Vector2<bool>& _vector)
{
    std::string token;
    while (token != "}") {
        if (!detail::readToken(_in, token)) {
            detail::warnUnfinished(_in, "Vector2<bool>");
            break;
        }
        if (token != "x" && token != "y")
            continue;
        bool isX = token == "x";
        std::string value;
        bool flag = false;
        if (!detail::readToken(_in, value) || (value != "0" && value != "1") || !tools::fromString(flag, value)) {
            detail::warnUnfinished(_in, "Vector2<bool>");
            break;
        }
        if (isX)
            _vector.setX(flag);
        else
            _vector.setY(flag);
    }
    return _in;
}

std::ostream& writeVector2(std::ostream& _out, const Vector2<float>& _vector)
{
    return _out << "{ x " << _vector.getX() << " y " << _vector.getY() << " }";
}

// A vector with a coordinate that is not finite is refused whole (one
// warning): the other coordinate is not taken either.
std::istream& readVector2(std::istream& _in, Vector2<float>& _vector)
{
    Vector2<float> read = _vector;
    bool refused = false;
    std::string token;
    while (token != "}") {
        if (!(_in >> token)) {
            tools::warnTruncatedScript(_in);
            break;
        }
        if (token != "x" && token != "y")
            continue;
        std::string value;
        if (!(_in >> value)) {
            tools::warnTruncatedScript(_in);
            break;
        }
        float number = 0.0f;
        if (!detail::readFiniteFloat(value, number, token == "x" ? "vector x" : "vector y")) {
            const char* begin = value.c_str();
            char* end = nullptr;
            std::strtod(begin, &end);
            refused = refused || end != begin;
            continue;
        }
        if (token == "x")
            read.setX(number);
        else
            read.setY(number);
    }
    if (!refused)
        _vector = read;
    return _in;
}

} // namespace velkp
