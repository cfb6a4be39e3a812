/*
 * Checks the triangles that point and directional lights build, their colours, and how bad
 * settings are handled. A rebuild takes a map of occluders and replaces the light's shapes, which
 * the tests then read directly, so nothing has to be drawn to a window. Shape points are relative
 * to the light, and the shape's position moves them into the scene. Colour fades are different:
 * they advance when the light is drawn, by the frame time of the SFML manager, so that test fixes
 * the frame step and ticks by hand.
 */
#include "velko/light/directionallight.h"
#include "velko/light/lightmanager.h"
#include "velko/light/pointlight.h"

#include "velko/core/sfmlmanager.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using velko::Color;
using velko::DirectionalLight;
using velko::PointLight;
using velko::Shape;
using velkp::Vector2;

const Color kWhite(255, 255, 255, 255);
const Color kBlack(0, 0, 0, 255);
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A render target that is never drawn into, for lights without shapes.
struct UnusedTarget : sf::RenderTarget {
    sf::Vector2u getSize() const override { return sf::Vector2u(0, 0); }
};

void expectPoint(const Shape& _shape, int _index, float _x, float _y, float _tolerance = 1e-3f)
{
    const sf::Vector2f point = _shape.getPoint(static_cast<std::size_t>(_index));
    EXPECT_NEAR(point.x, _x, _tolerance) << "point " << _index;
    EXPECT_NEAR(point.y, _y, _tolerance) << "point " << _index;
}

class LightTest : public ::testing::Test {
protected:
    // Both managers outlive a single test, so they are released here. Otherwise the frame step
    // fixed by the fade test would carry over into later ones.
    void TearDown() override
    {
        velko::LightManager::release();
        velko::SFMLManager::destroyInstance();
    }

    // An empty map: with no occluders the triangles keep their full reach.
    const velko::Light::OccluderMap m_none;
};

TEST_F(LightTest, EightTrianglesOfAFullCircleFadeFromTheCentreToBlack)
{
    PointLight light(Vector2<float>(500, 300), 255.0f, 100.0f, 8, kWhite);
    EXPECT_EQ(light.getType(), 0);
    light.rebuild(m_none);
    const std::vector<Shape>& shapes = *light.getShapes();
    ASSERT_EQ(shapes.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const Shape& shape = shapes[static_cast<std::size_t>(k)];
        ASSERT_EQ(shape.getPointCount(), 3u);
        expectPoint(shape, 0, 0.0f, 0.0f);
        // The step is 6.28318 / 8 = 0.7853975 radians, so for k = 1 this point lies at about
        // (70.71, 70.71).
        expectPoint(shape, 1, 100.0f * std::cos(k * 0.7853975f), 100.0f * std::sin(k * 0.7853975f));
        // The end of one triangle is the start of the next, which leaves no gap between
        // neighbours. For k = 7 the angle is 6.28318, a little under a full turn, so y is about
        // -0.0005 instead of 0.
        expectPoint(shape, 2, 100.0f * std::cos((k + 1) * 0.7853975f), 100.0f * std::sin((k + 1) * 0.7853975f));
        EXPECT_EQ(shape.getCenterColor(), kWhite);
        EXPECT_EQ(shape.getPointColor(0), kWhite);
        EXPECT_EQ(shape.getPointColor(1), kBlack);
        EXPECT_EQ(shape.getPointColor(2), kBlack);
        EXPECT_EQ(shape.getBlendMode(), 1);
        EXPECT_FALSE(shape.isOutlineEnabled());
        EXPECT_EQ(shape.getPosition(), sf::Vector2f(500, 300));
    }
    // The constant 6.28318 stops the last triangle just short of the first.
    EXPECT_LT(shapes[7].getPoint(2).y, 0.0f);

    // Every rebuild starts again; lights without reach or triangles emit nothing.
    light.rebuild(m_none);
    EXPECT_EQ(light.getShapes()->size(), 8u);
    // Zero is a valid radius and is stored, but the light then has no area to cover.
    light.setRadius(0.0f);
    light.rebuild(m_none);
    EXPECT_TRUE(light.getShapes()->empty());
    PointLight none(Vector2<float>(0, 0), 255.0f, 100.0f, 0, kWhite);
    none.rebuild(m_none);
    EXPECT_TRUE(none.getShapes()->empty());
    PointLight byDefault;
    byDefault.rebuild(m_none);
    EXPECT_TRUE(byDefault.getShapes()->empty());
}

