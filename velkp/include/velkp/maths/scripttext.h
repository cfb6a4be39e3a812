#ifndef VELKP_MATHS_SCRIPTTEXT_H
#define VELKP_MATHS_SCRIPTTEXT_H

#include "utils/loghook.h"
#include "utils/scriptable.h"

#include <cmath>
#include <cstdlib>
#include <istream>
#include <limits>
#include <string>

namespace velkp::detail {

// Reads one blank-separated token; false at the end of the input.
inline bool readToken(std::istream& _in, std::string& _token)
{
    if (_in >> _token)
        return true;
    _token.clear();
    return false;
}

// The one warning of a reader that stopped before its closing brace: the
// input ended (reported once per stream) or a value did not convert.
inline void warnUnfinished(std::istream& _in, const char* _what)
{
    if (_in.eof())
        tools::warnTruncatedScript(_in);
    else
        tools::logWarning("%s : invalid value before '}', reading stopped.\n", _what);
}

// Reads a number word as a float, rounded to the nearest float as strtof
// rounds it (so every float written reads back equal, the largest too);
// false for a word that is no number. A number that rounds to no finite
// float (nan, inf, 1e39) is refused with one warning naming _what.
inline bool readFiniteFloat(const std::string& _word, float& _out, const char* _what)
{
    const char* begin = _word.c_str();
    char* end = nullptr;
    const float value = std::strtof(begin, &end);
    if (end == begin)
        return false;
    if (!std::isfinite(value)) {
        tools::logWarning("Warning : %s is not a finite number, the value is ignored.\n", _what);
        return false;
    }
    _out = value;
    return true;
}

} // namespace velkp::detail

#endif
