#include "velko/light/lightmanager.h"
#include "velko/light/pointlight.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using velko::PointLight;
using velkp::Vector2;

// One stored segment with its end points relative to the light.
struct Stored {
    float key;
    Vector2<float> s0;
    Vector2<float> s1;
};

class OccluderTest : public ::testing::Test {
protected:
    void TearDown() override { velko::LightManager::release(); }

    velkp::ColliderObject* add(velkp::BoundingShape* _shape, float _x, float _y, int _mode = 0, float _angle = 0.0f)
    {
        m_objects.push_back(std::make_unique<velkp::ColliderObject>(_shape, Vector2<float>(_x, _y), _angle, 0.0f, 0.0f));
        velkp::ColliderObject* object = m_objects.back().get();
        object->setOccluderMode(_mode);
        m_occluders[object->getId()] = object;
        return object;
    }

    std::vector<Stored> prepare(const Vector2<float>& _light, float _radius) const
    {
        PointLight light(_light, 255.0f, _radius, 16, velko::Color(255, 255, 255, 255));
        PointLight::SegmentMap segments;
        light.prepareOccluders(m_occluders, &segments);
        std::vector<Stored> stored;
        for (const auto& entry : segments) {
            const auto& points = entry.second.getPointList();
            const auto& center = entry.second.getCenter();
            stored.push_back(Stored{entry.first,
                                    Vector2<float>(points[0].x + center.x - _light.getX(),
                                                   points[0].y + center.y - _light.getY()),
                                    Vector2<float>(points[1].x + center.x - _light.getX(),
                                                   points[1].y + center.y - _light.getY())});
        }
        return stored;
    }

    static std::vector<float> keys(const std::vector<Stored>& _stored)
    {
        std::vector<float> found;
        for (const Stored& s : _stored)
            found.push_back(s.key);
        return found;
    }

    std::vector<std::unique_ptr<velkp::ColliderObject>> m_objects;
    velko::Light::OccluderMap m_occluders;
};

TEST_F(OccluderTest, SegmentsAreStoredAroundTheLightByTheirDistance)
{
    const Vector2<float> ends[2] = {Vector2<float>(0, -50), Vector2<float>(0, 50)};
    add(new velkp::BoundingConvex(ends, 2), 300, 100, 2);  // segments ignore the mode
    const std::vector<Stored> stored = prepare(Vector2<float>(200, 100), 50.0f);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NEAR(stored[0].key, 100.0f, 1e-4f);
    EXPECT_NEAR(stored[0].s0.getX(), 100.0f, 1e-4f);
    EXPECT_NEAR(stored[0].s0.getY(), -50.0f, 1e-4f);
    EXPECT_NEAR(stored[0].s1.getX(), 100.0f, 1e-4f);
    EXPECT_NEAR(stored[0].s1.getY(), 50.0f, 1e-4f);
}

TEST_F(OccluderTest, ConvexEdgesAreChosenByTheOccluderMode)
{
    // A 40 x 40 square right of the light: its left edge (x = 80) faces
    // the light, the top and bottom (|y| = 20) and the right one (x = 120)
    // are turned away.
    struct Case {
        int mode;
        std::vector<float> keys;
    };
    const std::vector<Case> cases = {
        {0, {20, 20, 80, 120}}, {1, {20, 20, 120}}, {2, {80}}, {3, {80}}, {4, {}}, {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        m_occluders.clear();
        add(new velkp::BoundingConvex(40.0f, 40.0f), 100, 0, c.mode);
        const std::vector<float> found = keys(prepare(Vector2<float>(0, 0), 200.0f));
        ASSERT_EQ(found.size(), c.keys.size());
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(found[i], c.keys[i], 1e-3f);
    }

    // The bounding angle turns the shape: a bar 200 wide turned upright
    // shows the light its edge at x = 90.
    m_occluders.clear();
    add(new velkp::BoundingConvex(200.0f, 20.0f), 100, 0, 2, 90.0f);
    const std::vector<Stored> upright = prepare(Vector2<float>(0, 0), 200.0f);
    ASSERT_EQ(upright.size(), 1u);
    EXPECT_NEAR(upright[0].key, 90.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(upright[0].s0.getY() - upright[0].s1.getY()), 200.0f, 1e-3f);
}

TEST_F(OccluderTest, DegenerateOccludersContributeNothing)
{
    // An edge of zero length is left out, the other two are kept.
    const Vector2<float> corners[3] = {Vector2<float>(0, 0), Vector2<float>(10, 0), Vector2<float>(10, 0)};
    add(new velkp::BoundingConvex(corners, 3), 50, 50);
    // A circle that holds the light has no tangent from it.
    add(new velkp::BoundingCircle(30.0f), 10, 0);
    // An object without a bounding shape.
    add(new velkp::BoundingCircle(5.0f), 0, 0)->deleteBoundingShape();
    const std::vector<Stored> stored = prepare(Vector2<float>(0, 0), 100.0f);
    ASSERT_EQ(stored.size(), 2u);
    for (const Stored& s : stored) {
        EXPECT_TRUE(std::isfinite(s.key));
        EXPECT_NEAR(std::fabs(s.s1.getX() - s.s0.getX()), 10.0f, 1e-4f);
    }
}

TEST_F(OccluderTest, EqualDistancesKeepTheOrderOfThePhysicsIds)
{
    const Vector2<float> ends[2] = {Vector2<float>(0, -50), Vector2<float>(0, 50)};
    velkp::ColliderObject* right = add(new velkp::BoundingConvex(ends, 2), 100, 0);
    velkp::ColliderObject* left = add(new velkp::BoundingConvex(ends, 2), -100, 0);
    m_occluders.clear();
    right->setId(30);
    left->setId(20);
    m_occluders[30] = right;
    m_occluders[20] = left;
    const std::vector<Stored> stored = prepare(Vector2<float>(0, 0), 200.0f);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].key, stored[1].key);
    EXPECT_NEAR(stored[0].s0.getX(), -100.0f, 1e-4f);
    EXPECT_NEAR(stored[1].s0.getX(), 100.0f, 1e-4f);
}

