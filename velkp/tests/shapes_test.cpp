/*
 * Checks the geometric shapes on small examples whose answers can be worked out by hand. Corner
 * points are held relative to a centre, so moving the centre moves the shape without touching its
 * points, and position queries combine the two. Segment has two kinds of query: distance, side and
 * containment treat it as an endless line, while the closest point stops at the ends. A circle has
 * no corner points and answers from its centre and radius. Tests build their own shapes; the state
 * they could share is the ScriptManager singleton, which the test that uses it destroys at its
 * end.
 */
#include "velkp/maths/shapes.h"

#include <gtest/gtest.h>

#include "utils/scriptmanager.h"

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

using velkp::Circle;
using velkp::Convex;
using velkp::GeomShape;
using velkp::Point;
using velkp::PoundedPoint;
using velkp::Rectangle;
using velkp::Segment;
using velkp::Triangle;
using velkp::Vector2;

namespace {

// Compares the stored corners, which are relative to the centre, in order and exactly; each must
// also have a pound of 1. A placed shape is therefore expected to list the same corners as one at
// the origin.
template <typename T>
void expectPoints(Convex<T>& _shape, const std::vector<Point<T>>& _expected)
{
    // A wrong count leaves the helper here, before the loop could index past the last point.
    ASSERT_EQ(_shape.getPointCount(), static_cast<int>(_expected.size()));
    for (std::size_t i = 0; i < _expected.size(); ++i) {
        EXPECT_EQ(_shape[static_cast<int>(i)].x, _expected[i].x) << i;
        EXPECT_EQ(_shape[static_cast<int>(i)].y, _expected[i].y) << i;
        EXPECT_EQ(_shape[static_cast<int>(i)].pound, 1) << i;
    }
}

TEST(Rectangle, Constructors)
{
    Rectangle<float> sized(4.0f, 2.0f);
    expectPoints<float>(sized, {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}});
    EXPECT_EQ(sized.getCenter().x, 0.0f);
    EXPECT_EQ(sized.getCenter().pound, 4.0f);
    float width = 0;
    float height = 0;
    sized.getSize(width, height);
    EXPECT_EQ(width, 4.0f);
    EXPECT_EQ(height, 2.0f);
    EXPECT_TRUE(sized.isRectangle());

    // Centre and size: the corners stay at plus and minus half the size, and only the centre holds
    // the position. The shape spans x 8 to 12 and y 19 to 21, so (12, 21) is a corner, which shows
    // that the border counts as inside.
    Rectangle<float> placed(Vector2<float>(10, 20), Vector2<float>(4, 2));
    expectPoints<float>(placed, {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}});
    EXPECT_EQ(placed.getCenter().x, 10.0f);
    EXPECT_EQ(placed.getCenter().y, 20.0f);
    EXPECT_EQ(placed.getCenter().pound, 4.0f);
    EXPECT_TRUE(placed.contains(Point<float>(12, 21)));
    EXPECT_TRUE(placed.contains(Point<float>(10, 20)));
    EXPECT_FALSE(placed.contains(Point<float>(12.1f, 21)));

    // Left, top, width and height: here the corners themselves hold the position and the centre
    // stays at 0, the reverse of the constructor above. Code that reads the centre to locate a
    // rectangle gets different answers for the two.
    Rectangle<float> corners(10.0f, 20.0f, 4.0f, 2.0f);
    expectPoints<float>(corners, {{10, 20}, {14, 20}, {14, 22}, {10, 22}});
    EXPECT_EQ(corners.getCenter().x, 0.0f);
    EXPECT_EQ(corners.getCenter().pound, 4.0f);
    EXPECT_TRUE(corners.contains(Point<float>(12, 21)));
    EXPECT_FALSE(corners.contains(Point<float>(9, 21)));

    Rectangle<float> empty;
    EXPECT_EQ(empty.getPointCount(), 0);
    EXPECT_EQ(empty.getCenter().pound, 1.0f);
}

