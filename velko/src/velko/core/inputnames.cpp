/*
 * Turns mouse, keyboard and joystick codes into display names. Mouse and keyboard names are read
 * from fixed arrays by index, while joystick names are built once into a static table, from which
 * the lookups return copies, pointers or references. A code is checked against the range of its
 * array first, and one outside it gives a fallback text.
 */
#include "velko/core/inputnames.h"

#include <array>

namespace velko {
namespace inputnames {

namespace {

constexpr int kMouseCount = 8;
constexpr int kKeyboardCount = 101;
constexpr int kJoystickKeyCount = 48;
constexpr int kAxisCount = 8;

// The array sizes are fixed by the counts, so a count raised without adding names leaves null
// pointers, from which no std::string can be made.
const char* const kMouseNames[kMouseCount] = {
    "Mouse Left", "Mouse Right", "Mouse Middle", "Mouse 1", "Mouse 2", "Wheel", "WheelUp", "WheelDown",
};

const char* const kAxisNames[kAxisCount] = {
    "AxisX", "AxisY", "AxisZ", "AxisR", "AxisU", "AxisV", "AxisPovX", "AxisPovY",
};

// The position is the SFML key code: 0 is "a", 26 is the digit 0, 36 Escape and 100 Pause. A name
// put in or taken out shifts those after it.
const char* const kKeyboardNames[kKeyboardCount] = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Escape", "Left ctrl", "Left shift", "Left alt", "Left OS Key",
    "Right ctrl", "Right shift", "Right atl", "Right OS Key", "Menu",
    "[", "]", ";", ",", ".", "'", "/", "\\", "~", "=", "-",
    "Space", "Enter", "Backspace", "Tab", "PageUp", "PageDown", "End", "Home", "Insert", "Delete",
    "NUMPAD +", "NUMPAD -", "NUMPAD *", "NUMPAD /",
    "Left", "Right", "Up", "Down",
    "NUMPAD 0", "NUMPAD 1", "NUMPAD 2", "NUMPAD 3", "NUMPAD 4",
    "NUMPAD 5", "NUMPAD 6", "NUMPAD 7", "NUMPAD 8", "NUMPAD 9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "F13", "F14", "F15",
    "Pause",
};

const char* const kJoystickButtonNames[10] = {
    "(A)", "(B)", "(X)", "(Y)", "LB", "RB", "Back", "Start", "Left Stick", "Right Stick",
};

// Built on first use, so that a lookup made during static initialisation
// never meets an unconstructed table.
struct Tables {
    Tables()
    {
        // The axis names come first because the joystick names are built from them. Key 4 gives
        // "LB", 12 gives "12", 34 gives "AxisZ -" and 41 gives "AxisY +".
        for (int i = 0; i < kAxisCount; ++i)
            axes[i] = kAxisNames[i];
        for (int i = 0; i < kJoystickKeyCount; ++i) {
            if (i < 10)
                joystick[i] = kJoystickButtonNames[i];
            else if (i < 32)
                joystick[i] = std::to_string(i);
            else if (i < 40)
                joystick[i] = axes[i - 32] + " -";
            else
                joystick[i] = axes[i - 40] + " +";
        }
    }
    std::array<std::string, kAxisCount> axes;
    std::array<std::string, kJoystickKeyCount> joystick;
    const std::string empty;
};

const Tables& tables()
{
    static const Tables instance;
    return instance;
}

// Builds the tables during static initialisation all the same.
[[maybe_unused]] const Tables& kEarly = tables();

} // namespace

std::string mouseButton(int _code)
{
    if (_code < 0 || _code >= kMouseCount)
        return "No Key";
    return kMouseNames[_code];
}

std::string keyboardKey(int _code)
{
    if (_code < 0 || _code >= kKeyboardCount)
        return "No key";
    return kKeyboardNames[_code];
}

std::string joystickKey(int _key)
{
    if (_key < 0 || _key >= kJoystickKeyCount)
        return "No Key";
    return tables().joystick[_key];
}

// The pointer leads into the static table or to a literal, so the caller must not free it.
const char* joystickKeyText(int _key)
{
    if (_key < 0 || _key >= kJoystickKeyCount)
        return "No Key";
    return tables().joystick[_key].c_str();
}

// Returns a reference, so the fallback has to be a lasting string too: the table's empty member.
const std::string& joystickAxis(int _axis)
{
    if (_axis < 0 || _axis >= kAxisCount)
        return tables().empty;
    return tables().axes[_axis];
}

} // namespace inputnames
} // namespace velko
