/*
 * Pins down how Vector2 and Vector3 compute, cache, read and write, for float, int and bool
 * components. Many tests walk a local table of rows, each holding an input beside its expected
 * result, and stream the input into the failure message. Two threads run through them: the lazily
 * cached lengths, which some operations refresh and others leave alone, and the "{ x 1 y 2 }" text
 * form, whose readers may keep, replace or refuse components. Exact comparisons are used where the
 * rounding itself is part of the behaviour, so a reordered float expression can fail a test.
 */
#include "velkp/maths/vector2.h"
#include "velkp/maths/vector3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

using velkp::Vector2;
using velkp::Vector3;

namespace {

// Each length is asked for before the next change, so a value is already cached when the vector is
// altered. The components go (3, 4), (0, 4), (3, 4), (6, 8), giving 5, 4, 5 and 10; a mutator that
// forgot to drop the cache would repeat the previous number.
TEST(Vector2Float, LengthIsCachedAndResetBySetters)
{
    Vector2<float> v(3.0f, 4.0f);
    EXPECT_EQ(v.length(), 5.0f);
    EXPECT_EQ(v.squaredLength(), 25.0f);
    v.setX(0.0f);
    EXPECT_EQ(v.length(), 4.0f);
    EXPECT_EQ(v.squaredLength(), 16.0f);
    v += Vector2<float>(3.0f, 0.0f);
    EXPECT_EQ(v.length(), 5.0f);
    v *= 2.0f;
    EXPECT_EQ(v.length(), 10.0f);
}

// The non-const getX() hands out a reference, so the vector cannot know that it was written
// through. The components become (0, 4), yet length() still answers the cached 5. Code that writes
// this way must not rely on the length afterwards.
TEST(Vector2Float, ReferenceAccessorsLeaveTheCachesStale)
{
    Vector2<float> v(3.0f, 4.0f);
    EXPECT_EQ(v.length(), 5.0f);
    v.getX() = 0.0f;
    EXPECT_EQ(v.getX(), 0.0f);
    EXPECT_EQ(v.length(), 5.0f);
}

// The stale source tells the two ways of copying apart. The copy constructor takes only the
// components, so the length is computed afresh from (0, 4) as 4; assignment carries the cached 5
// along with them.
TEST(Vector2Float, CopyConstructionDropsCachesAssignmentKeepsThem)
{
    Vector2<float> source(3.0f, 4.0f);
    EXPECT_EQ(source.length(), 5.0f);
    source.getX() = 0.0f; // stale cache: 5 while the components give 4

    Vector2<float> copied(source);
    EXPECT_EQ(copied.length(), 4.0f);

    Vector2<float> assigned;
    assigned = source;
    EXPECT_EQ(assigned.length(), 5.0f);
}

// The normal of (x, y) is (y, -x), so (1, 0) gives (0, -1), and (0, 5) gives (5, 0), which scales
// to (1, 0).
TEST(Vector2Float, Arithmetic)
{
    Vector2<float> a(1.0f, 2.0f);
    Vector2<float> b(3.0f, -4.0f);
    struct Case {
        const char* name;
        Vector2<float> result;
        float x, y;
    };
    const Case cases[] = {
        {"a + b", a + b, 4.0f, -2.0f},
        {"a - b", a - b, -2.0f, 6.0f},
        {"-a", -a, -1.0f, -2.0f},
        {"a * 2", a * 2.0f, 2.0f, 4.0f},
        {"2 * a", 2.0f * a, 2.0f, 4.0f},
        {"a * b", a * b, 3.0f, -8.0f},
        {"b / 2", b / 2.0f, 1.5f, -2.0f},
        {"b divideComponents a", b.divideComponents(a), 3.0f, -2.0f},
        {"normal of (1, 0)", Vector2<float>(1.0f, 0.0f).getNormal(), 0.0f, -1.0f},
        {"unit normal of (0, 5)", Vector2<float>(0.0f, 5.0f).getUnitNormal(), 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.result.getX(), c.x) << c.name;
        EXPECT_FLOAT_EQ(c.result.getY(), c.y) << c.name;
    }
    // The dot product is 1 * 3 + 2 * -4 = -5. The cross product is the signed scalar x1 * y2 - y1
    // * x2, here 1 * -4 - 2 * 3 = -10, so swapping the operands flips its sign.
    EXPECT_EQ(a.dot(b), -5.0f);
    EXPECT_EQ(Vector2<float>(1.0f, 0.0f).cross(Vector2<float>(0.0f, 1.0f)), 1.0f);
    EXPECT_EQ(a.cross(b), -10.0f);

    Vector2<float> c(5.0f, 5.0f);
    // (5, 5) less (1, 2) is (4, 3), which times (2, 3) component by component is (8, 9); the
    // squared length is then 64 + 81 = 145.
    c -= a;
    c *= Vector2<float>(2.0f, 3.0f);
    EXPECT_EQ(c.getX(), 8.0f);
    EXPECT_EQ(c.getY(), 9.0f);
    EXPECT_EQ(c.squaredLength(), 145.0f);
}

// normalize() returns the length from before the division. A null vector returns 0 and stays (0,
// 0) instead of turning into NaN.
TEST(Vector2Float, Normalize)
{
    struct Case {
        float x, y, returned, nx, ny;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {3.0f, 4.0f, 5.0f, 0.6f, 0.8f},
        {1.0f, 0.00005f, 1.0f, 1.0f, 0.0f},
        {-8.0f, 6.0f, 10.0f, -0.8f, 0.6f},
    };
    for (const Case& c : cases) {
        Vector2<float> v(c.x, c.y);
        EXPECT_FLOAT_EQ(v.normalize(), c.returned) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(v.getX(), c.nx);
        EXPECT_FLOAT_EQ(v.getY(), c.ny);
    }
    // A tiny component is snapped to exactly 0: 0.00005 / 1 would otherwise survive as 0.00005.
    // The lengths afterwards are exactly 1, with no rounding left in them.
    Vector2<float> v(1.0f, 0.00005f);
    v.normalize();
    EXPECT_EQ(v.getY(), 0.0f);
    EXPECT_EQ(v.length(), 1.0f);
    EXPECT_EQ(v.squaredLength(), 1.0f);
}

// The plain tests work on the squared length and the ByLength ones on the length, both with a
// tolerance of about 0.0001, so they disagree near the limits. For (0.005, 0.005) the square is
// 0.00005, which counts as null, while the length 0.00707 does not. For 1.00009 the square is off
// by 0.00018, too much, while the length is off by 0.00009 and passes.
TEST(Vector2Float, NullAndUnitThresholds)
{
    struct Case {
        float x, y;
        bool null, nullByLength, normalized, normalizedByLength;
    };
    const Case cases[] = {
        {0.0f, 0.0f, true, true, false, false},
        {0.005f, 0.005f, true, false, false, false},
        {0.0001f, 0.0f, true, true, false, false},
        {0.01f, 0.0f, true, false, false, false},
        {0.011f, 0.0f, false, false, false, false},
        {1.0f, 0.0f, false, false, true, true},
        {0.6f, 0.8f, false, false, true, true},
        {1.00004f, 0.0f, false, false, true, true},
        {1.00009f, 0.0f, false, false, false, true},
        {1.0001f, 0.0f, false, false, false, false},
        {1.0002f, 0.0f, false, false, false, false},
    };
    for (const Case& c : cases) {
        Vector2<float> v(c.x, c.y);
        EXPECT_EQ(v.isNull(), c.null) << c.x << "," << c.y;
        EXPECT_EQ(v.isNullByLength(), c.nullByLength) << c.x << "," << c.y;
        EXPECT_EQ(v.isNormalized(), c.normalized) << c.x << "," << c.y;
        EXPECT_EQ(v.isNormalizedByLength(), c.normalizedByLength) << c.x << "," << c.y;
    }
}

// The angle is unsigned: (0, -3) is 90 degrees from (1, 0), just as (0, 1) is. The results lie
// slightly above 90 and 180 and are compared exactly, so another conversion constant would show
// here. A null vector has no direction, and the answer is NaN.
TEST(Vector2Float, AngleBetween)
{
    Vector2<float> right(1.0f, 0.0f);
    EXPECT_EQ(right.getAngleBetween(Vector2<float>(0.0f, 1.0f)), 90.000076f);
    EXPECT_EQ(right.getAngleBetween(Vector2<float>(-1.0f, 0.0f)), 180.00015f);
    EXPECT_EQ(right.getAngleBetween(Vector2<float>(0.0f, -3.0f)), 90.000076f);
    EXPECT_EQ(Vector2<float>(2.0f, 2.0f).getAngleBetween(Vector2<float>(5.0f, 5.0f)), 0.0f);
    EXPECT_TRUE(std::isnan(right.getAngleBetween(Vector2<float>())));
}

// The arc cosine of anything beyond 1 or -1 is NaN, so the quotient has to be kept in range before
// it is taken. The 0.1 degree margin is needed because the arc cosine is steep there: a cosine off
// by 6e-8 already moves the angle by about 0.02 degrees.
TEST(Vector2Float, AngleBetweenNearlyParallelUnitVectorsIsANumber)
{
    // Unit vectors whose rounded dot product exceeds the product of their lengths.
    for (int degrees = 0; degrees < 360; ++degrees) {
        float radians = static_cast<float>(degrees) * 0.017453292f;
        Vector2<float> u(std::cos(radians), std::sin(radians));
        float angle = u.getAngleBetween(u);
        EXPECT_FALSE(std::isnan(angle)) << degrees;
        EXPECT_LT(angle, 0.1f) << degrees;
        angle = u.getAngleBetween(-u);
        EXPECT_FALSE(std::isnan(angle)) << degrees;
        EXPECT_GT(angle, 179.9f) << degrees;
    }
}

// The fraction of the angle is dropped, not rounded: 90.9 turns exactly as 90 does. Positive
// angles take (1, 0) to (0, 1). EXPECT_FLOAT_EQ against 0 leaves practically no slack, so the
// sines and cosines of the quarter turns must come out as true zeros, which a cosine of a rounded
// pi / 2 would not. The 30 degree row takes its cosine from the same table the rotation uses.
TEST(Vector2Float, RotationUsesWholeDegrees)
{
    struct Case {
        float x, y, angle, rx, ry;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 90.0f, 0.0f, 1.0f},   {1.0f, 0.0f, 90.9f, 0.0f, 1.0f},
        {1.0f, 0.0f, 180.0f, -1.0f, 0.0f}, {0.0f, 2.0f, -90.0f, 2.0f, 0.0f},
        {2.0f, 0.0f, 30.0f, 2.0f * velkp::TrigTable::getInstance().cos(30.0f), 1.0f},
    };
    for (const Case& c : cases) {
        Vector2<float> r = Vector2<float>(c.x, c.y).getRotated(c.angle);
        EXPECT_FLOAT_EQ(r.getX(), c.rx) << c.angle;
        EXPECT_FLOAT_EQ(r.getY(), c.ry) << c.angle;
    }
    // The pivot is subtracted, the rest rotated, and the pivot added back: (2, 1) - (1, 1) = (1,
    // 0), turned to (-1, 0), ends at (0, 1).
    Vector2<float> around = Vector2<float>(2.0f, 1.0f).getRotatedAround(Vector2<float>(1.0f, 1.0f), 180.0f);
    EXPECT_FLOAT_EQ(around.getX(), 0.0f);
    EXPECT_FLOAT_EQ(around.getY(), 1.0f);
}