TEST_F(LightTest, ColoursAreTruncatedProductsFallingLinearlyWithDistance)
{
    // Built with no triangles of its own, because the test calls clipTriangle directly and wants
    // just that one shape. At the centre the factor is 128, so red is 200 * 128 / 255 = 100.4, cut
    // to 100. At the far points it is 64, and blue is 50 * 64 / 255 = 12.5, cut to 12 where
    // rounding up would give 13. Alpha is not scaled.
    PointLight light(Vector2<float>(0, 0), 128.0f, 100.0f, 0, Color(200, 100, 50, 255));
    const PointLight::SegmentMap noSegments;
    // Far points at half the radius: f = 128 - 50 * 128 / 100 = 64.
    light.clipTriangle(Vector2<float>(50, 0), Vector2<float>(0, 50), 0, noSegments);
    ASSERT_EQ(light.getShapes()->size(), 1u);
    const Shape& shape = light.getShapes()->front();
    EXPECT_EQ(shape.getCenterColor(), Color(100, 50, 25, 255));
    EXPECT_EQ(shape.getPointColor(0), Color(100, 50, 25, 255));
    EXPECT_EQ(shape.getPointColor(1), Color(50, 25, 12, 255));
    EXPECT_EQ(shape.getPointColor(2), Color(50, 25, 12, 255));
    // Unchanged far points when no segment is left.
    expectPoint(shape, 1, 50, 0);
    expectPoint(shape, 2, 0, 50);
}

