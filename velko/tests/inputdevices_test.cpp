/*
 * Feeds made-up SFML events to the keyboard, mouse and joystick classes and checks the state they
 * report frame by frame. Keyboard and mouse receive their events through the event manager, which
 * the fixture drives in the frame loop's order; the joystick tests call update and onWindowEvent
 * directly. Buttons and keys share one set of states: 1 in the frame of the press, 2 while held, 0
 * in the frame of the release and -1 otherwise. Calling update moves 1 to 2 and 0 to -1, so it has
 * to come before the frame's new events.
 */
#include <gtest/gtest.h>

#include <vector>

#include "velko/core/eventmanager.h"
#include "velko/core/joystick.h"
#include "velko/core/keyboard.h"
#include "velko/core/mouse.h"

namespace {

sf::Event key(sf::Event::EventType _type, sf::Keyboard::Key _code, bool _shift = false, bool _alt = false,
              bool _control = false)
{
    sf::Event event;
    event.type = _type;
    // SFML's fields run code, alt, control, shift, system, while this helper takes shift, alt,
    // control; the list reorders them.
    event.key = {_code, _alt, _control, _shift, false};
    return event;
}

sf::Event text(sf::Uint32 _unicode)
{
    sf::Event event;
    event.type = sf::Event::TextEntered;
    event.text.unicode = _unicode;
    return event;
}

sf::Event button(sf::Event::EventType _type, sf::Mouse::Button _button)
{
    sf::Event event;
    event.type = _type;
    event.mouseButton = {_button, 0, 0};
    return event;
}

sf::Event moved(int _x, int _y)
{
    sf::Event event;
    event.type = sf::Event::MouseMoved;
    event.mouseMove = {_x, _y};
    return event;
}

sf::Event wheel(float _delta)
{
    sf::Event event;
    event.type = sf::Event::MouseWheelScrolled;
    event.mouseWheelScroll = {sf::Mouse::VerticalWheel, _delta, 0, 0};
    return event;
}

velko::WindowEvent translated(const sf::Event& _event)
{
    // A failed translation is reported as a test failure, but the event is returned all the same.
    velko::WindowEvent out;
    EXPECT_TRUE(velko::translateWindowEvent(_event, out));
    return out;
}

velko::WindowEvent joystickButton(bool _pressed, unsigned _button)
{
    sf::Event event;
    event.type = _pressed ? sf::Event::JoystickButtonPressed : sf::Event::JoystickButtonReleased;
    event.joystickButton = {0, _button};
    return translated(event);
}

velko::WindowEvent stick(sf::Joystick::Axis _axis, float _position)
{
    sf::Event event;
    event.type = sf::Event::JoystickMoved;
    // The first field is the joystick id. It stays 0 here, also in the tests that build a Joystick
    // with 1.
    event.joystickMove = {0, _axis, _position};
    return translated(event);
}

// One frame as the frame loop runs it: devices advance, then the window's
// events (here injected) are polled and delivered.
class InputFrames : public ::testing::Test {
protected:
    // The devices are locals of the test body, so they are destroyed before the manager they
    // observe.
    void TearDown() override { velko::EventManager::destroyInstance(); }