// Two points give the vector from the first to the second, (4 - 1, -2 - 2) = (3, -4). A single
// point gives its own coordinates.
TEST(Vector2Float, FromPoints)
{
    velkp::Point<float> from(1.0f, 2.0f);
    velkp::Point<float> to(4.0f, -2.0f);
    Vector2<float> v(from, to);
    EXPECT_EQ(v.getX(), 3.0f);
    EXPECT_EQ(v.getY(), -4.0f);
    EXPECT_EQ(v.length(), 5.0f);
    Vector2<float> p(to);
    EXPECT_EQ(p.getX(), 4.0f);
    EXPECT_EQ(p.getY(), -2.0f);
}

// With int components a float factor is truncated before it multiplies: 2 * 1.5 is 2 * 1 = 2, not
// 3, and 3 * 2.9 is 6, not 8. Quotients truncate towards zero, so -5 / 2 is -2. Rotation truncates
// the sine and cosine in the same way: at 45 degrees both become 0 and (10, 0) collapses to (0,
// 0), so only quarter turns keep an integer vector's length.
TEST(Vector2Int, IntegerArithmetic)
{
    struct Case {
        const char* name;
        Vector2<int> result;
        int x, y;
    };
    const Case cases[] = {
        {"(7, 7) / 2.0", Vector2<int>(7, 7) / 2.0f, 3, 3},
        {"(5, -5) / 2.0", Vector2<int>(5, -5) / 2.0f, 2, -2},
        {"(2, 2) * 1.5", Vector2<int>(2, 2) * 1.5f, 2, 2},
        {"(3, 3) * 2.9", Vector2<int>(3, 3) * 2.9f, 6, 6},
        {"(4, 4) * 0.5", Vector2<int>(4, 4) * 0.5f, 0, 0},
        {"(3, 3) * -1.7", Vector2<int>(3, 3) * -1.7f, -3, -3},
        {"(10, 0) rotated 45", Vector2<int>(10, 0).getRotated(45), 0, 0},
        {"(10, 3) rotated 180", Vector2<int>(10, 3).getRotated(180), -10, -3},
        {"(10, 3) rotated 90", Vector2<int>(10, 3).getRotated(90), -3, 10},
        {"(3, 1) rotated -90 around (1, 1)", Vector2<int>(3, 1).getRotatedAround(Vector2<int>(1, 1), -90), 1, -1},
        {"normal of (2, 5)", Vector2<int>(2, 5).getNormal(), 5, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.getX(), c.x) << c.name;
        EXPECT_EQ(c.result.getY(), c.y) << c.name;
    }
    EXPECT_EQ(Vector2<int>(3, 4).squaredLength(), 25.0f);
    EXPECT_EQ(Vector2<int>(3, 4).dot(Vector2<int>(-2, 1)), -2.0f);
    EXPECT_EQ(Vector2<int>(3, 4).cross(Vector2<int>(-2, 1)), 11.0f);
    EXPECT_FLOAT_EQ(Vector2<int>(1, 0).getAngleBetween(Vector2<int>(0, 7)), 90.000076f);
}

