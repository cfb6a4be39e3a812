/*
 * Tracks which keys are down, the modifier keys and the character typed in the current frame. The
 * object signs itself up for its events on construction and off on destruction. update advances
 * the states once a frame, and reset turns the keys that are down into releases.
 */
#include "velko/core/keyboard.h"

#include "velko/core/eventmanager.h"
#include "velko/core/inputnames.h"
#include "velko/core/keystates.h"

namespace velko {

namespace {
const int kKeyboardEvents[] = {WindowEvent::KeyPressed, WindowEvent::KeyReleased, WindowEvent::TextEntered};
}

Keyboard::Keyboard() : m_lastKey(0), m_typedChar(0), m_shift(false), m_alt(false), m_control(false)
{
    for (int type : kKeyboardEvents)
        EventManager::getInstance()->addObserver(type, this);
}

Keyboard::~Keyboard()
{
    m_keys.clear();
    m_lateReleases.clear();
    for (int type : kKeyboardEvents)
        EventManager::getInstance()->removeObserver(type, this);
}

void Keyboard::onWindowEvent(const WindowEvent& _event)
{
    switch (_event.type) {
    case WindowEvent::TextEntered:
        // Keeps codes 31 to 127: 97 is stored as 'a', while 13 (Enter) and 233 are passed over.
        // The last one before update wins.
        if (_event.text.unicode > 30 && _event.text.unicode < 128)
            m_typedChar = static_cast<char>(_event.text.unicode);
        break;
    case WindowEvent::KeyPressed: {
        auto found = m_keys.find(_event.key.code);
        // Key repeat sends further presses of a held key. Without this check they would turn state
        // 2 back to 1 and look like new presses.
        if (found != m_keys.end() && found->second == 2)
            break;
        m_lastKey = _event.key.code;
        pressKeyState(m_keys, m_lateReleases, _event.key.code);
        m_shift = _event.key.shift;
        m_alt = _event.key.alt;
        m_control = _event.key.control;
        break;
    }
    case WindowEvent::KeyReleased: {
        // A key pressed and released between two updates stays 1 until the next update makes it 0.
        releaseKeyState(m_keys, m_lateReleases, _event.key.code, false);
        m_shift = _event.key.shift;
        m_alt = _event.key.alt;
        m_control = _event.key.control;
        break;
    }
    default:
        break;
    }
}

void Keyboard::update()
{
    advanceKeyStates(m_keys, m_lateReleases, false);
    m_typedChar = 0;
}

void Keyboard::reset()
{
    releaseKeyStates(m_keys, m_lateReleases);
    m_shift = false;
    m_alt = false;
    m_control = false;
}

int Keyboard::getKeyState(int _code) const
{
    auto it = m_keys.find(_code);
    return it == m_keys.end() ? -1 : it->second;
}

std::string Keyboard::getKeyName(int _code)
{
    return inputnames::keyboardKey(_code);
}

} // namespace velko