TEST(Rectangle, IntCornersAndEdges)
{
    // Halves are whole numbers, 5 / 2 = 2 and 3 / 2 = 1, so an odd size loses one unit: this
    // rectangle spans 4 by 2.
    Rectangle<int> r(5, 3);
    expectPoints<int>(r, {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}});
    r.setCenter(PoundedPoint<int>(10, 10, 4));
    // The edges add the centre to the corner offsets: 10 - 2 = 8 and 10 - 1 = 9.
    EXPECT_EQ(r.getLeft(), 8);
    EXPECT_EQ(r.getTop(), 9);

    Rectangle<float> f(Vector2<float>(100, 50), Vector2<float>(30, 10));
    EXPECT_EQ(f.getLeft(), 85.0f);
    EXPECT_EQ(f.getTop(), 45.0f);
}

TEST(Rectangle, SizeOfARotatedRectangleIsItsAxisAlignedExtent)
{
    Rectangle<float> r(4.0f, 2.0f);
    // A quarter turn swaps the extents, because the size is measured along the axes from the
    // turned points and not kept from construction. Rounding in the turned corners must not stop
    // the shape from counting as a rectangle.
    r.rotate(90.0f);
    EXPECT_TRUE(r.isRectangle());
    float width = 0;
    float height = 0;
    r.getSize(width, height);
    EXPECT_NEAR(width, 2.0f, 1e-6f);
    EXPECT_NEAR(height, 4.0f, 1e-6f);
    // The clone is the caller's to delete, and it must hold the turned corners, not the original 4
    // by 2.
    std::unique_ptr<Rectangle<float>> copy(r.clone());
    copy->getSize(width, height);
    EXPECT_NEAR(height, 4.0f, 1e-6f);
}

TEST(Segment, DistancesToTheLine)
{
    Segment<float> s(Point<float>(0, 0), Point<float>(10, 0));
    struct Case {
        float x, y;
        bool contained;
        float squared;
    };
    // Points at x 50 and -7 lie beyond the ends and are still contained, since only the distance
    // to the endless line counts. The tolerance is on that distance: 3 away (squared 9) is inside,
    // 3.2 away (squared 10.24) is not.
    const Case cases[] = {
        {5.0f, 3.0f, true, 9.0f},   {5.0f, 3.2f, false, 10.24f}, {50.0f, 1.0f, true, 1.0f},
        {-7.0f, -2.0f, true, 4.0f}, {5.0f, 0.0f, true, 0.0f},    {5.0f, -4.0f, false, 16.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.contains(Point<float>(c.x, c.y)), c.contained) << c.x << "," << c.y;
        EXPECT_NEAR(s.getSquaredDistance(Point<float>(c.x, c.y)), c.squared, 1e-4f) << c.x << "," << c.y;
    }
    EXPECT_FLOAT_EQ(s.getDistance(Point<float>(5, 3)), 3.0f);
    // The limit is a squared distance and is itself excluded: 1.9 squared is 3.61, below 4, while
    // 2 squared equals 4 and fails.
    EXPECT_TRUE(s.isNear(Point<float>(5, 1.9f), 4.0f));
    EXPECT_FALSE(s.isNear(Point<float>(5, 2.0f), 4.0f));
    // The vector leads from the point to the line, not away from it: adding (0, -3) to (5, 3)
    // gives (5, 0).
    Vector2<float> perpendicular = s.getPerpendicular(Point<float>(5, 3));
    EXPECT_FLOAT_EQ(perpendicular.getX(), 0.0f);
    EXPECT_FLOAT_EQ(perpendicular.getY(), -3.0f);
    EXPECT_TRUE(s.isSegment());

    // The centre moves the line.
    s.setCenter(PoundedPoint<float>(0, 10, 1));
    // The line now runs along y = 10, so the point at y = 3 is 7 away, and 7 squared is 49.
    EXPECT_NEAR(s.getSquaredDistance(Point<float>(5, 3)), 49.0f, 1e-4f);
    EXPECT_FALSE(s.contains(Point<float>(5, 3)));
}

