/*
 * Reads and writes the text form of particle objects and holds their shared random and rounding
 * helpers. readParticleBlock takes statements from the script manager, splits the plain ones into
 * key and value for setParameter, and passes nested objects to addChild. The bounded readers then
 * check numbers before a setting is changed. The draw helpers use std::rand, so they share its one
 * sequence.
 */
#include "velko/graphic/particle/basics/particlescript.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "utils/loghook.h"
#include "utils/scriptmanager.h"
#include "utils/utils.h"

namespace velko {

namespace {

// Skips a nested block whose "{" line has just been read.
void skipNestedBlock(std::istream& _in)
{
    int depth = 1;
    std::string line;
    while (depth > 0) {
        tools::readLine(_in, line);
        if (!_in) {
            tools::warnTruncatedScript(_in);
            return;
        }
        tools::trim(line);
        // Only a brace at the start of a line counts. A line such as "scale { x 1 y 2 }" opens and
        // closes within itself and leaves the depth alone.
        if (!line.empty() && line[0] == '{')
            ++depth;
        else if (!line.empty() && line[0] == '}')
            --depth;
    }
}

constexpr double kValueLimit = 1.0e9;

bool withinLimit(double _value)
{
    // The isfinite test is needed because strtod accepts words such as "nan" and "inf".
    return std::isfinite(_value) && std::fabs(_value) <= kValueLimit;
}

void warnRefused(const std::string& _key, const std::string& _value, const char* _what)
{
    tools::logWarning("Warning : %s \"%s\" is %s, the value is ignored.\n", _key.c_str(), _value.c_str(), _what);
}

// The number the value starts with; false when it starts with none.
bool leadingNumber(const std::string& _value, double& _number)
{
    const char* begin = _value.c_str();
    char* end = nullptr;
    // Text after the number is ignored, so "12abc" gives 12.
    _number = std::strtod(begin, &end);
    return end != begin;
}

} // namespace

bool readBoundedNumber(const std::string& _value, float& _target, const std::string& _key)
{
    double number = 0.0;
    // Text without a number leaves the target alone and says nothing; only a number out of range
    // is reported.
    if (!leadingNumber(_value, number))
        return false;
    if (!withinLimit(number)) {
        warnRefused(_key, _value, "not a finite number within a billion");
        return false;
    }
    _target = static_cast<float>(number);
    return true;
}

bool readNonNegative(const std::string& _value, float& _target, const std::string& _key)
{
    double number = 0.0;
    if (!leadingNumber(_value, number))
        return false;
    if (!withinLimit(number) || number < 0.0) {
        warnRefused(_key, _value, "not a number from 0 to a billion");
        return false;
    }
    _target = static_cast<float>(number);
    return true;
}

bool readBoundedVector3(const std::string& _value, velkp::Vector3<float>& _target, const std::string& _key)
{
    std::istringstream in(_value);
    // Read into a local first, so that a refused vector leaves the target whole.
    velkp::Vector3<float> read;
    in >> read;
    if (!withinLimit(read.getX()) || !withinLimit(read.getY()) || !withinLimit(read.getZ())) {
        warnRefused(_key, _value, "not made of finite numbers within a billion");
        return false;
    }
    _target = read;
    return true;
}

void splitParticleStatement(const std::string& _statement, std::string& _key, std::string& _value)
{
    const std::string::size_type brace = _statement.find('{');
    if (brace != std::string::npos) {
        // The character before the brace is taken for a blank and dropped. "scale { x 1 }" has its
        // brace at 6, so the key is the first five characters, "scale", and the value is "{ x 1
        // }".
        _key = brace > 0 ? _statement.substr(0, brace - 1) : std::string();
        _value = _statement.substr(brace);
    } else {
        const std::string::size_type blank = _statement.find_first_of(" \t");
        _key = _statement.substr(0, blank);
        _value = blank == std::string::npos ? std::string() : _statement.substr(blank + 1);
    }
    tools::trim(_key);
    tools::trim(_value);
}

// Each statement waits one turn in previous, because only the next one shows whether it was a
// plain setting or the header of a block. Clearing previous marks a header as dealt with, so it is
// not also sent to setParameter.
std::istream& readParticleBlock(std::istream& _in, tools::Scriptable& _object, const std::string& _typeName,
                                ParticleChildName _naming)
{
    ScriptManager* manager = ScriptManager::getInstance();
    std::string previous;
    while (true) {
        tools::Scriptable* child = nullptr;
        const int cuts = ScriptManager::getDepthCutCount();
        std::string line = manager->readScriptStatement(_in, &child, previous);
        const bool ended = _in.fail();
        if (ScriptManager::getDepthCutCount() != cuts) {
            // A block cut for its depth was said once: the header refused and
            // the objects that hold it go without another word.
            manager->dropObject(child);
            previous.clear();
        } else if (child) {
            // An object the manager owns is neither added nor dropped here. Any other goes to
            // addChild, and is dropped if the object refused it.
            if (!manager->ownsObject(child)) {
                const std::string name = _naming == ParticleChildName::HeaderLine ? previous : child->getTypeName();
                _object.addChild(name, child);
                if (tools::Scriptable::takeRejectedChild(child))
                    manager->dropObject(child);
            }
            previous.clear();
        } else if (!line.empty() && line[0] == '{') {
            // The previous statement headed a block of a type nobody knows.
            if (!previous.empty()) {
                tools::logWarning("Warning : unknown block \"%s\" in %s, skipped.\n", previous.c_str(),
                                  _typeName.c_str());
                skipNestedBlock(_in);
            }
            previous.clear();
            line.clear();
        } else if (!previous.empty() && previous[0] != '}') {
            std::string key;
            std::string value;
            splitParticleStatement(previous, key, value);
            _object.setParameter(key, value);
        }
        // Tested after the branches above, so the last statement before the closing brace is still
        // applied.
        if (!line.empty() && line[0] == '}')
            break;
        if (ended || (!_in && line.empty())) {
            tools::logError("Error while loading %s : unexpected end of file\n", _typeName.c_str());
            break;
        }
        previous = line;
    }
    return _in;
}

std::string formatFloat(float _value)
{
    char text[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same float,
    // whatever the locale. It writes no final zero, so the length comes from result.ptr.
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), _value);
    return std::string(text, result.ptr);
}

