#ifndef VELKO_GUI_BUTTON_H
#define VELKO_GUI_BUTTON_H

#include <string>

#include "velko/graphic/color.h"
#include "velko/gui/guicontainer.h"
#include "velko/gui/userinteract.h"

namespace velko {

class TextElement;

// A GUI container that answers the pointer: its collision rectangle
// follows its on-screen rectangle, and movements, presses and releases
// become button events with a press phase, a held phase and repeats. It
// owns its children (its label among them) as any container.
class Button : public GUIContainer, public UserInteract {
public:
    // Raised on the button itself.
    enum ButtonEvent {
        Pressed = 153,
        ReleasedInside = 154,
        ShortRelease = 155,
        LongRelease = 156,
        HighlightOn = 157,
        HighlightOff = 158,
        PointerLeave = 159,
        PointerEnter = 160
    };

    Button(const std::string& _name, int _id, const Vector& _relativeSize, const Vector& _relativePosition,
           Vector _auxiliaryA, Vector _auxiliaryB);
    ~Button() override;

    // The collision rectangle, then the container's update.
    void update() override;
    std::string getTypeName() const override { return "Button"; }
    // Advances the press and held phases by the frame time; then the
    // container's pass, enabled or not.
    void updateIfDirty() override;
    // One column of equal cells.
    Vector gridCellSize(int _count) const override;
    Vector gridCellStep(int _count) const override;

    void reset() override;
    void onMouseButtonPressed(const WindowEvent& _event) override;
    void onMouseButtonReleased(const WindowEvent& _event) override;
    void onMouseMoved(const WindowEvent& _event) override;

    // Hooks, each given the event just raised.
    virtual void onShortRelease(Event& _event);
    virtual void onPointerEnter(Event& _event);
    virtual void onPointerLeave(Event& _event);
    virtual void onHighlightOn(Event& _event);
    virtual void onHighlightOff(Event& _event);
    virtual void onLongRelease(Event& _event);
    virtual void onPress(Event& _event);
    virtual void onReleaseInside(Event& _event);

    // A one-line text centred horizontally, named after the button and
    // _suffix, added as a child; when the name is taken the button does not
    // adopt it and the caller deletes it.
    TextElement* setLabel(std::string _text, Color _color, std::string _suffix);

    // Seconds of frame time.
    void setPressDelay(float _delay) { m_pressDelay = _delay; }
    float getPressDelay() const { return m_pressDelay; }
    void setHoldDelay(float _delay) { m_holdDelay = _delay; }
    float getHoldDelay() const { return m_holdDelay; }
    float getTimer() const { return m_timer; }
    bool isInside() const { return m_inside; }
    bool isOutside() const { return m_outside; }
    bool isInPressPhase() const { return m_pressPhase; }
    bool isInHeldPhase() const { return m_heldPhase; }
    bool isHighlighted() const { return m_highlighted; }
    // A release inside happened since the last timer step.
    bool isClicked() const { return m_clicked; }
    // Set on a press and on every repeat until the next timer step.
    bool isPressedPulse() const { return m_pressedPulse; }

protected:
    void callHook(Event& _event) override;
    Vector gridCellStepOf(int _count, int _index) const override;

private:
    float m_holdDelay;
    float m_timer;
    float m_pressDelay;
    bool m_outside;
    bool m_inside;
    bool m_pressPhase;
    bool m_heldPhase;
    bool m_highlighted;
    bool m_clicked;
    bool m_pressedPulse;
};

} // namespace velko

#endif
