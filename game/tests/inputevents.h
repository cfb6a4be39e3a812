#ifndef GAME_TESTS_INPUTEVENTS_H
#define GAME_TESTS_INPUTEVENTS_H

// Platform events for the tests that drive the engine's input without a
// window (keys, pads), and the engine's input step that takes them.

#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"

#include <SFML/Window/Event.hpp>

#include <vector>

namespace inputevents {

inline sf::Event key(sf::Keyboard::Key _key, bool _pressed = true)
{
    sf::Event event;
    event.type = _pressed ? sf::Event::KeyPressed : sf::Event::KeyReleased;
    event.key = sf::Event::KeyEvent{_key, false, false, false, false};
    return event;
}

inline sf::Event padConnected(unsigned _pad, bool _connected = true)
{
    sf::Event event;
    event.type = _connected ? sf::Event::JoystickConnected : sf::Event::JoystickDisconnected;
    event.joystickConnect = {_pad};
    return event;
}

// A platform axis position (Linux layout: the triggers on Z and R, the right
// stick's vertical on V).
inline sf::Event padAxis(unsigned _pad, sf::Joystick::Axis _axis, float _position)
{
    sf::Event event;
    event.type = sf::Event::JoystickMoved;
    event.joystickMove = {_pad, _axis, _position};
    return event;
}

inline sf::Event padButton(unsigned _pad, unsigned _button, bool _pressed = true)
{
    sf::Event event;
    event.type = _pressed ? sf::Event::JoystickButtonPressed : sf::Event::JoystickButtonReleased;
    event.joystickButton = {_pad, _button};
    return event;
}

// The engine's input step: the held states move on, then these events are
// polled (a key pressed in one step is held from the next).
inline void inputStep(const std::vector<sf::Event>& _events = {})
{
    velko::InputManager::getInstance()->update();
    velko::EventManager* events = velko::EventManager::getInstance();
    events->clearEvents();
    for (const sf::Event& event : _events)
        events->injectEvent(event);
    events->pollEvents(nullptr);
}

} // namespace inputevents

#endif
