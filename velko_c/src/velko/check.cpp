/*
 * Logs the place and text of a failed check, then aborts; the message must go first because abort
 * never returns.
 */
#include "velko/check.h"

#include <cerrno>
#include <cstdlib>

#include "utils/loghook.h"

namespace velko_c {

void checkFailed(const char* _expression, const char* _file, unsigned _line, const char* _function)
{
    tools::logError("%s: %s:%u: %s: Assertion `%s' failed.\n", program_invocation_short_name, _file, _line, _function,
                    _expression);
    std::abort();
}

} // namespace velko_c
