#ifndef PLATFORM_DISPLAY_H
#define PLATFORM_DISPLAY_H

#include <string>

namespace platform {

// The X display named by DISPLAY, opened before any window and held open
// while the object lives: a server that resets when its last client leaves
// stays up until the window has opened its own connection. The object owns
// its connection and closes it when it goes.
class DisplayCheck {
public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    // Empty when the display opened, otherwise one line (without its
    // newline) naming what is missing.
    const std::string& missing() const { return m_missing; }

private:
    void* m_display = nullptr;
    std::string m_missing;
};

// Opens and closes the display at once: what DisplayCheck::missing() says.
std::string checkDisplay();

} // namespace platform

#endif
