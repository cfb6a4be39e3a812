/*
 * Checks how a point light's triangles are cut by wall segments, with the segments written out by
 * hand. A test fills a segment map through addSegment, passes the two far corners of a triangle to
 * clipTriangle and reads the lit pieces back from the light's shapes. Corners and segments are
 * relative to the light; the shapes' position carries its world coordinates. Further tests call
 * the static intersection functions directly, above all for walls whose ends differ slightly in x.
 */
#include "velko/light/lightmanager.h"
#include "velko/light/pointlight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using velko::PointLight;
using velkp::Vector2;

// The two corners of a triangle away from the light, or the two ends of a wall. The order matters
// for expected shapes, which are compared corner by corner.
typedef std::pair<Vector2<float>, Vector2<float>> FarPoints;

// The segment from _s0 to _s1 (relative to the light) stored as the
// occluder preparation stores it: around the light, by distance.
void addSegment(PointLight::SegmentMap& _segments, const Vector2<float>& _light, const Vector2<float>& _s0,
                const Vector2<float>& _s1)
{
    velkp::Segment<float> segment{velkp::Point<float>(_s0), velkp::Point<float>(_s1)};
    // The ends are offsets from the light, but the distance below is taken from its world
    // position, so the segment first gets that position as its centre.
    segment.setCenter(velkp::PoundedPoint<float>(_light.getX(), _light.getY(), 1.0f));
    _segments.emplace(segment.getDistance(velkp::Point<float>(_light)), segment);
}

TEST(LightClipping, TrianglesAreSplitAndShrunkAsTheirSegmentsCrossThem)
{
    // The triangle from the light to A = (100, -50) and B = (100, 50); the
    // light sits away from the origin to show that all is relative to it.
    const Vector2<float> light(1000, 500);
    const Vector2<float> A(100, -50);
    const Vector2<float> B(100, 50);
    struct Case {
        const char* name;
        std::vector<FarPoints> segments;
        // Index of the first segment to clip with; 1 in a map of one segment leaves the triangle
        // whole.
        int start;
        std::vector<FarPoints> shapes;
    };
    // The rays to A and B are y = -x / 2 and y = x / 2, and the far edge is x = 100. The wall from
    // (40, -40) to (120, 0) meets ray A at (60, -30) and the far edge at (100, -10): the part
    // below stays whole, the rest shrinks to the wall. A wall end inside is projected onto the far
    // edge, so (50, 10) gives (100, 20) and (90, 20) gives (100, 22.2222).
    const std::vector<Case> cases = {
        {"no segment", {}, 0, {{A, B}}},
        {"across both rays", {{{50, -100}, {50, 100}}}, 0, {{{50, -25}, {50, 25}}}},
        {"across ray A and the far edge", {{{40, -40}, {120, 0}}}, 0,
         {{{100, -10}, {100, 50}}, {{60, -30}, {100, -10}}}},
        {"across ray B and the far edge", {{{40, 40}, {120, 0}}}, 0,
         {{{100, -50}, {100, 10}}, {{100, 10}, {60, 30}}}},
        {"inside, first end nearer A", {{{50, -10}, {50, 10}}}, 0,
         {{A, {100, -20}}, {{100, 20}, B}, {{50, -10}, {50, 10}}}},
        {"behind the light", {{{-50, -100}, {-50, 100}}}, 0, {{A, B}}},
        {"first end inside, out through ray B", {{{50, 0}, {50, 100}}}, 0, {{A, {100, 0}}, {{50, 0}, {50, 25}}}},
        {"first end inside, out through ray A", {{{50, 0}, {50, -100}}}, 0,
         {{{100, 0}, B}, {{50, -25}, {50, 0}}}},
        {"second end inside, in through ray A", {{{50, -100}, {50, 0}}}, 0,
         {{{100, 0}, B}, {{50, -25}, {50, 0}}}},
        {"second end inside, in through ray B", {{{50, 100}, {50, 0}}}, 0,
         {{A, {100, 0}}, {{50, 0}, {50, 25}}}},
        {"first end inside, out through the far edge", {{{50, 10}, {150, -10}}}, 0,
         {{A, {100, 0}}, {{100, 20}, B}, {{100, 0}, {50, 10}}}},
        // The nearer segment splits off a side triangle, which the farther
        // one clips before the rest of the first triangle is emitted.
        {"side triangle clipped further", {{{40, -40}, {120, 0}}, {{90, 20}, {90, 100}}}, 0,
         {{{100, -10}, {100, 22.2222f}}, {{90, 20}, {90, 45}}, {{60, -30}, {100, -10}}}},
        {"segments before the start index are skipped", {{{50, -100}, {50, 100}}}, 1, {{A, B}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointLight source(light, 255.0f, 200.0f, 0, velko::Color(255, 255, 255, 255));
        PointLight::SegmentMap segments;
        for (const FarPoints& s : c.segments)
            addSegment(segments, light, s.first, s.second);
        source.clipTriangle(A, B, c.start, segments);
        const std::vector<velko::Shape>& shapes = *source.getShapes();
        // This must stop the test on a mismatch, because the loop indexes the expected shapes by
        // the actual count.
        ASSERT_EQ(shapes.size(), c.shapes.size());
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shapes[i].getPoint(0), sf::Vector2f(0, 0));
            EXPECT_NEAR(shapes[i].getPoint(1).x, c.shapes[i].first.getX(), 1e-3f);
            EXPECT_NEAR(shapes[i].getPoint(1).y, c.shapes[i].first.getY(), 1e-3f);
            EXPECT_NEAR(shapes[i].getPoint(2).x, c.shapes[i].second.getX(), 1e-3f);
            EXPECT_NEAR(shapes[i].getPoint(2).y, c.shapes[i].second.getY(), 1e-3f);
            EXPECT_EQ(shapes[i].getPosition(), sf::Vector2f(1000, 500));
        }
    }
    velko::LightManager::release();
}

