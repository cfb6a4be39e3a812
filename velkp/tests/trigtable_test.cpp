/*
 * Checks sine and cosine looked up by whole degree, and the maths around them: inverse cosine,
 * direction angles, quadratic roots, interception, projection and overlap. Many expected values
 * come from the table itself through entry, so they can be compared exactly; separate tests then
 * tie the entries to the standard library. The table is a singleton, and as building it also seeds
 * std::rand, the last test needs a process of its own.
 */
#include "velkp/maths/trigtable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

using velkp::TrigTable;
using velkp::Vector2;

namespace {

const TrigTable& table()
{
    return TrigTable::getInstance();
}

// Table entry i: the cosine of i degrees.
float entry(int _i)
{
    return table().cos(static_cast<float>(_i));
}

TEST(TrigTable, SineAndCosine)
{
    struct Case {
        float angle, sin, cos;
    };
    // The fraction is cut toward zero, so 30.9 counts as 30 and -30.9 as -30. Whole turns then go:
    // -719 becomes 1, whose sine is entry(89). The last angle is far beyond an int and has to
    // match its remainder after 360.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f},
        {30.0f, 0.5f, entry(30)},
        {30.9f, 0.5f, entry(30)},
        {-30.9f, -0.5f, entry(30)},
        {60.0f, entry(30), 0.5f},
        {90.0f, 1.0f, 0.0f},
        {120.0f, entry(30), -0.5f},
        {180.0f, 0.0f, -1.0f},
        {-180.0f, 0.0f, -1.0f},
        {200.0f, -entry(70), -entry(20)},
        {270.0f, -1.0f, 0.0f},
        {-90.0f, -1.0f, 0.0f},
        {-120.0f, -entry(30), -0.5f},
        {-200.0f, entry(70), -entry(20)},
        {360.0f, 0.0f, 1.0f},
        {360.4f, 0.0f, 1.0f},
        {370.0f, entry(80), entry(10)},
        {-370.0f, -entry(80), entry(10)},
        {540.0f, 0.0f, -1.0f},
        {-719.0f, entry(89), entry(1)},
        {1.0e12f, table().sin(std::fmod(1.0e12f, 360.0f)), table().cos(std::fmod(1.0e12f, 360.0f))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table().sin(c.angle), c.sin) << c.angle;
        EXPECT_EQ(table().cos(c.angle), c.cos) << c.angle;
    }
}

// The reduction and quadrant rules written out case by case.
float referenceSinOrCos(float _angle, bool _sine)
{
    // The remainder keeps the angle's sign, so n lies in -359 to 359 and one correction is enough:
    // -200 becomes 160. The cast needs an angle that fits an int; the caller stays within 1440
    // either way.
    int n = static_cast<int>(_angle) % 360;
    bool halfTurn = false;
    if (n > 180)
        n -= 360;
    else if (n < -180)
        n += 360;
    else if (n == 180 || n == -180) {
        n = 0;
        halfTurn = true;
    }
    // Sine is read as the cosine 90 degrees away, with an index kept within 0 to 90: for -120 it
    // is 120 - 90 = 30, giving -entry(30). The negated branches never reach index 90, so none
    // yields a negative zero.
    if (_sine) {
        if (halfTurn)
            return entry(90);
        if (n >= 0 && n <= 90)
            return entry(90 - n);
        if (n > 90)
            return entry(n - 90);
        if (n >= -90)
            return -entry(n + 90);
        return -entry(-n - 90);
    }
    // The sign of n does not matter for cosine, which turns negative beyond 90: 120 and -120 both
    // give -entry(60). At -90 the entry is used without a minus, so zero stays positive.
    if (halfTurn)
        return -entry(0);
    if (n >= 0 && n <= 90)
        return entry(n);
    if (n > 90)
        return -entry(180 - n);
    if (n >= -90)
        return entry(-n);
    return -entry(n + 180);
}

