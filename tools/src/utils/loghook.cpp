/*
 * Two separate ways of logging: LogHook offers stream-style output through LogStream wrappers,
 * while printTo formats printf-style straight to a FILE*. A LogStream without a target swallows
 * what it is given.
 */
#include "utils/loghook.h"

#include <cstdarg>
#include <fstream>
#include <iostream>

namespace tools {

LogStream::LogStream(std::ostream* _stream) : m_stream(_stream) {}

LogStream::~LogStream()
{
    // Only a file stream is closed; std::cout and std::cerr stay open, and a null target fails the
    // cast. The stream object itself is not deleted.
    if (auto* file = dynamic_cast<std::ofstream*>(m_stream))
        file->close();
}

LogStream& LogStream::operator<<(const std::string& _text)
{
    if (m_stream)
        *m_stream << _text;
    return *this;
}

LogStream& LogStream::operator<<(const char* _text)
{
    // Streaming a null char pointer is undefined behaviour, so null text is skipped.
    if (m_stream && _text)
        *m_stream << _text;
    return *this;
}

LogStream& LogStream::operator<<(const void* _address)
{
    if (m_stream)
        *m_stream << _address;
    return *this;
}

LogHook::LogHook(std::ostream* _out, std::ostream* _err) : m_printFunction(nullptr), m_out(_out), m_err(_err) {}

LogStream& LogHook::out(int)
{
    return m_out;
}

LogStream& LogHook::err(int)
{
    return m_err;
}

LogHook& getLogHook()
{
    // Built on first use, so that it exists before any static of another unit needs it.
    static LogHook hook(&std::cout, &std::cerr);
    return hook;
}

namespace detail {
// Returns vfprintf's result: the number of characters written, or a negative value on failure. The
// arguments must match the format.
int printTo(FILE* _stream, const char* _format, ...)
{
    va_list args;
    va_start(args, _format);
    int written = std::vfprintf(_stream, _format, args);
    va_end(args);
    return written;
}
} // namespace detail

// Only logs: control returns to the caller, which decides whether to stop.
void reportAssertion(const char* _condition, const char* _message, const char* _function, const char* _file,
                     long _line)
{
    logError("Assertion failed : %s\n\t %s in %s, file: %s at line %ld\n", _condition, _message, _function, _file,
             _line);
}

} // namespace tools
