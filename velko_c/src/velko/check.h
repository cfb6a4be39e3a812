#ifndef VELKO_C_CHECK_H
#define VELKO_C_CHECK_H

namespace velko_c {

// Reports "<program>: <file>:<line>: <function>: Assertion `<expression>'
// failed." on the error stream, as the runtime's assertion failure does,
// and ends the program abnormally.
[[noreturn]] void checkFailed(const char* _expression, const char* _file, unsigned _line, const char* _function);

} // namespace velko_c

// A failed check ends the program in every build (NDEBUG or not).
#define VELKO_C_CHECK(_expression, _file) \
    ((_expression) ? static_cast<void>(0) : ::velko_c::checkFailed(#_expression, _file, __LINE__, __func__))

#endif
