/*
 * Reads and writes 2D vectors as braced script text such as "{ x 1 y 2 }". Both readers take
 * tokens up to a lone "}" and skip words other than x and y, so the order of the coordinates is
 * free and one that is not given keeps its value. The float writer adds digits until its text
 * reads back as the same float.
 */
#include "velkp/maths/vector2.h"

#include "velkp/maths/scripttext.h"
#include "utils/utils.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

namespace velkp {

// Stores each flag as soon as it is read, so "{ x 1 y 2 }" sets x, then stops at the 2 with a
// warning and leaves y as it was.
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

namespace {

// _value in the stream's own form when that reads back equal (as readVector2
// reads it), else with the fewest more digits that do.
std::string roundTripText(const std::ostream& _out, float _value)
{
    std::ostringstream text;
    text.flags(_out.flags());
    const std::streamsize least = _out.precision() > 0 ? _out.precision() : 1;
    for (std::streamsize digits = least;; ++digits) {
        text.str(std::string());
        text.precision(digits);
        text << _value;
        // max_digits10 digits bring any finite float back, so the search ends there. At the
        // default precision of 6, a third fails as 0.333333 and passes as 0.33333334. NaN equals
        // nothing, so it must leave here on the first pass.
        if (digits >= std::numeric_limits<float>::max_digits10 || !std::isfinite(_value))
            return text.str();
        const std::string written = text.str();
        if (std::strtof(written.c_str(), nullptr) == _value)
            return written;
    }
}

} // namespace

std::ostream& writeVector2(std::ostream& _out, const Vector2<float>& _vector)
{
    return _out << "{ x " << roundTripText(_out, _vector.getX()) << " y " << roundTripText(_out, _vector.getY())
                << " }";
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
            // Tells a word that is no number, which only skips this coordinate, from a number such
            // as "inf", which refuses the whole vector.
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