TEST(Segment, SlantedLine)
{
    Segment<float> s(Point<float>(0, 0), Point<float>(3, 4));
    // The point (4, -3) is at a right angle to the direction (3, 4), as 4 * 3 - 3 * 4 = 0. Its
    // foot on the line is therefore the origin, the distance is 5 and the way back is (-4, 3).
    EXPECT_NEAR(s.getDistance(Point<float>(4, -3)), 5.0f, 1e-5f);
    Vector2<float> perpendicular = s.getPerpendicular(Point<float>(4, -3));
    EXPECT_NEAR(perpendicular.getX(), -4.0f, 1e-5f);
    EXPECT_NEAR(perpendicular.getY(), 3.0f, 1e-5f);
}

TEST(Segment, ClosestPointIsClampedToTheEndsAndCountsTheCentre)
{
    // From (10, 0) to (10, 20): points relative to the centre (10, 10).
    Segment<float> s(Point<float>(0, -10), Point<float>(0, 10));
    s.setCenter(PoundedPoint<float>(10, 10, 1));
    struct Case {
        float x, y;
        float closestX, closestY;
    };
    const Case cases[] = {
        {0.0f, 5.0f, 10.0f, 5.0f},     // beside the segment
        {10.0f, 12.5f, 10.0f, 12.5f},  // on it
        {3.0f, -40.0f, 10.0f, 0.0f},   // before the first end
        {30.0f, 99.0f, 10.0f, 20.0f},  // past the second end
    };
    for (const Case& c : cases) {
        // The answer is in world coordinates, centre included. For (3, -40) the projection falls
        // at -40 / 20 = -2 lengths along the segment and is held to 0, the first end; for (30, 99)
        // it falls at 4.95 and is held to 1.
        const Point<float> closest = s.getClosestPoint(Point<float>(c.x, c.y));
        EXPECT_NEAR(closest.x, c.closestX, 1e-5f) << c.x << "," << c.y;
        EXPECT_NEAR(closest.y, c.closestY, 1e-5f) << c.x << "," << c.y;
    }

    // Both ends on one point: that point, with no division by zero.
    Segment<float> dot(Point<float>(2, 3), Point<float>(2, 3));
    const Point<float> only = dot.getClosestPoint(Point<float>(50, 50));
    EXPECT_EQ(only.x, 2.0f);
    EXPECT_EQ(only.y, 3.0f);
}

TEST(Segment, Sides)
{
    Segment<float> s(Point<float>(0, 0), Point<float>(1, 0));
    struct Case {
        float x, y;
        bool plus, minus;
    };
    // For a segment running toward positive x, side 1 is the negative y side. A point on the line
    // is on neither side, and the ends do not limit the answer, as x = -20 shows.
    const Case cases[] = {
        {0.5f, -1.0f, true, false},
        {0.5f, 1.0f, false, true},
        {0.5f, 0.0f, false, false},
        {-20.0f, -0.5f, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.isOnSide(Point<float>(c.x, c.y), 1), c.plus) << c.x << "," << c.y;
        EXPECT_EQ(s.isOnSide(Point<float>(c.x, c.y), -1), c.minus) << c.x << "," << c.y;
    }
}

TEST(Segment, IntegerSegment)
{
    Segment<int> axis(Point<int>(0, 0), Point<int>(0, 10));
    // Even for int coordinates the squared distance is a float. The point at y 50 is far past the
    // end at y 10, yet only its 3 units across the line count.
    EXPECT_EQ(axis.getSquaredDistance(Point<int>(3, 50)), 9.0f);
    EXPECT_TRUE(axis.contains(Point<int>(3, 5)));
    EXPECT_FALSE(axis.contains(Point<int>(4, 5)));
    Vector2<int> perpendicular = axis.getPerpendicular(Point<int>(3, 5));
    EXPECT_EQ(perpendicular.getX(), -3);
    EXPECT_EQ(perpendicular.getY(), 0);
}

