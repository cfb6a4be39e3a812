/*
 * Checks the steering arithmetic of the horizontal level's enemies against numbers worked out by
 * hand. The tests call the helpers once or in a loop on local values, then read back positions,
 * velocities and angles. The fixture first sets the shared time step, on which many expected
 * values depend. Ships go into a global list that is emptied after each test, so a ship pointer
 * must not outlive its test.
 */
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/playerhorizontal.h"
#include "horizontal/steering.h"

#include "velkp/maths/trigtable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// At this step an acceleration of 100 changes a velocity by 5 px/s a frame, and one of 400 by 20.
constexpr float kDt = 0.05f;

class SteeringTest : public ::testing::Test {
protected:
    void SetUp() override { setHorizontalDt(kDt); }
    void TearDown() override { playersHorizontalClear(); }
    static HorizontalPlayer* ship(float _x, float _y, int _energy)
    {
        HorizontalPlayer* player = playerHorizontalCreate(nullptr);
        player->x = _x;
        player->y = _y;
        player->energy = _energy;
        return player;
    }
};

TEST_F(SteeringTest, TurnTowardIsSignedAndLimited)
{
    struct Case {
        float hx, hy, tx, ty, maxStep, turn;
    };
    const Case cases[] = {
        {1, 0, -1, 0, 180, 180},  // the exact opposite: a zero cross turns positive
        {1, 0, 0, 1, 10, 10},     // toward down, limited
        {1, 0, 0, -1, 10, -10},   // toward up, limited
        {1, 0, 0, 1, 180, 90},    // snaps
        {1, 0, 1, 1, 180, 45},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(turnToward(c.hx, c.hy, c.tx, c.ty, c.maxStep), c.turn, 0.01f) << c.tx << ',' << c.ty;
    float cross = 0.0f;
    // The angle carries no sign; the side is in cross = 0 * 0 - 1 * 1 = -1.
    EXPECT_NEAR(angleBetween(0.0f, 1.0f, 1.0f, 0.0f, cross), 90.0f, 0.01f);
    EXPECT_EQ(cross, -1.0f);
}

TEST_F(SteeringTest, SteerTowardsStaysOnItsTargetAndBrakesItsAxesDifferently)
{
    HorizontalEnemy enemy{};
    enemy.acceleration = 100.0f;
    enemy.x = 300.0f;
    enemy.y = 200.0f;
    steerTowards(&enemy, 300.0f, 200.0f);
    EXPECT_EQ(enemy.x, 300.0f);
    EXPECT_EQ(enemy.y, 200.0f);
    EXPECT_EQ(enemy.vx, 0.0f);
    EXPECT_EQ(enemy.vy, 0.0f);

    // 10 px away at 40 px/s on both axes: the vertical axis judges by the
    // stepped velocity and brakes, the horizontal one still accelerates.
    enemy.vx = 40.0f;
    // Braking takes v * v / (2 * 100) px. Stepped to 45 px/s that is 10.125, more than the 10
    // left, so vy drops to 35; at the present 40 px/s it is 8, so vx rises to 45. The new
    // velocities then move the enemy: 200 + 35 * 0.05 = 201.75.
    enemy.vy = 40.0f;
    steerTowards(&enemy, 310.0f, 210.0f);
    EXPECT_FLOAT_EQ(enemy.vy, 35.0f);
    EXPECT_FLOAT_EQ(enemy.vx, 45.0f);
    EXPECT_FLOAT_EQ(enemy.y, 201.75f);
    EXPECT_FLOAT_EQ(enemy.x, 302.25f);
}

TEST_F(SteeringTest, SeekArriveBrakesOntoItsTargetAndSnapsWhenSlow)
{
    HorizontalEnemy enemy{};
    enemy.acceleration = 400.0f;
    enemy.x = 100.0f;
    enemy.y = 100.0f;
    // Measured from the start, 500 px from the target, so the limit of 540 below allows some 40 px
    // of overshoot.
    float farthest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        seekArrive(&enemy, 400.0f, 500.0f);
        farthest = std::fmax(farthest, std::hypot(enemy.x - 100.0f, enemy.y - 100.0f));
    }
    // 500 px away: it brakes in time and then hovers on the target.
    EXPECT_LT(std::hypot(enemy.x - 400.0f, enemy.y - 500.0f), 5.0f);
    EXPECT_LT(farthest, 540.0f) << "overshot by far";
    // Within its braking distance and slower than one step: it stops on the target.
    enemy.x = 399.9f;
    enemy.y = 500.0f;
    enemy.vx = 10.0f;
    enemy.vy = 0.0f;
    // The enemy is 0.1 px away, its braking distance is 10 * 10 / 800 = 0.125 px, and one step
    // changes its speed by 20 px/s.
    seekArrive(&enemy, 400.0f, 500.0f);
    EXPECT_EQ(enemy.x, 400.0f);
    EXPECT_EQ(enemy.vx, 0.0f);
    // Moving away: it turns back however close it is.
    enemy.x = 399.9f;
    enemy.vx = -10.0f;
    seekArrive(&enemy, 400.0f, 500.0f);
    EXPECT_NEAR(enemy.vx, 10.0f, 0.01f);
}