    void frame(std::vector<velko::BaseInput*> _devices, const std::vector<sf::Event>& _events = {})
    {
        // Ages the states left by the previous frame. Done after polling instead, a fresh press
        // would already read 2.
        for (velko::BaseInput* device : _devices)
            device->update();
        velko::EventManager* manager = velko::EventManager::getInstance();
        // Drops what earlier frames left behind, so only this frame's events are delivered.
        manager->clearEvents();
        for (const sf::Event& event : _events)
            manager->injectEvent(event);
        // No window is passed, so the injected events are the whole input.
        manager->pollEvents(nullptr);
    }
};

TEST_F(InputFrames, KeyboardStatesAcrossFrames)
{
    velko::Keyboard keyboard;
    const sf::Keyboard::Key a = sf::Keyboard::A;
    // The rows run on one keyboard, so each depends on those before it. A release in the same poll
    // as its press is put off: the frame reads 1, the next 0, then -1. A further press cancels the
    // waiting release, so press, release, press reads 1 and then 2.
    const struct {
        std::vector<sf::Event> events;
        int state;
    } frames[] = {
        {{}, -1},
        {{key(sf::Event::KeyPressed, a)}, 1},
        {{key(sf::Event::KeyPressed, a)}, 2}, // system repeat
        {{}, 2},
        {{key(sf::Event::KeyReleased, a)}, 0},
        {{}, -1},
        // A press released in its own poll reads pressed, the release shows
        // in the next frame.
        {{key(sf::Event::KeyPressed, a), key(sf::Event::KeyReleased, a)}, 1},
        {{}, 0},
        {{}, -1},
        {{key(sf::Event::KeyPressed, a), key(sf::Event::KeyReleased, a), key(sf::Event::KeyPressed, a)}, 1},
        {{}, 2},
        {{key(sf::Event::KeyReleased, a), key(sf::Event::KeyPressed, a), key(sf::Event::KeyReleased, a)}, 1},
        {{key(sf::Event::KeyPressed, a)}, 1}, // pressed again before the late release showed
        {{key(sf::Event::KeyReleased, a)}, 0},
        {{}, -1},
        {{key(sf::Event::KeyReleased, a)}, -1}, // release of a press never seen
        {{}, -1},
    };
    int index = 0;
    for (const auto& f : frames) {
        frame({&keyboard}, f.events);
        EXPECT_EQ(keyboard.getKeyState(a), f.state) << "frame " << index;
        ++index;
    }
}

TEST_F(InputFrames, KeyRepeatsLeaveLastKeyAndModifiers)
{
    velko::Keyboard keyboard;
    // The flags are shift, alt, control, so this press has shift and control down.
    frame({&keyboard}, {key(sf::Event::KeyPressed, sf::Keyboard::Left, true, false, true)});
    EXPECT_EQ(keyboard.getLeftState(), 1);
    EXPECT_EQ(keyboard.getLastKey(), sf::Keyboard::Left);
    EXPECT_TRUE(keyboard.isShiftDown());
    EXPECT_TRUE(keyboard.isControlDown());
    EXPECT_FALSE(keyboard.isAltDown());

    frame({&keyboard}, {key(sf::Event::KeyPressed, sf::Keyboard::Space)});
    // Left is still held, so this press counts as a repeat: it changes neither the last key, which
    // stays Space, nor the modifiers, so alt remains off.
    frame({&keyboard}, {key(sf::Event::KeyPressed, sf::Keyboard::Left, false, true, false)});
    EXPECT_EQ(keyboard.getLeftState(), 2);
    EXPECT_EQ(keyboard.getSpaceState(), 2);
    EXPECT_EQ(keyboard.getLastKey(), sf::Keyboard::Space);
    EXPECT_FALSE(keyboard.isAltDown());

    // A release copies the modifiers even for a key never pressed.
    frame({&keyboard}, {key(sf::Event::KeyReleased, sf::Keyboard::Up, false, true, false)});
    EXPECT_TRUE(keyboard.isAltDown());
    EXPECT_EQ(keyboard.getUpState(), -1);
}

TEST_F(InputFrames, TypedCharacterKeepsTheLastPrintableOfTheFrame)
{
    velko::Keyboard keyboard;
    // Codes 31 to 127 are accepted; 30 and 128 lie just outside. A rejected code does not erase an
    // earlier one, so 'x' followed by 10 still gives 'x', while a frame without text gives 0.
    const struct {
        std::vector<sf::Event> events;
        char typed;
    } frames[] = {
        {{text('h'), text('i')}, 'i'},
        {{}, 0},
        {{text(30)}, 0},
        {{text(31)}, 31},
        {{text(127)}, 127},
        {{text(128), text(0xE9)}, 0},
        {{text('x'), text(10)}, 'x'},
    };
    int index = 0;
    for (const auto& f : frames) {
        frame({&keyboard}, f.events);
        EXPECT_EQ(keyboard.getTypedChar(), f.typed) << "frame " << index;
        ++index;
    }
}

TEST_F(InputFrames, KeyboardResetReleasesHeldKeys)
{
    velko::Keyboard keyboard;
    frame({&keyboard}, {key(sf::Event::KeyPressed, sf::Keyboard::Down, true), text('q')});
    frame({&keyboard}, {key(sf::Event::KeyPressed, sf::Keyboard::B), key(sf::Event::KeyReleased, sf::Keyboard::C)});
    // Unfocused frames: update, then reset, then whatever the poll brings.
    keyboard.update();
    // Held keys go to 0, so code that waits for a release still sees one when focus is lost. The
    // last key is kept.
    keyboard.reset();
    EXPECT_EQ(keyboard.getDownState(), 0);
    EXPECT_EQ(keyboard.getKeyState(sf::Keyboard::B), 0);
    EXPECT_FALSE(keyboard.isShiftDown());
    EXPECT_EQ(keyboard.getLastKey(), sf::Keyboard::B);
    keyboard.update();
    // Update has moved both keys from 0 to -1, and a repeated reset leaves them there, so the
    // release shows for one frame only.
    keyboard.reset();
    EXPECT_EQ(keyboard.getDownState(), -1);
    EXPECT_EQ(keyboard.getKeyState(sf::Keyboard::B), -1);
}

TEST_F(InputFrames, MouseButtonStatesAcrossFrames)
{
    velko::Mouse mouse;
    // Unlike the keyboard, a press while the button is held reads 1 again, and a release without a
    // press reads 0. A press and release in one poll are still spread over two frames, as 1 and
    // then 0.
    const struct {
        std::vector<sf::Event> events;
        int state;
    } frames[] = {
        {{button(sf::Event::MouseButtonPressed, sf::Mouse::Left)}, 1},
        {{}, 2},
        {{button(sf::Event::MouseButtonPressed, sf::Mouse::Left)}, 1}, // no held test
        {{button(sf::Event::MouseButtonReleased, sf::Mouse::Left)}, 0},
        {{}, -1},
        {{}, -1},
        {{button(sf::Event::MouseButtonReleased, sf::Mouse::Left)}, 0}, // press never seen
        {{}, -1},
        {{button(sf::Event::MouseButtonPressed, sf::Mouse::Left), button(sf::Event::MouseButtonReleased, sf::Mouse::Left)},
         1},
        {{}, 0},
        {{}, -1},
        {{}, -1},
    };
    int index = 0;
    for (const auto& f : frames) {
        frame({&mouse}, f.events);
        EXPECT_EQ(mouse.getLeftButtonState(), f.state) << "frame " << index;
        ++index;
    }
    EXPECT_EQ(mouse.getRightButtonState(), -1);
}

TEST_F(InputFrames, MouseMovementIsTheLastMoveOfTheFrame)
{
    velko::Mouse mouse;
    frame({&mouse}, {moved(10, 20), moved(15, 18)});
    EXPECT_FLOAT_EQ(mouse.getPosition().getX(), 15.0f);
    // Only the last step counts: from (10, 20) to (15, 18) is 5 across and -2 down.
    EXPECT_FLOAT_EQ(mouse.getMovement().getX(), 5.0f);
    EXPECT_FLOAT_EQ(mouse.getMovement().getY(), -2.0f);
    // Without a render texture the directional movements are in pixels.
    EXPECT_FLOAT_EQ(mouse.getHorizontalMovement(), 5.0f);
    // Each directional value is 0 when the mouse moves the other way. Window y grows downwards, so
    // a y step of -2 gives an upward movement of 2.
    EXPECT_FLOAT_EQ(mouse.getLeftMovement(), 0.0f);
    EXPECT_FLOAT_EQ(mouse.getUpMovement(), 2.0f);
    EXPECT_FLOAT_EQ(mouse.getDownMovement(), 0.0f);

    // A frame without a move clears the movement but not the position, so the next step is
    // measured from (15, 18).
    frame({&mouse});
    EXPECT_FLOAT_EQ(mouse.getMovement().getX(), 0.0f);
    EXPECT_FLOAT_EQ(mouse.getMovement().getY(), 0.0f);

    frame({&mouse}, {moved(5, 30)});
    // From (15, 18) to (5, 30) the steps are -10 and 12. Left and down movements are reported as
    // negative numbers, hence -10 and -12.
    EXPECT_FLOAT_EQ(mouse.getLeftMovement(), -10.0f);
    EXPECT_FLOAT_EQ(mouse.getDownMovement(), -12.0f);
    EXPECT_FLOAT_EQ(mouse.getUpMovement(), 0.0f);
}

TEST_F(InputFrames, WheelDeltaIsReplacedTakenAndReset)
{
    velko::Mouse mouse;
    // The second event replaces the first: the result is -3, not the sum -2. Taking the value sets
    // it to 0.
    frame({&mouse}, {wheel(1.0f), wheel(-3.0f)});
    EXPECT_EQ(mouse.takeWheelDelta(), -3);
    EXPECT_EQ(mouse.takeWheelDelta(), 0);
    frame({&mouse}, {wheel(2.0f)});
    frame({&mouse});
    EXPECT_EQ(mouse.takeWheelDelta(), 2); // survives update
    frame({&mouse}, {wheel(2.0f), button(sf::Event::MouseButtonPressed, sf::Mouse::Middle)});
    mouse.update();
    // Reset throws away the wheel delta nobody took and turns the held middle button into a
    // release.
    mouse.reset();
    EXPECT_EQ(mouse.takeWheelDelta(), 0);
    EXPECT_EQ(mouse.getButtonState(sf::Mouse::Middle), 0);
    mouse.update();
    mouse.reset();
    EXPECT_EQ(mouse.getButtonState(sf::Mouse::Middle), -1);
}

TEST_F(InputFrames, DestroyedDevicesStopObserving)
{
    {
        velko::Keyboard keyboard;
        velko::Mouse mouse;
    }
    // Both devices went out of scope above, and their destructors must have removed them from each
    // list; a type without observers gives null.
    velko::EventManager* manager = velko::EventManager::getInstance();
    for (int type = 0; type <= 17; ++type)
        EXPECT_EQ(manager->getObservers(type), nullptr) << type;
    // Delivering to the removed devices would touch freed memory.
    frame({}, {key(sf::Event::KeyPressed, sf::Keyboard::A), moved(1, 1)});
}

TEST(Joystick, ButtonStatesAcrossFrames)
{
    velko::Joystick joystick(0);
    // The same pattern as on the keyboard, including the delayed release when press and release
    // arrive in one frame.
    const struct {
        std::vector<velko::WindowEvent> events;
        int state;
    } frames[] = {
        {{joystickButton(true, 3)}, 1}, {{}, 2}, {{joystickButton(false, 3)}, 0},
        {{}, -1},                       {{}, -1}, {{joystickButton(true, 3), joystickButton(false, 3)}, 1},
        {{}, 0},                        {{}, -1}, {{}, -1},
    };
    int index = 0;
    for (const auto& f : frames) {
        joystick.update();
        for (const velko::WindowEvent& event : f.events)
            joystick.onWindowEvent(event);
        EXPECT_EQ(joystick.getKeyState(3), f.state) << "frame " << index;
        ++index;
    }
}

TEST(Joystick, AxesActAsKeys)
{
    // Each axis stands for two keys: 32 plus the axis for positions below -25, and 40 plus the
    // axis for those above 25. Exactly 25 on either side does not count. A move sets the key that
    // is not pressed to 0, even if it was never down, while an axis that has not moved stays at
    // -1.
    const struct {
        float position;
        int below;
        int above;
    } cases[] = {
        {-25.5f, 1, 0}, {-25.0f, 0, 0}, {0.0f, 0, 0}, {25.0f, 0, 0}, {25.5f, 0, 1}, {100.0f, 0, 1},
    };
    for (const auto& c : cases) {
        velko::Joystick joystick(1);
        joystick.onWindowEvent(stick(sf::Joystick::Y, c.position));
        EXPECT_EQ(joystick.getKeyState(32 + sf::Joystick::Y), c.below) << c.position;
        EXPECT_EQ(joystick.getKeyState(40 + sf::Joystick::Y), c.above) << c.position;
        EXPECT_EQ(joystick.getKeyState(32 + sf::Joystick::X), -1);
    }

    // Every further move beyond the threshold presses again; a centred stick
    // releases both keys.
    velko::Joystick joystick(1);
    // X is axis 0, so its keys are 32 and 40. This move sets them to 1 and 0, and update turns
    // those into 2 and -1.
    joystick.onWindowEvent(stick(sf::Joystick::X, -60.0f));
    joystick.update();
    EXPECT_EQ(joystick.getKeyState(32), 2);
    EXPECT_EQ(joystick.getKeyState(40), -1);
    joystick.onWindowEvent(stick(sf::Joystick::X, -70.0f));
    EXPECT_EQ(joystick.getKeyState(32), 1);
    joystick.update();
    // Inside the threshold both keys are set to 0, including 40, which had already gone back to
    // -1.
    joystick.onWindowEvent(stick(sf::Joystick::X, 3.0f));
    EXPECT_EQ(joystick.getKeyState(32), 0);
    EXPECT_EQ(joystick.getKeyState(40), 0);
}

TEST(Joystick, DirectionUsesTheRecordedUAndRAxes)
{
    velko::Joystick joystick(0);
    // Before any axis event the direction is the zero vector, so a length of 0 must not be divided
    // by.
    EXPECT_FLOAT_EQ(joystick.getDirectionUR().getX(), 0.0f);
    EXPECT_FLOAT_EQ(joystick.getDirectionUR().getY(), 0.0f);
    joystick.onWindowEvent(stick(sf::Joystick::U, 30.0f));
    joystick.onWindowEvent(stick(sf::Joystick::R, -40.0f));
    joystick.onWindowEvent(stick(sf::Joystick::X, 90.0f));
    // The vector (30, -40) has length 50, which scales it to (0.6, -0.8). The X axis move plays no
    // part.
    EXPECT_NEAR(joystick.getDirectionUR().getX(), 0.6f, 1e-5f);
    EXPECT_NEAR(joystick.getDirectionUR().getY(), -0.8f, 1e-5f);
}

} // namespace
