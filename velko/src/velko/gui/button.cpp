/*
 * Turns mouse events and frame time into the events, flags and auto-repeat of a clickable
 * container. Mouse moves keep m_inside and m_outside as opposites, a press inside starts the press
 * phase, updateIfDirty() carries it on into the held phase, and the release picks ShortRelease or
 * LongRelease by the phase it finds. update() has to build the collision shape first, because the
 * move and release handlers leave at once without one. A handler also stops as soon as raise()
 * returns false and touches no member after that.
 */
#include "velko/gui/button.h"

#include <climits>

#include "velko/core/sfmlmanager.h"
#include "velko/gui/textelement.h"
#include "velkp/maths/rectangle.h"

namespace velko {

namespace {

// A label's id.
const int kLabelId = INT_MAX;

} // namespace

// Both delays are in the unit of getFrameTime(). The flags start as if the pointer were outside,
// so the first move over an enabled button raises PointerEnter.
Button::Button(const std::string& _name, int _id, const Vector& _relativeSize, const Vector& _relativePosition,
               Vector _auxiliaryA, Vector _auxiliaryB)
    : GUIContainer(_name, _id, _relativeSize, _relativePosition, _auxiliaryA, _auxiliaryB),
      m_holdDelay(1500.0f),
      m_timer(0.0f),
      m_pressDelay(50.0f),
      m_outside(true),
      m_inside(false),
      m_pressPhase(false),
      m_heldPhase(false),
      m_highlighted(false),
      m_clicked(false),
      m_pressedPulse(false)
{
}

Button::~Button() = default;

void Button::update()
{
    const Vector size = getAbsoluteSize();
    const Vector position = getAbsolutePosition();
    // The shape is given its centre, not its corner: position (10, 20) with size (100, 40) gives
    // (60, 40). Rebuilding it on each update() keeps hit tests in step with a moved or resized
    // button.
    setCollisionShape(velkp::Rectangle<float>(position + size * 0.5f, size));
    GUIContainer::update();
}

void Button::updateIfDirty()
{
    if (isEnabled()) {
        if (m_pressPhase || m_heldPhase) {
            m_timer += SFMLManager::getInstance()->getFrameTime();
            m_pressedPulse = false;
            // m_timer is not set back here, so both delays count from the press: with 50 and 1500
            // the held phase begins past 50 and the repeat comes past 1500, not past 1550.
            if (m_pressPhase && m_timer > m_pressDelay) {
                m_pressPhase = false;
                m_heldPhase = true;
            }
            if (m_heldPhase && m_timer > m_holdDelay) {
                // A repeat.
                m_pressPhase = true;
                // The cycle starts over from the press phase and goes on until a release or
                // reset(). The pulse lasts until the next call, which clears it above.
                m_heldPhase = false;
                m_pressedPulse = true;
                m_timer = 0.0f;
            }
        }
        m_clicked = false;
    }
    GUIContainer::updateIfDirty();
}

// Buttons stack in one column at full width: of 4, the one with index 2 gets size (1, 0.25) and,
// from gridCellStep(), position (0, 0.5). _count must be above zero.
GUIElement::Vector Button::gridCellSize(int _count) const
{
    return Vector(1.0f, 1.0f / static_cast<float>(_count));
}

GUIElement::Vector Button::gridCellStep(int _count) const
{
    return Vector(0.0f, static_cast<float>(getIndex()) / static_cast<float>(_count));
}

GUIElement::Vector Button::gridCellStepOf(int _count, int) const
{
    return gridCellStep(_count);
}

// m_timer can keep its value: it runs only during a phase, and the press that starts one sets it
// to zero.
void Button::reset()
{
    UserInteract::reset();
    m_outside = true;
    m_inside = false;
    m_pressPhase = false;
    m_heldPhase = false;
    m_highlighted = false;
    m_clicked = false;
    m_pressedPulse = false;
    setDirty(true);
}

void Button::onMouseMoved(const WindowEvent&)
{
    if (!isEnabled() || !getCollisionShape())
        return;
    if (!m_inside && m_outside) {
        if (containsPointer()) {
            // Both flags flip before raise(), so the pair stays consistent even when raise()
            // returns false and the handler ends here.
            m_outside = false;
            m_inside = true;
            if (!raise(PointerEnter, nullptr))
                return;
            m_highlighted = true;
            if (!raise(HighlightOn, nullptr))
                return;
        }
    } else if (!m_outside && m_inside) {
        if (!containsPointer()) {
            m_outside = true;
            m_inside = false;
            if (!raise(PointerLeave, nullptr))
                return;
            m_highlighted = false;
            if (!raise(HighlightOff, nullptr))
                return;
        }
    }
    updateIfDirty();
}

void Button::onMouseButtonPressed(const WindowEvent&)
{
    if (!isEnabled())
        return;
    if (!testHover())
        return;
    // m_inside is set only by onMouseMoved(), so a press counts only after a move has brought the
    // pointer over the button.
    if (m_inside && !m_outside) {
        if (!raise(Pressed, nullptr))
            return;
        m_pressPhase = true;
        m_heldPhase = false;
        m_pressedPulse = true;
        m_timer = 0.0f;
    }
}

void Button::onMouseButtonReleased(const WindowEvent&)
{
    if (!isEnabled() || !getCollisionShape())
        return;
    if (containsPointer()) {
        if (!raise(ReleasedInside, nullptr) || !pointerLeave())
            return;
    }
    // With a press delay of 50, a release at 30 is short and one at 200 is long. Just after a
    // repeat the press phase is back, so a release there is short again.
    if (m_pressPhase) {
        m_heldPhase = false;
        if (!raise(ShortRelease, nullptr))
            return;
    } else if (m_heldPhase) {
        m_pressPhase = false;
        if (!raise(LongRelease, nullptr))
            return;
    }
    m_pressPhase = false;
    m_heldPhase = false;
    m_timer = 0.0f;
    // A release outside still ends the phase and raises its event, but it is not a click.
    if (m_inside)
        m_clicked = true;
}

void Button::onShortRelease(Event&) {}

void Button::onPointerEnter(Event&) {}

void Button::onPointerLeave(Event&) {}

void Button::onHighlightOn(Event&) {}

void Button::onHighlightOff(Event&) {}

void Button::onLongRelease(Event&) {}

void Button::onPress(Event&) {}

void Button::onReleaseInside(Event&) {}

void Button::callHook(Event& _event)
{
    switch (_event.getType()) {
    case ShortRelease:
        onShortRelease(_event);
        break;
    case PointerEnter:
        onPointerEnter(_event);
        break;
    case PointerLeave:
        onPointerLeave(_event);
        break;
    case HighlightOn:
        onHighlightOn(_event);
        break;
    case HighlightOff:
        onHighlightOff(_event);
        break;
    case LongRelease:
        onLongRelease(_event);
        break;
    case Pressed:
        onPress(_event);
        break;
    case ReleasedInside:
        onReleaseInside(_event);
        break;
    default:
        UserInteract::callHook(_event);
        break;
    }
}

// The button's child list owns the label, so the caller must not delete it. Each label of one
// button needs its own _suffix, as addChild() takes no name twice. The two ratios multiply: a
// label 60 high gets characters of 60 * 0.8 * 0.8 = 38.4, cut to 38.
TextElement* Button::setLabel(std::string _text, Color _color, std::string _suffix)
{
    auto* label = new TextElement(getName() + "/" + _suffix, kLabelId, Vector(1.0f, 1.0f), Vector(0.0f, 0.0f),
                                  Vector(0.0f, 0.0f), Vector(0.0f, 0.0f));
    label->setColor(_color);
    label->setMaxLines(1);
    label->setLineHeightRatio(0.8f);
    label->setCharacterRatio(0.8f);
    label->setCentering(1, 0);
    // The label must be added before setText(), which keeps no text for an element without a
    // parent and needs the final size to lay out the line.
    addChild(label);
    label->setText(_text);
    return label;
}

} // namespace velko
