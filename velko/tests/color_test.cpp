/*
 * Pins down how a colour is built, read from and written to its text form, copied, and blended
 * over time. The text cases go through streams, so that what a read leaves behind can be compared
 * as well as the colour it produced. The transition cases drive a fresh transition through a list
 * of time steps and then look at its current colour, its target and whether it has finished.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "velko/graphic/color.h"
#include "velko/graphic/colortransition.h"

namespace {

struct Bytes {
    int r, g, b, a;
};

void expectBytes(const sf::Color& _color, Bytes _expected)
{
    EXPECT_EQ(_color.r, _expected.r);
    EXPECT_EQ(_color.g, _expected.g);
    EXPECT_EQ(_color.b, _expected.b);
    EXPECT_EQ(_color.a, _expected.a);
}

TEST(Color, DefaultIsOpaqueBlack)
{
    expectBytes(velko::Color(), {0, 0, 0, 255});
    expectBytes(velko::Color(sf::Color(1, 2, 3, 4)), {1, 2, 3, 4});
}

TEST(Color, WritesItsTextForm)
{
    std::ostringstream out;
    velko::Color(255, 255, 255, 255).write(out);
    EXPECT_EQ(out.str(), "{ r 255 g 255 b 255 a 255 }");
    std::ostringstream nested;
    nested << velko::Color(1, 20, 0, 128) << "|";
    EXPECT_EQ(nested.str(), "{ r 1 g 20 b 0 a 128 }|");
}

// A number keeps its low eight bits, so 256 gives 0, -1 gives 255 and 300 gives 44. A key given
// twice takes the later value, an unknown key is passed over with its value, and a component that
// is not named keeps its default: 0, or 255 for alpha.
TEST(Color, ReadsKeysInAnyOrderAndConvertsBytes)
{
    const struct {
        const char* text;
        Bytes expected;
        const char* rest;
    } cases[] = {
        {"{ r 10 b 20 }", {10, 0, 20, 255}, ""},
        {"{ a 256 g -1 }", {0, 255, 0, 0}, ""},
        {"{ r x }", {0, 0, 0, 255}, ""},
        {"{ q 5 r 7 }", {7, 0, 0, 255}, ""},
        {"{ r 1 r 300 a 12abc }", {44, 0, 0, 12}, ""},
        {"{ b 9 } r 50", {0, 0, 9, 255}, "r 50"},
        // A "}" read as a value does not end the block.
        {"{ g } b 3 }", {0, 0, 3, 255}, ""},
        // Input that ends before "}" keeps what was read.
        {"{ r 5 g 6", {5, 6, 0, 255}, ""},
        {"{ r", {0, 0, 0, 255}, ""},
        {"", {0, 0, 0, 255}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        velko::Color color;
        color.read(in);
        expectBytes(color, c.expected);
        // What the read left in the stream, less its leading whitespace.
        std::string rest;
        std::getline(in >> std::ws, rest);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(Color, RoundTripsThroughTheTextForm)
{
    const velko::Color original(12, 0, 250, 77);
    std::stringstream text;
    original.write(text);
    // Starts as white, so a component the read did not set would stay 255 and show up.
    velko::Color read(sf::Color::White);
    text >> read;
    EXPECT_EQ(static_cast<const sf::Color&>(read), static_cast<const sf::Color&>(original));
}

TEST(Color, CopiesAndClonesCarryTheScriptState)
{
    velko::Color color(1, 2, 3, 4);
    color.setObjectName("sky");
    color.setTypeName("Color");
    color.setParameter("unknownKey", "5");
    std::unique_ptr<velko::Color> clone(color.clone());
    expectBytes(*clone, {1, 2, 3, 4});
    EXPECT_EQ(clone->getObjectName(), "sky");
    EXPECT_EQ(clone->getUnknownParameters().at("unknownKey"), "5");

    velko::Color assigned;
    assigned = color;
    expectBytes(assigned, {1, 2, 3, 4});
    EXPECT_EQ(assigned.getTypeName(), "Color");
}

// The blend cuts fractions off: a quarter of 255 is 63.75 and gives 63, and half gives 127, also
// on the way down from 255 to 0. A negative step leaves the start colour. A duration of 0 or -1
// counts as finished before an update, yet still shows the start colour.
TEST(ColorTransition, BlendsByElapsedTime)
{
    const velko::Color black(0, 0, 0, 255), white(255, 255, 255, 255);
    const struct {
        velko::Color from, to;
        float duration;
        std::vector<float> steps;
        Bytes expected;
        bool finished;
    } cases[] = {
        {black, white, 1.0f, {}, {0, 0, 0, 255}, false},
        {black, white, 1.0f, {0.25f}, {63, 63, 63, 255}, false},
        {black, white, 1.0f, {0.25f, 0.75f}, {255, 255, 255, 255}, true},
        {black, white, 1.0f, {-0.5f}, {0, 0, 0, 255}, false},
        {black, white, 1.0f, {3.0f}, {255, 255, 255, 255}, true},
        {velko::Color(0, 255, 10, 0), velko::Color(255, 0, 10, 255), 2.0f, {1.0f}, {127, 127, 10, 127}, false},
        {black, white, 0.0f, {}, {0, 0, 0, 255}, true},
        {black, white, 0.0f, {0.001f}, {255, 255, 255, 255}, true},
        {black, white, -1.0f, {}, {0, 0, 0, 255}, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(index++);
        velko::ColorTransition transition(c.from, c.to, c.duration);
        for (float step : c.steps)
            transition.update(step);
        expectBytes(transition.getColor(), c.expected);
        EXPECT_EQ(transition.isFinished(), c.finished);
        expectBytes(transition.getTargetColor(), {c.to.r, c.to.g, c.to.b, c.to.a});
    }
}

TEST(ColorTransition, FinishesWhenElapsedEqualsDuration)
{
    // 0.25 and 0.5 are exact in binary, so the two steps add up to the duration with no rounding.
    velko::ColorTransition transition(velko::Color(), velko::Color(10, 10, 10, 10), 0.5f);
    transition.update(0.25f);
    EXPECT_FALSE(transition.isFinished());
    transition.update(0.25f);
    EXPECT_TRUE(transition.isFinished());
}

} // namespace
