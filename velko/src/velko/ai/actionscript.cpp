/*
 * Small parsing helpers that the actions share for reading words, flags and quoted texts from
 * their script blocks.
 */
#include "velko/ai/actionscript.h"

#include "utils/scriptable.h"

namespace velko {

bool readActionToken(std::istream& _in, std::string& _token, const char* _className)
{
    if (_in >> _token)
        return true;
    tools::reportUnexpectedEnd(_className);
    return false;
}

// Any word but 1, and the end of the stream, gives false.
bool readActionFlag(std::istream& _in)
{
    std::string token;
    return _in >> token && token == "1";
}

// Any other word, lower case included, leaves the basis as it was.
void readBasisWord(std::istream& _in, int& _basis)
{
    std::string word;
    _in >> word;
    if (word == "WORLD")
        _basis = 0;
    else if (word == "LOCAL")
        _basis = 1;
}

// Cuts from the first quote to the last, so inner quotes survive: "Say "yes" now" gives Say "yes"
// now. Without quotes the trimmed line is returned.
std::string unquote(std::string _line)
{
    tools::trim(_line);
    const std::string::size_type first = _line.find('"');
    if (first == std::string::npos)
        return _line;
    const std::string::size_type last = _line.rfind('"');
    // A lone quote opens a text that runs to the end of the line.
    if (last == first)
        return _line.substr(first + 1);
    return _line.substr(first + 1, last - first - 1);
}

std::string readQuotedValue(std::istream& _in)
{
    std::string line;
    tools::readLine(_in, line);
    return unquote(line);
}

} // namespace velko
