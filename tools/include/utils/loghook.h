#ifndef TOOLS_UTILS_LOGHOOK_H
#define TOOLS_UTILS_LOGHOOK_H

#include <cstdio>
#include <ostream>
#include <string>
#include <type_traits>

namespace tools {

// Output stream used for logging; does not own the stream but closes it
// when it is a file.
class LogStream {
public:
    explicit LogStream(std::ostream* _stream = nullptr);
    LogStream(const LogStream& _other) = default;
    LogStream& operator=(const LogStream& _other) = default;
    ~LogStream();

    LogStream& operator<<(const std::string& _text);
    LogStream& operator<<(const char* _text);
    LogStream& operator<<(const void* _address);

    std::ostream* getStream() const { return m_stream; }

private:
    std::ostream* m_stream;
};

// Replacement for the standard formatted print, receiving the stream that
// would otherwise have been written.
typedef int (*PrintFunction)(FILE* _stream, const char* _format, ...);

class LogHook {
public:
    LogHook(std::ostream* _out, std::ostream* _err);

    void setPrintFunction(PrintFunction _function) { m_printFunction = _function; }
    PrintFunction getPrintFunction() const { return m_printFunction; }

    LogStream& out(int _level = 0);
    LogStream& err(int _level = 0);
    LogStream* getOut() { return &m_out; }
    LogStream* getErr() { return &m_err; }

private:
    PrintFunction m_printFunction;
    LogStream m_out;
    LogStream m_err;
};

LogHook& getLogHook();

namespace detail {
int printTo(FILE* _stream, const char* _format, ...);
}

// Prints through the hook's print function when one is installed,
// otherwise with the standard formatted print to the same stream.
template <typename... Args>
void logPrint(FILE* _stream, const char* _format, Args... _args)
{
    static_assert(((std::is_arithmetic_v<Args> || std::is_pointer_v<Args> || std::is_enum_v<Args> ||
                    std::is_null_pointer_v<Args>) && ...),
                  "printf-style arguments must be scalars or C strings");
    PrintFunction print = getLogHook().getPrintFunction();
    if (print)
        print(_stream, _format, _args...);
    else
        detail::printTo(_stream, _format, _args...);
}

// Warnings go to standard output.
template <typename... Args>
void logWarning(const char* _format, Args... _args)
{
    logPrint(stdout, _format, _args...);
}

// Errors go to standard error.
template <typename... Args>
void logError(const char* _format, Args... _args)
{
    logPrint(stderr, _format, _args...);
}

void reportAssertion(const char* _condition, const char* _message, const char* _function, const char* _file,
                     long _line);

} // namespace tools

#endif