// The division is done in integers, so only vectors along an axis come out as unit vectors. For
// (3, 4) both 3 / 5 and 4 / 5 are 0, while the return value is still the old length 5.
TEST(Vector2Int, NormalizeDividesByTheTruncatedLength)
{
    struct Case {
        int x, y;
        float returned;
        int nx, ny;
    };
    const Case cases[] = {
        {5, 0, 5.0f, 1, 0},
        {3, 4, 5.0f, 0, 0},
        {0, -7, 7.0f, 0, -1},
        {0, 0, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        Vector2<int> v(c.x, c.y);
        EXPECT_EQ(v.normalize(), c.returned) << c.x << "," << c.y;
        EXPECT_EQ(v.getX(), c.nx);
        EXPECT_EQ(v.getY(), c.ny);
    }
    // normalize() sets the caches to 1 instead of measuring the result, so (0, 0) reports length 1
    // and passes isNormalized() until something resets the caches.
    Vector2<int> v(3, 4);
    v.normalize();
    EXPECT_EQ(v.length(), 1.0f); // the caches claim a unit vector
    EXPECT_TRUE(v.isNormalized());
}

// Flags may come in either order, one that is absent keeps its value, and an unknown name is
// skipped together with its value. Each flag named in a row starts as the opposite of what is
// expected, so a reader that did nothing would fail.
TEST(Vector2Bool, ReadsFlags)
{
    struct Case {
        const char* text;
        bool startX, startY, x, y;
    };
    const Case cases[] = {
        {"{ x 1 y 0 }", false, true, true, false},
        {"{ y 1 }", true, false, true, true},
        {"{ y 0 x 0 }", true, true, false, false},
        {"{ z 1 x 1 }", false, false, true, false},
    };
    for (const Case& c : cases) {
        Vector2<bool> v;
        v.setX(c.startX);
        v.setY(c.startY);
        std::istringstream in(c.text);
        velkp::readVector2Bool(in, v);
        EXPECT_EQ(v.x(), c.x) << c.text;
        EXPECT_EQ(v.y(), c.y) << c.text;
    }
}

// A bad value ends the reading at once. The offending word is consumed but the rest of the block
// is not, so "{ x 1 y 2 } next" leaves "} next" in the stream and the caller does not find itself
// after the block. What was read before the bad value stays stored.
TEST(Vector2Bool, StopsAtEndOfInputOrABadValue)
{
    struct Case {
        const char* text;
        bool x, y;
        const char* rest;
        const char* warning;
    };
    const Case cases[] = {
        {"{ x 1 y 1", true, true, "", "Script ended inside a block"},
        {"{ x 1 y", true, false, "", "Script ended inside a block"},
        {"{ x 1 y 2 } next", true, false, "} next", "invalid value"},
        {"{ y yes x 1 }", false, false, "x 1 }", "invalid value"},
        {"{ x 1 } next", true, false, "next", nullptr},
    };
    for (const Case& c : cases) {
        Vector2<bool> v;
        std::istringstream in(c.text);
        // The warnings go to standard output. A capture has to be closed by GetCapturedStdout
        // before another one starts, so no early return may come between the two.
        testing::internal::CaptureStdout();
        velkp::readVector2Bool(in, v);
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(v.x(), c.x) << c.text;
        EXPECT_EQ(v.y(), c.y) << c.text;
        // On a stream whose end or fail flag is set, getline would read nothing, and the remaining
        // text would look empty whatever the reader had left there.
        in.clear();
        std::string rest;
        std::getline(in, rest);
        std::string trimmed = rest.substr(rest.find_first_not_of(' ') == std::string::npos ? rest.size()
                                                                                             : rest.find_first_not_of(' '));
        EXPECT_EQ(trimmed, c.rest) << c.text;
        // A null warning means that the reader must print nothing at all.
        if (c.warning)
            EXPECT_NE(output.find(c.warning), std::string::npos) << c.text << ": " << output;
        else
            EXPECT_EQ(output, "") << c.text;
    }
}

// The copy is written through its reference before its length is first asked for. The answer 1,
// from (1, 0, 0), therefore shows that copy construction did not bring along the cached square
// root of 5.
TEST(Vector3, LengthCacheAndNullTest)
{
    Vector3<float> v(1.0f, 2.0f, 2.0f);
    EXPECT_EQ(v.length(), 3.0f);
    EXPECT_EQ(v.squaredLength(), 9.0f);
    v.setZ(0.0f);
    EXPECT_FLOAT_EQ(v.length(), std::sqrt(5.0f));

    Vector3<float> copy(v);
    copy.getY() = 0.0f;
    EXPECT_EQ(copy.length(), 1.0f);
    Vector3<float> assigned;
    assigned = copy;
    copy.getY() = 7.0f;
    EXPECT_EQ(assigned.length(), 1.0f);

    // The limit applies to the length here, and 0.0001 itself is already outside it. Vector2
    // differs: its isNull() still accepts 0.01, and its isNullByLength() accepts 0.0001.
    EXPECT_TRUE(Vector3<float>(0.00005f, 0.0f, 0.0f).isNull());
    EXPECT_FALSE(Vector3<float>(0.0002f, 0.0f, 0.0f).isNull());
    EXPECT_FALSE(Vector3<float>(0.0001f, 0.0f, 0.0f).isNull());
}

// The components are sums of powers of two, so the arithmetic is exact and EXPECT_EQ is enough.
// The sum (0, 2.5, 5) has the squared length 6.25 + 25 = 31.25; taking b off twice first restores
// a and then gives the difference.
TEST(Vector3, Arithmetic)
{
    Vector3<float> a(1.0f, 2.0f, 3.0f);
    Vector3<float> b(-1.0f, 0.5f, 2.0f);
    Vector3<float> sum = a + b;
    Vector3<float> difference = a - b;
    Vector3<float> scaled = a * -2.0f;
    EXPECT_EQ(sum.getX(), 0.0f);
    EXPECT_EQ(sum.getY(), 2.5f);
    EXPECT_EQ(sum.getZ(), 5.0f);
    EXPECT_EQ(difference.getX(), 2.0f);
    EXPECT_EQ(difference.getY(), 1.5f);
    EXPECT_EQ(difference.getZ(), 1.0f);
    EXPECT_EQ(scaled.getX(), -2.0f);
    EXPECT_EQ(scaled.getZ(), -6.0f);
    a += b;
    EXPECT_EQ(a.squaredLength(), 31.25f);
    a -= b;
    a -= b;
    EXPECT_EQ(a.getX(), 2.0f);
    EXPECT_EQ(a.getY(), 1.5f);
    EXPECT_EQ(a.getZ(), 1.0f);
}

// Components that are not named keep the starting 7, 8 and 9. A word that is not a number stores
// 0, as "x abc" shows, unlike the float Vector2 reader below, which keeps the old value.
TEST(Vector3, TextRoundTripAndPartialReads)
{
    std::ostringstream out;
    velkp::writeVector3(out, Vector3<float>(1.0f, 0.5f, -2.0f));
    EXPECT_EQ(out.str(), "{ x 1 y 0.5 z -2 }");

    struct Case {
        const char* text;
        float x, y, z;
    };
    const Case cases[] = {
        {"{ x 1 y 0.5 z -2 }", 1.0f, 0.5f, -2.0f},
        {"{ y 4 }", 7.0f, 4.0f, 9.0f},
        {"{ z 1 x abc }", 0.0f, 8.0f, 1.0f},
        {"{ x 3 w 5 }", 3.0f, 8.0f, 9.0f},
        {"{ x 3 y", 3.0f, 8.0f, 9.0f},
    };
    for (const Case& c : cases) {
        Vector3<float> v(7.0f, 8.0f, 9.0f);
        std::istringstream in(c.text);
        testing::internal::CaptureStdout();
        in >> v;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(v.getX(), c.x) << c.text;
        EXPECT_EQ(v.getY(), c.y) << c.text;
        EXPECT_EQ(v.getZ(), c.z) << c.text;
    }
}

// Converting a float outside the int range, or NaN, to int is undefined in C++, so the reader has
// to settle these values first: the nearest limit for large ones, 0 for NaN.
TEST(Vector3, IntReaderClampsToTheIntRange)
{
    Vector3<int> v;
    std::istringstream in("{ x 1e30 y -1e30 z nan }");
    in >> v;
    EXPECT_EQ(v.getX(), std::numeric_limits<int>::max());
    EXPECT_EQ(v.getY(), std::numeric_limits<int>::min());
    EXPECT_EQ(v.getZ(), 0);
}

TEST(Vector3, ReaderStopsAtEndOfInputWithOneWarning)
{
    std::istringstream in("{ x 2 y 3");
    Vector3<float> v;
    testing::internal::CaptureStdout();
    in >> v;
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(v.getX(), 2.0f);
    EXPECT_EQ(v.getY(), 3.0f);
    EXPECT_NE(output.find("Script ended inside a block"), std::string::npos);
    // The first and the last occurrence are the same one, so the warning was printed once. The
    // check before it is needed, since two failed searches would also compare equal.
    EXPECT_EQ(output.find("Script ended inside a block"), output.rfind("Script ended inside a block"));
}

TEST(Vector2Float, BraceFormReadAndWritten)
{
    const float kMax = std::numeric_limits<float>::max();
    struct Case {
        const char* text;
        float x;
        float y;
        const char* rest;
    };
    // A closing brace counts only as a word of its own: in "y 2} x 5 }" the 2 is read, the block
    // goes on, and the later x replaces the earlier one. The range rows straddle the point halfway
    // between the largest float and 2^128, about 3.40282357e38: 3.40282356e38 rounds down to the
    // largest float, 3.4028236e38 rounds out of range. A refused vector is still consumed up to
    // its brace, so "tail" comes next.
    const Case cases[] = {
        {"{ x 960 y 540.5 } tail", 960, 540.5f, "tail"},
        {"{ y 3 x 4 } tail", 4, 3, "tail"},
        {"{ x 1 z 9 y 2 } tail", 1, 2, "tail"},
        {"{ x 1 y 2} x 5 } tail", 5, 2, "tail"},
        {"{ x nope y 2 } tail", 7, 2, "tail"},
        {"{ x 1", 1, 7, ""},
        // Texts that round to a finite float, as strtof rounds them, are
        // finite; beyond the float range the vector is refused whole.
        {"{ x 3.4028235e+38 y -3.4028235e+38 } tail", kMax, -kMax, "tail"},
        {"{ x 3.40282356e38 y 1 } tail", kMax, 1, "tail"},
        {"{ x 1e39 y 2 } tail", 7, 7, "tail"},
        {"{ x 1 y -1e39 } tail", 7, 7, "tail"},
        {"{ x 3.4028236e38 y 2 } tail", 7, 7, "tail"},
        {"{ x 1e-46 y 1.4e-45 } tail", 0, std::numeric_limits<float>::denorm_min(), "tail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        velkp::Vector2<float> v(7, 7);
        std::istringstream in(c.text);
        velkp::readVector2(in, v);
        EXPECT_EQ(v.getX(), c.x);
        EXPECT_EQ(v.getY(), c.y);
        std::string rest;
        in.clear();
        in >> rest;
        EXPECT_EQ(rest, c.rest);
    }
    std::ostringstream out;
    velkp::writeVector2(out, velkp::Vector2<float>(960, 540.5f));
    EXPECT_EQ(out.str(), "{ x 960 y 540.5 }");
}

TEST(Vector2Float, WrittenPositionsReadBackEqual)
{
    // Values that six digits already carry keep their text; the others get
    // the fewest digits that read back equal.
    struct Case {
        float x;
        float y;
        const char* text;
    };
    // Six digits would turn 1234567 into 1.23457e+06, which reads back as 1234570; the seventh
    // digit is what makes it exact.
    const Case cases[] = {
        {0.5f, 100.0f, "{ x 0.5 y 100 }"},
        {1.5f, -3.25f, "{ x 1.5 y -3.25 }"},
        {0.1f, 1e20f, "{ x 0.1 y 1e+20 }"},
        {1234567.0f, 16777216.0f, "{ x 1234567 y 16777216 }"},
        {123456.7f, -9876543.0f, "{ x 123456.7 y -9876543 }"},
        {0.0f, 3.4028235e38f, "{ x 0 y 3.4028235e+38 }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ostringstream out;
        velkp::writeVector2(out, velkp::Vector2<float>(c.x, c.y));
        EXPECT_EQ(out.str(), c.text);
    }
    // The edges of the float range read back equal, signs kept.
    const float kMax = std::numeric_limits<float>::max();
    const float kTiny = std::numeric_limits<float>::denorm_min();
    // -0 and 0 compare equal, so the sign of zero needs the separate signbit check.
    for (float edge : {kMax, -kMax, std::nextafter(kMax, 0.0f), std::numeric_limits<float>::min(), kTiny, -kTiny,
                       -0.0f}) {
        std::stringstream text;
        velkp::writeVector2(text, velkp::Vector2<float>(edge, -edge));
        SCOPED_TRACE(text.str());
        velkp::Vector2<float> read(7, 7);
        velkp::readVector2(text, read);
        EXPECT_EQ(read.getX(), edge);
        EXPECT_EQ(read.getY(), -edge);
        EXPECT_EQ(std::signbit(read.getX()), std::signbit(edge));
    }
    // Any finite value reads back equal (seeded; ZMARA_VECTOR_ROUNDS for more).
    const char* rounds = std::getenv("ZMARA_VECTOR_ROUNDS");
    // A setting that is zero, negative or not a number gives one round, so the loop below cannot
    // be skipped silently.
    const int count = rounds ? std::max(1, std::atoi(rounds)) : 2000;
    // The seed is fixed, so a failing value comes up again on the next run.
    std::mt19937 random(96);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < count; ++i) {
        float x = 0.0f;
        float y = 0.0f;
        // The default distribution covers the whole 32-bit range, so any bit pattern can turn up,
        // subnormal and huge floats included. Infinities and NaN have no round trip to check, and
        // the pair is drawn again if either value is one of them.
        do {
            const std::uint32_t bx = bits(random);
            const std::uint32_t by = bits(random);
            std::memcpy(&x, &bx, sizeof x);
            std::memcpy(&y, &by, sizeof y);
        } while (!std::isfinite(x) || !std::isfinite(y));
        std::stringstream text;
        velkp::writeVector2(text, velkp::Vector2<float>(x, y));
        velkp::Vector2<float> read(7, 7);
        velkp::readVector2(text, read);
        ASSERT_EQ(read.getX(), x) << text.str();
        ASSERT_EQ(read.getY(), y) << text.str();
    }
}

} // namespace