TEST_F(SteeringTest, WobbleReplacesLastFramesDisplacement)
{
    // The offsets and the phase belong to the caller and must carry over between calls, since each
    // call takes the old offset back out. The phase advances by 20 * 0.05 = 1 degree.
    float x = 50.0f, y = 60.0f, offsetX = 0.0f, offsetY = 0.0f, phase = 90.0f;
    wobbleStep(x, y, offsetX, offsetY, phase, 0.0f, 20.0f, 10.0f);
    EXPECT_NEAR(x, 50.0f, 1e-4f);
    EXPECT_NEAR(y, 70.0f, 1e-4f);
    EXPECT_FLOAT_EQ(phase, 91.0f);
    phase = 0.0f;
    wobbleStep(x, y, offsetX, offsetY, phase, 0.0f, 20.0f, 10.0f);
    EXPECT_NEAR(y, 60.0f, 1e-4f) << "back on the line";
    // Heading down: the displacement is sideways, along -x.
    phase = 90.0f;
    wobbleStep(x, y, offsetX, offsetY, phase, 90.0f, 20.0f, 10.0f);
    EXPECT_NEAR(x, 40.0f, 1e-4f);
    EXPECT_NEAR(y, 60.0f, 1e-4f);
}

TEST_F(SteeringTest, BallisticLaunchLandsOnItsTarget)
{
    float vx = 0.0f, vy = 0.0f;
    // With a gravity of 400 and a target at the same height, a 45 degree launch needs sqrt(1920 *
    // 400 / 2) = 619.7 on each axis.
    ballisticLaunch(1920, 0, 400.0f, vx, vy);
    EXPECT_NEAR(vx, 619.7f, 0.05f);
    EXPECT_NEAR(vy, -619.7f, 0.05f);
    velkp::TrigTable::setFixedSeed(7);
    struct Case {
        int dx, dy;
    };
    for (const Case& c : {Case{1920, 0}, Case{-800, 0}, Case{600, -300}, Case{-600, 250}, Case{300, 700}}) {
        ballisticLaunch(c.dx, c.dy, 400.0f, vx, vy);
        EXPECT_LT(vy, 0.0f);
        EXPECT_EQ(vx < 0.0f, c.dx < 0) << c.dx;
        // The flight time, positive because vx has the sign of dx; half the gravity gives the 200
        // below.
        const float t = static_cast<float>(c.dx) / vx;
        EXPECT_NEAR(vy * t + 200.0f * t * t, static_cast<float>(c.dy), 0.5f) << c.dx << ',' << c.dy;
    }
}

TEST_F(SteeringTest, DodgeMovesAwayFromTheTopAndSettles)
{
    HorizontalEnemy enemy{};
    float aux[6] = {};
    enemy.aux = aux;
    enemy.acceleration = 2000.0f;
    enemy.y = 150.0f;
    aux[1] = 150.0f;
    ship(900.0f, 500.0f, 3);
    dodgePlayers(&enemy);
    EXPECT_EQ(aux[5], 0.0f) << "no ship within 96 px";
    // Only the height counts: 50 px apart is close enough although the ship is 900 px to the side.
    ship(900.0f, 200.0f, 3);
    velkp::TrigTable::setFixedSeed(3);
    dodgePlayers(&enemy);
    EXPECT_EQ(aux[5], 1.0f);
    EXPECT_GE(aux[1], 350.0f) << "a move up would leave the band: it goes down";
    EXPECT_LT(aux[1], 400.0f);
    // Between 350 and 400 the goal lies more than 96 px from both ships, at 200 and 500, so
    // arriving starts no new dodge.
    const float goal = aux[1];
    for (int i = 0; i < 500 && aux[5] != 0.0f; ++i)
        dodgePlayers(&enemy);
    EXPECT_EQ(aux[5], 0.0f);
    EXPECT_EQ(enemy.y, goal);
    enemy.aux = nullptr;
}

TEST_F(SteeringTest, TargetsAreTheNearestLivingShips)
{
    EXPECT_EQ(nearestPlayer(0.0f, 0.0f), nullptr);
    HorizontalPlayer* far = ship(1500.0f, 500.0f, 3);
    HorizontalPlayer* near = ship(300.0f, 300.0f, 2);
    HorizontalPlayer* dead = ship(110.0f, 100.0f, 0);
    EXPECT_EQ(nearestPlayer(100.0f, 100.0f), near);
    HorizontalEnemy enemy{};
    enemy.x = 100.0f;
    enemy.y = 100.0f;
    enemy.target = dead;
    EXPECT_TRUE(keepTarget(&enemy));
    EXPECT_EQ(enemy.target, near) << "a dead target is replaced at once";
    enemy.target = far;
    EXPECT_TRUE(keepTarget(&enemy));
    EXPECT_EQ(enemy.target, far) << "a living target is kept";
    // The list's first ship (the newest, dead) still counts for the offset.
    float dx = 0.0f, dy = 0.0f;
    nearestPlayerOffset(100.0f, 100.0f, dx, dy);
    EXPECT_EQ(horizontalPlayersFirst(), dead);
    EXPECT_EQ(dx, 10.0f);
    EXPECT_EQ(dy, 0.0f);
    near->energy = 0;
    far->energy = 0;
    EXPECT_FALSE(keepTarget(&enemy));
    // dx still holds 10 from the call before, so the call must write the 0 itself.
    nearestPlayerOffset(100.0f, 100.0f, dx, dy);
    EXPECT_EQ(dx, 0.0f);
    EXPECT_EQ(dy, 0.0f);
}

} // namespace
