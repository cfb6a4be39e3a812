/*
 * Owns the keyboards, mice and joysticks and maps action numbers to a device, a device number and
 * a key. init makes the devices and signs up for window events; afterwards update advances the key
 * states once a frame and getActionState reads them through the bindings. Joystick events reach
 * their devices through onWindowEvent here, which also adds and removes joysticks as they are
 * plugged in or out. After startCapture, the next fitting event there rebinds the chosen action.
 * Bindings can be written to and read from XML.
 */
#include "velko/core/inputmanager.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Joystick.hpp>
#include <tinyxml.h>

#include "velko/core/eventmanager.h"
#include "velko/core/joystick.h"
#include "velko/core/keyboard.h"
#include "velko/core/mouse.h"
#include "velko/core/sfmlmanager.h"

namespace velko {

namespace {

const int kObservedTypes[] = {WindowEvent::KeyPressed,
                              WindowEvent::MouseButtonPressed,
                              WindowEvent::JoystickButtonPressed,
                              WindowEvent::JoystickButtonReleased,
                              WindowEvent::JoystickMoved,
                              WindowEvent::JoystickConnected,
                              WindowEvent::JoystickDisconnected};

// A stick must pass this to be captured (the joystick's own axis keys use 25).
const float kCaptureThreshold = 20.0f;

} // namespace

InputManager* InputManager::s_instance = nullptr;

InputManager* InputManager::getInstance()
{
    if (!s_instance)
        s_instance = new InputManager();
    return s_instance;
}

void InputManager::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

InputManager::InputManager() : m_capturing(false), m_captureAction(0), m_registered(false) {}

InputManager::~InputManager()
{
    for (Keyboard* keyboard : m_keyboards)
        delete keyboard;
    for (Mouse* mouse : m_mice)
        delete mouse;
    for (auto& entry : m_joysticks)
        delete entry.second;
    // Without the flag, a manager that never went through init would remove observers that it had
    // not added.
    if (m_registered)
        for (int type : kObservedTypes)
            EventManager::getInstance()->removeObserver(type, this);
    m_bindings.clear();
}

void InputManager::init()
{
    addKeyboard();
    addMouse();
    // Sticks already plugged in are picked up here; later ones come through the JoystickConnected
    // event. The lookup keeps a Joystick already in the table from being replaced and leaked.
    for (unsigned id = 0; id < sf::Joystick::Count; ++id)
        if (sf::Joystick::isConnected(id) && m_joysticks.find(static_cast<int>(id)) == m_joysticks.end())
            m_joysticks[static_cast<int>(id)] = new Joystick(static_cast<int>(id));
    for (int type : kObservedTypes)
        EventManager::getInstance()->addObserver(type, this);
    m_registered = true;
}

int InputManager::addKeyboard()
{
    m_keyboards.push_back(new Keyboard());
    return static_cast<int>(m_keyboards.size()) - 1;
}

int InputManager::addMouse()
{
    m_mice.push_back(new Mouse());
    return static_cast<int>(m_mice.size()) - 1;
}

Keyboard* InputManager::getKeyboard(unsigned _index) const
{
    return _index < m_keyboards.size() ? m_keyboards[_index] : nullptr;
}

Mouse* InputManager::getMouse(unsigned _index) const
{
    return _index < m_mice.size() ? m_mice[_index] : nullptr;
}

Joystick* InputManager::getJoystick(int _id) const
{
    auto it = m_joysticks.find(_id);
    return it == m_joysticks.end() ? nullptr : it->second;
}

bool InputManager::hasFocus() const
{
    // Without a window there is no focus to lose.
    const sf::RenderWindow* window = SFMLManager::getInstance()->getWindow();
    return !window || window->hasFocus();
}

void InputManager::update()
{
    const bool unfocused = !hasFocus();
    for (Keyboard* keyboard : m_keyboards) {
        keyboard->update();
        // Reset must follow the advance: a held key then reads 0 for this frame and is gone after
        // the next update. In the other order the keyboard's advance would erase the 0 at once and
        // nobody would see the release.
        if (unfocused)
            keyboard->reset();
    }
    for (Mouse* mouse : m_mice) {
        mouse->update();
        if (unfocused)
            mouse->reset();
    }
    for (auto& entry : m_joysticks)
        entry.second->update();
}

// Gives null when the action is already bound, since emplace leaves the existing entry untouched;
// setBinding looks first and changes that entry instead.
InputBinding* InputManager::insertBinding(InputBinding _binding)
{
    auto result = m_bindings.emplace(_binding.getAction(), _binding);
    return result.second ? &result.first->second : nullptr;
}

// With _create false an unbound action stays unbound and the answer is false. capture and
// readBindings depend on this: they can change existing bindings but add none.
bool InputManager::setBinding(InputBinding _binding, bool _create)
{
    auto it = m_bindings.find(_binding.getAction());
    if (it != m_bindings.end()) {
        it->second.setDevice(_binding.getDevice());
        it->second.setDeviceId(_binding.getDeviceId());
        it->second.setKey(_binding.getKey());
        return true;
    }
    if (!_create)
        return false;
    return insertBinding(_binding) != nullptr;
}

InputBinding* InputManager::getBinding(int _action)
{
    auto it = m_bindings.find(_action);
    return it == m_bindings.end() ? nullptr : &it->second;
}

void InputManager::removeBinding(int _action)
{
    m_bindings.erase(_action);
}

// A result of -1 has several meanings: no binding, no such device, or a device that holds no state
// for the key. A joystick also stores it for one frame after a release was readable as 0. For
// keyboards and joysticks 1 is a new press, 2 a held key and 0 a release.
int InputManager::getActionState(int _action) const
{
    auto it = m_bindings.find(_action);
    if (it == m_bindings.end())
        return -1;
    const InputBinding& binding = it->second;
    switch (binding.getDevice()) {
    case InputBinding::MouseDevice: {
        const Mouse* mouse = binding.getDeviceId() < 0 ? nullptr : getMouse(static_cast<unsigned>(binding.getDeviceId()));
        return mouse ? mouse->getButtonState(binding.getKey()) : -1;
    }
    case InputBinding::KeyboardDevice: {
        const Keyboard* keyboard =
            binding.getDeviceId() < 0 ? nullptr : getKeyboard(static_cast<unsigned>(binding.getDeviceId()));
        return keyboard ? keyboard->getKeyState(binding.getKey()) : -1;
    }
    case InputBinding::JoystickDevice: {
        const Joystick* joystick = getJoystick(binding.getDeviceId());
        return joystick ? joystick->getKeyState(binding.getKey()) : -1;
    }
    default:
        return -1;
    }
}

void InputManager::startCapture(int _action)
{
    m_capturing = true;
    m_captureAction = _action;
}

// Turns the first usable event into a binding for m_captureAction and ends the capture. Other
// events, and stick moves within the threshold, return early and leave the capture waiting.
void InputManager::capture(const WindowEvent& _event)
{
    InputBinding binding;
    switch (_event.type) {
    case WindowEvent::KeyPressed:
        binding = InputBinding(m_captureAction, InputBinding::KeyboardDevice, 0, _event.key.code);
        break;
    case WindowEvent::MouseButtonPressed:
        binding = InputBinding(m_captureAction, InputBinding::MouseDevice, 0, _event.mouseButton.button);
        break;
    case WindowEvent::JoystickButtonPressed:
        binding = InputBinding(m_captureAction, InputBinding::JoystickDevice,
                               static_cast<int>(_event.joystickButton.joystickId),
                               static_cast<int>(_event.joystickButton.button));
        break;
    case WindowEvent::JoystickMoved: {
        const float position = _event.joystickMove.position;
        int key;
        // Each axis has two keys, 32 + axis for the negative side and 40 + axis for the positive
        // one, matching Joystick::onWindowEvent. Axis 1 at -60 gives key 33, at 60 key 41; at
        // exactly 20 or -20 nothing is captured.
        if (position < -kCaptureThreshold)
            key = _event.joystickMove.axis + 32;
        else if (position > kCaptureThreshold)
            key = _event.joystickMove.axis + 40;
        else
            return;
        binding = InputBinding(m_captureAction, InputBinding::JoystickDevice,
                               static_cast<int>(_event.joystickMove.joystickId), key);
        break;
    }
    default:
        return;
    }
    // The capture ends even when the action has no binding to change and setBinding answers false.
    setBinding(binding, false);
    m_capturing = false;
    m_captureAction = 0;
}

void InputManager::onWindowEvent(const WindowEvent& _event)
{
    // The event goes on to the devices after the capture, so a captured joystick button also
    // becomes a key state.
    if (m_capturing)
        capture(_event);

    switch (_event.type) {
    case WindowEvent::JoystickConnected: {
        const int id = static_cast<int>(_event.joystickConnect.joystickId);
        if (m_joysticks.find(id) == m_joysticks.end())
            m_joysticks[id] = new Joystick(id);
        break;
    }
    case WindowEvent::JoystickDisconnected: {
        auto it = m_joysticks.find(static_cast<int>(_event.joystickConnect.joystickId));
        if (it != m_joysticks.end()) {
            delete it->second;
            m_joysticks.erase(it);
        }
        break;
    }
    case WindowEvent::JoystickButtonPressed:
    case WindowEvent::JoystickButtonReleased: {
        if (Joystick* joystick = getJoystick(static_cast<int>(_event.joystickButton.joystickId)))
            joystick->onWindowEvent(_event);
        break;
    }
    case WindowEvent::JoystickMoved: {
        if (Joystick* joystick = getJoystick(static_cast<int>(_event.joystickMove.joystickId)))
            joystick->onPlatformMove(_event);
        break;
    }
    default:
        break;
    }
}

void InputManager::writeBindings(TiXmlNode* _parent) const
{
    if (!_parent || m_bindings.empty())
        return;
    // LinkEndChild hands each element over to its parent, which deletes it later, so nothing is
    // freed here.
    TiXmlElement* keys = new TiXmlElement("keys");
    for (const auto& entry : m_bindings) {
        const InputBinding& binding = entry.second;
        TiXmlElement* shortcut = new TiXmlElement("shortcut");
        shortcut->SetAttribute("action", binding.getAction());
        shortcut->SetAttribute("device", binding.getDevice());
        shortcut->SetAttribute("deviceId", binding.getDeviceId());
        shortcut->SetAttribute("key", binding.getKey());
        keys->LinkEndChild(shortcut);
    }
    _parent->LinkEndChild(keys);
}

void InputManager::readBindings(TiXmlNode* _parent)
{
    if (!_parent)
        return;
    TiXmlElement* keys = _parent->FirstChildElement("keys");
    if (!keys)
        return;
    // The walk takes any following sibling element, whatever its name; one without the four
    // integer attributes is passed over.
    for (TiXmlElement* shortcut = keys->FirstChildElement("shortcut"); shortcut;
         shortcut = shortcut->NextSiblingElement()) {
        int values[4];
        const char* names[4] = {"action", "device", "deviceId", "key"};
        bool complete = true;
        for (int i = 0; i < 4 && complete; ++i)
            complete = shortcut->QueryIntAttribute(names[i], &values[i]) == TIXML_SUCCESS;
        // values may be read only when the four queries succeeded, as the loop stops at the first
        // failure and leaves the rest unset.
        if (complete)
            setBinding(InputBinding(values[0], values[1], values[2], values[3]), false);
    }
}

} // namespace velko
