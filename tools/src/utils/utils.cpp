/*
 * Text helpers for line-based and word-based input: reading lines without comments, counting and
 * splitting by a substring, and stream operators for blend modes and ScriptValue numbers. The
 * readers take one blank-separated word and convert it themselves, so a word that is no number
 * gives 0 without failing the stream. The writers produce words that the matching readers turn
 * back into the same value.
 */
#include "utils/utils.h"
#include "utils/loghook.h"

#include <cstdlib>

namespace tools {

std::string readLine(std::istream& _in, std::string& _line, bool _keepComments)
{
    // On failure the line may still hold its earlier text, so a caller has to test the stream, not
    // the returned string.
    if (std::getline(_in, _line)) {
        // getline stops at LF and leaves the CR of a CR LF ending.
        if (!_line.empty() && _line.back() == '\r')
            _line.pop_back();
        if (!_keepComments) {
            // The cut is made at the first "//" wherever it stands, even inside quotes; blanks
            // before it stay.
            std::string::size_type comment = _line.find("//");
            if (comment != std::string::npos)
                _line.erase(comment);
        }
    }
    return _line;
}

int countOccurrences(const std::string& _text, const std::string& _pattern)
{
    // An empty pattern matches everywhere and would never move the search forward.
    if (_pattern.empty())
        return 0;
    int count = 0;
    // Matches do not overlap: "aaa" holds "aa" once, "aaaa" twice.
    for (std::string::size_type pos = _text.find(_pattern); pos != std::string::npos;
         pos = _text.find(_pattern, pos + _pattern.size()))
        ++count;
    return count;
}

std::vector<std::string> splitString(std::string _text, std::string _delimiter)
{
    std::vector<std::string> pieces;
    if (_delimiter.empty()) {
        if (!_text.empty())
            pieces.push_back(_text);
        return pieces;
    }
    // One pass: each search starts where the last delimiter ended.
    std::string::size_type start = 0;
    for (std::string::size_type pos = _text.find(_delimiter); pos != std::string::npos;
         pos = _text.find(_delimiter, start)) {
        // Empty pieces are dropped: "a,,b," split at "," gives "a" and "b", since the second comma
        // is found at start and nothing is left after the last.
        if (pos != start)
            pieces.emplace_back(_text, start, pos - start);
        start = pos + _delimiter.size();
    }
    if (start < _text.size())
        pieces.emplace_back(_text, start);
    return pieces;
}

std::istream& operator>>(std::istream& _in, BlendMode& _mode)
{
    std::string word;
    _in >> word;
    if (word == "Alpha")
        _mode = BlendAlpha;
    else if (word == "Add")
        _mode = BlendAdd;
    else if (word == "Multiply")
        _mode = BlendMultiply;
    else
        _mode = BlendNone;
    // An unknown word, or none at all, has set BlendNone; an unknown word does not fail the
    // stream.
    return _in;
}

std::ostream& operator<<(std::ostream& _out, BlendMode _mode)
{
    switch (_mode) {
    case BlendAlpha:
        return _out << "Alpha";
    case BlendAdd:
        return _out << "Add";
    case BlendMultiply:
        return _out << "Multiply";
    default:
        return _out << "None";
    }
}

namespace {
// One word through the standard string-to-long conversion: 0 when it holds no number.
long readLongWord(std::istream& _in)
{
    std::string word;
    _in >> word;
    return std::strtol(word.c_str(), nullptr, 10);
}
} // namespace

std::istream& operator>>(std::istream& _in, ScriptValue<unsigned char> _value)
{
    // Only the low byte is kept: 300 becomes 44 and -1 becomes 255. Going through a word reads
    // "65" as a number, where a plain read would take the character "6".
    _value.get() = static_cast<unsigned char>(static_cast<unsigned long>(readLongWord(_in)) & 0xFFu);
    return _in;
}

std::istream& operator>>(std::istream& _in, ScriptValue<unsigned short> _value)
{
    _value.get() = static_cast<unsigned short>(static_cast<unsigned long>(readLongWord(_in)) & 0xFFFFu);
    return _in;
}

std::istream& operator>>(std::istream& _in, ScriptValue<long> _value)
{
    _value.get() = readLongWord(_in);
    return _in;
}

std::istream& operator>>(std::istream& _in, ScriptValue<bool> _value)
{
    std::string word;
    // Unlike the number readers, which store 0 when no word is left, this one leaves the value
    // untouched.
    if (!(_in >> word)) {
        logWarning("Warning : a boolean value is missing at the end of the input, the default is kept\n");
        return _in;
    }
    // Any word but "0" counts as true, "false" included.
    _value.get() = word != "0";
    return _in;
}

std::ostream& operator<<(std::ostream& _out, ScriptValue<const unsigned char> _value)
{
    // Without the cast the stream would write the byte as a character.
    return _out << static_cast<unsigned int>(_value.get());
}

std::ostream& operator<<(std::ostream& _out, ScriptValue<const unsigned short> _value)
{
    return _out << static_cast<unsigned int>(_value.get());
}

std::ostream& operator<<(std::ostream& _out, ScriptValue<const long> _value)
{
    return _out << _value.get();
}

std::ostream& operator<<(std::ostream& _out, ScriptValue<const bool> _value)
{
    return _out << (_value.get() ? "1" : "0");
}

} // namespace tools
