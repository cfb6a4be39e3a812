/*
 * Checks the shakes that follow a hit, and the overlap tests for circles and squares. A hit
 * creates a record with a starting offset, and shakeUpdateAll then steps the records on the frame
 * clock, adds each step to the target and drops records that are finished or whose target is gone.
 * The records form one shared list, so the tests clear it between cases.
 */
#include "frontend/rumble.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/shakes.h"

#include "velko/core/sfmlmanager.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace {

// Shakes on a fixed 0.1 s frame clock, with rumble recorded.
class ShakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        velko::SFMLManager* manager = velko::SFMLManager::getInstance();
        manager->setFixedFrameStep(0.1f);
        manager->startClock();
        manager->tick();
        // Only the left motor is kept; the right one is ignored here.
        rumbleSetBackend([this](int _pad, std::uint16_t _left, std::uint16_t) { m_rumble.emplace_back(_pad, _left); });
    }
    void TearDown() override
    {
        // Leftover records refer to enemies or ships that were locals of the test body, so none
        // may reach the next test.
        shakesClear();
        rumbleSetBackend(nullptr);
        velko::SFMLManager::destroyInstance();
    }
    std::vector<std::pair<int, int>> m_rumble;
};

TEST_F(ShakeTest, EnemyShakeFlipsAndDiesOutInTenthsOfASecond)
{
    HorizontalEnemy enemy{};
    enemy.x = 100.0f;
    enemy.y = 100.0f;
    shakeEnemy(110.0f, 130.0f, &enemy);
    ASSERT_NE(shakesFirst(), nullptr);
    std::vector<std::pair<int, int>> steps = {{shakesFirst()->dx, shakesFirst()->dy}};
    float offsetX = enemy.shakeX;
    // The limit of 30 updates ends the loop even if a shake never dies out.
    for (int update = 0; update < 30 && shakesFirst() != nullptr; ++update) {
        const std::pair<int, int> before = {shakesFirst()->dx, shakesFirst()->dy};
        shakeUpdateAll();
        // Not every update makes a step, so only changed offsets are noted, and the record may be
        // gone after the update.
        if (shakesFirst() != nullptr && std::make_pair(shakesFirst()->dx, shakesFirst()->dy) != before) {
            steps.emplace_back(shakesFirst()->dx, shakesFirst()->dy);
            offsetX += static_cast<float>(shakesFirst()->dx);
            EXPECT_EQ(enemy.shakeX, offsetX) << "each step adds to the offset";
        }
    }
    // The size falls by one per step while the signs repeat every three steps. The steps in x
    // after the first add up to -10, so shakeX ends 10 below where the hit put it.
    const std::vector<std::pair<int, int>> expected = {{-8, -8}, {-7, 7}, {6, 6},   {-5, -5}, {-4, 4},
                                                       {3, 3},   {-2, -2}, {-1, 1}, {0, 0}};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(shakesFirst(), nullptr) << "dropped once both offsets are 0";
}

TEST_F(ShakeTest, StartOffsetsPushAwayFromTheHit)
{
    struct Case {
        float hitX;
        float hitY;
        int dx;
        int dy;
    };
    // The target's centre is (100, 100).
    const Case cases[] = {{110, 110, -8, -8}, {90, 90, 8, 8}, {100, 90, 0, 8}, {90, 110, 8, -8}, {110, 100, -8, 0}};
    // Only the side of the hit matters, not its distance: a hit to the right of the centre gives
    // -8, one to the left 8, and one level with it 0.
    for (const Case& c : cases) {
        HorizontalEnemy enemy{};
        enemy.x = 100.0f;
        enemy.y = 100.0f;
        shakeEnemy(c.hitX, c.hitY, &enemy);
        EXPECT_EQ(shakesFirst()->dx, c.dx) << c.hitX << "," << c.hitY;
        EXPECT_EQ(shakesFirst()->dy, c.dy) << c.hitX << "," << c.hitY;
        EXPECT_EQ(enemy.shakeY, static_cast<float>(c.dy));
        shakesClear();
    }
    // A hit on the centre itself is dropped at the first update.
    HorizontalEnemy still{};
    shakeEnemy(0.0f, 0.0f, &still);
    shakeUpdateAll();
    EXPECT_EQ(shakesFirst(), nullptr);
}

TEST_F(ShakeTest, ShipShakeBlinksAndRumblesAndEndsWithItsTarget)
{
    HorizontalPlayer ship{};
    ship.x = 100.0f;
    ship.y = 100.0f;
    ship.pad = 1;
    ship.energy = 3;
    ship.firePeriod = 0.05f;
    shakePlayer(200.0f, 50.0f, &ship);
    EXPECT_FLOAT_EQ(ship.blinkTimer, 1.0f);
    EXPECT_FLOAT_EQ(ship.rumbleTimer, 0.5f);
    EXPECT_EQ(m_rumble, (std::vector<std::pair<int, int>>{{1, 32767}}));
    // A ship starts with 4 where an enemy starts with 8. The hit is to the right and above, so the
    // push is left and down.
    EXPECT_EQ(std::make_pair(shakesFirst()->dx, shakesFirst()->dy), std::make_pair(-4, 4));
    // A destroyed ship's record goes; so does a removed enemy's.
    ship.energy = 0;
    shakeUpdateAll();
    EXPECT_EQ(shakesFirst(), nullptr);
    HorizontalEnemy enemy{};
    // The hit is off centre, so the offsets are not 0 and only the state can end this record.
    shakeEnemy(5.0f, 5.0f, &enemy);
    enemy.state = 4;
    shakeUpdateAll();
    EXPECT_EQ(shakesFirst(), nullptr);
}

TEST(OverlapTests, CircleAndSquaresAreStrict)
{
    struct Circle {
        int r, x1, y1, x2, y2;
        bool inside;
    };
    // A point at exactly the radius is outside: (30, 40) is 50 away from the origin. With radius 0
    // even the centre itself is outside.
    const Circle circles[] = {{50, 0, 0, 50, 0, false}, {50, 0, 0, 49, 0, true}, {50, 0, 0, 30, 40, false},
                              {50, 10, 10, 39, 49, true}, {0, 0, 0, 0, 0, false}};
    for (const Circle& c : circles)
        EXPECT_EQ(pointInCircle(c.r, c.x1, c.y1, c.x2, c.y2), c.inside) << c.x2 << "," << c.y2;
    struct Square {
        int cx, cy, side, rx, ry, size;
        bool overlaps;
    };
    // A square of side 10 centred at (50, 50) spans 45..55.
    const Square squares[] = {{50, 50, 10, 55, 45, 10, false}, {50, 50, 10, 35, 45, 10, false},
                              {50, 50, 10, 45, 55, 10, false}, {50, 50, 10, 54, 54, 10, true},
                              {50, 50, 11, 55, 45, 10, true}};
    for (const Square& s : squares)
        EXPECT_EQ(squareOverlapsRect(s.cx, s.cy, s.side, s.rx, s.ry, s.size), s.overlaps) << s.rx << "," << s.ry << " side " << s.side;
}

} // namespace