TEST(LightClipping, SegmentCrossingsAllowAThousandthPastTheEnds)
{
    struct Case {
        const char* name;
        Vector2<float> p1, p2, p3, p4;
        // (0, 0) also stands for "no crossing", so none of the real crossings here lies at the
        // origin.
        Vector2<float> crossing;
    };
    // An end at x = 10 still reaches a wall at 10.0005, and the crossing is returned there, not
    // moved back to 10. A wall at 11 is too far and gives (0, 0).
    const std::vector<Case> cases = {
        {"crossing", {0, 0}, {10, 0}, {5, -5}, {5, 5}, {5, 0}},
        {"past the first segment", {0, 0}, {10, 0}, {11, -5}, {11, 5}, {0, 0}},
        {"two vertical segments", {0, 0}, {0, 10}, {1, 0}, {1, 10}, {0, 0}},
        {"just past the end", {0, 0}, {10, 0}, {10.0005f, -5}, {10.0005f, 5}, {10.0005f, 0}},
        {"parallel", {0, 0}, {10, 10}, {0, 1}, {10, 11}, {0, 0}},
        {"slanted", {0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}},
        {"first vertical", {2, -10}, {2, 10}, {0, 0}, {10, 5}, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2<float> x = PointLight::intersectSegments(c.p1, c.p2, c.p3, c.p4);
        EXPECT_NEAR(x.getX(), c.crossing.getX(), 1e-5f);
        EXPECT_NEAR(x.getY(), c.crossing.getY(), 1e-5f);
    }

    // Lines meet beyond their segments; parallel ones nowhere.
    const Vector2<float> beyond = PointLight::intersectLines({0, 0}, {1, 1}, {0, 4}, {1, 3});
    EXPECT_NEAR(beyond.getX(), 2.0f, 1e-5f);
    EXPECT_NEAR(beyond.getY(), 2.0f, 1e-5f);
    const Vector2<float> second = PointLight::intersectLines({0, 3}, {1, 3}, {7, 0}, {7, 1});
    EXPECT_NEAR(second.getX(), 7.0f, 1e-5f);
    EXPECT_NEAR(second.getY(), 3.0f, 1e-5f);
    // Unlike intersectSegments, which answers (0, 0), parallel lines give a coordinate that is not
    // finite, so callers need a different check.
    EXPECT_FALSE(std::isfinite(PointLight::intersectLines({0, 0}, {1, 1}, {0, 1}, {1, 2}).getX()));
}

// Walls a hair off the vertical cross a ray where a vertical wall would:
// (100, 5) on the ray y = x / 20, whichever line comes first.
TEST(LightClipping, NearVerticalWallsCrossWhereTheyStand)
{
    // With dx = 0.0002 the wall's slope is about 500000. A y computed as slope times x plus an
    // intercept near -50 million would be rounded in steps of 4 in a float, far outside the
    // tolerance of 0.001.
    for (float dx : {0.0f, 0.0002f, 0.0003f, 0.0005f, -0.0004f, 0.001f}) {
        SCOPED_TRACE(dx);
        const Vector2<float> top(100, -50);
        const Vector2<float> bottom(100 + dx, 50);
        const Vector2<float> wallFirst = PointLight::intersectLines(top, bottom, {0, 0}, {200, 10});
        const Vector2<float> rayFirst = PointLight::intersectLines({0, 0}, {200, 10}, top, bottom);
        for (const Vector2<float>& x : {wallFirst, rayFirst}) {
            EXPECT_NEAR(x.getX(), 100.0f, 0.001f);
            EXPECT_NEAR(x.getY(), 5.0f, 0.001f);
        }
        const Vector2<float> onBoth = PointLight::intersectSegments(top, bottom, {0, 0}, {200, 10});
        EXPECT_NEAR(onBoth.getY(), 5.0f, 0.001f);
    }
}

// Whether the point lies in the triangle (edges included).
bool inTriangle(const sf::Vector2f& _p, const sf::Vector2f& _a, const sf::Vector2f& _b, const sf::Vector2f& _c)
{
    auto side = [&_p](const sf::Vector2f& _u, const sf::Vector2f& _v) {
        return (_v.x - _u.x) * (_p.y - _u.y) - (_v.y - _u.y) * (_p.x - _u.x);
    };
    const float d1 = side(_a, _b);
    const float d2 = side(_b, _c);
    const float d3 = side(_c, _a);
    // The point is outside only when the signs differ, so either winding works and a zero counts
    // as on the edge. For (0, 0), (100, -50), (100, 50) the point (50, 0) gives 2500, 5000, 2500
    // and is inside; (150, 0) gives 7500 and -5000 and is outside.
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// The 64 triangles of a light of radius _radius clipped by one wall from
// (_distance, -_half) to (_distance + _dx, _half), relative to the light:
// no lit triangle reaches behind the wall.
TEST(LightClipping, NearVerticalWallsLeaveNoLightBehindThem)
{
    struct Case {
        float distance;
        float half;
        float dx;
    };
    const Case cases[] = {{100, 100, 0.0002f}, {100, 60, 0.0002f}, {300, 10, 0.0002f},
                          {300, 60, 0.0005f},  {700, 25, 0.0003f}, {200, 200, -0.0003f}};
    const Vector2<float> light(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " " << c.half << " " << c.dx);
        // Reaching half as far again as the wall leaves a strip of shadow behind it to sample.
        const float radius = c.distance * 1.5f;
        PointLight source(light, 255.0f, radius, 0, velko::Color(255, 255, 255, 255));
        PointLight::SegmentMap segments;
        addSegment(segments, light, {c.distance, -c.half}, {c.distance + c.dx, c.half});
        const float step = 6.28318f / 64.0f;
        for (int i = 0; i < 64; ++i) {
            const float from = static_cast<float>(i) * step;
            const float to = static_cast<float>(i + 1) * step;
            source.clipTriangle(Vector2<float>(std::cos(from) * radius, std::sin(from) * radius),
                                Vector2<float>(std::cos(to) * radius, std::sin(to) * radius), 0, segments);
        }
        // Samples of the shadow, a little inside its edges.
        const float cone = std::atan(c.half / c.distance) - 0.005f;
        int lit = 0;
        for (int a = 0; a <= 100; ++a) {
            const float angle = -cone + 2.0f * cone * static_cast<float>(a) / 100.0f;
            // Dividing by the cosine puts the first sample on the line x = distance + 1 at every
            // angle, which clears the wall's small tilt.
            const float near = (c.distance + 1.0f) / std::cos(angle);
            for (int r = 0; r < 20; ++r) {
                const float distance = near + (radius - 1.0f - near) * static_cast<float>(r) / 20.0f;
                const sf::Vector2f p(std::cos(angle) * distance, std::sin(angle) * distance);
                for (const velko::Shape& shape : *source.getShapes()) {
                    if (inTriangle(p, shape.getPoint(0), shape.getPoint(1), shape.getPoint(2))) {
                        ++lit;
                        // A sample counts once, however many triangles cover it.
                        break;
                    }
                }
            }
        }
        EXPECT_EQ(lit, 0);
    }
}

} // namespace
