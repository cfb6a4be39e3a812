/*
 * Gives an element window event handling and hover tracking. After startListening, onWindowEvent
 * passes each listened type to its handler, and of these only the button press handler acts here.
 * It compares the pointer with the collision shape and raises PointerEntered or PointerLeft when
 * the state changes. The bool results along that path tell whether the element still exists, not
 * whether it is hovered. s_hovered is shared by all elements.
 */
#include "velko/gui/userinteract.h"

#include "utils/scriptable.h"
#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/mouse.h"
#include "velkp/maths/point.h"

namespace velko {

namespace {

// The window events an element listens to, in registration order.
const int kListenedTypes[] = {WindowEvent::MouseButtonPressed, WindowEvent::MouseButtonReleased,
                              WindowEvent::MouseMoved,         WindowEvent::MouseWheelMoved,
                              WindowEvent::KeyPressed,         WindowEvent::KeyReleased,
                              WindowEvent::TextEntered};

} // namespace

UserInteract* UserInteract::s_hovered = nullptr;

UserInteract::UserInteract()
    : m_hovered(false), m_enabled(true), m_listening(false), m_alive(std::make_shared<bool>(true))
{
}

UserInteract::~UserInteract()
{
    // Listening ends first, and m_alive turns false last, because pointerLeave goes through raise,
    // which stops after the observers once the flag is false.
    stopListening();
    m_shape.reset();
    if (m_hovered)
        pointerLeave();
    if (s_hovered == this)
        s_hovered = nullptr;
    *m_alive = false;
}

void UserInteract::onEvent(Event& _event)
{
    dispatch(_event);
}

void UserInteract::onWindowEvent(const WindowEvent& _event)
{
    switch (_event.type) {
    case WindowEvent::TextEntered:
        onTextEntered(_event);
        break;
    case WindowEvent::KeyPressed:
        onKeyPressed(_event);
        break;
    case WindowEvent::KeyReleased:
        onKeyReleased(_event);
        break;
    case WindowEvent::MouseWheelMoved:
        onMouseWheelMoved(_event);
        break;
    case WindowEvent::MouseButtonPressed:
        onMouseButtonPressed(_event);
        break;
    case WindowEvent::MouseButtonReleased:
        onMouseButtonReleased(_event);
        break;
    case WindowEvent::MouseMoved:
        onMouseMoved(_event);
        break;
    default:
        break;
    }
}

void UserInteract::reset()
{
    // Hover is dropped without raising PointerLeft. The shape goes too, so after disable and
    // enable the element needs setCollisionShape again before testHover can act.
    m_hovered = false;
    if (s_hovered == this)
        s_hovered = nullptr;
    m_shape.reset();
}

void UserInteract::enable()
{
    reset();
    m_enabled = true;
}

void UserInteract::disable()
{
    reset();
    m_enabled = false;
}

void UserInteract::startListening()
{
    // The flag keeps one registration per type, matching the single removal in stopListening.
    if (!m_enabled || m_listening)
        return;
    EventManager* events = EventManager::getInstance();
    for (int type : kListenedTypes)
        events->addObserver(type, this);
    m_listening = true;
}

void UserInteract::stopListening()
{
    if (!m_listening)
        return;
    EventManager* events = EventManager::getInstance();
    for (int type : kListenedTypes)
        events->removeObserver(type, this);
    m_listening = false;
}

void UserInteract::onKeyReleased(const WindowEvent&) {}

void UserInteract::onKeyPressed(const WindowEvent&) {}

void UserInteract::onTextEntered(const WindowEvent&) {}

void UserInteract::onMouseButtonPressed(const WindowEvent&)
{
    testHover();
}

void UserInteract::onMouseButtonReleased(const WindowEvent&) {}

void UserInteract::onMouseWheelMoved(const WindowEvent&) {}

void UserInteract::onMouseMoved(const WindowEvent&) {}

void UserInteract::onInteractEvent(Event&) {}

void UserInteract::setCollisionShape(const tools::Prototype& _shape)
{
    m_shape.reset();
    tools::Prototype* clone = _shape.clone();
    // A clone that is not a GeomShape<float> gives null here and is deleted below, which leaves
    // the element without a shape.
    m_shape.reset(dynamic_cast<velkp::GeomShape<float>*>(clone));
    if (!m_shape)
        delete clone;
}

bool UserInteract::containsPointer() const
{
    const Mouse* mouse = InputManager::getInstance()->getMouse(0);
    return m_shape && mouse && m_shape->contains(velkp::Point<float>(mouse->getPosition()));
}

bool UserInteract::testHover()
{
    // With nothing to test, the answer is true because the element still exists.
    if (!m_enabled || !m_shape)
        return true;
    return containsPointer() ? pointerEnter() : pointerLeave();
}

bool UserInteract::pointerEnter()
{
    if (m_hovered)
        return true;
    s_hovered = this;
    m_hovered = true;
    return raise(PointerEntered, this);
}

bool UserInteract::pointerLeave()
{
    if (!m_hovered)
        return true;
    if (!raise(PointerLeft, this))
        return false;
    // Cleared only after the event, so observers of PointerLeft still find the element hovered.
    m_hovered = false;
    s_hovered = nullptr;
    return true;
}

bool UserInteract::raise(int _code, void* _data)
{
    // This copy keeps the flag readable after an observer has destroyed the element, m_alive
    // included. Observers, hook and dispatch run in that order, with the flag checked before
    // members are used again. A caller that gets false must not touch the element.
    const std::shared_ptr<bool> alive = m_alive;
    Event event(static_cast<EventObservable*>(this), _code, _data);
    notify(event);
    if (!*alive)
        return false;
    callHook(event);
    if (!*alive)
        return false;
    dispatch(event);
    return *alive;
}

void UserInteract::callHook(Event& _event)
{
    if (_event.getType() == PointerEntered || _event.getType() == PointerLeft)
        onInteractEvent(_event);
}

} // namespace velko
