/*
 * Reads the body of a scripted physics object and checks the values found in such scripts.
 * readPhysicBody turns statements into parameters and nested blocks into children until the
 * closing brace. The value readers take the first word of a text, parse it, and answer false with
 * a warning when it does not fit, so that a caller can keep what it had.
 */
#include "velkp/physics/physicscript.h"

#include "utils/loghook.h"
#include "utils/scriptmanager.h"
#include "utils/utils.h"

#include "velkp/maths/scripttext.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace velkp {

std::istream& readPhysicBody(std::istream& _in, tools::Scriptable& _object, const std::string& _typeName)
{
    ScriptManager* manager = ScriptManager::getInstance();
    // Each statement is handled one round late, because only the next read shows whether it came
    // with a child or is a plain parameter.
    std::string previous;
    while (true) {
        tools::Scriptable* child = nullptr;
        const int cuts = ScriptManager::getDepthCutCount();
        std::string line = manager->readScriptStatement(_in, &child, previous);
        const bool ended = _in.fail();
        // A block cut for its depth was said once: the header refused and
        // the objects that hold it go without another word.
        const bool cut = ScriptManager::getDepthCutCount() != cuts;
        tools::trim(line);
        if (cut) {
            manager->dropObject(child);
        } else if (!previous.empty() && previous[0] != '{' && previous[0] != '}') {
            if (child) {
                // A registered template stays with the manager; a child that
                // no class kept is deleted here.
                if (!manager->ownsObject(child)) {
                    _object.addChild(child->getTypeName(), child);
                    if (tools::Scriptable::takeRejectedChild(child))
                        manager->dropObject(child);
                }
            } else {
                // Splits at the first space: "radius 2.5" gives the key radius and the value 2.5,
                // and a lone word gets an empty value.
                std::string::size_type blank = previous.find(' ');
                std::string key = previous.substr(0, blank);
                std::string value = blank == std::string::npos ? std::string() : previous.substr(blank + 1);
                tools::trim(value);
                _object.setParameter(key, value);
            }
        } else {
            manager->dropObject(child);
        }
        // Checked after the previous statement was handled, or the last parameter before the brace
        // would be lost. It also comes before the end of file check, so a script may end right at
        // its brace.
        if (!line.empty() && line[0] == '}')
            break;
        if (ended) {
            tools::logError("Error while loading %s : unexpected end of file\n", _typeName.c_str());
            break;
        }
        previous = line;
    }
    return _in;
}

bool acceptFinite(float _value, const char* _what)
{
    if (std::isfinite(_value))
        return true;
    tools::logWarning("Warning : %s is not a finite number, the value is ignored.\n", _what);
    return false;
}

bool isFiniteVector(const Vector2<float>& _value)
{
    return std::isfinite(_value.getX()) && std::isfinite(_value.getY());
}

bool acceptFinite(const Vector2<float>& _value, const char* _what)
{
    if (isFiniteVector(_value))
        return true;
    tools::logWarning("Warning : %s is not a finite vector, the value is ignored.\n", _what);
    return false;
}

bool readFiniteValue(const std::string& _value, float& _out, const char* _what)
{
    return detail::readFiniteFloat(firstWord(_value), _out, _what);
}

bool readRadius(const std::string& _value, float& _out, const char* _what)
{
    // Parsed into a local, so that a negative radius leaves _out untouched. Zero is accepted.
    float radius = 0.0f;
    if (!readFiniteValue(_value, radius, _what))
        return false;
    if (radius < 0.0f) {
        tools::logWarning("Warning : %s %g is negative, the value is ignored.\n", _what, radius);
        return false;
    }
    _out = radius;
    return true;
}

bool readIdValue(const std::string& _value, int& _out, const char* _what)
{
    const std::string word = firstWord(_value);
    const char* begin = word.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // refuse a good number.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    // An empty word or "abc" stops at its first character and is refused, and so is 3000000000,
    // which fits a long long but not an int. "12abc" passes as 12, since what follows the digits
    // is not looked at.
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        tools::logWarning("Warning : %s %s is not a whole number of 32 bits, the value is ignored.\n", _what,
                          word.c_str());
        return false;
    }
    _out = static_cast<int>(value);
    return true;
}

// Skips leading whitespace and stops at the next: "  4.5 fast" gives "4.5". A blank text gives an
// empty word.
std::string firstWord(const std::string& _value)
{
    std::istringstream in(_value);
    std::string word;
    in >> word;
    return word;
}

} // namespace velkp