namespace {

// States what a segment without a direction must answer, for float and int alike. An infinite
// distance fails every finite limit, so containment and nearness come out false without callers
// having to check the point count.
template <typename T>
void expectNoShape(const velkp::Segment<T>& _segment)
{
    // The same coordinates as the single point added by the caller: even a query right on that
    // point must not count as a hit.
    const velkp::Point<T> point(1, 2);
    EXPECT_FALSE(_segment.contains(point));
    EXPECT_FALSE(_segment.isNear(point, 1.0e30f));
    EXPECT_EQ(_segment.getSquaredDistance(point), std::numeric_limits<float>::infinity());
    EXPECT_EQ(_segment.getDistance(point), std::numeric_limits<float>::infinity());
    const velkp::Vector2<T> perpendicular = _segment.getPerpendicular(point);
    EXPECT_EQ(perpendicular.getX(), 0);
    EXPECT_EQ(perpendicular.getY(), 0);
    EXPECT_FALSE(_segment.isOnSide(point, 1));
    EXPECT_FALSE(_segment.isOnSide(point, -1));
}

} // namespace

TEST(Segment, WithoutTwoEndPointsItAnswersAsNoShape)
{
    // Covers no point at all and a single point, the two counts that leave the line undefined.
    for (int points = 0; points < 2; ++points) {
        SCOPED_TRACE(points);
        velkp::Segment<float> segment;
        velkp::Segment<int> whole;
        for (int i = 0; i < points; ++i) {
            segment.addPoint(velkp::Point<float>(1.0f, 2.0f));
            whole.addPoint(velkp::Point<int>(1, 2));
        }
        expectNoShape(segment);
        expectNoShape(whole);
    }
    // An empty script block reads as such a segment.
    ScriptManager* manager = ScriptManager::getInstance();
    // The type name has to be registered before the load, and it must match the word that opens
    // the block in the text.
    manager->registerType<velkp::Segment<float>>("SegmentFloat");
    std::istringstream in("SegmentFloat\n{\n}\n");
    tools::Scriptable* object = manager->loadScriptStream(in, "empty.txt");
    auto* read = dynamic_cast<velkp::Segment<float>*>(object);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getPointCount(), 0);
    expectNoShape(*read);
    // Deleting an object the manager owns would free it twice. The question has to be asked while
    // the manager still exists, hence before it is destroyed.
    if (!manager->ownsObject(object))
        delete object;
    // Drops the singleton, so the type registered here does not carry over into later tests.
    ScriptManager::destroyInstance();
}

TEST(Segment, AssignAndCopyKeepOrDropTheNormal)
{
    Segment<float> source(Point<float>(1, 2), Point<float>(3, 4));
    source.setNormal(Vector2<float>(0, 1));
    Segment<float> copy(source);
    EXPECT_EQ(copy.getNormal().getY(), 1.0f);
    std::unique_ptr<Segment<float>> clone(source.clone());
    EXPECT_EQ(clone->getNormal().getY(), 1.0f);
    EXPECT_EQ(clone->getPoint(1).x, 3.0f);

    Segment<float> target(Point<float>(9, 9), Point<float>(8, 8));
    // Assigning replaces the target's points, leaving two and not four, but does not bring the
    // normal along: y reads 0 where the source has 1. Copying and cloning above keep it.
    target.assign(source);
    EXPECT_EQ(target.getPointCount(), 2);
    EXPECT_EQ(target.getPoint(0).x, 1.0f);
    EXPECT_EQ(target.getNormal().getY(), 0.0f);
}

TEST(Triangle, AnswersTriangleWhateverItsPoints)
{
    Triangle<float> t;
    t.addPoint(Point<float>(0, 0));
    t.addPoint(Point<float>(2, 0));
    t.addPoint(Point<float>(2, 1));
    t.addPoint(Point<float>(0, 1));
    // The triangle answer comes from the type and ignores the four points, while the rectangle
    // answer is worked out from them, so both can be true at once.
    EXPECT_TRUE(t.isTriangle());
    EXPECT_TRUE(t.isRectangle());
    t.getPoint(3).x = 0.5f;
    EXPECT_TRUE(t.isTriangle());
    // Points are handed out by reference, so this write changes the shape itself and the rectangle
    // test sees a slanted side.
    t.getPoint(2).x = 3.0f;
    EXPECT_FALSE(t.isRectangle());
    std::unique_ptr<Triangle<float>> clone(t.clone());
    EXPECT_EQ(clone->getPointCount(), 4);
    EXPECT_TRUE(clone->isTriangle());
}

