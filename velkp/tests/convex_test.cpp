/*
 * Pins down how convex shapes behave in float and in int: containment, convexity, sizes,
 * transforms, copying and edges. The rule behind most of the numbers is that points are stored
 * relative to the centre. Indexing returns those stored values, while contains() takes a position
 * with the centre added, so moving a shape leaves its points alone. Exact comparisons are used
 * where the arithmetic is exact, and small tolerances where sines, cosines or square roots come
 * in. The int cases show what truncation does to the same operations.
 */
#include "velkp/maths/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using velkp::Circle;
using velkp::Convex;
using velkp::GeomShape;
using velkp::Point;
using velkp::PoundedPoint;
using velkp::Rectangle;
using velkp::Vector2;

namespace {

// Only x and y of the centre are written, through the reference getCenter() returns, so the
// centre's weight stays as the constructor left it. The points are offsets from (_cx, _cy), not
// positions.
template <typename T>
Convex<T> polygon(std::vector<Point<T>> _points, T _cx = 0, T _cy = 0)
{
    Convex<T> convex(_points);
    convex.getCenter().x = _cx;
    convex.getCenter().y = _cy;
    return convex;
}

// Unit hexagon with a corner every 1.0471976 radians, or 60 degrees. Its coordinates are rounded,
// so the convexity test has to cope with inexact corners.
std::vector<Point<float>> hexagon()
{
    std::vector<Point<float>> points;
    for (int i = 0; i < 6; ++i)
        points.emplace_back(std::cos(i * 1.0471976f), std::sin(i * 1.0471976f));
    return points;
}

TEST(Convex, ContainsFollowsTheWinding)
{
    // Clockwise on a y-down screen: the boundary is inside.
    Convex<float> square = polygon<float>({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 10, 10);
    // The opposite winding: the boundary is outside.
    Convex<float> reversed = polygon<float>({{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}, 10, 10);
    struct Case {
        float x, y;
        bool inSquare, inReversed;
    };
    // The stored corners at +-1 around (10, 10) cover 9 to 11 on both axes. (11, 10) lies on an
    // edge, so the winding decides; (0, 0) would be inside if the centre were ignored.
    const Case cases[] = {
        {10.0f, 10.0f, true, true},   {11.0f, 10.0f, true, false},  {11.0f, 11.0f, true, false},
        {9.0f, 9.5f, true, false},    {11.5f, 10.0f, false, false}, {10.0f, 8.9f, false, false},
        {10.5f, 10.5f, true, true},   {0.0f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(square.contains(Point<float>(c.x, c.y)), c.inSquare) << c.x << "," << c.y;
        EXPECT_EQ(reversed.contains(Point<float>(c.x, c.y)), c.inReversed) << c.x << "," << c.y;
    }
    // A shape without points contains nothing, not even its own centre.
    EXPECT_FALSE(Convex<float>().contains(Point<float>()));
}

TEST(Convex, ContainsInIntegers)
{
    // With the centre at x = 100, (101, 1) becomes (1, 1) and is inside, since 1 + 1 is below 4.
    // (104, 4) becomes (4, 4), beyond the slanted edge.
    Convex<int> triangle = polygon<int>({{0, 0}, {4, 0}, {0, 4}}, 100, 0);
    EXPECT_TRUE(triangle.contains(Point<int>(101, 1)));
    EXPECT_FALSE(triangle.contains(Point<int>(1, 1)));
    EXPECT_FALSE(triangle.contains(Point<int>(104, 4)));
}

TEST(Convex, ConvexityTests)
{
    using Plain = std::vector<Point<float>>;
    EXPECT_TRUE(GeomShape<float>::isConvex(Plain{{0, 0}, {5, 5}, {10, 0}}));
    EXPECT_TRUE(GeomShape<float>::isConvex(Plain{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_TRUE(GeomShape<float>::isConvex(hexagon()));
    // The last point (1, 1) dents the triangle made by the other three. The next list has the
    // corners of a square in an order that makes two edges cross.
    EXPECT_FALSE(GeomShape<float>::isConvex(Plain{{0, 0}, {2, 1}, {0, 2}, {1, 1}}));
    EXPECT_FALSE(GeomShape<float>::isConvex(Plain{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));

    using Weighted = std::vector<PoundedPoint<float>>;
    Weighted square{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    EXPECT_TRUE(GeomShape<float>::isConvex(square));
    // The overload for weighted points is stricter: the hexagon accepted above as plain points is
    // refused here, while the weighted square passes.
    Weighted weightedHexagon;
    for (const Point<float>& p : hexagon())
        weightedHexagon.emplace_back(p);
    EXPECT_FALSE(GeomShape<float>::isConvex(weightedHexagon));
}

// A star-order list turns one way at every vertex but winds twice around:
// it crosses itself and is not convex.
TEST(Convex, StarOrderListsAreNotConvex)
{
    using Plain = std::vector<velkp::Point<float>>;
    // The five corners of a regular pentagon, in order and in star order.
    const Plain pentagon = {{0, 10}, {9.511f, 3.09f}, {5.878f, -8.09f}, {-5.878f, -8.09f}, {-9.511f, 3.09f}};
    // Taking every second corner turns by 144 degrees at each of five vertices, 720 in total
    // instead of 360. A test that compares only turn directions would accept it.
    const Plain star = {pentagon[0], pentagon[2], pentagon[4], pentagon[1], pentagon[3]};
    EXPECT_TRUE(GeomShape<float>::isConvex(pentagon));
    EXPECT_FALSE(GeomShape<float>::isConvex(star));
    // Reversing the order flips the sign of every turn, so both directions are covered.
    Plain reversed(star.rbegin(), star.rend());
    EXPECT_FALSE(GeomShape<float>::isConvex(reversed));
    // Seven corners taken every third one.
    Plain heptagon;
    for (int i = 0; i < 7; ++i)
        heptagon.emplace_back(10.0f * std::cos(i * 0.8975979f), 10.0f * std::sin(i * 0.8975979f));
    Plain heptagram;
    // The order is 0, 3, 6, 2, 5, 1, 4, which winds three times around.
    for (int i = 0; i < 7; ++i)
        heptagram.push_back(heptagon[static_cast<std::size_t>(i * 3 % 7)]);
    EXPECT_TRUE(GeomShape<float>::isConvex(heptagon));
    EXPECT_FALSE(GeomShape<float>::isConvex(heptagram));
}

// The angle is judged by comparing a dot product with exactly zero, without tolerance, and four
// points are required. The three-point shape has its right angle at the second vertex and is still
// refused.
TEST(Convex, IsRectangleNeedsAnExactRightAngleAtTheSecondVertex)
{
    EXPECT_TRUE(polygon<float>({{0, 0}, {2, 0}, {2, 1}, {0, 1}}).isRectangle());
    EXPECT_FALSE(polygon<float>({{0, 0}, {2, 0}, {3, 1.7320508f}, {1, 1.7320508f}}).isRectangle());
    // A right angle off by a dot product of about 1e-7.
    EXPECT_FALSE(polygon<float>({{0, 0}, {1, 0}, {1.0000001f, 1}, {0, 1}}).isRectangle());
    EXPECT_FALSE(polygon<float>({{0, 0}, {2, 0}, {2, 1}}).isRectangle());
    EXPECT_TRUE(polygon<float>({{0, 0}, {2, 0}, {2, 1}}).isTriangle());
    EXPECT_TRUE(polygon<float>({{0, 0}, {2, 0}}).isSegment());
    EXPECT_TRUE(Convex<float>().isConvex());
    EXPECT_FALSE(Convex<float>().isCircle());
}

TEST(Convex, Barycenter)
{
    Convex<float> pair;
    pair.addPoint(PoundedPoint<float>(0, 0, 1));
    pair.addPoint(PoundedPoint<float>(4, 0, 3));
    PoundedPoint<float> center = pair.computeBarycenter();
    // The weights 1 and 3 give x = 4 * 3 / 4 = 3. The result carries weight 1, while the shape's
    // own centre holds the total of 4 and keeps its position: the barycenter is returned, not
    // applied.
    EXPECT_EQ(center.x, 3.0f);
    EXPECT_EQ(center.y, 0.0f);
    EXPECT_EQ(center.pound, 1.0f);
    EXPECT_EQ(pair.getCenter().pound, 4.0f);
    EXPECT_EQ(pair.getCenter().x, 0.0f);

    Convex<float> single;
    single.setCenter(PoundedPoint<float>(5, 6, 7));
    single.addPoint(PoundedPoint<float>(9, 9, 2));
    // One point is too few: the answer is (0, 0) with weight 1 rather than the point (9, 9), and
    // the centre keeps its weight of 7.
    PoundedPoint<float> none = single.computeBarycenter();
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.pound, 1.0f);
    EXPECT_EQ(single.getCenter().pound, 7.0f);

    // Integer shares are truncated: the first point comes back.
    Convex<int> ints;
    ints.addPoint(PoundedPoint<int>(1, 2, 1));
    ints.addPoint(PoundedPoint<int>(5, 6, 3));
    // The second point's share, 3 / 4, is 0 in int, so x stays at 1 where float arithmetic would
    // reach 4.
    PoundedPoint<int> intCenter = ints.computeBarycenter();
    EXPECT_EQ(intCenter.x, 1);
    EXPECT_EQ(intCenter.y, 2);
    EXPECT_EQ(ints.getCenter().pound, 4);
}

TEST(Convex, SizesAndBoundingBox)
{
    Convex<float> triangle = polygon<float>({{-2, 0}, {2, 0}, {0, 3}});
    EXPECT_EQ(triangle.getWidth(), 4.0f);
    EXPECT_EQ(triangle.getHeight(), 3.0f);
    Rectangle<float> box = triangle.getBoundingBox();
    float width = 0;
    float height = 0;
    box.getSize(width, height);
    EXPECT_EQ(width, 2.0f);
    EXPECT_EQ(height, 3.0f);
    EXPECT_EQ(box.getCenter().x, 0.0f);
    EXPECT_EQ(box.getCenter().pound, 3.0f);

    // In-out: the given values are only raised.
    width = 10;
    height = -5;
    triangle.getSize(width, height);
    EXPECT_EQ(width, 10.0f);
    EXPECT_EQ(height, 3.0f);

    // A rectangular shape does not only raise the values: width still holds 10 from above and has
    // to come down to 2.
    Convex<float> rectangle = polygon<float>({{-1, -2}, {1, -2}, {1, 2}, {-1, 2}}, 5, 5);
    rectangle.getSize(width, height);
    EXPECT_EQ(width, 2.0f);
    EXPECT_EQ(height, 4.0f);
    Rectangle<float> rectangleBox = rectangle.getBoundingBox();
    EXPECT_EQ(rectangleBox.getCenter().x, 5.0f);
    // Centre (5, 5) with half sizes 1 and 2 reaches to (6, 7), and that corner counts as inside.
    EXPECT_TRUE(rectangleBox.contains(Point<float>(6, 7)));
    EXPECT_FALSE(rectangleBox.contains(Point<float>(6, 7.5f)));

    EXPECT_EQ(Convex<float>().getWidth(), 0.0f);
    Rectangle<int> empty = Convex<int>().getBoundingBox();
    // Starting at -1 shows that an empty shape writes zeros instead of leaving the arguments
    // alone.
    int w = -1;
    int h = -1;
    empty.getSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(Convex, SetSizeKeepsThePointsOnTheBoxCorners)
{
    // An irregular shape on purpose: setSize() does not scale it but puts each point, by index, on
    // a corner at half the width and height, so the old outline is lost.
    Convex<float> quad = polygon<float>({{-1, -3}, {2, -1}, {1, 1}, {-2, 2}}, 7, 7);
    quad.setSize(6, 4);
    const float expected[4][2] = {{-3, -2}, {3, -2}, {3, 2}, {-3, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad[i].x, expected[i][0]) << i;
        EXPECT_EQ(quad[i].y, expected[i][1]) << i;
    }
    quad.setWidth(10);
    EXPECT_EQ(quad[0].x, -5.0f);
    EXPECT_EQ(quad[0].y, -2.0f);
    quad.setHeight(1);
    EXPECT_EQ(quad[2].y, 0.5f);

    Convex<int> ints = polygon<int>({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    // Halves are truncated in int: 5 / 2 gives 2 and 3 / 2 gives 1, so the points end up 4 by 2
    // apart.
    ints.setSize(5, 3);
    EXPECT_EQ(ints[1].x, 2);
    EXPECT_EQ(ints[1].y, -1);
    EXPECT_EQ(ints[3].x, -2);
}

TEST(Convex, TransformsWorkOnTheStoredPoints)
{
    Convex<float> square = polygon<float>({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 10, 10);
    // The turn is about the centre, so (1, -1) becomes (1, 1) and the centre itself stays at 10.
    square.rotate(90.0f);
    EXPECT_EQ(square.getCenter().x, 10.0f);
    EXPECT_NEAR(square[1].x, 1.0f, 1e-6f);
    EXPECT_NEAR(square[1].y, 1.0f, 1e-6f);
    square.move(Vector2<float>(5, 0));
    EXPECT_EQ(square.getCenter().x, 15.0f);
    EXPECT_NEAR(square[1].x, 1.0f, 1e-6f);

    // The pivot is given in stored coordinates. Point 1 sits on it and stays, while point 0, at
    // (1, -1) after the first turn, goes to the opposite side at (1, 3).
    square.rotate(180.0f, Vector2<float>(1, 1));
    EXPECT_NEAR(square[1].x, 1.0f, 1e-6f);
    EXPECT_NEAR(square[1].y, 1.0f, 1e-6f);
    EXPECT_NEAR(square[0].x, 1.0f, 1e-6f);
    EXPECT_NEAR(square[0].y, 3.0f, 1e-6f);

    square.movePoint(0, Vector2<float>(1, 2));
    EXPECT_NEAR(square[0].x, 2.0f, 1e-6f);
    EXPECT_NEAR(square[0].y, 5.0f, 1e-6f);
    EXPECT_NEAR(square[1].y, 1.0f, 1e-6f);
    // Unlike move(), this shifts the stored points and leaves the centre at 15: 2 - 4 = -2 and 1 -
    // 4 = -3.
    square.translatePoints(Vector2<float>(-4, 0));
    EXPECT_NEAR(square[0].x, -2.0f, 1e-6f);
    EXPECT_NEAR(square[1].x, -3.0f, 1e-6f);
    EXPECT_EQ(square.getCenter().x, 15.0f);

    Convex<float> scaled = polygon<float>({{1, 2}, {3, -4}});
    scaled.scale(Point<float>(2, 0.5f));
    EXPECT_EQ(scaled[0].x, 2.0f);
    EXPECT_EQ(scaled[0].y, 1.0f);
    EXPECT_EQ(scaled[1].y, -2.0f);
}

TEST(Convex, IntRotationOnlyTurnsByQuarterTurns)
{
    Convex<int> shape = polygon<int>({{2, 0}, {0, 3}}, 50, 50);
    shape.rotate(90);
    EXPECT_EQ(shape[0].x, 0);
    EXPECT_EQ(shape[0].y, 2);
    EXPECT_EQ(shape[1].x, -3);
    // Sine and cosine of 45 degrees, about 0.707, become 0 in int, so all points collapse onto the
    // centre and their shape is lost.
    shape.rotate(45);
    EXPECT_EQ(shape[0].x, 0);
    EXPECT_EQ(shape[0].y, 0);
    EXPECT_EQ(shape[1].x, 0);
    EXPECT_EQ(shape[1].y, 0);
    EXPECT_EQ(shape.getCenter().x, 50);
}

TEST(Convex, AssignAndCopy)
{
    Convex<float> target = polygon<float>({{0, 0}, {1, 0}, {0, 1}});
    Circle<float> circle(Point<float>(3, 4), 2);
    // A circle has no points, so the triangle is dropped and only the centre is taken over.
    target.assign(circle);
    EXPECT_EQ(target.getPointCount(), 0);
    EXPECT_EQ(target.getCenter().x, 3.0f);
    EXPECT_EQ(target.getCenter().y, 4.0f);

    Convex<float> source = polygon<float>({{0, 0}, {2, 0}, {2, 2}}, 1, 1);
    source.getCenter().pound = 9;
    target.assign(source);
    EXPECT_EQ(target.getPointCount(), 3);
    EXPECT_EQ(target[2].y, 2.0f);
    EXPECT_EQ(target.getCenter().pound, 9.0f);

    // Assigning a shape to itself must not clear the list before it is read.
    target.assign(target);
    EXPECT_EQ(target.getPointCount(), 3);

    // clone() returns a raw pointer that the caller owns. The checks go through the base class,
    // and (2.5, 1.5) is (1.5, 0.5) from the centre, inside the triangle.
    std::unique_ptr<GeomShape<float>> clone(source.clone());
    EXPECT_EQ(clone->getPointCount(), 3);
    EXPECT_EQ(clone->getPoint(1).x, 2.0f);
    EXPECT_EQ(clone->getCenter().pound, 9.0f);
    EXPECT_TRUE(clone->contains(Point<float>(2.5f, 1.5f)));
}

TEST(Convex, SetPointsAndClear)
{
    Convex<float> shape;
    shape.setCenter(PoundedPoint<float>(4, 4, 2));
    // New points reset the centre from (4, 4) to the origin and its weight to the sum of theirs: 4
    // for plain points, 2 + 3 + 5 = 10 for the weighted list below.
    shape.setPoints(std::vector<Point<float>>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    EXPECT_EQ(shape.getPointCount(), 4);
    EXPECT_EQ(shape.getCenter().x, 0.0f);
    EXPECT_EQ(shape.getCenter().pound, 4.0f);
    EXPECT_EQ(shape[2].x, 1.0f);

    shape.setPoints(std::vector<PoundedPoint<float>>{{0, 0, 2}, {4, 0, 3}, {4, 4, 5}});
    EXPECT_EQ(shape.getCenter().pound, 10.0f);
    EXPECT_EQ(shape.getPointList()[1].pound, 3.0f);

    shape.clearPoints();
    EXPECT_EQ(shape.getPointCount(), 0);
    EXPECT_EQ(shape.getCenter().pound, 1.0f);
}

// Each statement runs in a child process, so the shape here keeps its three points. The patterns
// are regular expressions matched against stderr, which ties them to the wording of the failed
// checks.
TEST(ConvexDeathTest, PreconditionsStopTheProgram)
{
    Convex<float> shape = polygon<float>({{0, 0}, {1, 0}, {0, 1}});
    EXPECT_DEATH(shape.getPoint(3), "m_pointList.size\\(\\)");
    EXPECT_DEATH(shape[-1], "m_pointList.size\\(\\)");
    EXPECT_DEATH(shape.movePoint(5, Vector2<float>()), "_pointIdx");
    EXPECT_DEATH(shape.getSegment(3), "Out of bound : convex has too less segment");
    EXPECT_DEATH(shape.setPoints(std::vector<Point<float>>{{0, 0}, {2, 1}, {0, 2}, {1, 1}}),
                 "GeomShape< T >::isConvex\\( _pointList \\)");
}

TEST(Convex, SegmentsCarryAnInwardUnitNormal)
{
    Convex<float> triangle = polygon<float>({{-2, -1}, {2, -1}, {0, 2}}, 100, 100);
    for (int i = 0; i < 3; ++i) {
        velkp::Segment<float> edge = triangle.getSegment(i);
        const PoundedPoint<float>& a = triangle[i];
        // The index wraps, so the last edge runs from the last point back to the first.
        const PoundedPoint<float>& b = triangle[(i + 1) % 3];
        EXPECT_EQ(edge.getPoint(0).x, a.x) << i;
        EXPECT_EQ(edge.getPoint(1).y, b.y) << i;
        EXPECT_EQ(edge.getCenter().x, 100.0f) << i;
        Vector2<float> normal = edge.getNormal();
        EXPECT_NEAR(normal.length(), 1.0f, 1e-6f) << i;
        // Towards the centre, and across the edge.
        EXPECT_GT(normal.dot(Vector2<float>(-a.x, -a.y)), 0.0f) << i;
        EXPECT_NEAR(normal.dot(Vector2<float>(b.x - a.x, b.y - a.y)), 0.0f, 1e-5f) << i;
    }
    velkp::Segment<float> last = triangle.getSegment(2);
    EXPECT_EQ(last.getPoint(1).x, -2.0f);
    // The edge from (0, 2) to (-2, -1) has direction (-2, -3) and length sqrt(13). The
    // perpendicular that faces the centre is (3, -2) / sqrt(13).
    EXPECT_FLOAT_EQ(last.getNormal().getX(), 3.0f / std::sqrt(13.0f));
}

} // namespace
