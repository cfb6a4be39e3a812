/*
 * Tests the convex and circle bounding shapes: radius, inertia, world points, separating axes,
 * kind, warnings and copies. Shapes are built in code or read from script text with readScript(),
 * and LogCapture collects the warnings they print. Most checks run over tables of cases, where
 * SCOPED_TRACE names the failing row. In the kinds compared here, 1 is a usable convex, 2 a usable
 * circle and 0 a shape that takes no part in collisions.
 */
#include "physicstesthelpers.h"

#include "velkp/maths/shapes.h"
#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using velkp::BoundingCircle;
using velkp::BoundingConvex;
using velkp::BoundingShape;
using velkp::Point;
using velkp::Vector2;
using physicstest::LogCapture;
using physicstest::readScript;

namespace {

class BoundingShapeTest : public physicstest::PhysicsTest {};

// Corners start at (_radius, 0) and go round by equal angles. Six corners of radius 2 begin with
// (2, 0) and (1, 1.732), so every corner lies at the radius that the tests expect.
std::vector<Vector2<float>> regularPolygon(int _count, float _radius)
{
    std::vector<Vector2<float>> points;
    for (int i = 0; i < _count; ++i) {
        const double angle = 2.0 * M_PI * i / _count;
        points.emplace_back(static_cast<float>(_radius * std::cos(angle)), static_cast<float>(_radius * std::sin(angle)));
    }
    return points;
}

TEST_F(BoundingShapeTest, RadiusAndInertiaOfEveryOutline)
{
    const std::vector<Vector2<float>> triangle = {{0, 0}, {3, 0}, {0, 3}};
    const std::vector<Vector2<float>> box = {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}};
    const std::vector<Vector2<float>> hexagon = regularPolygon(6, 2.0f);
    const std::vector<Vector2<float>> single = {{4, 0}};
    struct Case {
        const char* name;
        std::function<BoundingShape*()> make;
        float mass;
        float radius;
        float inertia;
    };
    // The remaining rows follow the usual formulas. The 4 by 2 rectangle gives m (w^2 + h^2) / 12
    // = 12 * 20 / 12 = 20, and the same box made from four points with mass 3 gives 5. The circle
    // gives m r^2 / 2 = 3 * 4 / 2 = 6. A single point has a radius, its distance 4 from the
    // origin, but no inertia.
    const Case cases[] = {
        // A thin rod about its centre: m L^2 / 12.
        {"rod of 10", [] { return new BoundingConvex(10.0f); }, 3.0f, 5.0f, 25.0f},
        {"rectangle 4 by 2", [] { return new BoundingConvex(4.0f, 2.0f); }, 12.0f, std::sqrt(5.0f), 20.0f},
        // About the vertex at the centre: m (b.b + c.c) / 6.
        {"triangle", [&] { return new BoundingConvex(triangle.data(), 3); }, 2.0f, 3.0f, 6.0f},
        {"four points", [&] { return new BoundingConvex(box.data()); }, 3.0f, std::sqrt(5.0f), 5.0f},
        // A regular hexagon: 5/12 m r^2.
        {"hexagon fan", [&] { return new BoundingConvex(hexagon.data(), 6); }, 6.0f, 2.0f, 10.0f},
        {"one point", [&] { return new BoundingConvex(single.data(), 1); }, 6.0f, 4.0f, 0.0f},
        {"circle of 2", [] { return new BoundingCircle(2.0f); }, 3.0f, 2.0f, 6.0f},
        {"zero circle", [] { return new BoundingCircle(); }, 3.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<BoundingShape> shape(c.make());
        EXPECT_NEAR(shape->getRadius(), c.radius, 1e-4f);
        EXPECT_NEAR(shape->getInertia(c.mass), c.inertia, 1e-3f);
    }
    BoundingConvex rod(10.0f);
    const auto& points = rod.getConvexShape()->getPointList();
    ASSERT_EQ(points.size(), 2u);
    // The rod is centred on the origin, so a length of 10 puts its ends at -5 and 5.
    EXPECT_EQ(points[0].x, -5.0f);
    EXPECT_EQ(points[1].x, 5.0f);
    EXPECT_EQ(rod.getConvexShape()->getCenter().pound, 2.0f);
}

TEST_F(BoundingShapeTest, WorldPointsAndAxesFollowTheAngle)
{
    BoundingConvex box(4.0f, 2.0f);
    box.setCenter(Point<float>(10.0f, 20.0f));
    struct Case {
        float angle;
        std::vector<Vector2<float>> world;
    };
    // Corners are compared by index, so their order must survive the turn. At 90 degrees the first
    // corner, (-2, -1) from the centre, becomes (1, -2), and adding the centre (10, 20) gives (11,
    // 18).
    const Case cases[] = {
        {0.0f, {{8, 19}, {12, 19}, {12, 21}, {8, 21}}},
        {90.0f, {{11, 18}, {11, 22}, {9, 22}, {9, 18}}},
        {180.0f, {{12, 21}, {8, 21}, {8, 19}, {12, 19}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        box.setAngle(c.angle);
        std::vector<Vector2<float>> axes;
        std::vector<Vector2<float>> world;
        box.getAxes(axes, world);
        ASSERT_EQ(world.size(), c.world.size());
        for (std::size_t i = 0; i < world.size(); ++i) {
            EXPECT_NEAR(world[i].getX(), c.world[i].getX(), 1e-4f) << i;
            EXPECT_NEAR(world[i].getY(), c.world[i].getY(), 1e-4f) << i;
        }
        // Four edges give only two axes, because opposite edges are parallel and share one.
        ASSERT_EQ(axes.size(), 2u);
        for (const Vector2<float>& axis : axes)
            EXPECT_NEAR(axis.length(), 1.0f, 1e-4f);
        EXPECT_NEAR(axes[0].dot(axes[1]), 0.0f, 1e-4f);
    }

    const std::vector<Vector2<float>> hexagon = regularPolygon(6, 2.0f);
    struct AxisCase {
        const char* name;
        BoundingConvex shape;
        std::vector<Vector2<float>> given;
        std::size_t count;
    };
    // Parallel axes count once, so the six edges of the hexagon give 3. In the last row (0, 1) is
    // already in the list and matches one axis of the rectangle; a count of 3 there would mean it
    // had been added again.
    const AxisCase axisCases[] = {
        {"segment: normal and direction", BoundingConvex(10.0f), {}, 2},
        {"rectangle", BoundingConvex(4.0f, 2.0f), {}, 2},
        {"hexagon", BoundingConvex(hexagon.data(), 6), {}, 3},
        {"rectangle beside a parallel axis", BoundingConvex(4.0f, 2.0f), {Vector2<float>(0, 1)}, 2},
    };
    for (const AxisCase& c : axisCases) {
        SCOPED_TRACE(c.name);
        std::vector<Vector2<float>> axes = c.given;
        c.shape.getAxes(axes);
        EXPECT_EQ(axes.size(), c.count);
    }
    std::vector<Vector2<float>> segmentAxes;
    BoundingConvex(10.0f).getAxes(segmentAxes);
    // The normal of the segment comes first and its direction second. Only the absolute values are
    // checked, as an axis serves equally well with either sign.
    EXPECT_NEAR(std::fabs(segmentAxes[0].getY()), 1.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(segmentAxes[1].getX()), 1.0f, 1e-4f);
}

TEST_F(BoundingShapeTest, KindFollowsTheHeldShape)
{
    const std::string pointLines = "Convex float\n"
                                   "poundedPoint { pound 1 x 0 y 0 }\n"
                                   "poundedPoint { pound 1 x 10 y 0 }\n"
                                   "point { x 0 y 10 }\n";
    struct Case {
        const char* name;
        std::string text;
        int kind;
        bool warned;
    };
    // A kind other than 0 needs a held shape that fits its holder: a circle in a convex, or a
    // polygon in a circle, gives 0 and a warning. A convex with no points or just one gives the
    // same result. Later checks pick rows 1 and 2 by index, so new rows belong after them.
    const Case cases[] = {
        {"convex from point lines", "BoundingConvex\n{\nangle 0\n" + pointLines + "}\n", 1, false},
        {"convex child", "BoundingConvex\n{\nConvexFloat\n{\npointList\n{\npoundedPoint { pound 1 x 1 y 1 }\n"
                         "poundedPoint { pound 1 x 2 y 1 }\n}\ncenter { pound 2 x 5 y 5 }\n}\n}\n",
         1, false},
        {"an Int child", "BoundingConvex\n{\nConvexInt\n{\npointList\n{\npoundedPoint { pound 1 x 1 y 1 }\n"
                         "poundedPoint { pound 1 x 2 y 1 }\n}\n}\n}\n",
         0, true},
        {"a circle in a convex", "BoundingConvex\n{\nCircleFloat\n{\nradius 3\n}\n}\n", 0, true},
        {"a polygon in a circle", "BoundingCircle\n{\nangle 0\n" + pointLines + "}\n", 0, true},
        {"a circle", "BoundingCircle\n{\nCircleFloat\n{\nradius 3\n}\n}\n", 2, false},
        {"the circle key in a circle", "BoundingCircle\n{\nCircle float\nradius 4\n}\n", 2, false},
        {"the rectangle key in a circle", "BoundingCircle\n{\nRectangle Float\n}\n", 0, true},
        {"an empty convex", "BoundingConvex\n{\nangle 0\n}\n", 0, true},
        {"a convex of one point", "BoundingConvex\n{\nConvex float\npoint { x 3 y 0 }\n}\n", 0, true},
        {"an unknown shape word", "BoundingCircle\n{\nCircle int\n}\n", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::unique_ptr<BoundingShape> shape = readScript<BoundingShape>(c.text);
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->getKind(), c.kind);
        // The count must be exactly 0 or 1, so a warning printed twice for one shape fails as
        // well.
        EXPECT_EQ(LogCapture::count("takes no part in collisions"), c.warned ? 1 : 0);
    }

    std::unique_ptr<BoundingShape> intChild = readScript<BoundingShape>(cases[2].text);
    EXPECT_EQ(intChild->getShape(), nullptr);
    EXPECT_EQ(intChild->getCenter().x, 0.0f);
    EXPECT_EQ(intChild->getCenter().y, 0.0f);
    std::unique_ptr<BoundingShape> convexChild = readScript<BoundingShape>(cases[1].text);
    // The centre comes from the text, not from the points: (1, 1) and (2, 1) would average to x
    // 1.5, not 5.
    EXPECT_EQ(convexChild->getCenter().x, 5.0f);
    EXPECT_EQ(convexChild->getCenterPointer()->pound, 2.0f);

    // Changes made in code.
    BoundingConvex empty;
    EXPECT_EQ(empty.getKind(), 0);
    // One point is not enough for a convex, so the kind changes only with the second. The radius
    // is then 4 and not 2, because it is measured from a centre still at the origin rather than
    // from the middle of the two points.
    empty.addPoint(velkp::PoundedPoint<float>(0, 0, 1));
    EXPECT_EQ(empty.getKind(), 0);
    empty.addPoint(velkp::PoundedPoint<float>(4, 0, 1));
    EXPECT_EQ(empty.getKind(), 1);
    EXPECT_EQ(empty.getRadius(), 4.0f);
    empty.setShape(new velkp::Circle<float>(Point<float>(), 2.0f));
    EXPECT_EQ(empty.getKind(), 0);
    BoundingCircle circle(3.0f);
    // A shape of the wrong type also clears the radius, which was 3 before.
    circle.setShape(new velkp::Rectangle<float>(2.0f, 2.0f));
    EXPECT_EQ(circle.getKind(), 0);
    EXPECT_EQ(circle.getRadius(), 0.0f);
}

TEST_F(BoundingShapeTest, NonConvexPolygonWarnsOnceAndIsKept)
{
    // The corner at (10, 10) points inwards, which makes the outline non-convex.
    const std::vector<Point<float>> lShape = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    LogCapture log;
    BoundingConvex shape;
    shape.setShape(new velkp::Convex<float>(lShape));
    EXPECT_EQ(LogCapture::on(stdout), std::vector<std::string>{"Warning : the geometric shape isn't convex!"});
    EXPECT_EQ(shape.getShape()->getPointCount(), 6);
    // The warning does not reject the shape: all six points stay and it still counts as a convex.
    EXPECT_EQ(shape.getKind(), 1);

    shape.setShape(new velkp::Rectangle<float>(4.0f, 2.0f));
    // The log still holds the line from the L shape, so a size of 1 shows that the rectangle added
    // none.
    EXPECT_EQ(LogCapture::on(stdout).size(), 1u);
}

TEST_F(BoundingShapeTest, ReadRadiusIsReplacedByTheComputedOne)
{
    std::unique_ptr<BoundingConvex> shape = readScript<BoundingConvex>(
        "BoundingConvex\n{\nangle 30\nConvexFloat\n{\npointList\n{\npoundedPoint { pound 1 x 7 y 0 }\n"
        "poundedPoint { pound 1 x 0 y 3 }\npoundedPoint { pound 1 x -2 y -2 }\n}\n}\ncircleRadius 100\n}\n");
    ASSERT_TRUE(shape);
    // The farthest point, (7, 0), sets the radius, and the circleRadius of 100 in the text has no
    // effect. Doubling x moves that point to 14, while (0, 3) stays where it is.
    EXPECT_EQ(shape->getRadius(), 7.0f);
    EXPECT_EQ(shape->getAngle(), 30.0f);
    shape->scale(2.0f, 1.0f);
    EXPECT_EQ(shape->getRadius(), 14.0f);
}

TEST_F(BoundingShapeTest, CopiesOwnTheirShape)
{
    BoundingConvex source(4.0f, 2.0f);
    source.setAngle(45.0f);
    std::unique_ptr<BoundingConvex> copy(source.clone());
    // Replacing the source's shape after cloning shows that the two share nothing: the copy must
    // keep the radius of the 4 by 2 box, the square root of 5.
    source.setShape(new velkp::Rectangle<float>(8.0f, 8.0f));
    EXPECT_EQ(copy->getAngle(), 45.0f);
    EXPECT_EQ(copy->getKind(), 1);
    EXPECT_NEAR(copy->getRadius(), std::sqrt(5.0f), 1e-5f);
    float width = 0.0f;
    float height = 0.0f;
    copy->getSize(width, height);
    // The size is that of the unturned box. At 45 degrees its extent along x and y would be about
    // 4.24 each.
    EXPECT_EQ(width, 4.0f);
    EXPECT_EQ(height, 2.0f);

    BoundingCircle circle(Point<float>(1, 2), 3.0f);
    BoundingCircle assigned;
    assigned = circle;
    EXPECT_EQ(assigned.getRadius(), 3.0f);
    EXPECT_EQ(assigned.getCenter().y, 2.0f);
    // A circle has no polygon to hand out, so the pointer comes back empty and callers must check
    // it.
    tools::SharedPtr<velkp::Convex<float>> none = circle.getConvex();
    EXPECT_EQ(none.get(), nullptr);
    tools::SharedPtr<velkp::Convex<float>> turned = source.getRotatedShape();
    ASSERT_NE(turned.get(), nullptr);
    EXPECT_EQ(turned->getPointCount(), 4);
}

} // namespace
