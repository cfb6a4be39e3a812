#ifndef VELKO_C_CHECK_H
#define VELKO_C_CHECK_H

#include <cassert>

// A failed check reports the expression, the given file string and the line
// through the runtime's assertion failure and ends the program; unlike
// assert it stays in every build.
#define VELKO_C_CHECK(_expression, _file) \
    ((_expression) ? static_cast<void>(0) : __assert_fail(#_expression, _file, __LINE__, __func__))

#endif
