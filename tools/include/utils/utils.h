#ifndef TOOLS_UTILS_UTILS_H
#define TOOLS_UTILS_UTILS_H

#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace tools {

// The six standard whitespace characters; bytes above 127 never count.
inline bool isBlank(char _c)
{
    return _c == ' ' || _c == '\t' || _c == '\n' || _c == '\v' || _c == '\f' || _c == '\r';
}

inline std::string& trimRight(std::string& _text)
{
    std::string::size_type end = _text.size();
    while (end > 0 && isBlank(_text[end - 1]))
        --end;
    _text.erase(end);
    return _text;
}

inline std::string& trimLeft(std::string& _text)
{
    std::string::size_type begin = 0;
    while (begin < _text.size() && isBlank(_text[begin]))
        ++begin;
    _text.erase(0, begin);
    return _text;
}

inline std::string& trim(std::string& _text)
{
    return trimLeft(trimRight(_text));
}

// Reads the next line into _line (a trailing carriage return is dropped) and,
// unless comments are kept, cuts it at its first "//". At the end of the input
// the line is left empty once, then unchanged; the stream's state tells the caller.
std::string readLine(std::istream& _in, std::string& _line, bool _keepComments = false);

// Non-overlapping occurrences of a non-empty pattern.
int countOccurrences(const std::string& _text, const std::string& _pattern);

// Pieces between delimiters, empty pieces dropped.
std::vector<std::string> splitString(std::string _text, std::string _delimiter);

// A number read as floating point, for a variable of type T: an integer T
// gets it truncated toward zero and clamped to its range (NaN gives 0),
// since text may hold any magnitude.
template <typename T>
T convertNumber(double _value)
{
    if constexpr (std::is_integral_v<T>) {
        if (std::isnan(_value))
            return 0;
        if (_value <= static_cast<double>(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
        if (_value >= static_cast<double>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
    }
    return static_cast<T>(_value);
}

template <typename T>
bool fromString(T& _target, const std::string& _text, std::ios_base& (*_manipulator)(std::ios_base&) = std::dec)
{
    std::istringstream in(_text);
    return !(in >> _manipulator >> _target).fail();
}

// Whether _text reads as a whole number too large or too small for T, where
// fromString fails: the stream read stops at the type's limit.
template <typename T>
bool isOutOfRange(const std::string& _text)
{
    static_assert(std::is_integral_v<T>);
    std::istringstream in(_text);
    T value{};
    in >> std::dec >> value;
    return in.fail() && (value == std::numeric_limits<T>::max() || value == std::numeric_limits<T>::min()) &&
           value != T{};
}

// Drawing blend modes, in their script order.
enum BlendMode { BlendAlpha = 0, BlendAdd = 1, BlendMultiply = 2, BlendNone = 3 };

std::istream& operator>>(std::istream& _in, BlendMode& _mode);
std::ostream& operator<<(std::ostream& _out, BlendMode _mode);

// Wraps a number or boolean so that it reads and writes in its script form:
// in >> asScript(byte), out << asScript(flag).
template <typename T>
class ScriptValue {
public:
    explicit ScriptValue(T& _value) : m_value(_value) {}
    // A writable wrapper also writes.
    template <typename U>
        requires std::is_same_v<const U, T>
    ScriptValue(const ScriptValue<U>& _other) : m_value(_other.get())
    {
    }
    T& get() const { return m_value; }

private:
    T& m_value;
};

template <typename T>
ScriptValue<T> asScript(T& _value)
{
    return ScriptValue<T>(_value);
}

std::istream& operator>>(std::istream& _in, ScriptValue<unsigned char> _value);
std::istream& operator>>(std::istream& _in, ScriptValue<unsigned short> _value);
std::istream& operator>>(std::istream& _in, ScriptValue<long> _value);
std::istream& operator>>(std::istream& _in, ScriptValue<bool> _value);
std::ostream& operator<<(std::ostream& _out, ScriptValue<const unsigned char> _value);
std::ostream& operator<<(std::ostream& _out, ScriptValue<const unsigned short> _value);
std::ostream& operator<<(std::ostream& _out, ScriptValue<const long> _value);
std::ostream& operator<<(std::ostream& _out, ScriptValue<const bool> _value);

} // namespace tools

#endif