TEST(TrigTable, AgreesWithTheQuadrantRulesEverywhere)
{
    // Steps of 0.7 are shorter than a degree, so no whole degree is skipped over four turns each
    // way.
    for (int tenth = -14400; tenth <= 14400; tenth += 7) {
        float angle = static_cast<float>(tenth) / 10.0f;
        float sine = table().sin(angle);
        float cosine = table().cos(angle);
        EXPECT_EQ(sine, referenceSinOrCos(angle, true)) << angle;
        EXPECT_EQ(cosine, referenceSinOrCos(angle, false)) << angle;
        // Equality cannot catch this, because -0.0f == 0.0f holds.
        EXPECT_FALSE(std::signbit(sine) && sine == 0.0f) << angle;
        EXPECT_FALSE(std::signbit(cosine) && cosine == 0.0f) << angle;
    }
}

TEST(TrigTable, EntriesFollowTheRoundedPi)
{
    EXPECT_EQ(entry(60), 0.5f);
    EXPECT_EQ(entry(90), 0.0f);
    EXPECT_EQ(entry(0), 1.0f);
    // 60 and 90 are exact values outside the formula: with pi rounded to 3.14159, the cosine of 90
    // degrees would be about 1e-6, not 0. The angle and cosine are worked out in double and
    // rounded to float once.
    for (int i = 1; i < 90; ++i) {
        if (i == 60)
            continue;
        float expected = static_cast<float>(std::cos(i * static_cast<double>(3.14159f) / 180.0));
        EXPECT_EQ(entry(i), expected) << i;
        EXPECT_GT(entry(i), entry(i + 1)) << i;
    }
}

TEST(TrigTable, EveryWholeAngleStaysCloseToTheLibrary)
{
    for (int degrees = -1080; degrees <= 1080; ++degrees) {
        double radians = degrees * 3.14159265358979 / 180.0;
        EXPECT_NEAR(table().sin(static_cast<float>(degrees)), std::sin(radians), 1e-5) << degrees;
        EXPECT_NEAR(table().cos(static_cast<float>(degrees)), std::cos(radians), 1e-5) << degrees;
    }
}

TEST(TrigTable, NonFiniteAnglesStayInsideTheTable)
{
    const float angles[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), -3.0e38f};
    for (float angle : angles) {
        float s = table().sin(angle);
        float c = table().cos(angle);
        // Both comparisons are false for NaN, so a NaN result fails as well as one out of range.
        EXPECT_TRUE(s >= -1.0f && s <= 1.0f) << angle;
        EXPECT_TRUE(c >= -1.0f && c <= 1.0f) << angle;
    }
}

