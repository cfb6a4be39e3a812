/*
 * Opens the X display named by DISPLAY and holds the connection for the object's lifetime, or
 * keeps a line saying why there is none.
 */
#include "platform/display.h"

#include <cstdlib>

#include <X11/Xlib.h>

namespace platform {

DisplayCheck::DisplayCheck()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        m_missing = "No X display for the window: DISPLAY is not set";
        return;
    }
    m_display = ::XOpenDisplay(name);
    if (m_display == nullptr)
        m_missing = std::string("No X display for the window: \"") + name + "\" (DISPLAY) does not open";
}

DisplayCheck::~DisplayCheck()
{
    if (m_display != nullptr)
        ::XCloseDisplay(static_cast<::Display*>(m_display));
}

std::string checkDisplay()
{
    // The text is copied out before the temporary closes its connection.
    return DisplayCheck().missing();
}

} // namespace platform
