#ifndef PLATFORM_CONSOLE_H
#define PLATFORM_CONSOLE_H

namespace platform {

// Waits for one key when standard input is a terminal; returns at once otherwise.
void waitForKey();

} // namespace platform

#endif
