/*
 * Checks the swept and static collision tests between convexes and circles against worked cases.
 * Each table row builds two shapes, gives them velocities and a step length, and names the answer
 * expected: a miss, or a hit with its time, normal and contact point. The case loops construct an
 * intersection object, run test() and then read its result fields, mostly through expectHit.
 * Shapes are held by shared pointers in the tables while the tests receive raw pointers, so a
 * shape must outlive the intersection object that looks at it.
 */
#include "physicstesthelpers.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/intersectioncirclecircle.h"
#include "velkp/physics/intersectionconvexcircle.h"
#include "velkp/physics/intersectionconvexconvex.h"
#include "velkp/physics/physicmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using velkp::BoundingCircle;
using velkp::BoundingConvex;
using velkp::BoundingShape;
using velkp::IntersectionCircleCircle;
using velkp::IntersectionConvexCircle;
using velkp::IntersectionConvexConvex;
using velkp::PhysicManager;
using velkp::Point;
using velkp::ProjectionExtremes;
using velkp::Vector2;

namespace {

class IntersectionTest : public physicstest::PhysicsTest {};

// The box [x0, x1] x [y0, y1], its points around its centre.
std::shared_ptr<BoundingConvex> box(float _x0, float _y0, float _x1, float _y1)
{
    // The centre is the midpoint and the corners become offsets from it: box(2, 0, 3, 1) has
    // centre (2.5, 0.5) and corners at plus and minus 0.5. Passing world corners as well as a
    // centre would shift the shape twice.
    const float cx = (_x0 + _x1) / 2;
    const float cy = (_y0 + _y1) / 2;
    const Vector2<float> points[4] = {
        {_x0 - cx, _y0 - cy}, {_x1 - cx, _y0 - cy}, {_x1 - cx, _y1 - cy}, {_x0 - cx, _y1 - cy}};
    auto shape = std::make_shared<BoundingConvex>(points);
    shape->setCenter(Point<float>(cx, cy));
    return shape;
}

// The corners lie one unit from the centre along the axes, so the shape meets a level or upright
// face with a single vertex rather than with an edge.
std::shared_ptr<BoundingConvex> diamond(float _cx, float _cy)
{
    const Vector2<float> points[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    auto shape = std::make_shared<BoundingConvex>(points);
    shape->setCenter(Point<float>(_cx, _cy));
    return shape;
}

// A convex of the given world points around the origin.
std::shared_ptr<BoundingConvex> polyline(const std::vector<Vector2<float>>& _points)
{
    // No centre is set here, so the points serve as world coordinates just as long as a new convex
    // is centred on the origin. The vector is read during construction, which lets callers pass a
    // temporary list.
    return std::make_shared<BoundingConvex>(_points.data(), static_cast<int>(_points.size()));
}

std::shared_ptr<BoundingCircle> circle(float _x, float _y, float _radius)
{
    return std::make_shared<BoundingCircle>(Point<float>(_x, _y), _radius);
}

// Compares each component by itself with a tolerance of 0.001, wide enough for the rounding that
// divisions and square roots leave in float results.
void expectVector(const Vector2<float>& _actual, const Vector2<float>& _expected)
{
    EXPECT_NEAR(_actual.getX(), _expected.getX(), 1e-3f);
    EXPECT_NEAR(_actual.getY(), _expected.getY(), 1e-3f);
}

// Checks the answer and, on a hit, its time, normal and contact point;
// true when there is more to check.
template <typename Test>
bool expectHit(Test& _test, bool _hit, float _time, const Vector2<float>& _normal, const Vector2<float>& _contact)
{
    // test() has to run first, since the fields read below are its results. EXPECT rather than
    // ASSERT is used because the function returns a value, which ASSERT does not allow.
    EXPECT_EQ(_test.test(), _hit);
    if (!_hit) {
        // A miss must leave exactly -1 as the time, so that it cannot be taken for a hit at time
        // 0, which is the answer for shapes that already touch.
        EXPECT_EQ(_test.m_timeOfImpact, -1.0f);
        return false;
    }
    EXPECT_NEAR(_test.m_timeOfImpact, _time, 1e-4f);
    expectVector(_test.m_normal, _normal);
    expectVector(_test.m_contactPoint, _contact);
    return true;
}

// Runs two convexes against each other with either, both or neither of them moving, then uses one
// intersection object twice to see that init clears the earlier result.
TEST_F(IntersectionTest, ConvexAgainstConvex)
{
    // Four points read from script lines, the same square as [0, 1]^2.
    std::unique_ptr<BoundingShape> read = physicstest::readScript<BoundingShape>(
        "BoundingConvex\n{\nConvex float\npoundedPoint { pound 1 x -0.5 y -0.5 }\npoundedPoint { pound 1 x 0.5 y -0.5 }\n"
        "poundedPoint { pound 1 x 0.5 y 0.5 }\npoundedPoint { pound 1 x -0.5 y 0.5 }\ncenter { pound 1 x 0.5 y 0.5 }\n}\n");
    ASSERT_TRUE(read);
    // The kind is checked before the static_cast below, which does no check of its own at run
    // time; a shape of another kind would be used through the wrong type.
    ASSERT_EQ(read->getKind(), 1);
    // release() hands the shape over to the shared pointer. With get() both pointers would own it
    // and it would be deleted twice.
    std::shared_ptr<BoundingConvex> fromScript(static_cast<BoundingConvex*>(read.release()));

    struct Case {
        const char* name;
        std::shared_ptr<BoundingConvex> a;
        std::shared_ptr<BoundingConvex> b;
        Vector2<float> velocityA;
        Vector2<float> velocityB;
        // Length of the step in seconds; a contact that would come later than this counts as a
        // miss.
        float step;
        bool hit;
        // Seconds from the start of the step to the first contact, 0 for shapes that touch or
        // overlap already. It is not compared when a miss is expected.
        float time;
        // Points from B towards A: with A on the left and B on the right it is (-1, 0). The circle
        // tests further down expect the direction from the first shape to the second.
        Vector2<float> normal;
        // The shift that takes A out of B, zero unless the shapes overlap in depth at the start.
        Vector2<float> separation;
        Vector2<float> contact;
    };
    // Stands for zero velocity as well as for an expected zero vector, so the table relies on a
    // default Vector2 being (0, 0).
    const Vector2<float> none;
    // In "approach" the gap is 1 and the speed 10, so contact comes at 0.1, inside the step of
    // 0.125; a step of 0.05 covers just 0.5 and misses. In "overlapping" the boxes share 0.3 in x
    // and 0.5 in y; the smaller depth wins, which gives the normal (-1, 0) and the separation
    // (-0.3, 0), with the contact in the middle of the shared area. A velocity that is not a
    // number must end as a miss.
    const Case cases[] = {
        // Faces of equal extent along the approach: the point of the first overlap axis stays.
        {"approach", box(0, 0, 1, 1), box(2, 0, 3, 1), none, {-10, 0}, 0.125f, true, 0.1f, {-1, 0}, none, {1.5f, 1}},
        {"read from points", fromScript, box(2, 0, 3, 1), none, {-10, 0}, 0.125f, true, 0.1f, {-1, 0}, none,
         {1.5f, 1}},
        {"too late", box(0, 0, 1, 1), box(2, 0, 3, 1), none, {-10, 0}, 0.05f, false, 0, none, none, none},
        {"moving apart", box(0, 0, 1, 1), box(2, 0, 3, 1), none, {10, 0}, 0.125f, false, 0, none, none, none},
        {"at rest apart", box(0, 0, 1, 1), box(2, 0, 3, 1), none, none, 0.125f, false, 0, none, none, none},
        {"overlapping", box(0, 0, 1, 1), box(0.7f, 0.5f, 1.7f, 1.5f), none, none, 0.125f, true, 0, {-1, 0},
         {-0.3f, 0}, {0.85f, 0.75f}},
        {"touching", box(0, 0, 1, 1), box(1, 0, 2, 1), none, none, 0.125f, true, 0, {-1, 0}, none, {1, 1}},
        // B's face lies within A's: the middle of B's face.
        {"face within face", box(0, 0, 4, 1), box(1, 2, 2, 3), none, {0, -10}, 0.125f, true, 0.1f, {0, -1}, none,
         {1.5f, 1}},
        // Faces of equal extent: the contact point keeps its value.
        {"equal faces", box(0, 0, 1, 1), box(0, 2, 1, 3), none, {0, -10}, 0.125f, true, 0.1f, {0, -1}, none, none},
        {"vertex on a face", diamond(0, 0), box(-2, 2, 2, 3), {0, 10}, none, 0.125f, true, 0.1f, {0, -1}, none,
         {0, 2}},
        {"both moving", box(0, 0, 1, 1), box(3, 0, 4, 1), {10, 0}, {-10, 0}, 0.125f, true, 0.1f, {-1, 0}, none,
         {2, 1}},
        {"not a number", box(0, 0, 1, 1), box(2, 0, 3, 1), none, {NAN, 0}, 0.125f, false, 0, none, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntersectionConvexConvex test(c.a.get(), c.b.get(), c.velocityA, c.velocityB, c.step);
        if (!expectHit(test, c.hit, c.time, c.normal, c.contact))
            continue;
        // Both normals are stored, so they have to stay exact opposites of each other.
        expectVector(test.m_oppositeNormal, -c.normal);
        expectVector(test.m_separation, c.separation);
    }

    // The instance is tested again after a new init.
    std::shared_ptr<BoundingConvex> a = box(0, 0, 1, 1);
    std::shared_ptr<BoundingConvex> b = box(0.5f, 0, 1.5f, 1);
    IntersectionConvexConvex reused(a.get(), b.get(), none, none, 0.1f);
    EXPECT_TRUE(reused.test());
    // This assignment frees the former box, as b was its last owner. The intersection object must
    // get the new pointer through init before it is tested again.
    b = box(5, 5, 6, 6);
    reused.init(a.get(), b.get(), none, none, 0.1f);
    EXPECT_FALSE(reused.test());
    // The first run overlapped by 0.5 in x, so a separation left over from it would show up here.
    expectVector(reused.m_separation, none);
}

// An extreme reached by two points means that an edge lies square to the axis, and the second
// point is reported as the tie. A single extreme point leaves the tie at -1.
TEST_F(IntersectionTest, ProjectionsMarkTies)
{
    const std::vector<Vector2<float>> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case {
        Vector2<float> axis;
        bool max;
        float value;
        int index;
        int tie;
    };
    // Along (1, 0) the smallest value 0 is shared by points 0 and 3, the largest value 1 by points
    // 1 and 2. Along (0.6, 0.8) the points give 0, 0.6, 1.4 and 0.8, so both ends are unique.
    const Case cases[] = {
        {{1, 0}, false, 0, 0, 3},
        {{1, 0}, true, 1, 1, 2},
        {{0, 1}, false, 0, 0, 1},
        {{0.6f, 0.8f}, true, 1.4f, 2, -1},
        {{0.6f, 0.8f}, false, 0, 0, -1},
    };
    for (const Case& c : cases) {
        // The trace is a number that tells the rows apart: the x of the axis, plus 10 for a
        // maximum, as in 11 for the largest value along (1, 0).
        SCOPED_TRACE(c.axis.getX() + (c.max ? 10 : 0));
        ProjectionExtremes extremes;
        const float value = c.max ? IntersectionConvexConvex::getMaxProjection(c.axis, square, extremes)
                                  : IntersectionConvexConvex::getMinProjection(c.axis, square, extremes);
        EXPECT_NEAR(value, c.value, 1e-5f);
        EXPECT_EQ(extremes.index, c.index);
        EXPECT_EQ(extremes.tieIndex, c.tie);
    }
    // Both indices start at 3, so the checks for -1 prove that an empty list resets them instead
    // of leaving the old values in place.
    ProjectionExtremes empty{3, 3};
    EXPECT_EQ(IntersectionConvexConvex::getMinProjection(Vector2<float>(1, 0), {}, empty), 0.0f);
    EXPECT_EQ(empty.index, -1);
    EXPECT_EQ(empty.tieIndex, -1);
}

// A circle moving against a convex, and the hit the step must report.
struct CircleCase {
    const char* name;
    std::shared_ptr<BoundingConvex> convex;
    std::shared_ptr<BoundingCircle> circle;
    Vector2<float> velocity;
    float step;
    bool hit;
    float time;
    // Points out of the convex towards the side where the circle has to go.
    Vector2<float> normal;
    // The circle's centre at the time of impact, moved back by one radius along the normal. For
    // "past a corner" that is (1.4, -0.3) - 0.5 * (0.8, -0.6) = (1, 0).
    Vector2<float> contact;
};

TEST_F(IntersectionTest, CircleAgainstConvex)
{
    using Case = CircleCase;
    // In "in time" the circle's edge is 3 from the face and 3 / 40 = 0.075; at speed 20 the step
    // covers just 2.5. In "past a corner" the centre passes 0.3 below the corner, so a radius of
    // 0.5 touches when it is still 0.4 to the right, at x = 1.4, after 1.6 / 10 = 0.16.
    const Case cases[] = {
        {"too late", box(0, -0.5f, 1, 0.5f), circle(5, 0, 1), {-20, 0}, 0.125f, false, 0, {}, {}},
        {"in time", box(0, -0.5f, 1, 0.5f), circle(5, 0, 1), {-40, 0}, 0.125f, true, 0.075f, {1, 0}, {1, 0}},
        {"touching at the start", box(0, -0.5f, 1, 0.5f), circle(2, 0, 1), {}, 0.125f, true, 0, {1, 0}, {1, 0}},
        // Wholly inside: the normal points from the centre to the nearest edge.
        {"inside", box(0, 0, 10, 10), circle(5, 2, 1), {}, 0.125f, true, 0, {0, -1}, {5, 3}},
        {"parallel, clear of the edge", box(0, 0, 1, 1), circle(3, -1, 0.5f), {-10, 0}, 0.25f, false, 0, {}, {}},
        {"past a corner", box(0, 0, 1, 1), circle(3, -0.3f, 0.5f), {-10, 0}, 0.25f, true, 0.16f, {0.8f, -0.6f},
         {1, 0}},
        {"moving away", box(0, 0, 1, 1), circle(3, 0.5f, 1), {10, 0}, 0.25f, false, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The convex stands still, so the circle's velocity is also the relative velocity.
        IntersectionConvexCircle test(c.convex.get(), c.circle.get(), Vector2<float>(), c.velocity, c.step);
        expectHit(test, c.hit, c.time, c.normal, c.contact);
    }
    // An empty convex is never hit.
    BoundingConvex empty;
    std::shared_ptr<BoundingCircle> near = circle(0, 0, 5);
    IntersectionConvexCircle test(&empty, near.get(), Vector2<float>(), Vector2<float>(), 0.1f);
    EXPECT_FALSE(test.test());
}

// Convexes without area: a segment, points on one line and points on one spot. They need the ends
// handled as well as the faces, for a circle on the segment's own line is not separated from it by
// the segment's normal.
TEST_F(IntersectionTest, CircleAgainstSegmentsAndDegenerateConvexes)
{
    using Case = CircleCase;
    // The segment from (-50, 0) to (50, 0); circles of radius 5.
    auto segment = [] { return polyline({{-50, 0}, {50, 0}}); };
    // The middle point adds no new direction, so the answers must match those of the plain
    // segment.
    auto collinear = [] { return polyline({{-50, 0}, {0, 0}, {50, 0}}); };
    // Edges between equal points have length zero and give no direction from which a normal could
    // be made.
    auto point = [] { return polyline({{0, 0}, {0, 0}, {0, 0}, {0, 0}}); };
    // At a height of 1 the circle touches the end when its centre is sqrt(25 - 1), about 4.9, to
    // the right of it. The path is 30 - 4.9 = 25.1; the table adds the 5 that is left out here.
    const float offLine = 25.0f - std::sqrt(24.0f);  // to touch (50, 0) from (80, 1)
    // Head-on, the path is 80 - 50 - 5 = 25 and 25 / 400 = 0.0625. At speed 40000 one step covers
    // about 667 px, so the circle ends far behind the segment and must be found on the way. The
    // square of 3e19 no longer fits in a float, and the hit must be reported all the same.
    const Case cases[] = {
        {"on the line beyond the right end", segment(), circle(80, 0, 5), {}, 0.1f, false, 0, {}, {}},
        {"on the line beyond the left end", segment(), circle(-80, 0, 5), {}, 0.1f, false, 0, {}, {}},
        {"on the line, moving away", segment(), circle(80, 0, 5), {100, 0}, 0.1f, false, 0, {}, {}},
        {"beside the segment, moving along it", segment(), circle(0, 20, 5), {100, 0}, 0.1f, false, 0, {}, {}},
        {"head-on at the right end", segment(), circle(80, 0, 5), {-400, 0}, 0.1f, true, 0.0625f, {1, 0}, {50, 0}},
        {"head-on at the left end", segment(), circle(-80, 0, 5), {400, 0}, 0.1f, true, 0.0625f, {-1, 0}, {-50, 0}},
        {"head-on at the right end, off the line", segment(), circle(80, 1, 5), {-400, 0}, 0.1f, true,
         (5.0f + offLine) / 400.0f, {std::sqrt(24.0f) / 5.0f, 0.2f}, {50, 0}},
        {"head-on at the left end, off the line", segment(), circle(-80, -1, 5), {400, 0}, 0.1f, true,
         (5.0f + offLine) / 400.0f, {-std::sqrt(24.0f) / 5.0f, -0.2f}, {-50, 0}},
        {"head-on, too late", segment(), circle(80, 0, 5), {-400, 0}, 0.05f, false, 0, {}, {}},
        {"fast, 100 px from the face", segment(), circle(0, -100, 5), {0, 40000}, 1.0f / 60.0f, true,
         95.0f / 40000.0f, {0, -1}, {0, 0}},
        {"fast, beyond the float squares", segment(), circle(0, -100, 5), {0, 3e19f}, 1.0f / 60.0f, true, 0,
         {0, -1}, {0, 0}},
        {"fast, head-on at an end", segment(), circle(1000, 0, 5), {-100000, 0}, 1.0f / 60.0f, true,
         945.0f / 100000.0f, {1, 0}, {50, 0}},
        {"collinear points, on the line beyond the end", collinear(), circle(80, 0, 5), {}, 0.1f, false, 0, {}, {}},
        {"collinear points, head-on", collinear(), circle(80, 0, 5), {-400, 0}, 0.1f, true, 0.0625f, {1, 0},
         {50, 0}},
        {"collinear points, across the middle", collinear(), circle(10, -20, 5), {0, 300}, 0.1f, true, 0.05f,
         {0, -1}, {10, 0}},
        {"coincident points, apart", point(), circle(20, 0, 5), {}, 0.1f, false, 0, {}, {}},
        {"coincident points, reached", point(), circle(20, 0, 5), {-300, 0}, 0.1f, true, 0.05f, {1, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntersectionConvexCircle test(c.convex.get(), c.circle.get(), Vector2<float>(), c.velocity, c.step);
        expectHit(test, c.hit, c.time, c.normal, c.contact);
    }
}

// Both shapes may lack area here. Pairs on one line need an axis along that line, because across
// it they overlap however far apart they are.
TEST_F(IntersectionTest, DegenerateConvexesAgainstConvexes)
{
    struct Case {
        const char* name;
        std::shared_ptr<BoundingConvex> a;
        std::shared_ptr<BoundingConvex> b;
        // Only B moves in these cases; A gets a zero velocity in the loop.
        Vector2<float> velocityB;
        bool hit;
        float time;
    };
    auto collinear = [](float _x0, float _x1) { return polyline({{_x0, 0}, {(_x0 + _x1) / 2, 0}, {_x1, 0}}); };
    auto point = [](float _x, float _y) { return polyline({{_x, _y}, {_x, _y}, {_x, _y}, {_x, _y}}); };
    // The points head-on are 10 apart and 10 / 50 = 0.2 lies within the step of 0.25. With an
    // offset of 1 in y they pass each other, having no extent to touch with.
    const Case cases[] = {
        {"collinear, apart on one line", collinear(-50, 50), collinear(80, 120), {}, false, 0},
        {"collinear, overlapping on one line", collinear(-50, 50), collinear(40, 120), {}, true, 0},
        {"collinear, sliding into each other", collinear(-50, 50), collinear(80, 120), {-300, 0}, true, 0.1f},
        {"points, apart", point(0, 0), point(30, 40), {}, false, 0},
        {"points, on one spot", point(5, 5), point(5, 5), {}, true, 0},
        {"points, head-on", point(0, 0), point(10, 0), {-50, 0}, true, 0.2f},
        {"points, passing beside", point(0, 0), point(10, 1), {-50, 0}, false, 0},
        {"point and box, apart", point(0, 0), box(10, -1, 12, 1), {}, false, 0},
        {"point and box, reached", point(0, 0), box(10, -1, 12, 1), {-50, 0}, true, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntersectionConvexConvex test(c.a.get(), c.b.get(), Vector2<float>(), c.velocityB, 0.25f);
        // A wrong answer ends the whole test here, before a time that has no meaning is compared.
        ASSERT_EQ(test.test(), c.hit);
        if (c.hit) {
            EXPECT_NEAR(test.m_timeOfImpact, c.time, 1e-4f);
        }
        // The static overlap test agrees at the start.
        if (c.velocityB.getX() == 0 && c.velocityB.getY() == 0) {
            EXPECT_EQ(PhysicManager::shapesOverlap(c.a.get(), c.b.get()), c.hit);
        }
    }
    // A collinear convex has the two axes of the segment it is.
    std::vector<Vector2<float>> axes;
    collinear(-50, 50)->getAxes(axes);
    // Guards the two index accesses below. Three points on one line must not yield a further axis
    // for the extra point.
    ASSERT_EQ(axes.size(), 2u);
    // The sign is dropped because an axis separates equally well in either direction. The first
    // one stands across the line, the second runs along it.
    EXPECT_NEAR(std::fabs(axes[0].getY()), 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(axes[1].getX()), 1.0f, 1e-6f);
}

// Circles compare the distance of their centres with the sum of the radii, here 2 in each case.
// The normal runs from A to B and the separation moves A the other way.
TEST_F(IntersectionTest, CircleAgainstCircle)
{
    struct Case {
        const char* name;
        Vector2<float> centerB;
        Vector2<float> velocityA;
        Vector2<float> velocityB;
        bool hit;
        float time;
        Vector2<float> normal;
        Vector2<float> contact;
        Vector2<float> separation;
    };
    // A of radius 1 at the origin, B of radius 1.
    const Case cases[] = {
        {"approaching", {3, 0}, {5, 0}, {-5, 0}, true, 0.1f, {1, 0}, {1.5f, 0}, {}},
        {"overlapping", {1.5f, 0}, {}, {}, true, 0, {1, 0}, {}, {-0.5f, 0}},
        {"overlapping, moving apart", {1.5f, 0}, {-5, 0}, {5, 0}, true, 0, {1, 0}, {}, {-0.5f, 0}},
        {"apart, moving apart", {3, 0}, {-5, 0}, {5, 0}, false, 0, {}, {}, {}},
        // On one centre: a fixed normal, pulled apart by both radii.
        {"on one centre", {0, 0}, {}, {}, true, 0, {0, 1}, {}, {0, -2}},
        {"on one centre, moving", {0, 0}, {5, 0}, {}, true, 0, {0, 1}, {}, {0, -2}},
        {"too late", {3, 0}, {}, {-5, 0}, false, 0, {}, {}, {}},
        {"missing", {3, 3}, {}, {-10, 0}, false, 0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<BoundingCircle> a = circle(0, 0, 1);
        std::shared_ptr<BoundingCircle> b = circle(c.centerB.getX(), c.centerB.getY(), 1);
        IntersectionCircleCircle test(a.get(), b.get(), c.velocityA, c.velocityB, 0.125f);
        if (!expectHit(test, c.hit, c.time, c.normal, c.contact))
            continue;
        expectVector(test.m_separation, c.separation);
        // The normal keeps its direction from A to B, and the flag has to agree with that.
        EXPECT_FALSE(test.isNormalReversed());
    }
}

// Asks for overlap without any motion, through the base class, so that the shape kinds have to be
// sorted out by shapesOverlap itself.
TEST_F(IntersectionTest, StaticOverlapOfEveryPair)
{
    struct Case {
        const char* name;
        std::shared_ptr<BoundingShape> a;
        std::shared_ptr<BoundingShape> b;
        bool overlap;
    };
    // Touching counts as overlap as soon as a convex takes part, but two circles need a distance
    // below the sum of their radii. The long box has a bounding radius of about 10 and its centre
    // is 5 from the circle's, yet its top at 2 stays clear of the circle's lowest point at 5.
    const Case cases[] = {
        {"convexes touching", box(0, 0, 1, 1), box(1, 0, 2, 1), true},
        {"convexes nested", box(0, 0, 10, 10), box(4, 4, 5, 5), true},
        {"convexes apart", box(0, 0, 1, 1), box(1.5f, 0, 2, 1), false},
        {"circle touching a convex", box(0, 0, 1, 1), circle(2, 0.5f, 1), true},
        {"circle in a convex", circle(5, 5, 1), box(0, 0, 10, 10), true},
        {"circle apart from a convex", box(0, 0, 1, 1), circle(3, 0.5f, 1), false},
        // Their bounding circles overlap, the shapes do not.
        {"circle beside a long convex", box(0, 0, 20, 2), circle(10, 6, 1), false},
        {"circles nested", circle(0, 0, 5), circle(1, 0, 1), true},
        {"circles touching (strict)", circle(0, 0, 1), circle(2, 0, 1), false},
        {"circles apart", circle(0, 0, 1), circle(3, 0, 1), false},
        {"an empty convex", std::make_shared<BoundingConvex>(), circle(0, 0, 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PhysicManager::shapesOverlap(c.a.get(), c.b.get()), c.overlap);
        // The swapped order must give the same answer, which for mixed pairs covers both orders of
        // circle and convex.
        EXPECT_EQ(PhysicManager::shapesOverlap(c.b.get(), c.a.get()), c.overlap);
    }
}

} // namespace
