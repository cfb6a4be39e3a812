/*
 * Feeds hand-built SFML events through the engine's input step and reads the outcome back with the
 * flat keyboard, mouse and joystick functions. The fixture's frame helper stands for one turn of
 * the game loop, and the state it leaves is carried into the next call, so the rows of a frame
 * table form a sequence and cannot be reordered. Key and button states read 1 when just pressed, 2
 * while held, 0 when just released and -1 when idle. The name lookups at the end need no fixture,
 * as they depend on the code passed in and nothing else.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"

namespace {

// sf::Event holds its details in a union, so type must agree with the member that is filled in.
// The four false values are the modifier keys.
sf::Event keyEvent(bool _pressed, sf::Keyboard::Key _code)
{
    sf::Event event;
    event.type = _pressed ? sf::Event::KeyPressed : sf::Event::KeyReleased;
    event.key = {_code, false, false, false, false};
    return event;
}

// Text arrives separately from key presses and carries a Unicode code point, so it can hold values
// that do not fit the char returned by keyboardGetLastChar.
sf::Event textEvent(sf::Uint32 _unicode)
{
    sf::Event event;
    event.type = sf::Event::TextEntered;
    event.text.unicode = _unicode;
    return event;
}

// The event's own coordinates stay at 0, 0. MouseButtonsAndPosition still expects 101, 57 after
// such events, so the position has to come from mouse moves alone.
sf::Event mouseButton(bool _pressed, sf::Mouse::Button _button)
{
    sf::Event event;
    event.type = _pressed ? sf::Event::MouseButtonPressed : sf::Event::MouseButtonReleased;
    event.mouseButton = {_button, 0, 0};
    return event;
}

sf::Event mouseMoved(int _x, int _y)
{
    sf::Event event;
    event.type = sf::Event::MouseMoved;
    event.mouseMove = {_x, _y};
    return event;
}

sf::Event padButton(unsigned _id, unsigned _button, bool _pressed)
{
    sf::Event event;
    event.type = _pressed ? sf::Event::JoystickButtonPressed : sf::Event::JoystickButtonReleased;
    event.joystickButton = {_id, _button};
    return event;
}

// SFML reports axis positions from -100 to 100, and the tests keep to that range.
sf::Event padAxis(unsigned _id, sf::Joystick::Axis _axis, float _position)
{
    sf::Event event;
    event.type = sf::Event::JoystickMoved;
    event.joystickMove = {_id, _axis, _position};
    return event;
}

// The joystick tests that expect a connected pad send this in a frame of its own, before the first
// button or axis event of that pad.
sf::Event padConnected(unsigned _id)
{
    sf::Event event;
    event.type = sf::Event::JoystickConnected;
    event.joystickConnect = {_id};
    return event;
}

// The engine's input step with injected events and no window.
class FlatInput : public ::testing::Test {
protected:
    void SetUp() override { velko::InputManager::getInstance()->init(); }
    // The scale is put back to 1 because the mouse tests change it and a later test would read
    // divided positions. Destroying the managers drops held keys and connected pads, so the next
    // SetUp starts from idle.
    void TearDown() override
    {
        resourcesSetScale(velkp::Vector2<float>(1.0f, 1.0f));
        velko::InputManager::destroyInstance();
        velko::EventManager::destroyInstance();
        velko::SFMLManager::destroyInstance();
    }

    // Runs one input frame. The update comes before the poll so that it ages what the previous
    // frame left, 1 to 2 and 0 to -1, while the states written by this poll stay readable until
    // the next call. Updating after the poll would age a fresh press before the test could see it.
    // Clearing the queue first keeps earlier events from being delivered twice.
    void frame(const std::vector<sf::Event>& _events = {})
    {
        velko::InputManager::getInstance()->update();
        velko::EventManager* events = velko::EventManager::getInstance();
        events->clearEvents();
        for (const sf::Event& event : _events)
            events->injectEvent(event);
        // With no window to ask, the injected events are what gets delivered.
        events->pollEvents(nullptr);
    }
};

TEST_F(FlatInput, KeyboardStatesAcrossFrames)
{
    // Follow one column downwards to read the table: Up goes 1, 2, 0, -1 as it is pressed, held,
    // released and left alone. A key without an event in a row still changes, because the update
    // moves it on.
    const struct {
        std::vector<sf::Event> events;
        int up, down, left, right, space;
    } frames[] = {
        {{}, -1, -1, -1, -1, -1},
        {{keyEvent(true, sf::Keyboard::Up), keyEvent(true, sf::Keyboard::Space)}, 1, -1, -1, -1, 1},
        {{keyEvent(true, sf::Keyboard::Left)}, 2, -1, 1, -1, 2},
        {{keyEvent(false, sf::Keyboard::Up)}, 0, -1, 2, -1, 2},
        // Pressed and released in one poll: pressed now, released next frame.
        {{keyEvent(true, sf::Keyboard::Down), keyEvent(false, sf::Keyboard::Down)}, -1, 1, 2, -1, 2},
        {{keyEvent(true, sf::Keyboard::Right)}, -1, 0, 2, 1, 2},
        {{}, -1, -1, 2, 2, 2},
    };
    int index = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(index++);
        frame(f.events);
        EXPECT_EQ(keyboardGetUp(), f.up);
        EXPECT_EQ(keyboardGetDown(), f.down);
        EXPECT_EQ(keyboardGetLeft(), f.left);
        EXPECT_EQ(keyboardGetRight(), f.right);
        EXPECT_EQ(keyboardGetSpace(), f.space);
        // The lookup by key code must agree with the named getters for the same key.
        EXPECT_EQ(keyboardGetKey(sf::Keyboard::Up), f.up);
        EXPECT_EQ(keyboardGetKey(sf::Keyboard::Space), f.space);
    }
}

TEST_F(FlatInput, LastCharacterOfTheFrame)
{
    // The last accepted character of a frame wins, so 'x' then 'Z' gives 'Z'. Codes 8 and 30 are
    // control characters and 200 lies outside ASCII; they are skipped without wiping an earlier
    // character, which is why 'q' survives 30. A frame without an accepted character reads 0, so
    // nothing carries over from the frame before.
    const struct {
        std::vector<sf::Event> events;
        char expected;
    } frames[] = {
        {{textEvent('a')}, 'a'},
        {{keyEvent(true, sf::Keyboard::Left)}, 0},
        {{textEvent('x'), textEvent('Z')}, 'Z'},
        {{textEvent('q'), textEvent(30)}, 'q'},
        {{textEvent('r'), textEvent(200)}, 'r'},
        {{textEvent(8)}, 0},
    };
    int index = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(index++);
        frame(f.events);
        EXPECT_EQ(keyboardGetLastChar(), f.expected);
    }
}

TEST_F(FlatInput, MouseButtonsAndPosition)
{
    frame({mouseMoved(101, 57), mouseButton(true, sf::Mouse::Left)});
    EXPECT_EQ(mouseGetLeftButton(), 1);
    EXPECT_EQ(mouseGetRightButton(), -1);
    const velkp::Vector2<float> position = mouseGetPosition();
    EXPECT_FLOAT_EQ(position.getX(), 101.0f);
    EXPECT_FLOAT_EQ(position.getY(), 57.0f);

    // No move is sent here, yet the position from the first frame has to survive for the scale
    // table below.
    frame({mouseButton(true, sf::Mouse::Right), mouseButton(false, sf::Mouse::Left)});
    EXPECT_EQ(mouseGetLeftButton(), 0);
    EXPECT_EQ(mouseGetRightButton(), 1);

    // The position is divided by the scale on each axis separately: 101 / 2 = 50.5 and 57 / 2 =
    // 28.5. A scale of 0 leaves its axis undivided, so x stays 101.
    const struct {
        float scaleX, scaleY, x, y;
    } scales[] = {
        {2.0f, 2.0f, 50.5f, 28.5f},
        {4.0f, 1.0f, 25.25f, 57.0f},
        {0.0f, 2.0f, 101.0f, 28.5f},
    };
    for (const auto& s : scales) {
        SCOPED_TRACE(testing::Message() << s.scaleX << "," << s.scaleY);
        resourcesSetScale(velkp::Vector2<float>(s.scaleX, s.scaleY));
        const velkp::Vector2<float> scaled = mouseGetPosition();
        EXPECT_FLOAT_EQ(scaled.getX(), s.x);
        EXPECT_FLOAT_EQ(scaled.getY(), s.y);
    }
}

TEST_F(FlatInput, MouseMovementIsDividedByTheResourceScale)
{
    // The first move fixes a starting point, so that the second one has something to differ from.
    frame({mouseMoved(10, 10)});
    frame({mouseMoved(50, 30)});
    const velkp::Vector2<float> raw = mouseGetMovement();
    resourcesSetScale(velkp::Vector2<float>(2.0f, 4.0f));
    // Read again without a new frame: the scale is applied when the movement is read, not when the
    // event arrives.
    const velkp::Vector2<float> scaled = mouseGetMovement();
    EXPECT_FLOAT_EQ(scaled.getX(), raw.getX() / 2.0f);
    EXPECT_FLOAT_EQ(scaled.getY(), raw.getY() / 4.0f);
    // Without this check a movement of 0 would pass the division test, since 0 / 2 is still 0.
    EXPECT_NE(raw.getX(), 0.0f);
}

TEST_F(FlatInput, AbsentJoystickReadsTheDefaults)
{
    frame();
    // SFML numbers its pads 0 to 7, so 3 and 7 are possible but absent, while -1 is out of range.
    // They must give the same defaults.
    for (int id : {3, 7, -1}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(joystickIsConnected(id), 0);
        EXPECT_EQ(joystickGetButtonCount(id), 0u);
        EXPECT_EQ(joystickHasAxis(id, 0), 0);
        EXPECT_EQ(joystickGetButtonState(id, 0), -1);
        EXPECT_EQ(joystickGetAxis(id, 0), 0.0f);
    }
}

TEST_F(FlatInput, JoystickButtonsAndAxisDirections)
{
    frame({padConnected(2)});
    EXPECT_EQ(joystickIsConnected(2), 1);
    EXPECT_EQ(joystickIsConnected(1), 0);
    // An axis also acts as two buttons. A frame with an axis event sets both directions to 1 or 0:
    // -60 gives minus 1 and plus 0, 80 swaps them, and 10 is too small to count for either. In a
    // frame without an event for that axis both fall back to -1, although the position itself is
    // kept, as the last row shows with x still at 10.
    const struct {
        std::vector<sf::Event> events;
        int button0, button7, xMinus, xPlus;
        float x;
    } frames[] = {
        {{padButton(2, 0, true)}, 1, -1, -1, -1, 0.0f},
        {{padButton(2, 7, true), padAxis(2, sf::Joystick::X, -60.0f)}, 2, 1, 1, 0, -60.0f},
        {{padButton(2, 0, false), padAxis(2, sf::Joystick::X, 80.0f)}, 0, 2, 0, 1, 80.0f},
        {{padAxis(2, sf::Joystick::X, 10.0f)}, -1, 2, 0, 0, 10.0f},
        // Another pad's events leave this one alone.
        {{padButton(1, 0, true), padAxis(1, sf::Joystick::X, -90.0f)}, -1, 2, -1, -1, 10.0f},
    };
    int index = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(index++);
        frame(f.events);
        EXPECT_EQ(joystickGetButtonState(2, 0), f.button0);
        EXPECT_EQ(joystickGetButtonState(2, 7), f.button7);
        // Button codes from 32 mean an axis pushed to its negative side and codes from 40 its
        // positive side, with the axis number added; X is axis 0.
        EXPECT_EQ(joystickGetButtonState(2, 32), f.xMinus);
        EXPECT_EQ(joystickGetButtonState(2, 40), f.xPlus);
        EXPECT_FLOAT_EQ(joystickGetAxis(2, 0), f.x);
    }
}

#if defined(__linux__)
// The platform reports each trigger on its own axis (left Z, right R)
// resting at -100, the right stick's vertical on V and the D-pad's vertical
// hat with up at -100; the game reads the layout it was written for.
TEST_F(FlatInput, PadInTheOriginalLayout)
{
    frame({padConnected(0)});
    // The expected z is (left trigger - right trigger) / 2. At rest that is (-100 + 100) / 2 = 0,
    // with the left one pulled (100 + 100) / 2 = 100, and with the right one halfway (-100 - 0) /
    // 2 = -50. The stick's raw V comes out as r, so v stays 0, and the vertical hat changes sign:
    // raw -100 reads as 100.
    const struct {
        const char* name;
        std::vector<sf::Event> events;
        float z, r, u, v, povX, povY;
        int zPlus, zMinus, vPlus;
    } frames[] = {
        {"at rest",
         {padAxis(0, sf::Joystick::Z, -100.0f), padAxis(0, sf::Joystick::R, -100.0f),
          padAxis(0, sf::Joystick::V, 0.0f), padAxis(0, sf::Joystick::PovY, 0.0f)},
         0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, -1},
        {"left trigger pulled", {padAxis(0, sf::Joystick::Z, 100.0f)}, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1, 0, -1},
        {"both pulled", {padAxis(0, sf::Joystick::R, 100.0f)}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, -1},
        {"right trigger only", {padAxis(0, sf::Joystick::Z, -100.0f)}, -100.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 1, -1},
        {"half right", {padAxis(0, sf::Joystick::R, 0.0f)}, -50.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 1, -1},
        {"right stick",
         {padAxis(0, sf::Joystick::R, -100.0f), padAxis(0, sf::Joystick::U, 40.0f),
          padAxis(0, sf::Joystick::V, -70.0f)},
         0.0f, -70.0f, 40.0f, 0.0f, 0.0f, 0.0f, 0, 0, -1},
        {"D-pad up and right",
         {padAxis(0, sf::Joystick::PovY, -100.0f), padAxis(0, sf::Joystick::PovX, 100.0f)},
         0.0f, -70.0f, 40.0f, 0.0f, 100.0f, 100.0f, -1, -1, -1},
        {"D-pad down", {padAxis(0, sf::Joystick::PovY, 100.0f)}, 0.0f, -70.0f, 40.0f, 0.0f, 100.0f, -100.0f, -1, -1, -1},
    };
    // A row sends just the axes that change. "both pulled" relies on the left trigger still being
    // at 100 from the row before it.
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        frame(f.events);
        EXPECT_FLOAT_EQ(joystickGetAxis(0, sf::Joystick::Z), f.z);
        EXPECT_FLOAT_EQ(joystickGetAxis(0, sf::Joystick::R), f.r);
        EXPECT_FLOAT_EQ(joystickGetAxis(0, sf::Joystick::U), f.u);
        EXPECT_FLOAT_EQ(joystickGetAxis(0, sf::Joystick::V), f.v);
        EXPECT_FLOAT_EQ(joystickGetAxis(0, sf::Joystick::PovX), f.povX);
        EXPECT_FLOAT_EQ(joystickGetAxis(0, sf::Joystick::PovY), f.povY);
        // An event on either trigger renews both directions of the combined axis, so a trigger
        // pulled in two successive rows reads 1 twice, not 2. The D-pad rows send no trigger event
        // and read -1.
        EXPECT_EQ(joystickGetButtonState(0, 40 + sf::Joystick::Z), f.zPlus);
        EXPECT_EQ(joystickGetButtonState(0, 32 + sf::Joystick::Z), f.zMinus);
        EXPECT_EQ(joystickGetButtonState(0, 40 + sf::Joystick::V), f.vPlus);
        // "Axis beyond 20 means fire" must not hold at rest.
        EXPECT_LE(joystickGetAxis(0, sf::Joystick::V), 20.0f);
    }
}
#endif

TEST(FlatInputNames, JoystickKeyAndAxisNames)
{
    // Samples the edges of the code ranges: named buttons 0 to 9, plain numbers from 10 to 31,
    // negative axis directions from 32, positive ones from 40 to 47, and "No Key" on both sides
    // outside.
    const struct {
        int code;
        const char* name;
    } keys[] = {
        {0, "(A)"}, {1, "(B)"}, {2, "(X)"}, {3, "(Y)"}, {4, "LB"}, {5, "RB"}, {6, "Back"}, {7, "Start"},
        {8, "Left Stick"}, {9, "Right Stick"}, {10, "10"}, {31, "31"}, {32, "AxisX -"}, {39, "AxisPovY -"},
        {40, "AxisX +"}, {46, "AxisPovX +"}, {47, "AxisPovY +"}, {48, "No Key"}, {-1, "No Key"},
    };
    for (const auto& k : keys)
        EXPECT_STREQ(joystickGetKeyName(k.code), k.name) << k.code;
    // The text outlives the call.
    const char* first = joystickGetKeyName(4);
    // A second lookup between taking the pointer and reading it: if the names shared one buffer,
    // the first text would now be "RB".
    joystickGetKeyName(5);
    EXPECT_STREQ(first, "LB");

    const char* axes[] = {"AxisX", "AxisY", "AxisZ", "AxisR", "AxisU", "AxisV", "AxisPovX", "AxisPovY"};
    for (int axis = 0; axis < 8; ++axis)
        EXPECT_STREQ(joystickGetAxisName(axis), axes[axis]) << axis;
    // Unknown axes give an empty string and not a null pointer, which EXPECT_STREQ would tell
    // apart.
    EXPECT_STREQ(joystickGetAxisName(8), "");
    EXPECT_STREQ(joystickGetAxisName(-1), "");
}

} // namespace
