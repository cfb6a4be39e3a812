#ifndef VELKO_CORE_INPUTNAMES_H
#define VELKO_CORE_INPUTNAMES_H

#include <string>

namespace velko {

// Display names of the input devices' key codes. Safe to call at any time,
// static initialisation included.
namespace inputnames {

// Mouse key 0 to 7, otherwise "No Key".
std::string mouseButton(int _code);
// Keyboard key 0 to 100, otherwise "No key".
std::string keyboardKey(int _code);
// Joystick key 0 to 47, otherwise "No Key".
std::string joystickKey(int _key);
// The same as text that lives as long as the tables.
const char* joystickKeyText(int _key);
// Joystick axis 0 to 7, otherwise an empty text that lives as long as the tables.
const std::string& joystickAxis(int _axis);

} // namespace inputnames
} // namespace velko

#endif
