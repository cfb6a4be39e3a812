/*
 * Checks the texts that key, button and axis codes turn into, including the fallback for codes out
 * of range. Keyboard, mouse and joystick each have their own static lookup, and a binding picks
 * among them by its device kind. Most cases sit at the edges of a group of codes, where a shifted
 * table would show first.
 */
#include <gtest/gtest.h>

#include <string>

#include "velko/core/inputbinding.h"
#include "velko/core/joystick.h"
#include "velko/core/keyboard.h"
#include "velko/core/mouse.h"

namespace {

// Taken during static initialisation, before any test runs.
const std::string kEarlyKeyName = velko::Keyboard::getKeyName(36);
const std::string kEarlyAxisKeyName = velko::Joystick::getKeyName(40);

// Static objects in different source files are initialised in no fixed order. A name table that
// was filled that way could still be empty when the two constants above ask for their text.
TEST(InputNames, AnswerDuringStaticInitialisation)
{
    EXPECT_EQ(kEarlyKeyName, "Escape");
    EXPECT_EQ(kEarlyAxisKeyName, "AxisX +");
}

TEST(InputNames, KeyboardNamesAndFallback)
{
    const std::pair<int, const char*> cases[] = {
        {0, "a"},          {25, "z"},         {26, "0"},          {35, "9"},          {37, "Left ctrl"},
        {43, "Right atl"}, {45, "Menu"},      {46, "["},          {53, "\\"},         {56, "-"},
        {57, "Space"},     {66, "Delete"},    {67, "NUMPAD +"},   {70, "NUMPAD /"},   {74, "Down"},
        {75, "NUMPAD 0"},  {84, "NUMPAD 9"},  {85, "F1"},         {99, "F15"},        {100, "Pause"},
        {101, "No key"},   {-1, "No key"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velko::Keyboard::getKeyName(c.first), c.second) << c.first;
}

TEST(InputNames, MouseNamesAndFallback)
{
    const std::pair<int, const char*> cases[] = {
        {0, "Mouse Left"}, {2, "Mouse Middle"}, {4, "Mouse 2"}, {5, "Wheel"},
        {7, "WheelDown"},  {8, "No Key"},       {-1, "No Key"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velko::Mouse::getButtonName(c.first), c.second) << c.first;
}

TEST(InputNames, JoystickKeyAndAxisNames)
{
    // Codes below 32 are buttons, and one without a name answers its number. From 32 the negative
    // axis sides follow and from 40 the positive ones, so 47 is 40 + 7, the positive side of the
    // last axis.
    const std::pair<int, const char*> keys[] = {
        {0, "(A)"},      {7, "Start"},     {9, "Right Stick"}, {10, "10"},        {31, "31"},
        {32, "AxisX -"}, {33, "AxisY -"},  {39, "AxisPovY -"}, {40, "AxisX +"},   {47, "AxisPovY +"},
        {48, "No Key"},  {-1, "No Key"},
    };
    for (const auto& c : keys)
        EXPECT_EQ(velko::Joystick::getKeyName(c.first), c.second) << c.first;

    EXPECT_EQ(velko::Joystick::getAxisName(0), "AxisX");
    EXPECT_EQ(velko::Joystick::getAxisName(6), "AxisPovX");
    EXPECT_EQ(velko::Joystick::getAxisName(8), "");
    EXPECT_EQ(velko::Joystick::getAxisName(-1), "");
    // The empty answer is one lasting text, not a temporary.
    EXPECT_EQ(&velko::Joystick::getAxisName(8), &velko::Joystick::getAxisName(-5));
}

TEST(InputNames, BindingNamesItsKeyByDeviceKind)
{
    // The fallback shows which table answered: the keyboard says "No key", while the mouse, the
    // joystick and unknown device kinds say "No Key".
    const struct {
        int device;
        int key;
        const char* name;
    } cases[] = {
        {1, 1, "Mouse Right"}, {1, 9, "No Key"}, {2, 57, "Space"}, {2, 200, "No key"},
        {3, 41, "AxisY +"},    {3, 50, "No Key"}, {0, 0, "No Key"}, {4, 0, "No Key"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velko::InputBinding(1, c.device, 0, c.key).getKeyName(), c.name) << c.device << " " << c.key;
    // A default binding names key 0 of the keyboard.
    EXPECT_EQ(velko::InputBinding().getKeyName(), "a");
}

} // namespace
