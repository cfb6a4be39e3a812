/*
 * Turns media-library events into the engine's own event form. A table indexed by event type gives
 * the engine code, with -1 for types the engine does not take; translateWindowEvent then copies
 * the data that belongs to the type. Both functions keep no state, so each event is handled by
 * itself.
 */
#include "velko/core/windowevent.h"

#include <cmath>

namespace velko {

namespace {

// Engine code of each media-library event type, in the media library's order.
constexpr int kEventCodes[sf::Event::Count] = {
    WindowEvent::Closed,                 // Closed
    WindowEvent::Resized,                // Resized
    WindowEvent::LostFocus,              // LostFocus
    WindowEvent::GainedFocus,            // GainedFocus
    WindowEvent::TextEntered,            // TextEntered
    WindowEvent::KeyPressed,             // KeyPressed
    WindowEvent::KeyReleased,            // KeyReleased
    -1,                                  // MouseWheelMoved: also sent as MouseWheelScrolled
    WindowEvent::MouseWheelMoved,        // MouseWheelScrolled (vertical wheel only)
    WindowEvent::MouseButtonPressed,     // MouseButtonPressed
    WindowEvent::MouseButtonReleased,    // MouseButtonReleased
    WindowEvent::MouseMoved,             // MouseMoved
    WindowEvent::MouseEntered,           // MouseEntered
    WindowEvent::MouseLeft,              // MouseLeft
    WindowEvent::JoystickButtonPressed,  // JoystickButtonPressed
    WindowEvent::JoystickButtonReleased, // JoystickButtonReleased
    WindowEvent::JoystickMoved,          // JoystickMoved
    WindowEvent::JoystickConnected,      // JoystickConnected
    WindowEvent::JoystickDisconnected,   // JoystickDisconnected
    -1,                                  // TouchBegan
    -1,                                  // TouchMoved
    -1,                                  // TouchEnded
    -1,                                  // SensorChanged
};

} // namespace

int windowEventCode(sf::Event::EventType _type)
{
    // Keeps the index inside the table, which has one entry per type below Count.
    if (_type < 0 || _type >= sf::Event::Count)
        return -1;
    return kEventCodes[_type];
}

bool translateWindowEvent(const sf::Event& _event, WindowEvent& _out)
{
    int code = windowEventCode(_event.type);
    // _out is left untouched when the event is refused, here or by the wheel test below.
    if (code < 0)
        return false;
    if (_event.type == sf::Event::MouseWheelScrolled && _event.mouseWheelScroll.wheel != sf::Mouse::VerticalWheel)
        return false;

    // Filled in a local object and copied at the end, so nothing from an earlier event stays in
    // _out.
    WindowEvent out;
    out.type = code;
    // The data in sf::Event is a union, so only the member that matches the type may be read.
    switch (_event.type) {
    case sf::Event::Resized:
        out.size = _event.size;
        break;
    case sf::Event::TextEntered:
        out.text = _event.text;
        break;
    case sf::Event::KeyPressed:
    case sf::Event::KeyReleased:
        out.key = _event.key;
        break;
    case sf::Event::MouseWheelScrolled:
        // The library's delta is a float that can hold part steps: 0.4 becomes 0, and 1.5 becomes
        // 2, since lround rounds halves away from zero.
        out.mouseWheel.delta = static_cast<int>(std::lround(_event.mouseWheelScroll.delta));
        out.mouseWheel.x = _event.mouseWheelScroll.x;
        out.mouseWheel.y = _event.mouseWheelScroll.y;
        break;
    case sf::Event::MouseButtonPressed:
    case sf::Event::MouseButtonReleased:
        out.mouseButton = _event.mouseButton;
        break;
    case sf::Event::MouseMoved:
        out.mouseMove = _event.mouseMove;
        break;
    case sf::Event::JoystickButtonPressed:
    case sf::Event::JoystickButtonReleased:
        out.joystickButton = _event.joystickButton;
        break;
    case sf::Event::JoystickMoved:
        out.joystickMove = _event.joystickMove;
        break;
    case sf::Event::JoystickConnected:
    case sf::Event::JoystickDisconnected:
        out.joystickConnect = _event.joystickConnect;
        break;
    // Closing, focus changes and the mouse entering or leaving carry no data beyond the code.
    default:
        break;
    }
    _out = out;
    return true;
}

} // namespace velko
