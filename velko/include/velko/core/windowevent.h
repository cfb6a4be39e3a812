#ifndef VELKO_CORE_WINDOWEVENT_H
#define VELKO_CORE_WINDOWEVENT_H

#include <SFML/Window/Event.hpp>

namespace velko {

// A window event under the engine's own type code. The payload is the media
// library's record for that kind of event.
struct WindowEvent {
    enum Type {
        Closed = 0,
        Resized = 1,
        LostFocus = 2,
        GainedFocus = 3,
        TextEntered = 4,
        KeyPressed = 5,
        KeyReleased = 6,
        MouseWheelMoved = 7,
        MouseButtonPressed = 8,
        MouseButtonReleased = 9,
        MouseMoved = 10,
        MouseEntered = 11,
        MouseLeft = 12,
        JoystickButtonPressed = 13,
        JoystickButtonReleased = 14,
        JoystickMoved = 15,
        JoystickConnected = 16,
        JoystickDisconnected = 17
    };

    WindowEvent() : type(Closed), size{0, 0} {}

    int type;
    union {
        sf::Event::SizeEvent size;
        sf::Event::KeyEvent key;
        sf::Event::TextEvent text;
        sf::Event::MouseMoveEvent mouseMove;
        sf::Event::MouseButtonEvent mouseButton;
        sf::Event::MouseWheelEvent mouseWheel;
        sf::Event::JoystickMoveEvent joystickMove;
        sf::Event::JoystickButtonEvent joystickButton;
        sf::Event::JoystickConnectEvent joystickConnect;
    };
};

// The engine code of a media-library event type, or -1 for the types that
// the engine does not pass on (touch, sensor, and the media library's second
// report of every vertical wheel turn).
int windowEventCode(sf::Event::EventType _type);

// Translates one media-library event. Answers false, leaving _out unchanged,
// when the event is not passed on.
bool translateWindowEvent(const sf::Event& _event, WindowEvent& _out);

} // namespace velko

#endif