// A circle of radius 20 at (100, 0) seen from the origin: tangent points
// T1 = (96, -19.6) and T2 = (96, 19.6).
class CircleOccluderTest : public OccluderTest {
protected:
    const Vector2<float> m_center{100, 0};
    const Vector2<float> m_t1{96.0f, -19.5959f};
    const Vector2<float> m_t2{96.0f, 19.5959f};

    // The chain's points from _start on: each chord is stored from its new
    // point (s0) back to the previous one (s1).
    std::vector<Vector2<float>> chain(int _mode, const Vector2<float>& _start)
    {
        m_occluders.clear();
        add(new velkp::BoundingCircle(20.0f), 100, 0, _mode);
        const std::vector<Stored> stored = prepare(Vector2<float>(0, 0), 90.0f);
        EXPECT_EQ(stored.size(), 4u);
        std::vector<Vector2<float>> points = {_start};
        for (std::size_t link = 0; link < stored.size(); ++link) {
            for (const Stored& s : stored) {
                if ((s.s1 - points.back()).length() < 1e-3f) {
                    points.push_back(s.s0);
                    break;
                }
            }
        }
        return points;
    }
};

TEST_F(CircleOccluderTest, CirclesOutOfReachContributeNothing)
{
    add(new velkp::BoundingCircle(20.0f), 100, 0);
    EXPECT_TRUE(prepare(Vector2<float>(0, 0), 50.0f).empty());
    EXPECT_EQ(prepare(Vector2<float>(0, 0), 90.0f).size(), 4u);
}

TEST_F(CircleOccluderTest, FarArcRunsFromTheFirstTangentToTheSecond)
{
    const std::vector<Vector2<float>> points = chain(2, m_t1);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_LT((points.back() - m_center).getAngleBetween(m_t2 - m_center), 1.0f);
    for (const Vector2<float>& p : points) {
        EXPECT_NEAR((p - m_center).length(), 20.0f, 1e-3f);
        EXPECT_GT(p.getX(), 95.9f);  // never on the arc facing the light
    }
}

TEST_F(CircleOccluderTest, PulledChainBendsItsMiddlePointsInside)
{
    const std::vector<Vector2<float>> points = chain(3, m_t1);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_NEAR((points.front() - m_center).length(), 20.0f, 1e-3f);
    EXPECT_NEAR((points.back() - m_center).length(), 20.0f, 0.1f);
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        EXPECT_LT((points[i] - m_center).length(), 19.0f) << i;
}

// The chain runs along the arc that faces the light, from T2 to T1 exactly,
// so its shadow fills the cone of the tangents (the light map behind such a
// circle is checked in the light map tests).
TEST_F(CircleOccluderTest, OtherModesChainTheArcFacingTheLight)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        const std::vector<Vector2<float>> points = chain(mode, m_t2);
        ASSERT_EQ(points.size(), 5u);
        for (const Vector2<float>& p : points) {
            EXPECT_NEAR((p - m_center).length(), 20.0f, 1e-3f);
            EXPECT_LT(p.getX(), 96.01f);  // never on the far side
        }
        EXPECT_NEAR(points[2].getX(), 80.0f, 1e-3f);  // the point nearest the light
        EXPECT_NEAR(points[2].getY(), 0.0f, 1e-3f);
        EXPECT_NEAR(points.back().getX(), m_t1.getX(), 1e-3f);
        EXPECT_NEAR(points.back().getY(), m_t1.getY(), 1e-3f);
    }
}

} // namespace
