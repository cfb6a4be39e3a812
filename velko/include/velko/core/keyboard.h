#ifndef VELKO_CORE_KEYBOARD_H
#define VELKO_CORE_KEYBOARD_H

#include <map>
#include <set>
#include <string>

#include "velko/core/baseinput.h"

namespace velko {

// Keyboard key states: -1 not recorded, 0 released this frame, 1 pressed
// this frame, 2 held since an earlier frame.
class Keyboard : public BaseInput {
public:
    Keyboard();
    Keyboard(const Keyboard& _other) = delete;
    Keyboard& operator=(const Keyboard& _other) = delete;
    ~Keyboard() override;

    void onWindowEvent(const WindowEvent& _event) override;
    void update() override;
    // Releases every key (the window lost the keyboard focus).
    void reset();

    int getKeyState(int _code) const;
    int getLeftState() const { return getKeyState(71); }
    int getRightState() const { return getKeyState(72); }
    int getUpState() const { return getKeyState(73); }
    int getDownState() const { return getKeyState(74); }
    int getSpaceState() const { return getKeyState(57); }

    char getTypedChar() const { return m_typedChar; }
    int getLastKey() const { return m_lastKey; }
    bool isShiftDown() const { return m_shift; }
    bool isAltDown() const { return m_alt; }
    bool isControlDown() const { return m_control; }

    static std::string getKeyName(int _code);

private:
    std::map<int, int> m_keys;
    // Released in the poll that pressed them: read as released next frame.
    std::set<int> m_lateReleases;
    int m_lastKey;
    char m_typedChar;
    bool m_shift;
    bool m_alt;
    bool m_control;
};

} // namespace velko

#endif
