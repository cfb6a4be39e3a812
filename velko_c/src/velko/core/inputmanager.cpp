/*
 * Answers input queries from the keyboard and mouse at index 0 of velko::InputManager, and from
 * joysticks by id. Key and button states pass through unchanged, while mouse positions are mapped
 * through the window and then divided by the resource scale. Joystick pointers are tested for null
 * and replaced by fixed answers, but the keyboard and mouse are used untested, so the manager has
 * to supply both.
 */
#include "velko_c/input.h"

#include <SFML/Graphics/RenderWindow.hpp>

#include "velko/core/inputmanager.h"
#include "velko/core/inputnames.h"
#include "velko/core/joystick.h"
#include "velko/core/keyboard.h"
#include "velko/core/mouse.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"

namespace {

velko::Keyboard* keyboard()
{
    return velko::InputManager::getInstance()->getKeyboard(0);
}

velko::Mouse* mouse()
{
    return velko::InputManager::getInstance()->getMouse(0);
}

velko::Joystick* joystick(int _id)
{
    // Null stands for an absent joystick, and the callers below depend on that.
    return velko::InputManager::getInstance()->getJoystick(_id);
}

// Divides by the resource scale unless it is (1, 1); a zero component is
// left out.
velkp::Vector2<float> unscaled(velkp::Vector2<float> _point)
{
    const velkp::Vector2<float> scale = velko::DataManager::getInstance()->getScale();
    if (scale.getX() == 1.0f && scale.getY() == 1.0f)
        return _point;
    // The axes are handled separately: with a scale of (2, 0), the point (100, 50) becomes (50,
    // 50).
    float x = _point.getX();
    float y = _point.getY();
    if (scale.getX() != 0.0f)
        x /= scale.getX();
    if (scale.getY() != 0.0f)
        y /= scale.getY();
    return velkp::Vector2<float>(x, y);
}

} // namespace

velkp::Vector2<float> mouseGetPosition()
{
    const velkp::Vector2<float> inView = mouse()->getViewPosition(0);
    // mapPixelToCoords takes whole pixels, so fractions are cut toward zero: 10.7 becomes 10.
    const sf::Vector2i pixel(static_cast<int>(inView.getX()), static_cast<int>(inView.getY()));
    sf::Vector2f point(static_cast<float>(pixel.x), static_cast<float>(pixel.y));
    // The mapping uses the window's current view, so the same pixel gives another point once the
    // view moves or zooms. Without a window the whole-pixel position is used as it is.
    if (const sf::RenderWindow* window = velko::SFMLManager::getInstance()->getWindow())
        point = window->mapPixelToCoords(pixel);
    return unscaled(velkp::Vector2<float>(point.x, point.y));
}

int mouseGetLeftButton()
{
    return mouse()->getLeftButtonState();
}

int mouseGetRightButton()
{
    return mouse()->getRightButtonState();
}

velkp::Vector2<float> mouseGetMovement()
{
    // Unlike the position, movement is not mapped through the window's view; only the resource
    // scale is applied here.
    return unscaled(mouse()->getMovement());
}

int keyboardGetKey(int _key)
{
    return keyboard()->getKeyState(_key);
}

int keyboardGetLeft()
{
    return keyboard()->getLeftState();
}

int keyboardGetRight()
{
    return keyboard()->getRightState();
}

int keyboardGetUp()
{
    return keyboard()->getUpState();
}

int keyboardGetDown()
{
    return keyboard()->getDownState();
}

int keyboardGetSpace()
{
    return keyboard()->getSpaceState();
}

char keyboardGetLastChar()
{
    return keyboard()->getTypedChar();
}

int joystickIsConnected(int _joystick)
{
    return joystick(_joystick) ? 1 : 0;
}

unsigned joystickGetButtonCount(int _joystick)
{
    const velko::Joystick* pad = joystick(_joystick);
    return pad ? pad->getButtonCount() : 0u;
}

int joystickHasAxis(int _joystick, int _axis)
{
    const velko::Joystick* pad = joystick(_joystick);
    return pad && pad->hasAxis(_axis) ? 1 : 0;
}

int joystickGetButtonState(int _joystick, int _key)
{
    const velko::Joystick* pad = joystick(_joystick);
    // The fallback is -1 and not 0, because 0 would report a button released this frame.
    return pad ? pad->getKeyState(_key) : -1;
}

float joystickGetAxis(int _joystick, int _axis)
{
    const velko::Joystick* pad = joystick(_joystick);
    return pad ? pad->getAxis(_axis) : 0.0f;
}

const char* joystickGetKeyName(int _key)
{
    return velko::inputnames::joystickKeyText(_key);
}

const char* joystickGetAxisName(int _axis)
{
    // The pointer leaves this function, so joystickAxis has to return a reference to a string that
    // lives on, not a temporary.
    return velko::inputnames::joystickAxis(_axis).c_str();
}