TEST(TrigTable, InverseCosineInHalfDegrees)
{
    struct Case {
        float value, angle;
    };
    // The sign is dropped, so -0.5 also gives 60. A value equal to an entry gives its whole
    // degree, and one between two entries usually the half: 0.6 lies between cos 53 (0.6018) and
    // cos 54 (0.5878), hence 53.5. The rounded pi puts entry(30) slightly above 0.8660254, which
    // therefore gives 30.5. Between 89 and 90 the answer is 90.
    const Case cases[] = {
        {0.5f, 60.0f},  {-0.5f, 60.0f},       {0.6f, 53.5f},      {1.0f, 0.0f},
        {2.0f, 0.0f},   {0.0f, 90.0f},        {0.01f, 90.0f},     {0.8660254f, 30.5f},
        {entry(30), 30.0f}, {entry(89), 89.0f}, {0.9999f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table().acos(c.value), c.angle) << c.value;
}

TEST(TrigTable, DirectionAngle)
{
    struct Case {
        float x, y, angle;
    };
    // Diagonals show the same half-degree steps: 45.5, then 180 - 45.5 = 134.5 for negative x, and
    // the negatives of both for negative y. The zero vector gives 0.
    const Case cases[] = {
        {0.0f, 1.0f, 90.0f},  {-1.0f, 0.0f, 180.0f}, {0.0f, -2.0f, -90.0f}, {0.0f, 0.0f, 0.0f},
        {1.0f, 1.0f, 45.5f},  {3.0f, 0.0f, 0.0f},    {-1.0f, 1.0f, 134.5f}, {1.0f, -1.0f, -45.5f},
        {-1.0f, -1.0f, -134.5f}, {0.5f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table().getAngle(Vector2<float>(c.x, c.y)), c.angle) << c.x << "," << c.y;
    EXPECT_EQ(table().getAngle(Vector2<float>(0.0f, 1.0f), true), 90.0f * (3.14159f / 180.0f));
}

TEST(TrigTable, SolveQuadratic)
{
    struct Case {
        float a, b, c;
        int roots;
        float discriminant, r1, r2;
    };
    // r1 takes the minus before the square root, so it need not be the smaller: for a = -1 and c =
    // 4 it is -4 / -2 = 2, and r2 is -2. A single root goes into both.
    const Case cases[] = {
        {1.0f, -3.0f, 2.0f, 2, 1.0f, 1.0f, 2.0f},
        {1.0f, 2.0f, 1.0f, 1, 0.0f, -1.0f, -1.0f},
        {1.0f, 0.0f, 1.0f, 0, -4.0f, 7.0f, 7.0f},
        {-1.0f, 0.0f, 4.0f, 2, 16.0f, 2.0f, -2.0f},
        // Not quadratic: the linear root, or none.
        {0.0f, 2.0f, -6.0f, 1, 4.0f, 3.0f, 3.0f},
        {0.0f, 0.0f, 5.0f, 0, 0.0f, 7.0f, 7.0f},
    };
    for (const Case& c : cases) {
        // These starting values show what is left alone: without a root r1 and r2 stay 7, while
        // the discriminant is still written.
        float discriminant = 99.0f;
        float r1 = 7.0f;
        float r2 = 7.0f;
        EXPECT_EQ(table().solveQuadratic(c.a, c.b, c.c, discriminant, r1, r2), c.roots) << c.a << c.b << c.c;
        EXPECT_EQ(discriminant, c.discriminant);
        EXPECT_EQ(r1, c.r1);
        EXPECT_EQ(r2, c.r2);
    }
}

TEST(TrigTable, SortPositiveRoots)
{
    struct Case {
        float r1, r2;
        bool result;
        float s1, s2;
    };
    // The smaller positive root comes first, and a positive one goes ahead of one that is not.
    // Zero does not count as positive, and a pair without a positive root keeps its order.
    const Case cases[] = {
        {5.0f, 2.0f, true, 2.0f, 5.0f},   {-1.0f, 3.0f, true, 3.0f, -1.0f}, {-1.0f, -2.0f, false, -1.0f, -2.0f},
        {2.0f, 5.0f, true, 2.0f, 5.0f},   {4.0f, -1.0f, true, 4.0f, -1.0f}, {0.0f, 0.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float r1 = c.r1;
        float r2 = c.r2;
        EXPECT_EQ(table().sortPositiveRoots(r1, r2), c.result) << c.r1 << "," << c.r2;
        EXPECT_EQ(r1, c.s1);
        EXPECT_EQ(r2, c.s2);
    }
}

TEST(TrigTable, InterceptVelocity)
{
    Vector2<float> result;
    // A still target: straight at it.
    table().getInterceptVelocity(result, Vector2<float>(), Vector2<float>(10.0f, 0.0f), Vector2<float>(), 5.0f);
    EXPECT_FLOAT_EQ(result.getX(), 5.0f);
    EXPECT_FLOAT_EQ(result.getY(), 0.0f);

    // A target moving along the line of sight: against its velocity.
    table().getInterceptVelocity(result, Vector2<float>(2.0f, 0.0f), Vector2<float>(10.0f, 0.0f), Vector2<float>(),
                                 5.0f);
    EXPECT_FLOAT_EQ(result.getX(), -5.0f);
    EXPECT_FLOAT_EQ(result.getY(), 0.0f);

    // A crossing target: the shot meets it and is no faster than the speed.
    Vector2<float> velocity(0.0f, 3.0f);
    Vector2<float> target(8.0f, 0.0f);
    table().getInterceptVelocity(result, velocity, target, Vector2<float>(), 5.0f);
    EXPECT_LE(result.length(), 5.0001f);
    // The target stays at x = 8, so the x speed alone gives the time of the hit, and the heights
    // have to agree then. At full speed the shot is (4, 3), as 16 + 9 = 25, and hits after 2 at
    // height 6.
    float time = 8.0f / result.getX();
    EXPECT_NEAR(result.getY() * time, velocity.getY() * time, 1e-4f);
}

TEST(TrigTable, ProjectPointsAndIntervalOverlap)
{
    float min = 42.0f;
    float max = 42.0f;
    table().projectPoints(Vector2<float>(1.0f, 0.0f), {}, min, max);
    EXPECT_EQ(min, 42.0f);
    EXPECT_EQ(max, 42.0f);
    std::vector<Vector2<float>> points = {{3.0f, 1.0f}, {-2.0f, 5.0f}, {7.0f, 0.0f}, {1.0f, 1.0f}};
    table().projectPoints(Vector2<float>(1.0f, 0.0f), points, min, max);
    EXPECT_EQ(min, -2.0f);
    EXPECT_EQ(max, 7.0f);
    // The range starts afresh here, as the minimum moves from -2 to 0. The axis is not normalised:
    // its length of 2 turns heights 0 to 5 into 0 to 10.
    table().projectPoints(Vector2<float>(0.0f, 2.0f), points, min, max);
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(max, 10.0f);

    struct Case {
        float minA, maxA, minB, maxB, overlap;
    };
    // The overlap is the smaller end minus the larger start, so a gap is negative: 1 - 3 = -2.
    const Case cases[] = {
        {0.0f, 10.0f, 2.0f, 5.0f, 3.0f},  {0.0f, 10.0f, 5.0f, 15.0f, 5.0f}, {0.0f, 10.0f, -5.0f, 4.0f, 4.0f},
        {2.0f, 4.0f, 0.0f, 10.0f, 2.0f},  {0.0f, 1.0f, 3.0f, 5.0f, -2.0f},  {3.0f, 5.0f, 0.0f, 1.0f, -2.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table().getIntervalOverlap(c.minA, c.maxA, c.minB, c.maxB), c.overlap)
            << c.minA << " " << c.maxA << " " << c.minB << " " << c.maxB;
}

TEST(MathsHelpers, ClampAndOverlaps)
{
    EXPECT_EQ(velkp::clamp01(-0.5f), 0.0f);
    EXPECT_EQ(velkp::clamp01(1.5f), 1.0f);
    EXPECT_EQ(velkp::clamp01(0.25f), 0.25f);

    struct Case {
        float a, b, c, d;
        bool overlap;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, 2.0f, true},  {0.0f, 1.0f, 1.5f, 2.0f, false}, {0.0f, 10.0f, 2.0f, 3.0f, true},
        {2.0f, 3.0f, 0.0f, 10.0f, true}, {5.0f, 6.0f, 0.0f, 4.9f, false}, {0.0f, 5.0f, -1.0f, 0.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(velkp::checkIntervalsOverlap(c.a, c.b, c.c, c.d), c.overlap) << c.a << c.b << c.c << c.d;

    // Each rectangle is x, y, width, height. Touching at the corner (10, 10) counts, while y -6
    // with height 5 ends at -1, short of 0.
    EXPECT_TRUE(velkp::checkRectanglesOverlap(0, 0, 10, 10, 10, 10, 5, 5));
    EXPECT_TRUE(velkp::checkRectanglesOverlap(0, 0, 10, 10, 2, 2, 1, 1));
    EXPECT_FALSE(velkp::checkRectanglesOverlap(0, 0, 10, 10, 10.5f, 0, 5, 5));
    EXPECT_FALSE(velkp::checkRectanglesOverlap(0, 0, 10, 10, 0, -6, 5, 5));
}

TEST(TrigTableSeed, FixedSeedRepeatsTheSequence)
{
    velkp::TrigTable::setFixedSeed(1234);
    const int first[3] = {std::rand(), std::rand(), std::rand()};
    velkp::TrigTable::setFixedSeed(1234);
    for (int value : first)
        EXPECT_EQ(std::rand(), value);
    velkp::TrigTable::setFixedSeed(4321);
    EXPECT_NE(std::rand(), first[0]);
}

TEST(TrigTableSeedDeathTest, BuildingTheTableUsesTheFixedSeed)
{
    // A fresh process, so that the table is built inside the check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // If building the table seeds with 99 again, the next number repeats the first and the exit
    // code is 0. Otherwise it is the second of the sequence, which gives 1 when the two differ.
    EXPECT_EXIT(
        {
            velkp::TrigTable::setFixedSeed(99);
            const int first = std::rand();
            velkp::TrigTable::getInstance();
            std::exit(std::rand() == first ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
