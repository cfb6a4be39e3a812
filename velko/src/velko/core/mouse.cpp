/*
 * Turns window mouse events into state that callers can poll: button states, the current and
 * previous pointer positions, and a pending wheel delta. Events arrive through the EventManager
 * observer calls and write that state, and the getters derive movement or view coordinates from it
 * on demand. Movement has to be read before update(), which makes the two positions equal again.
 */
#include "velko/core/mouse.h"

#include <SFML/Graphics/RenderTexture.hpp>

#include "velko/core/eventmanager.h"
#include "velko/core/inputnames.h"
#include "velko/core/keystates.h"
#include "velko/core/sfmlmanager.h"

namespace velko {

namespace {
// The constructor and destructor both loop over this list, so a type added here is registered and
// removed in step; it also needs a case in onWindowEvent() to have an effect.
const int kMouseEvents[] = {WindowEvent::MouseButtonPressed, WindowEvent::MouseButtonReleased, WindowEvent::MouseMoved,
                            WindowEvent::MouseWheelMoved};
}

Mouse::Mouse() : m_position(0.0f, 0.0f), m_previous(0.0f, 0.0f), m_wheelDelta(0)
{
    for (int type : kMouseEvents)
        EventManager::getInstance()->addObserver(type, this);
}

Mouse::~Mouse()
{
    for (int type : kMouseEvents)
        EventManager::getInstance()->removeObserver(type, this);
}

void Mouse::onWindowEvent(const WindowEvent& _event)
{
    switch (_event.type) {
    case WindowEvent::MouseWheelMoved:
        // Overwrites instead of adding: deltas of 1 and then 2 before a read leave 2.
        m_wheelDelta = _event.mouseWheel.delta;
        break;
    case WindowEvent::MouseButtonPressed:
        pressKeyState(m_buttons, m_lateReleases, static_cast<int>(_event.mouseButton.button));
        break;
    case WindowEvent::MouseButtonReleased:
        releaseKeyState(m_buttons, m_lateReleases, static_cast<int>(_event.mouseButton.button), true);
        break;
    case WindowEvent::MouseMoved:
        // The old position must be saved before it is overwritten. Each move event shifts the
        // pair, so x going 10, 14, 20 leaves a movement of 6.
        m_previous.setX(m_position.getX());
        m_previous.setY(m_position.getY());
        m_position.setX(static_cast<float>(_event.mouseMove.x));
        m_position.setY(static_cast<float>(_event.mouseMove.y));
        break;
    default:
        break;
    }
}

void Mouse::update()
{
    advanceKeyStates(m_buttons, m_lateReleases, true);
    m_previous.setX(m_position.getX());
    m_previous.setY(m_position.getY());
}

// Leaves both positions alone, so the pointer stays where it was last reported.
void Mouse::reset()
{
    releaseKeyStates(m_buttons, m_lateReleases);
    m_wheelDelta = 0;
}

int Mouse::getButtonState(int _button) const
{
    auto it = m_buttons.find(_button);
    // -1 means the button has no entry in the map.
    return it == m_buttons.end() ? -1 : it->second;
}

velkp::Vector2<float> Mouse::getMovement() const
{
    return velkp::Vector2<float>(m_position.getX() - m_previous.getX(), m_position.getY() - m_previous.getY());
}

// Reading consumes the delta: a second call returns 0 until another wheel event arrives.
int Mouse::takeWheelDelta()
{
    int delta = m_wheelDelta;
    m_wheelDelta = 0;
    return delta;
}

velkp::Vector2<float> Mouse::getViewPosition(int _flag) const
{
    SFMLManager* manager = SFMLManager::getInstance();
    const sf::VideoMode mode = manager->getGameVideoMode();
    const float width = static_cast<float>(mode.width);
    const float height = static_cast<float>(mode.height);
    const sf::FloatRect viewport = manager->getViewport();
    // Before the first viewport computation the scale is 0: read it as 1.
    const float scaleX = viewport.width != 0.0f ? viewport.width : 1.0f;
    const float scaleY = viewport.height != 0.0f ? viewport.height : 1.0f;

    // These defaults make the offset added below zero when there is no render texture.
    sf::Vector2f centre(width / 2.0f, height / 2.0f);
    sf::Vector2f size(width, height);
    if (const sf::RenderTexture* texture = manager->getRenderTexture()) {
        centre = texture->getView().getCenter();
        size = texture->getView().getSize();
    }
    float x = m_position.getX() - viewport.left;
    float y = m_position.getY() - viewport.top;
    // A zero view or mode size would give a zero or undefined divisor, so that axis stays
    // unscaled. With mode width 800, view width 400, scale 1 and left 0, a pointer at 200 becomes
    // 100.
    if (size.x != 0.0f && width != 0.0f)
        x = x / (width / size.x * scaleX);
    if (size.y != 0.0f && height != 0.0f)
        y = y / (height / size.y * scaleY);
    // Flag 0 adds the view's top-left corner: 100 with centre 500 and width 400 gives 400. Other
    // values keep the result relative to that corner.
    if (_flag == 0) {
        x += centre.x - size.x / 2.0f;
        y += centre.y - size.y / 2.0f;
    }
    return velkp::Vector2<float>(x, y);
}

velkp::Vector2<float> Mouse::convert(float _x, float _y) const
{
    // The casts drop fractions toward zero, even when no texture is present.
    const sf::Vector2i pixel(static_cast<int>(_x), static_cast<int>(_y));
    const sf::RenderTexture* texture = SFMLManager::getInstance()->getRenderTexture();
    if (!texture)
        return velkp::Vector2<float>(static_cast<float>(pixel.x), static_cast<float>(pixel.y));
    const sf::Vector2f coords = texture->mapPixelToCoords(pixel);
    return velkp::Vector2<float>(coords.x, coords.y);
}

float Mouse::getLeftMovement() const
{
    const float x = convert(m_position.getX() - m_previous.getX(), 0.0f).getX();
    return x < 0.0f ? x : 0.0f;
}

float Mouse::getHorizontalMovement() const
{
    const float x = convert(m_position.getX() - m_previous.getX(), 0.0f).getX();
    return x != 0.0f ? x : 0.0f;
}

float Mouse::getUpMovement() const
{
    // Window y grows downward, so subtracting the current y from the previous one makes upward
    // motion positive: 100 to 90 passes 10 to convert().
    const float y = convert(0.0f, m_previous.getY() - m_position.getY()).getY();
    return y > 0.0f ? y : 0.0f;
}

float Mouse::getDownMovement() const
{
    const float y = convert(0.0f, m_previous.getY() - m_position.getY()).getY();
    return y < 0.0f ? y : 0.0f;
}

std::string Mouse::getButtonName(int _code)
{
    return inputnames::mouseButton(_code);
}

} // namespace velko
