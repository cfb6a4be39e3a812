/*
 * Keeps the key states and the last axis positions of one joystick. Events come in through
 * onWindowEvent, or through onPlatformMove, which first rearranges axes on Linux, and update
 * advances the states once a frame. Axes count as keys too, a pair for each. getAxisPosition,
 * hasAxis and getButtonCount ask SFML directly and so do not see that rearrangement.
 */
#include "velko/core/joystick.h"

#include <SFML/Window/Joystick.hpp>

#include "velko/core/inputnames.h"
#include "velko/core/keystates.h"

namespace velko {

namespace {

bool validAxis(int _axis)
{
    return _axis >= 0 && _axis < static_cast<int>(sf::Joystick::AxisCount);
}

} // namespace

// Both triggers start at -100, their rest position, so that the first one to move is combined with
// a partner at rest.
Joystick::Joystick(int _id) : m_id(_id), m_leftTrigger(-100.0f), m_rightTrigger(-100.0f) {}

void Joystick::onWindowEvent(const WindowEvent& _event)
{
    switch (_event.type) {
    case WindowEvent::JoystickButtonPressed:
        pressKeyState(m_keys, m_lateReleases, static_cast<int>(_event.joystickButton.button));
        break;
    case WindowEvent::JoystickButtonReleased:
        // The last argument makes a release without a recorded press readable as 0.
        releaseKeyState(m_keys, m_lateReleases, static_cast<int>(_event.joystickButton.button), true);
        break;
    case WindowEvent::JoystickMoved: {
        const int axis = _event.joystickMove.axis;
        const float position = _event.joystickMove.position;
        // Keys 32 + axis and 40 + axis stand for the two sides. Axis 0 at -60 sets key 32 to 1 and
        // key 40 to 0; from -25 to 25 both are 0.
        if (position < -25.0f) {
            m_keys[32 + axis] = 1;
            m_keys[40 + axis] = 0;
        } else if (position > 25.0f) {
            m_keys[32 + axis] = 0;
            m_keys[40 + axis] = 1;
        } else {
            m_keys[32 + axis] = 0;
            m_keys[40 + axis] = 0;
        }
        m_axes[axis] = position;
        break;
    }
    default:
        break;
    }
}

void Joystick::onPlatformMove(const WindowEvent& _event)
{
    if (_event.type != WindowEvent::JoystickMoved) {
        onWindowEvent(_event);
        return;
    }
    WindowEvent event = _event;
#if defined(__linux__)
    switch (_event.joystickMove.axis) {
    case sf::Joystick::Z:
    case sf::Joystick::R:
        if (_event.joystickMove.axis == sf::Joystick::Z)
            m_leftTrigger = _event.joystickMove.position;
        else
            m_rightTrigger = _event.joystickMove.position;
        event.joystickMove.axis = sf::Joystick::Z;
        // Two trigger axes, each running from -100 to 100, become one: both at rest give (-100 +
        // 100) / 2 = 0, the left one alone fully pressed (100 + 100) / 2 = 100, the right one
        // alone -100.
        event.joystickMove.position = (m_leftTrigger - m_rightTrigger) / 2.0f;
        break;
    case sf::Joystick::V:
        event.joystickMove.axis = sf::Joystick::R;
        break;
    case sf::Joystick::PovY:
        event.joystickMove.position = -_event.joystickMove.position;
        break;
    default:
        break;
    }
#endif
    onWindowEvent(event);
}

void Joystick::update()
{
    advanceKeyStates(m_keys, m_lateReleases, true);
}

int Joystick::getKeyState(int _key) const
{
    auto it = m_keys.find(_key);
    return it == m_keys.end() ? -1 : it->second;
}

unsigned Joystick::getButtonCount() const
{
    // The number is checked before the cast, where a negative one would become a huge unsigned
    // index.
    if (m_id < 0 || m_id >= static_cast<int>(sf::Joystick::Count))
        return 0;
    return sf::Joystick::getButtonCount(static_cast<unsigned>(m_id));
}

bool Joystick::hasAxis(int _axis) const
{
    if (m_id < 0 || m_id >= static_cast<int>(sf::Joystick::Count) || !validAxis(_axis))
        return false;
    return sf::Joystick::hasAxis(static_cast<unsigned>(m_id), static_cast<sf::Joystick::Axis>(_axis));
}

float Joystick::getAxisPosition(int _axis) const
{
    if (m_id < 0 || m_id >= static_cast<int>(sf::Joystick::Count) || !validAxis(_axis))
        return 0.0f;
    return sf::Joystick::getAxisPosition(static_cast<unsigned>(m_id), static_cast<sf::Joystick::Axis>(_axis));
}

float Joystick::recordedAxis(int _axis) const
{
    auto it = m_axes.find(_axis);
    return it == m_axes.end() ? 0.0f : it->second;
}

velkp::Vector2<float> Joystick::getDirectionUR() const
{
    // Takes the recorded positions, so the Linux rearrangement counts here; an axis that has not
    // moved yet counts as 0.
    velkp::Vector2<float> direction(recordedAxis(sf::Joystick::U), recordedAxis(sf::Joystick::R));
    direction.normalize();
    return direction;
}

std::string Joystick::getKeyName(int _key)
{
    return inputnames::joystickKey(_key);
}

const std::string& Joystick::getAxisName(int _axis)
{
    return inputnames::joystickAxis(_axis);
}

} // namespace velko
