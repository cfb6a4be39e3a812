#ifndef PLATFORM_DISPLAY_H
#define PLATFORM_DISPLAY_H

#include <string>

namespace platform {

// Opens and closes the X display named by DISPLAY, before any window: empty
// when it opened, otherwise one line (without its newline) naming what is
// missing.
std::string checkDisplay();

} // namespace platform

#endif
