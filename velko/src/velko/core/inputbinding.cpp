/*
 * Turns a binding into display text: the device picks the name table and the key code the entry,
 * with "No Key" for another device.
 */
#include "velko/core/inputbinding.h"

#include "velko/core/inputnames.h"

namespace velko {

std::string InputBinding::getKeyName() const
{
    switch (m_device) {
    case MouseDevice:
        return inputnames::mouseButton(m_key);
    case KeyboardDevice:
        return inputnames::keyboardKey(m_key);
    case JoystickDevice:
        return inputnames::joystickKey(m_key);
    default:
        return "No Key";
    }
}

} // namespace velko
