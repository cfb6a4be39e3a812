#ifndef VELKP_MATHS_SCRIPTTEXT_H
#define VELKP_MATHS_SCRIPTTEXT_H

#include "utils/loghook.h"
#include "utils/scriptable.h"

#include <istream>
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

} // namespace velkp::detail

#endif