std::string formatVector3(const velkp::Vector3<float>& _vector)
{
    return "{ x " + formatFloat(_vector.getX()) + " y " + formatFloat(_vector.getY()) + " z " +
           formatFloat(_vector.getZ()) + " }";
}

std::int64_t truncateBounded(double _value)
{
    constexpr double limit = 1.0e9;
    // NaN has to go first: it would fail both comparisons below and reach the cast, which is
    // undefined for it.
    if (std::isnan(_value))
        return 0;
    if (_value > limit)
        return static_cast<std::int64_t>(limit);
    if (_value < -limit)
        return -static_cast<std::int64_t>(limit);
    return static_cast<std::int64_t>(_value);
}

std::int64_t toHundredths(float _value)
{
    // The bound applies after the multiplication, so values beyond ten million are held at ten
    // million.
    return truncateBounded(static_cast<double>(_value) * 100.0);
}

std::int64_t drawFrom(std::int64_t _low, std::int64_t _high)
{
    // Taken as a distance, so the divisor below is at least 1 in either order. The result counts
    // up from _low: 3 and 7 give a span of 4 and results from 3 to 7.
    const std::int64_t span = _high > _low ? _high - _low : _low - _high;
    return _low + std::rand() % (span + 1);
}

float unitDraw()
{
    // Steps of 0.01 from -1 to 1, both ends included.
    return static_cast<float>(std::rand() % 201 - 100) / 100.0f;
}

} // namespace velko
