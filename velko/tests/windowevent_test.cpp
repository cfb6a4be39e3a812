/*
 * Checks how SFML window events become the engine's own event record. One test walks a table with
 * a row for each SFML event type and compares both the bare code lookup and the full translation
 * with it. The other fills in payloads, translates them and reads the fields back. Both also check
 * that a refused event returns false and leaves the output's type as it was.
 */
#include <gtest/gtest.h>

#include "velko/core/windowevent.h"

namespace {

// Every media-library event type and the engine code it travels under
// (-1: not passed on).
TEST(WindowEventTranslation, EveryMediaLibraryTypeHasItsEngineCode)
{
    struct Case {
        sf::Event::EventType type;
        int code;
    };
    // The codes run from 0 to 17 without a gap. MouseWheelMoved gets none, so from
    // MouseWheelScrolled on each code is lower than SFML's own value (8 becomes 7) and a plain
    // cast would not do.
    const Case cases[] = {
        {sf::Event::Closed, 0},
        {sf::Event::Resized, 1},
        {sf::Event::LostFocus, 2},
        {sf::Event::GainedFocus, 3},
        {sf::Event::TextEntered, 4},
        {sf::Event::KeyPressed, 5},
        {sf::Event::KeyReleased, 6},
        {sf::Event::MouseWheelMoved, -1},
        {sf::Event::MouseWheelScrolled, 7},
        {sf::Event::MouseButtonPressed, 8},
        {sf::Event::MouseButtonReleased, 9},
        {sf::Event::MouseMoved, 10},
        {sf::Event::MouseEntered, 11},
        {sf::Event::MouseLeft, 12},
        {sf::Event::JoystickButtonPressed, 13},
        {sf::Event::JoystickButtonReleased, 14},
        {sf::Event::JoystickMoved, 15},
        {sf::Event::JoystickConnected, 16},
        {sf::Event::JoystickDisconnected, 17},
        {sf::Event::TouchBegan, -1},
        {sf::Event::TouchMoved, -1},
        {sf::Event::TouchEnded, -1},
        {sf::Event::SensorChanged, -1},
    };
    // Count is SFML's number of event types, so a type added there stops the test here until the
    // table has a row for it.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(sf::Event::Count));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(velko::windowEventCode(c.type), c.code);
        sf::Event event{};
        event.type = c.type;
        // The vertical wheel must be named, because a horizontal scroll is refused and this row
        // expects code 7.
        if (c.type == sf::Event::MouseWheelScrolled)
            event.mouseWheelScroll.wheel = sf::Mouse::VerticalWheel;
        velko::WindowEvent out;
        // 99 lies outside the codes, so a type left untouched can be told from one that was
        // written.
        out.type = 99;
        EXPECT_EQ(velko::translateWindowEvent(event, out), c.code >= 0);
        EXPECT_EQ(out.type, c.code >= 0 ? c.code : 99);
    }
}

TEST(WindowEventTranslation, PayloadsTravelWithTheirEvent)
{
    velko::WindowEvent out;
    sf::Event event;

    event.type = sf::Event::KeyReleased;
    // The fields are code, alt, control, shift, system. Control is false between two true flags,
    // so reading one place off would show.
    event.key = {sf::Keyboard::Space, true, false, true, false};
    ASSERT_TRUE(velko::translateWindowEvent(event, out));
    EXPECT_EQ(out.key.code, sf::Keyboard::Space);
    EXPECT_TRUE(out.key.alt);
    EXPECT_FALSE(out.key.control);
    EXPECT_TRUE(out.key.shift);

    event.type = sf::Event::MouseButtonPressed;
    event.mouseButton = {sf::Mouse::Right, 3, 4};
    ASSERT_TRUE(velko::translateWindowEvent(event, out));
    EXPECT_EQ(out.mouseButton.button, sf::Mouse::Right);
    EXPECT_EQ(out.mouseButton.y, 4);

    event.type = sf::Event::JoystickMoved;
    event.joystickMove = {2, sf::Joystick::V, -40.5f};
    ASSERT_TRUE(velko::translateWindowEvent(event, out));
    EXPECT_EQ(out.joystickMove.joystickId, 2u);
    EXPECT_EQ(out.joystickMove.axis, sf::Joystick::V);
    EXPECT_FLOAT_EQ(out.joystickMove.position, -40.5f);

    event.type = sf::Event::Resized;
    event.size = {800, 600};
    ASSERT_TRUE(velko::translateWindowEvent(event, out));
    EXPECT_EQ(out.size.width, 800u);
    EXPECT_EQ(out.size.height, 600u);

    event.type = sf::Event::MouseWheelScrolled;
    event.mouseWheelScroll = {sf::Mouse::VerticalWheel, -2.0f, 7, 8};
    ASSERT_TRUE(velko::translateWindowEvent(event, out));
    // SFML gives the wheel delta as a float; the engine event compares equal to the whole number
    // -2.
    EXPECT_EQ(out.mouseWheel.delta, -2);
    EXPECT_EQ(out.mouseWheel.x, 7);

    // The horizontal wheel has no engine event.
    event.mouseWheelScroll = {sf::Mouse::HorizontalWheel, 1.0f, 7, 8};
    // The output still holds the vertical scroll's type, so a fresh marker is needed to prove that
    // the refused event writes none.
    out.type = 42;
    EXPECT_FALSE(velko::translateWindowEvent(event, out));
    EXPECT_EQ(out.type, 42);
}

} // namespace
