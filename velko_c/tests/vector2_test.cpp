/*
 * Checks the flat float and integer vector functions against tables of worked results. Most tables
 * compute their results while being initialized, and a loop then compares them through
 * expectVector, which allows a small tolerance for floats and none for integers. The tests that
 * change a vector in place read its length before and after, so that a stale cached length would
 * show. The integer tests pin down where fractions are dropped, and the last test covers the
 * assertion on a zero divisor.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "velko_c/vector2.h"

namespace {

typedef velkp::Vector2<float> Vf;
typedef velkp::Vector2<int> Vi;

// The tolerance absorbs rounding from rotations: turning (1, 0) by 90 degrees leaves a tiny x
// instead of an exact zero.
void expectVector(const Vf& _v, float _x, float _y)
{
    EXPECT_NEAR(_v.getX(), _x, 1e-4f);
    EXPECT_NEAR(_v.getY(), _y, 1e-4f);
}

void expectVector(const Vi& _v, int _x, int _y)
{
    EXPECT_EQ(_v.getX(), _x);
    EXPECT_EQ(_v.getY(), _y);
}

TEST(FlatVector2f, ConstructionAndArithmetic)
{
    // From points is second minus first: (4 - 1, 6 - 2). Perpendicular maps (x, y) to (y, -x), and
    // normal divides that by the length, so (3, 4) gives (4, -3) / 5; a zero vector stays zero
    // instead of becoming NaN. Around the pivot (1, 1), the point (2, 1) is the offset (1, 0),
    // which half a turn makes (-1, 0), ending at (0, 1).
    const struct {
        const char* name;
        Vf result;
        float x, y;
    } cases[] = {
        {"create", vector2fCreate(1.5f, -2.0f), 1.5f, -2.0f},
        {"from points", vector2fFromPoints(Vf(1, 2), Vf(4, 6)), 3.0f, 4.0f},
        {"add", vector2fAdd(Vf(1, 2), Vf(3, -5)), 4.0f, -3.0f},
        {"sub", vector2fSub(Vf(1, 2), Vf(3, -5)), -2.0f, 7.0f},
        {"mul", vector2fMul(Vf(1, -2), 2.5f), 2.5f, -5.0f},
        {"div", vector2fDiv(Vf(3, -6), 2.0f), 1.5f, -3.0f},
        {"rotate a quarter", vector2fRotate(Vf(1, 0), 90.0f), 0.0f, 1.0f},
        {"rotate around a pivot", vector2fRotateAround(Vf(2, 1), Vf(1, 1), 180.0f), 0.0f, 1.0f},
        {"perpendicular", vector2fPerpendicular(Vf(3, 4)), 4.0f, -3.0f},
        {"normal", vector2fNormal(Vf(3, 4)), 0.8f, -0.6f},
        {"normal of null", vector2fNormal(Vf(0, 0)), 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectVector(c.result, c.x, c.y);
    }
    // Float division by zero is allowed and yields infinities, while the integer version asserts.
    const Vf division = vector2fDiv(Vf(1, -1), 0.0f);
    EXPECT_TRUE(std::isinf(division.getX()));
    EXPECT_TRUE(std::isinf(division.getY()));
    EXPECT_FLOAT_EQ(vector2fGetX(Vf(7, 8)), 7.0f);
    EXPECT_FLOAT_EQ(vector2fGetY(Vf(7, 8)), 8.0f);
}

TEST(FlatVector2f, Products)
{
    // Cross is ax * by - ay * bx, so the third row gives 1 * 4 - 2 * 3 = -2, and perpDot must
    // agree with it. Angles are in degrees: there the cosine is 11 / (sqrt(5) * 5), about 0.984,
    // which is 10.30 degrees.
    const struct {
        Vf a, b;
        float dot, cross, angle;
    } cases[] = {
        {Vf(1, 0), Vf(0, 1), 0.0f, 1.0f, 90.0f},
        {Vf(2, 0), Vf(-3, 0), -6.0f, 0.0f, 180.0f},
        {Vf(1, 2), Vf(3, 4), 11.0f, -2.0f, 10.3048f},
        {Vf(5, 5), Vf(1, 1), 10.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.getX() << "," << c.a.getY());
        EXPECT_FLOAT_EQ(vector2fDot(c.a, c.b), c.dot);
        EXPECT_FLOAT_EQ(vector2fCross(c.a, c.b), c.cross);
        EXPECT_FLOAT_EQ(vector2fPerpDot(c.a, c.b), c.cross);
        EXPECT_NEAR(vector2fAngle(c.a, c.b), c.angle, 0.01f);
    }
    // A zero vector has no direction, and callers get NaN, not 0, so they have to check for it
    // themselves.
    EXPECT_TRUE(std::isnan(vector2fAngle(Vf(0, 0), Vf(1, 0))));
}

TEST(FlatVector2f, LengthsAndCachesFollowTheSetters)
{
    Vf v = vector2fFromPoints(Vf(1, 2), Vf(4, 6));
    EXPECT_FLOAT_EQ(vector2fLength(&v), 5.0f);
    // The length 5 has just been read, so a setter that kept the cached value would return 5 again
    // instead of the 4 of (0, 4).
    vector2fSetX(&v, 0.0f);
    EXPECT_FLOAT_EQ(vector2fLength(&v), 4.0f);
    EXPECT_FLOAT_EQ(vector2fSquaredLength(&v), 16.0f);
    // Now (0, 2): the squared length must drop from the 16 just read to 4.
    vector2fSetY(&v, 2.0f);
    EXPECT_FLOAT_EQ(vector2fSquaredLength(&v), 4.0f);
    vector2fSet(&v, 6.0f, 8.0f);
    EXPECT_FLOAT_EQ(vector2fLength(&v), 10.0f);
    expectVector(v, 6.0f, 8.0f);
}

TEST(FlatVector2f, Tests)
{
    // The plain and squared tests can disagree near zero. A length of 0.005 is too long to be
    // null, but its square, 0.000025, is small enough. Near one they agree in these rows: 1.001
    // fails both, and a stray 0.00004 in x does not stop a vector from being unit.
    const struct {
        float x, y;
        int null, nullSquared, unit, unitSquared;
    } cases[] = {
        {0.00005f, 0.0f, 1, 1, 0, 0},
        {0.005f, 0.0f, 0, 1, 0, 0},
        {1.0f, 0.0f, 0, 0, 1, 1},
        {1.001f, 0.0f, 0, 0, 0, 0},
        {0.00004f, 1.0f, 0, 0, 1, 1},
        {0.0f, 0.0f, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Vf v(c.x, c.y);
        EXPECT_EQ(vector2fIsNull(&v), c.null);
        EXPECT_EQ(vector2fIsNullSquared(&v), c.nullSquared);
        EXPECT_EQ(vector2fIsUnit(&v), c.unit);
        EXPECT_EQ(vector2fIsUnitSquared(&v), c.unitSquared);
    }
}

TEST(FlatVector2f, Normalize)
{
    // The length column is the value before normalizing, which the call returns while changing the
    // vector in place. A zero vector returns 0 and is left as it was, with no division.
    const struct {
        float x, y, length, nx, ny;
    } cases[] = {
        {3.0f, 4.0f, 5.0f, 0.6f, 0.8f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {-10.0f, 0.00001f, 10.0f, -1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Vf v(c.x, c.y);
        EXPECT_FLOAT_EQ(vector2fNormalize(&v), c.length);
        expectVector(v, c.nx, c.ny);
    }
}

TEST(FlatVector2i, ComponentsTruncateTowardZero)
{
    // Rounding down would give -3 for the first component.
    expectVector(vector2iCreate(-2.7f, 2.7f), -2, 2);
    Vi v = vector2iCreate(3.0f, 4.0f);
    EXPECT_FLOAT_EQ(vector2iLength(&v), 5.0f);
    // 0.9 is stored as 0, leaving (0, 4); the next setter stores -1, leaving (0, -1) with a
    // squared length of 1.
    vector2iSetX(&v, 0.9f);
    EXPECT_FLOAT_EQ(vector2iLength(&v), 4.0f);
    vector2iSetY(&v, -1.9f);
    EXPECT_FLOAT_EQ(vector2iSquaredLength(&v), 1.0f);
    // Stored as (6, -8), hence the length of 10.
    vector2iSet(&v, 6.5f, -8.5f);
    EXPECT_FLOAT_EQ(vector2iLength(&v), 10.0f);
    EXPECT_FLOAT_EQ(vector2iGetX(v), 6.0f);
    EXPECT_FLOAT_EQ(vector2iGetY(v), -8.0f);
}

TEST(FlatVector2i, Arithmetic)
{
    // Multiplication cuts the factor first: 2.7 becomes 2, so 3 gives 6, where cutting the product
    // 8.1 would give 8. Division keeps the divisor as a float and cuts the result, so 7 / 2 is 3
    // and 3 / 0.5 is 6. The angle 90.9 becomes 90; left whole, y would be 9.99 and be cut to 9.
    const struct {
        const char* name;
        Vi result;
        int x, y;
    } cases[] = {
        {"add", vector2iAdd(Vi(1, 2), Vi(3, -5)), 4, -3},
        {"sub", vector2iSub(Vi(1, 2), Vi(3, -5)), -2, 7},
        {"mul truncates the factor", vector2iMul(Vi(3, -4), 2.7f), 6, -8},
        {"div truncates the quotient", vector2iDiv(Vi(7, -7), 2.0f), 3, -3},
        {"div by a fraction", vector2iDiv(Vi(3, 1), 0.5f), 6, 2},
        {"rotate truncates the angle", vector2iRotate(Vi(10, 0), 90.9f), 0, 10},
        {"rotate around", vector2iRotateAround(Vi(2, 1), Vi(1, 1), 180.0f), 0, 1},
        {"perpendicular", vector2iPerpendicular(Vi(3, 4)), 4, -3},
        {"normal", vector2iNormal(Vi(0, 7)), 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectVector(c.result, c.x, c.y);
    }
    EXPECT_FLOAT_EQ(vector2iDot(Vi(1, 2), Vi(3, 4)), 11.0f);
    EXPECT_FLOAT_EQ(vector2iCross(Vi(1, 2), Vi(3, 4)), -2.0f);
    EXPECT_FLOAT_EQ(vector2iPerpDot(Vi(1, 2), Vi(3, 4)), -2.0f);
    EXPECT_NEAR(vector2iAngle(Vi(1, 0), Vi(0, 3)), 90.0f, 0.01f);
}

TEST(FlatVector2i, NormalizeDividesByTheTruncatedLength)
{
    // The components are divided as integers, so (3, 4) with length 5 collapses to (0, 0), while
    // (10, 0) keeps its direction as (1, 0). The returned length is still the one from before the
    // call, and a zero vector returns 0 without dividing.
    const struct {
        int x, y;
        float length;
        int nx, ny;
    } cases[] = {
        {3, 4, 5.0f, 0, 0},
        {10, 0, 10.0f, 1, 0},
        {0, -7, 7.0f, 0, -1},
        {0, 0, 0.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Vi v(c.x, c.y);
        EXPECT_FLOAT_EQ(vector2iNormalize(&v), c.length);
        expectVector(v, c.nx, c.ny);
    }
    Vi unit(10, 0);
    vector2iNormalize(&unit);
    // The length was 10 before normalizing, so this also fails if that value is still cached.
    EXPECT_EQ(vector2iIsUnit(&unit), 1);
    Vi tiny(0, 0);
    EXPECT_EQ(vector2iIsNull(&tiny), 1);
    EXPECT_EQ(vector2iIsNullSquared(&tiny), 1);
    Vi two(2, 0);
    EXPECT_EQ(vector2iIsUnitSquared(&two), 0);
}

TEST(FlatVector2iDeathTest, DivisionByZeroEndsTheProgram)
{
    // The child process starts the test over, so each statement below dies in a process of its
    // own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(vector2iDiv(Vi(4, 4), 0.0f),
                 "velko_c/src/velkp/maths/vector2:[0-9]+: .*Assertion `_factor != 0.0f' failed");
    // Negative zero compares equal to zero, so it trips the same assertion.
    EXPECT_DEATH(vector2iDiv(Vi(4, 4), -0.0f), "_factor != 0.0f");
}

} // namespace
