#ifndef TOOLS_TESTS_LOGCAPTURE_H
#define TOOLS_TESTS_LOGCAPTURE_H

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

// Lines printed through the log hook, with the stream each was meant for.
struct CapturedLine {
    FILE* stream;
    std::string text;
};

inline std::vector<CapturedLine>& capturedLines()
{
    static std::vector<CapturedLine> lines;
    return lines;
}

// A print function for the log hook that records instead of printing.
inline int captureLine(FILE* _stream, const char* _format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, _format);
    const int length = std::vsnprintf(buffer, sizeof buffer, _format, args);
    va_end(args);
    capturedLines().push_back({_stream, buffer});
    return length;
}

#endif