TEST_F(LightTest, ConstructorsClampAndSettersRefuseBadValues)
{
    struct Case {
        float intensity;
        float stored;
    };
    // Finite values are clamped to 0 to 255. Infinity is not treated as a very large number: like
    // NaN it gives 0, not 255.
    const std::vector<Case> intensities = {{300.0f, 255.0f}, {-5.0f, 0.0f}, {128.0f, 128.0f}, {kNaN, 0.0f},
                                           {kInf, 0.0f}};
    for (const Case& c : intensities) {
        SCOPED_TRACE(c.intensity);
        EXPECT_EQ(PointLight(Vector2<float>(0, 0), c.intensity, 10.0f, 4, kWhite).getIntensity(), c.stored);
        EXPECT_EQ(DirectionalLight(Vector2<float>(0, 0), c.intensity, 10.0f, 0.0f, 30.0f, kWhite).getIntensity(),
                  c.stored);
    }

    // Radius: negative and non-finite values are refused; the setter keeps
    // the old radius, a constructor takes 0.
    struct RadiusCase {
        float given;
        float afterSet;
        float constructed;
    };
    const std::vector<RadiusCase> radii = {
        {-1.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {kNaN, 50.0f, 0.0f}, {kInf, 50.0f, 0.0f}, {70.0f, 70.0f, 70.0f}};
    for (const RadiusCase& c : radii) {
        SCOPED_TRACE(c.given);
        PointLight light(Vector2<float>(0, 0), 255.0f, 50.0f, 4, kWhite);
        light.setRadius(c.given);
        EXPECT_EQ(light.getRadius(), c.afterSet);
        EXPECT_EQ(PointLight(Vector2<float>(0, 0), 255.0f, c.given, 4, kWhite).getRadius(), c.constructed);
    }

    // One bad coordinate rejects the whole position, so y is 0 here and not the 3 that was passed.
    PointLight light(Vector2<float>(kNaN, 3), 255.0f, 50.0f, 4, kWhite);
    EXPECT_EQ(light.getPosition().getX(), 0.0f);
    EXPECT_EQ(light.getPosition().getY(), 0.0f);
    light.setPosition(Vector2<float>(7, 8));
    // The setter also takes both coordinates or neither: x stays 7 although the new 1 was valid.
    light.setPosition(Vector2<float>(1, kInf));
    EXPECT_EQ(light.getPosition().getX(), 7.0f);
    EXPECT_EQ(light.getPosition().getY(), 8.0f);
    // Direction and spread fall back to 0 when they are not finite.
    const DirectionalLight cone(Vector2<float>(0, 0), 255.0f, 50.0f, kNaN, kInf, kWhite);
    EXPECT_EQ(cone.getDirection(), 0.0f);
    EXPECT_EQ(cone.getSpread(), 0.0f);

    // Ids and flags of the (id, dynamic) constructors.
    const DirectionalLight registered(7, true);
    EXPECT_EQ(registered.getId(), 7);
    EXPECT_TRUE(registered.isDynamic());
    EXPECT_TRUE(registered.isEnabled());
    EXPECT_EQ(PointLight().getId(), -1);
    EXPECT_EQ(PointLight().getColor(), kWhite);
}

TEST_F(LightTest, ColourFadeEndsOnItsTargetAndIsThenGone)
{
    PointLight light(Vector2<float>(0, 0), 255.0f, 50.0f, 4, kWhite);
    UnusedTarget unused;  // the light has no shapes to draw
    velko::SFMLManager* window = velko::SFMLManager::getInstance();
    // With steps of 0.7 a fade of 2 seconds stands at 0.7, 1.4 and 2.1, so it is still running
    // after two frames and passes its end in the third.
    window->setFixedFrameStep(0.7f);

    // A duration that is not a number starts no fade.
    light.fadeColor(kBlack, kNaN);
    EXPECT_FALSE(light.isFading());
    light.fadeColor(kBlack, 2.0f);
    for (int frame = 0; frame < 2; ++frame) {
        window->tick();
        light.draw(unused);
        EXPECT_TRUE(light.isFading());
    }
    // 1.4 of 2 seconds: 255 - 255 * 0.7.
    EXPECT_NEAR(light.getColor().r, 76, 1);
    // At 2.1 of 2 seconds the colour must be exactly the target. Going on in proportion would
    // overshoot it.
    window->tick();
    light.draw(unused);
    EXPECT_EQ(light.getColor(), kBlack);
    EXPECT_FALSE(light.isFading());

    // A new fade replaces a running one, from the colour reached.
    light.fadeColor(kWhite, 10.0f);
    // One step of 0.7 finishes this fade but would barely move the 10 second one, so an exact blue
    // proves that the first was dropped.
    light.fadeColor(Color(0, 0, 255, 255), 0.5f);
    window->tick();
    light.draw(unused);
    EXPECT_EQ(light.getColor(), Color(0, 0, 255, 255));
}

TEST_F(LightTest, DirectionalLightBuildsOneTriangleAboutItsDirection)
{
    struct Case {
        const char* name;
        float direction;
        float spread;
        float ax, ay, bx, by;
    };
    // Angles are in degrees, and y grows down the screen, so 90 points down. The first far point
    // lies at direction plus half the spread, the second at direction minus it. For 90 and 60 that
    // is 120 and 60 degrees, giving x = 100 * cos 120 = -50 and then 50. For a spread of 270 the
    // angles are 135 and -135, both behind the light.
    const std::vector<Case> cases = {
        {"down the screen", 90.0f, 60.0f, -50.0f, 86.6025f, 50.0f, 86.6025f},
        {"no spread", 0.0f, 0.0f, 100.0f, 0.0f, 100.0f, 0.0f},
        // Wider than a half turn: the triangle spans the smaller angle, behind.
        {"spread 270", 0.0f, 270.0f, -70.7107f, 70.7107f, -70.7107f, -70.7107f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirectionalLight light(Vector2<float>(10, 20), 255.0f, 100.0f, c.direction, c.spread, kWhite);
        EXPECT_EQ(light.getType(), 1);
        light.rebuild(m_none);
        ASSERT_EQ(light.getShapes()->size(), 1u);
        const Shape& shape = light.getShapes()->front();
        expectPoint(shape, 0, 0, 0);
        expectPoint(shape, 1, c.ax, c.ay, 0.01f);
        expectPoint(shape, 2, c.bx, c.by, 0.01f);
        EXPECT_EQ(shape.getPosition(), sf::Vector2f(10, 20));
        EXPECT_EQ(shape.getBlendMode(), 1);
    }

    DirectionalLight none(Vector2<float>(0, 0), 255.0f, 0.0f, 90.0f, 60.0f, kWhite);
    none.rebuild(m_none);
    EXPECT_TRUE(none.getShapes()->empty());
}

TEST_F(LightTest, DirectionalLightIsClippedByItsOccluders)
{
    // A wall across the cone at y = 50 below the light.
    velkp::ColliderObject wall(new velkp::BoundingConvex(200.0f));
    wall.setPosition(Vector2<float>(0, 50), false);
    // The map is keyed by the collider's id and holds its address, so the wall has to stay alive
    // during the rebuild.
    const velko::Light::OccluderMap occluders = {{wall.getId(), &wall}};
    DirectionalLight light(Vector2<float>(0, 0), 255.0f, 100.0f, 90.0f, 60.0f, kWhite);
    light.rebuild(occluders);
    ASSERT_EQ(light.getShapes()->size(), 1u);
    const Shape& shape = light.getShapes()->front();
    // The cone's edges run at 120 and 60 degrees and meet y = 50 at x = 50 / tan 60 = 28.8675 on
    // either side. Unclipped, these points would lie at y = 86.6.
    expectPoint(shape, 1, -28.8675f, 50.0f, 0.01f);
    expectPoint(shape, 2, 28.8675f, 50.0f, 0.01f);
}

} // namespace
