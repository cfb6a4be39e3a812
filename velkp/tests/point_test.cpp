/*
 * Pins down point arithmetic, rotation by whole degrees and the script text that points are
 * written to and read from. Tables of texts are fed to fresh points whose starting values show
 * which fields were left alone, and restOf reports what the reader did not consume. The two
 * readers differ there: Point stops in front of the closing brace, while PoundedPoint takes it,
 * which matters to whatever reads the stream next.
 */
#include "velkp/maths/point.h"
#include "velkp/maths/rotationmatrix.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

using velkp::Point;
using velkp::PoundedPoint;
using velkp::RotationMatrix;
using velkp::Vector2;

namespace {

// Joins the tokens still in the stream with single spaces, so expectations do not depend on the
// exact whitespace left behind. With nothing left it returns an empty string.
std::string restOf(std::istream& _in)
{
    // A reader that ran into the end leaves the stream failed, and extraction would then yield
    // nothing even where text remains.
    _in.clear();
    std::string rest;
    std::string token;
    while (_in >> token)
        rest += (rest.empty() ? "" : " ") + token;
    return rest;
}

TEST(Point, IndexAndArithmetic)
{
    Point<float> p(3.0f, 4.0f);
    EXPECT_EQ(p[0], 3.0f);
    EXPECT_EQ(p[1], 4.0f);
    // The index gives a reference, so writing through it changes y itself.
    p[1] = 6.0f;
    EXPECT_EQ(p.y, 6.0f);

    Point<float> d = p - Point<float>(1.0f, 1.0f);
    EXPECT_EQ(d.x, 2.0f);
    EXPECT_EQ(d.y, 5.0f);
    // The sum is a new point and p stays (3, 6), which the += below relies on: (3, 6) + (1, 1) =
    // (4, 7).
    Point<float> moved = p + Vector2<float>(-3.0f, 1.0f);
    EXPECT_EQ(moved.x, 0.0f);
    EXPECT_EQ(moved.y, 7.0f);
    p += Vector2<float>(1.0f, 1.0f);
    EXPECT_EQ(p.x, 4.0f);
    EXPECT_EQ(p.y, 7.0f);
    p = Vector2<float>(-1.0f, -2.0f);
    EXPECT_EQ(p.x, -1.0f);
    EXPECT_EQ(p.y, -2.0f);
    EXPECT_EQ(Point<float>(1.0f, 1.0f).squaredDistance(Point<float>(4.0f, 5.0f)), 25.0f);
}

// The bad index runs in a child process, which must die and print text matching the condition on
// stderr; the test process itself carries on.
TEST(PointDeathTest, IndexOutOfRangeFailsTheAssertion)
{
    Point<int> p(1, 2);
    EXPECT_DEATH(p[2], "_idx < 2");
}

TEST(Point, RotateInWholeDegrees)
{
    struct Case {
        float x, y, angle;
        bool aroundPivot;
        float px, py, rx, ry;
    };
    // 90.9 must land where 90 does, since the fraction is dropped. In the last row the offset from
    // the pivot is (0, 2); turned by -90 it becomes (2, 0), and adding the pivot (3, 3) back gives
    // (5, 3).
    const Case cases[] = {
        {1.0f, 0.0f, 90.0f, false, 0.0f, 0.0f, 0.0f, 1.0f},
        {1.0f, 0.0f, 90.9f, false, 0.0f, 0.0f, 0.0f, 1.0f},
        {2.0f, 1.0f, 180.0f, true, 1.0f, 1.0f, 0.0f, 1.0f},
        {3.0f, 5.0f, -90.0f, true, 3.0f, 3.0f, 5.0f, 3.0f},
    };
    for (const Case& c : cases) {
        Point<float> p(c.x, c.y);
        if (c.aroundPivot)
            p.rotate(c.angle, Vector2<float>(c.px, c.py));
        else
            p.rotate(c.angle);
        EXPECT_NEAR(p.x, c.rx, 1e-6f) << c.angle;
        EXPECT_NEAR(p.y, c.ry, 1e-6f) << c.angle;
    }
}

TEST(RotationMatrix, IntEntriesAreTruncated)
{
    struct Case {
        int angle;
        int m0, m1, m2, m3;
    };
    // The entries run row by row: cos, -sin, sin, cos. Conversion to int drops the fraction, so 45
    // degrees (0.707) and even 359 (cosine 0.9998) leave nothing but zeros, while quarter turns
    // stay exact.
    const Case cases[] = {
        {90, 0, -1, 1, 0}, {45, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {180, -1, 0, 0, -1}, {-90, 0, 1, -1, 0}, {359, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RotationMatrix<int> m(c.angle);
        // Multiplying by the unit vectors reads the matrix back one column at a time: (1, 0)
        // yields m0 and m2, (0, 1) yields m1 and m3.
        Vector2<int> firstColumn = m * Vector2<int>(1, 0);
        Vector2<int> secondColumn = m * Vector2<int>(0, 1);
        EXPECT_EQ(firstColumn.getX(), c.m0) << c.angle;
        EXPECT_EQ(secondColumn.getX(), c.m1) << c.angle;
        EXPECT_EQ(firstColumn.getY(), c.m2) << c.angle;
        EXPECT_EQ(secondColumn.getY(), c.m3) << c.angle;
    }
    Vector2<int> turned = RotationMatrix<int>(90) * Point<int>(2, 0);
    EXPECT_EQ(turned.getX(), 0);
    EXPECT_EQ(turned.getY(), 2);
    Vector2<int> collapsed = RotationMatrix<int>(45) * Point<int>(7, -3);
    EXPECT_EQ(collapsed.getX(), 0);
    EXPECT_EQ(collapsed.getY(), 0);
}

TEST(RotationMatrix, FloatEntriesComeFromTheTable)
{
    RotationMatrix<float> m(30.7f);
    // The new angle replaces the first one instead of adding to it, and 60.2 is looked up as 60.
    // The comparisons can be exact because the results are table entries doubled: 2 * 0.5 = 1 for
    // the cosine.
    m.setAngle(60.2f);
    Vector2<float> r = m * Vector2<float>(2.0f, 0.0f);
    EXPECT_EQ(r.getX(), 1.0f);
    EXPECT_EQ(r.getY(), 2.0f * velkp::TrigTable::getInstance().sin(60.0f));
}

TEST(Point, TextFormAndReader)
{
    std::ostringstream out;
    Point<float>(3.0f, 4.5f).write(out);
    EXPECT_EQ(out.str(), " { x 3 y 4.5 }");
    std::ostringstream outInt;
    Point<int>(-3, 4).write(outInt);
    EXPECT_EQ(outInt.str(), " { x -3 y 4 }");

    struct Case {
        const char* text;
        float x, y;
        const char* rest;
    };
    // The opening brace is optional. A bad number leaves its field at 9 and reading goes on, but a
    // y with no x before it is passed over.
    const Case cases[] = {
        {" { x 3 y 4.5 }", 3.0f, 4.5f, "}"},
        {"x 1 y 2 } z", 1.0f, 2.0f, "} z"},
        {"{ x bad y 2 }", 9.0f, 2.0f, "}"},
        {"{ y 2 }", 9.0f, 9.0f, "}"},
        {"{ x 5", 5.0f, 9.0f, ""},
    };
    for (const Case& c : cases) {
        Point<float> p(9.0f, 9.0f);
        std::istringstream in(c.text);
        p.read(in);
        EXPECT_EQ(p.x, c.x) << c.text;
        EXPECT_EQ(p.y, c.y) << c.text;
        EXPECT_EQ(restOf(in), c.rest) << c.text;
    }
}

TEST(PoundedPoint, TextFormRoundTrip)
{
    std::ostringstream out;
    PoundedPoint<float>(3.0f, 4.0f, 2.0f).write(out);
    EXPECT_EQ(out.str(), " {  pound 2 x 3 y 4 } ");

    // The appended word shows that the reader takes the closing brace and no token after it.
    std::istringstream in(out.str() + "after");
    PoundedPoint<float> read;
    in >> read;
    EXPECT_EQ(read.x, 3.0f);
    EXPECT_EQ(read.y, 4.0f);
    EXPECT_EQ(read.pound, 2.0f);
    EXPECT_EQ(restOf(in), "after");

    std::ostringstream outInt;
    PoundedPoint<int>(-1, 7, 3).write(outInt);
    EXPECT_EQ(outInt.str(), " {  pound 3 x -1 y 7 } ");
}

TEST(PoundedPoint, Reader)
{
    struct Case {
        const char* text;
        float x, y, pound;
        const char* rest;
    };
    // The pound counts only ahead of the coordinates, inside or before the brace; after them it is
    // skipped and the default 1 stays. Unlike Point, a lone y is accepted here. The last row has
    // two closing braces, of which one is consumed.
    const Case cases[] = {
        {"{ pound 2 x 3 y 4 } z", 3.0f, 4.0f, 2.0f, "z"},
        {"{ x 3 y 4 pound 2 } z", 3.0f, 4.0f, 1.0f, "z"},
        {"{ y -2 } z", 0.0f, -2.0f, 1.0f, "z"},
        {"{ x abc y 1.5 } z", 0.0f, 1.5f, 1.0f, "z"},
        {"pound 5 { x 1 y 1 } } z", 1.0f, 1.0f, 5.0f, "} z"},
    };
    for (const Case& c : cases) {
        PoundedPoint<float> p;
        std::istringstream in(c.text);
        in >> p;
        EXPECT_EQ(p.x, c.x) << c.text;
        EXPECT_EQ(p.y, c.y) << c.text;
        EXPECT_EQ(p.pound, c.pound) << c.text;
        EXPECT_EQ(restOf(in), c.rest) << c.text;
    }

    // Int fields drop the fraction toward zero, so -2.9 becomes -2 and not -3.
    PoundedPoint<int> truncated;
    std::istringstream in("{ pound 4 x 2.9 y -2.9 }");
    in >> truncated;
    EXPECT_EQ(truncated.x, 2);
    EXPECT_EQ(truncated.y, -2);
    EXPECT_EQ(truncated.pound, 4);

    // Coordinates beyond the int range are clamped to it.
    PoundedPoint<int> clamped;
    // Converting 1e30 straight to int would be undefined behaviour in C++, so the limit has to
    // apply before the conversion.
    std::istringstream far("{ x 1e30 y -1e30 }");
    far >> clamped;
    EXPECT_EQ(clamped.x, std::numeric_limits<int>::max());
    EXPECT_EQ(clamped.y, std::numeric_limits<int>::min());
}

TEST(PoundedPoint, ReaderStopsAtEndOfInputOrABadPound)
{
    struct Case {
        const char* text;
        float x, y, pound;
        const char* warning;
        bool streamUsable;
    };
    // Fields read before the text ends keep their values. A bad pound gives up on the whole point,
    // so x and y stay 0 although both are present, yet the stream remains readable; a bad x merely
    // skips that field.
    const Case cases[] = {
        {"{ pound 2 x 3", 3.0f, 0.0f, 2.0f, "Script ended inside a block", false},
        {"{ pound", 0.0f, 0.0f, 1.0f, "Script ended inside a block", false},
        {"{ x 3 y", 3.0f, 0.0f, 1.0f, "Script ended inside a block", false},
        {"{ pound heavy x 3 y 4 }", 0.0f, 0.0f, 1.0f, "invalid value", true},
        {"", 0.0f, 0.0f, 1.0f, "Script ended inside a block", false},
    };
    for (const Case& c : cases) {
        PoundedPoint<float> p;
        std::istringstream in(c.text);
        // Warnings go to standard output, so capture has to start before the read and end before
        // the next row starts its own.
        testing::internal::CaptureStdout();
        in >> p;
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(p.x, c.x) << c.text;
        EXPECT_EQ(p.y, c.y) << c.text;
        EXPECT_EQ(p.pound, c.pound) << c.text;
        EXPECT_NE(output.find(c.warning), std::string::npos) << c.text << ": " << output;
        EXPECT_EQ(static_cast<bool>(in), c.streamUsable) << c.text;
    }
}

TEST(PoundedPoint, Constructors)
{
    // A plain point carries no pound, so it gets 1; copying and assigning must carry over the
    // pound as well as the coordinates.
    PoundedPoint<float> fromPoint(Point<float>(1.0f, 2.0f));
    EXPECT_EQ(fromPoint.pound, 1.0f);
    PoundedPoint<float> weighted(Point<float>(1.0f, 2.0f), 3.0f);
    EXPECT_EQ(weighted.x, 1.0f);
    EXPECT_EQ(weighted.pound, 3.0f);
    PoundedPoint<float> copy(weighted);
    EXPECT_EQ(copy.y, 2.0f);
    EXPECT_EQ(copy.pound, 3.0f);
    PoundedPoint<float> assigned;
    assigned = weighted;
    EXPECT_EQ(assigned.pound, 3.0f);
    EXPECT_EQ(PoundedPoint<int>().pound, 1);
}

} // namespace
