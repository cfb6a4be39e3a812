#ifndef VELKO_GUI_USERINTERACT_H
#define VELKO_GUI_USERINTERACT_H

#include <memory>

#include "velko/core/eventdispatcher.h"
#include "velko/core/eventobservable.h"
#include "velkp/maths/geomshape.h"

namespace tools {
class Prototype;
}

namespace velko {

// Pointer interaction for a GUI element: listens to the window's input
// events through the event manager, tests the first mouse against its
// collision shape (window pixels, owned) and announces what happens as
// engine events to the observers registered on it, to its hooks and to the
// handlers of its own dispatcher.
class UserInteract : public EventDispatcher, public EventObservable {
public:
    // Raised on the element itself, never through the event manager.
    enum InteractEvent { PointerEntered = 150, PointerLeft = 151 };

    UserInteract();
    // Stops listening; a hovered element raises "pointer left" first.
    ~UserInteract() override;
    UserInteract(const UserInteract&) = delete;
    UserInteract& operator=(const UserInteract&) = delete;

    // Calls the handlers registered for the event's type.
    void onEvent(Event& _event) override;
    // Hands the input events to the handlers below by type.
    void onWindowEvent(const WindowEvent& _event) override;
    // Not hovered, no collision shape.
    virtual void reset();
    virtual void enable();
    virtual void disable();
    // Registers with the event manager once, while enabled.
    virtual void startListening();
    virtual void stopListening();
    virtual void onKeyReleased(const WindowEvent& _event);
    virtual void onKeyPressed(const WindowEvent& _event);
    virtual void onTextEntered(const WindowEvent& _event);
    // The hover test: "pointer entered" or "pointer left".
    virtual void onMouseButtonPressed(const WindowEvent& _event);
    virtual void onMouseButtonReleased(const WindowEvent& _event);
    virtual void onMouseWheelMoved(const WindowEvent& _event);
    virtual void onMouseMoved(const WindowEvent& _event);
    // Receives every "pointer entered" and "pointer left".
    virtual void onInteractEvent(Event& _event);

    // Keeps a clone of _shape when it is a shape of floats.
    void setCollisionShape(const tools::Prototype& _shape);
    velkp::GeomShape<float>* getCollisionShape() const { return m_shape.get(); }
    bool isHovered() const { return m_hovered; }
    bool isEnabled() const { return m_enabled; }
    bool isListening() const { return m_listening; }
    // The element the pointer was last found in, or null.
    static UserInteract* getHoveredElement() { return s_hovered; }

    // Both answer false when the element was destroyed by an observer or a
    // handler of the event they raised.
    bool pointerEnter();
    bool pointerLeave();

protected:
    // Delivers _code to the element's observers, its hook and its
    // handlers; false when the element was destroyed meanwhile, after which
    // the caller touches nothing of it.
    bool raise(int _code, void* _data);
    // The hook of the event: onInteractEvent for 150 and 151.
    virtual void callHook(Event& _event);
    // The hover test; false when the element was destroyed meanwhile.
    bool testHover();
    // Whether the collision shape holds the first mouse's position.
    bool containsPointer() const;

private:
    bool m_hovered;
    bool m_enabled;
    bool m_listening;
    std::unique_ptr<velkp::GeomShape<float>> m_shape;
    // Cleared when the element is destroyed; raise keeps a copy.
    std::shared_ptr<bool> m_alive;

    static UserInteract* s_hovered;
};

} // namespace velko

#endif