TEST(Circle, ContainsAndSizes)
{
    Circle<float> c(Point<float>(0, 0), 2.0f);
    EXPECT_TRUE(c.contains(Point<float>(1.9f, 0)));
    // The rim is outside: the distance must be strictly less than the radius. For (1.5, 1.5) the
    // squares give 4.5 against 4.
    EXPECT_FALSE(c.contains(Point<float>(2, 0)));
    EXPECT_FALSE(c.contains(Point<float>(1.5f, 1.5f)));
    float width = 0;
    float height = 0;
    c.getSize(width, height);
    EXPECT_EQ(width, 2.0f);
    EXPECT_EQ(height, 2.0f);
    EXPECT_EQ(c.getWidth(), 2.0f);
    EXPECT_EQ(c.getRadius(), 2.0f);
    EXPECT_TRUE(c.isCircle());
    EXPECT_FALSE(c.isConvex());
    EXPECT_EQ(c.getPointCount(), 0);
    // With no points to return, the circle hands out its centre itself, not a copy, so a write
    // through this reference would move the circle.
    EXPECT_EQ(&c.getPoint(3), &c.getCenter());

    Rectangle<float> box = c.getBoundingBox();
    expectPoints<float>(box, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    EXPECT_EQ(box.getCenter().pound, 1.0f);

    Circle<int> ints(Point<int>(10, 10), 3);
    // The squares add up to 4 + 4 = 8, under 9; the next point gives exactly 9 and falls outside.
    EXPECT_TRUE(ints.contains(Point<int>(12, 12)));
    EXPECT_FALSE(ints.contains(Point<int>(13, 10)));
    EXPECT_EQ(Circle<float>().getRadius(), 0.0f);
}

TEST(Circle, TransformsChangeTheRadiusOrTheCentre)
{
    Circle<float> c(Point<float>(1, 0), 1.0f);
    // The larger of the two values becomes the radius, whichever position it is in.
    c.setSize(3, 5);
    EXPECT_EQ(c.getRadius(), 5.0f);
    c.setSize(6, 4);
    EXPECT_EQ(c.getRadius(), 6.0f);
    // A single dimension overwrites the radius even when it is smaller than the present 6.
    c.setWidth(5);
    EXPECT_EQ(c.getRadius(), 5.0f);
    // The larger factor applies: 5 * 3 = 15. Below, 2 * 4 = 8.
    c.scale(Point<float>(2, 3));
    EXPECT_EQ(c.getRadius(), 15.0f);
    c.setHeight(2);
    c.scale(Point<float>(4, 0.5f));
    EXPECT_EQ(c.getRadius(), 8.0f);

    c.rotate(90.0f, Vector2<float>(0, 0));
    EXPECT_NEAR(c.getCenter().x, 0.0f, 1e-6f);
    EXPECT_NEAR(c.getCenter().y, 1.0f, 1e-6f);
    // Without a pivot the centre still turns, about the origin, from (0, 1) to (-1, 0); the radius
    // is unaffected.
    c.rotate(90.0f);
    EXPECT_NEAR(c.getCenter().x, -1.0f, 1e-6f);
    EXPECT_EQ(c.getRadius(), 8.0f);
    c.move(Vector2<float>(1, 1));
    EXPECT_NEAR(c.getCenter().x, 0.0f, 1e-6f);
    EXPECT_NEAR(c.getCenter().y, 1.0f, 1e-6f);
    // There is no point to move, so the centre must stay where it is.
    c.movePoint(0, Vector2<float>(5, 5));
    EXPECT_NEAR(c.getCenter().x, 0.0f, 1e-6f);

    Circle<float> other(Point<float>(7, 8), 1.0f);
    other.getCenter().pound = 3;
    // Takes over the centre with its pound but not the radius, which stays 8 and does not become
    // 1.
    c.assign(other);
    EXPECT_EQ(c.getCenter().x, 7.0f);
    EXPECT_EQ(c.getCenter().pound, 3.0f);
    EXPECT_EQ(c.getRadius(), 8.0f);
}

} // namespace
