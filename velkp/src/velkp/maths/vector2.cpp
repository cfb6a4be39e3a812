#include "velkp/maths/vector2.h"

#include "velkp/maths/scripttext.h"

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

} // namespace velkp
