#ifndef VELKO_AI_ACTIONSCRIPT_H
#define VELKO_AI_ACTIONSCRIPT_H

#include "utils/utils.h"

#include <istream>
#include <string>

// The token readers that the cutscene actions share. An action's block is
// read token by token up to its "}"; the end of the input stops it with one
// error line naming the class.
namespace velko {

// The next whitespace-separated token; false, with the error line for
// _className, at the end of the input.
bool readActionToken(std::istream& _in, std::string& _token, const char* _className);

// The next token read as a decimal number into _value; a token that does not
// parse (or the end of the input) leaves _value as it was. An integer reads
// the token's leading digits ("2.5" gives 2).
template <typename T>
bool readActionNumber(std::istream& _in, T& _value)
{
    std::string token;
    if (!(_in >> token))
        return false;
    T number{};
    if (!tools::fromString(number, token))
        return false;
    _value = number;
    return true;
}

// Reads the tokens of a block up to its "}", handing each to _key, which
// reads the value of a key it knows; other tokens are passed over.
template <typename KeyReader>
void readActionBlock(std::istream& _in, const char* _className, KeyReader _key)
{
    std::string token;
    while (token != "}") {
        if (!readActionToken(_in, token, _className))
            return;
        _key(token);
    }
}

// True only for the token "1".
bool readActionFlag(std::istream& _in);

// A destination basis word: "WORLD" gives 0, "LOCAL" 1; any other word
// leaves _basis as it was.
void readBasisWord(std::istream& _in, int& _basis);

// The rest of the current line (cut at "//", trimmed); when it holds double
// quotes, the text between the first and the last one.
std::string readQuotedValue(std::istream& _in);
std::string unquote(std::string _line);

} // namespace velko

#endif
