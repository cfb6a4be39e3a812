/*
 * Checks the menu button and the small geometry helpers beside it, mostly with tables of points
 * on, just inside and just outside an edge. The rules differ: a button's edges belong to it, while
 * pointInRect and circlesOverlap leave their edges out. Changing one comparison to match another
 * would break these tests.
 */
#include "frontend/buttons.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ButtonsTest, HitTestBoundsAreInclusiveAndSetTheLook)
{
    struct Case {
        float x;
        float y;
        int hit;
    };
    const Case cases[] = {
        {100.0f, 50.0f, 1},   // top-left corner
        {300.0f, 90.0f, 1},   // bottom-right corner
        {200.0f, 70.0f, 1},
        {300.01f, 70.0f, 0},
        {99.99f, 70.0f, 0},
        {200.0f, 49.5f, 0},
        {200.0f, 90.5f, 0},
    };
    // From (100, 50) with a size of 200 by 40, the last points inside are x = 300 and y = 90.
    MenuButton button{nullptr, nullptr, 100, 50, 200, 40, 0};
    for (const Case& c : cases) {
        // Starts from the opposite look, so the check passes only if the hit test writes the flag
        // on a miss as well as on a hit.
        button.active = 1 - c.hit;
        EXPECT_EQ(buttonHitTest(&button, velkp::Vector2<float>(c.x, c.y)), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(button.active, c.hit) << c.x << "," << c.y;
    }
    EXPECT_EQ(buttonHitTest(nullptr, velkp::Vector2<float>(0.0f, 0.0f)), 0);
}

TEST(ButtonsTest, ButtonWithoutPicturesDrawsNothing)
{
    MenuButton* button = buttonCreate(10, 20, 30, 40, nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->normalSprite, nullptr);
    EXPECT_EQ(button->activeSprite, nullptr);
    EXPECT_EQ(button->x, 10);
    EXPECT_EQ(button->y, 20);
    EXPECT_EQ(button->width, 30);
    EXPECT_EQ(button->height, 40);
    EXPECT_EQ(button->active, 0);
    // Drawing a missing sprite would end the program.
    buttonDraw(button);
    // The active look picks the other picture, which is missing too, so both branches are covered.
    button->active = 1;
    buttonDraw(button);
    buttonFree(button);
    buttonFree(nullptr);
}

// The edges lie at x = 10 and 110 and y = 20 and 50, and points on them are outside.
TEST(ButtonsTest, PointInRectIsStrictWithHeightBeforeWidth)
{
    struct Case {
        int x;
        int y;
        int expected;
    };
    // Rectangle at (10, 20), height 30, width 100.
    const Case cases[] = {
        {50, 30, 1}, {10, 30, 0}, {110, 30, 0}, {50, 20, 0}, {50, 50, 0},
        {109, 49, 1}, {11, 21, 1},
        {60, 45, 1},  // inside only when the width is the last argument
        {50, 100, 0}, // inside only if height and width were swapped
    };
    for (const Case& c : cases)
        EXPECT_EQ(pointInRect(c.x, c.y, 10, 20, 30, 100), c.expected) << c.x << "," << c.y;
}

// Circles overlap when the distance is less than the sum of the radii: 3 + 7 = 10 at distance 10
// only touches, while 3.5 + 7 = 10.5 overlaps.
TEST(ButtonsTest, CirclesOverlapStrictlyAndWithoutOverflow)
{
    struct Case {
        int x1, y1;
        float r1;
        int x2, y2;
        float r2;
        bool expected;
    };
    const Case cases[] = {
        {0, 0, 3.0f, 10, 0, 7.0f, false},      // touching
        {0, 0, 3.0f, 9, 0, 7.0f, true},
        {0, 0, 3.0f, 6, 8, 7.0f, false},       // distance 10
        {0, 0, 3.5f, 6, 8, 7.0f, true},
        {5, 5, 1.0f, 5, 5, 1.0f, true},
        {0, 0, 10.0f, 50000, 0, 10.0f, false}, // 50000 squared exceeds 32 bits
        {INT_MIN / 2, 0, 1.0f, INT_MAX / 2, 0, 1.0f, false},
        {-100, -100, 100.0f, 0, 0, 100.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(circlesOverlap(c.x1, c.y1, c.r1, c.x2, c.y2, c.r2), c.expected)
            << c.x1 << "," << c.y1 << " / " << c.x2 << "," << c.y2;
}

// In C++ -3 % 2 is -1, so a test for a remainder of 1 would take -3 for even. INT_MIN is included
// because it cannot be negated within an int.
TEST(ButtonsTest, IsEvenIncludesNegatives)
{
    const int values[][2] = {{-4, 1}, {-3, 0}, {0, 1}, {7, 0}, {10, 1}, {INT_MIN, 1}, {INT_MAX, 0}};
    for (const auto& v : values)
        EXPECT_EQ(isEven(v[0]), v[1]) << v[0];
}

} // namespace
