/*
 * Calls XInitThreads once per process, however many callers or threads ask.
 */
#include "velko/core/displaythreads.h"

#include <mutex>

#include <X11/Xlib.h>

namespace velko {

void initDisplayThreads()
{
    static std::once_flag once;
    std::call_once(once, [] { XInitThreads(); });
}

} // namespace velko
