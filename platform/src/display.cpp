#include "platform/display.h"

#include <cstdlib>

#include <X11/Xlib.h>

namespace platform {

std::string checkDisplay()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return "No X display for the window: DISPLAY is not set";
    ::Display* display = ::XOpenDisplay(name);
    if (display == nullptr)
        return std::string("No X display for the window: \"") + name + "\" (DISPLAY) does not open";
    ::XCloseDisplay(display);
    return std::string();
}

} // namespace platform
