#include "physicstesthelpers.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using velkp::BoundingCircle;
using velkp::BoundingConvex;
using velkp::ColliderObject;
using velkp::DynamicObject;
using velkp::PhysicGroup;
using velkp::PhysicManager;
using velkp::PhysicObject;
using velkp::SIntersection;
using velkp::Vector2;

namespace {

class WorldStepTest : public physicstest::WorldTest {
protected:
    void SetUp() override
    {
        physicstest::WorldTest::SetUp();
        heard.clear();
    }
    static DynamicObject* ball(float _x, float _y, float _radius, const Vector2<float>& _velocity)
    {
        DynamicObject* body = new DynamicObject();
        body->setBoundingShape(new BoundingCircle(_radius));
        body->setPosition(Vector2<float>(_x, _y), false);
        body->setLinearVelocity(_velocity);
        return body;
    }
    // Notifications with the mover's x and the records still waiting.
    static void listen(PhysicObject* _self, PhysicObject* _other)
    {
        heard.push_back({_self, _other, probeX(), nextTime(), waiting()});
    }
    static std::size_t waiting() { return PhysicManager::getInstance()->getIntersections().size(); }
    static float probeX() { return probe ? probe->getPosition().getX() : 0.0f; }
    static float nextTime()
    {
        const auto& records = PhysicManager::getInstance()->getIntersections();
        return records.empty() ? -1.0f : records.front()->timeOfImpact;
    }
    struct Heard {
        PhysicObject* self;
        PhysicObject* other;
        float probeX;
        float nextTime;
        std::size_t waiting;
    };
    static inline std::vector<Heard> heard;
    static inline DynamicObject* probe = nullptr;
};

TEST_F(WorldStepTest, ObjectsApartMoveOverTheWholeStep)
{
    PhysicGroup* group = world->makeGroup(1);
    group->setSelfTesting(true);
    group->setSelfColliding(true);
    DynamicObject* first = ball(0, 0, 5, Vector2<float>(10, 0));
    DynamicObject* second = ball(500, 0, 5, Vector2<float>(0, 10));
    DynamicObject* asleep = ball(900, 0, 5, Vector2<float>(10, 0));
    for (DynamicObject* body : {first, second, asleep}) {
        body->setMaxSpeed(20);
        group->addObject(body);
    }
    asleep->setActive(false);
    asleep->applyForce(Vector2<float>(3, 3));
    world->update(0.1f);
    EXPECT_FLOAT_EQ(first->getPosition().getX(), 1.0f);
    EXPECT_FLOAT_EQ(second->getPosition().getY(), 1.0f);
    EXPECT_FLOAT_EQ(asleep->getPosition().getX(), 900.0f);
    // Every object ends its step, active or not.
    EXPECT_FLOAT_EQ(asleep->getForce().getX(), 0.0f);
    EXPECT_TRUE(world->getIntersections().empty());
}

TEST_F(WorldStepTest, RecordsAreAnsweredInTimeOrderWithShiftedTimes)
{
    PhysicGroup* group = world->makeGroup(1);
    probe = ball(0, 1000, 1, Vector2<float>(100, 0));
    group->addObject(probe);
    std::vector<PhysicObject*> pair;
    for (int i = 0; i < 4; ++i) {
        ColliderObject* marker = new ColliderObject();
        marker->setCallback(&listen);
        group->addObject(marker);
        pair.push_back(marker);
    }
    const Vector2<float> none;
    world->recordIntersection(pair[2], pair[3], 0.05f, none, none, none, none, 0);
    world->recordIntersection(pair[0], pair[1], 0.03f, none, none, none, none, 0);
    world->resolveIntersections(0.1f);
    // Both sides of each pair are told; the earlier pair first.
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].self, pair[0]);
    EXPECT_EQ(heard[2].self, pair[2]);
    EXPECT_NEAR(heard[0].probeX, 2.99f, 1e-3f);
    EXPECT_NEAR(heard[0].nextTime, 0.0201f, 1e-5f);
    EXPECT_NEAR(heard[2].probeX, 4.99f, 1e-3f);
    EXPECT_NEAR(probe->getPosition().getX(), 10.0f, 1e-3f);
    EXPECT_TRUE(world->getIntersections().empty());

    // Made the other way round: the answered record has left the list
    // when its pair is told.
    heard.clear();
    probe->setPosition(Vector2<float>(0, 1000), false);
    world->recordIntersection(pair[0], pair[1], 0.03f, none, none, none, none, 0);
    world->recordIntersection(pair[2], pair[3], 0.05f, none, none, none, none, 0);
    world->resolveIntersections(0.1f);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].self, pair[0]);
    EXPECT_EQ(heard[0].waiting, 1u);
    EXPECT_NEAR(heard[0].nextTime, 0.0201f, 1e-5f);
    EXPECT_EQ(heard[2].self, pair[2]);
    EXPECT_EQ(heard[2].waiting, 0u);
    EXPECT_TRUE(world->getIntersections().empty());

    // Equal times: the record added first answers first.
    heard.clear();
    world->recordIntersection(pair[3], pair[2], 0.02f, none, none, none, none, 0);
    world->recordIntersection(pair[1], pair[0], 0.02f, none, none, none, none, 0);
    world->resolveIntersections(0.1f);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].self, pair[3]);
    EXPECT_EQ(heard[2].self, pair[1]);
    // A time that is not a number is never recorded.
    world->recordIntersection(pair[0], pair[1], NAN, none, none, none, none, 0);
    EXPECT_TRUE(world->getIntersections().empty());
    probe = nullptr;
}

// Issue 94: the world is locked while it steps. What a collision callback
// asks that changes the records, objects or groups waits for the step to
// end; the records it makes are answered by the next step.
TEST_F(WorldStepTest, ACollisionCallbackWaitsForTheStepToEnd)
{
    // Balls of radius 5 at 100 px/s, each toward its own wall: the first
    // touches at 0.03 s, the second at 0.06 s. The first's callback acts
    // once; the probe's x tells the time of each notice.
    struct Scene {
        std::vector<PhysicObject*> balls;    // the first, the second, a third asleep
        std::vector<PhysicObject*> walls;    // the first's and the second's
        std::vector<PhysicObject*> markers;  // two boxes far away
        std::vector<PhysicObject*> told;     // the first, the second, the markers, the third
        PhysicObject* slab = nullptr;        // across the first wall's foot, an L with it
        bool firstDeleted = false;
        PhysicObject* orphan = nullptr;  // taken out of the world, the test's to delete
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> act;  // from the first ball's callback
        std::vector<int> told;            // in the first step: 0 first, 1 second, 2 and 3 markers, 4 third
        std::vector<float> atX;
        std::function<void(Scene&)> check;  // after the first step
        std::size_t waitingAfter;           // records queued for the next step
        int warnings;
    };
    const Vector2<float> none;
    auto mark = [&](Scene& _scene, float _time) {
        world->recordIntersection(_scene.markers[0], _scene.markers[1], _time, none, none, none, none, 0);
    };
    const float wallX[] = {13, 16};
    auto wallsStay = [&](Scene& _scene) {
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(_scene.walls[static_cast<std::size_t>(i)]->getPosition().getX(), wallX[i]);
        EXPECT_EQ(_scene.slab->getPosition().getX(), 50.0f);
        EXPECT_EQ(_scene.slab->getPosition().getY(), 48.0f);
    };
    const Case cases[] = {
        {"records a pair 0.01 s later: answered by the next step", [&](Scene& _scene) { mark(_scene, 0.01f); },
         {0, 1}, {2.99f, 5.99f}, nullptr, 1, 0},
        {"a chain of records, one per notice, ends with the step",
         [&](Scene& _scene) {
             // The markers record themselves again at each notice (at most
             // 1,000 times, so that the old step ends too).
             static int left = 0;
             left = 1000;
             for (PhysicObject* marker : _scene.markers)
                 marker->setCallback([](PhysicObject* _self, PhysicObject* _other) {
                     listen(_self, _other);
                     if (left-- > 0)
                         PhysicManager::getInstance()->recordIntersection(_self, _other, 0.0f, {}, {}, {}, {}, 0);
                 });
             mark(_scene, 0.0f);
         },
         {0, 1}, {2.99f, 5.99f}, nullptr, 1, 0},
        {"records a pair beyond the step's end: nothing goes back in time",
         [&](Scene& _scene) { mark(_scene, 0.5f); }, {0, 1}, {2.99f, 5.99f},
         [&](Scene& _scene) {
             EXPECT_NEAR(_scene.balls[0]->getPosition().getX(), 3.0f, 0.02f);
             EXPECT_NEAR(_scene.balls[1]->getPosition().getX(), 6.0f, 0.02f);
         },
         1, 0},
        {"removes a waiting record: refused", [&](Scene& _scene) {
             const SIntersection* record = nullptr;
             for (const auto& waiting : world->getIntersections())
                 if (waiting->objectA == _scene.balls[1] || waiting->objectB == _scene.balls[1])
                     record = waiting.get();
             ASSERT_TRUE(record);
             world->removeIntersection(record);
         },
         {0, 1}, {2.99f, 5.99f}, nullptr, 0, 1},
        {"takes the earliest record, lets it go and records: refused, then queued",
         [&](Scene& _scene) {
             std::unique_ptr<SIntersection> taken = world->takeEarliestIntersection();
             EXPECT_FALSE(taken);
             taken.reset();
             mark(_scene, 0.0f);
         },
         {0, 1}, {2.99f, 5.99f}, nullptr, 1, 1},
        {"deletes the records: those queued before, after the step",
         [&](Scene& _scene) {
             mark(_scene, 0.0f);
             world->deleteIntersections();
             mark(_scene, 0.01f);
         },
         {0, 1}, {2.99f, 5.99f}, nullptr, 1, 0},
        {"detects the pairs of a ball it wakes: answered by the next step",
         [&](Scene& _scene) {
             _scene.balls[2]->setActive(true);
             world->detectPairsExcept({{_scene.balls[0], _scene.walls[0]}}, 0.07f);
         },
         {0, 1}, {2.99f, 5.99f}, nullptr, 1, 0},
        {"detects next to a wall of an L: no static object moves",
         [&](Scene& _scene) {
             world->detectPairsExcept({{_scene.balls[0], _scene.walls[0]}}, 0.1f);
             world->recordIntersection(_scene.walls[0], _scene.slab, 0.0f, Vector2<float>(1, 0),
                                       Vector2<float>(-1, 0), Vector2<float>(-8, 0), none, 0);
         },
         {0, 1}, {2.99f, 5.99f}, wallsStay, 1, 0},
        {"removes and deletes its own ball: it lives until the step ends",
         [&](Scene& _scene) {
             world->removeObject(_scene.balls[0], 1, true);
             world->removeObject(_scene.balls[0], 1, true);
             EXPECT_EQ(world->getGroup(1)->getObject(_scene.balls[0]->getId()), _scene.balls[0]);
         },
         {0, 1}, {2.99f, 5.99f},
         [&](Scene& _scene) {
             EXPECT_EQ(world->getGroup(1)->getObjectCount(), 8);
             _scene.firstDeleted = true;
         },
         0, 0},
        {"resolves the records from its callback: refused", [&](Scene&) { world->resolveIntersections(0.1f); },
         {0, 1}, {2.99f, 5.99f}, nullptr, 0, 1},
        {"records a pair and takes a marker out: the record goes with it",
         [&](Scene& _scene) {
             mark(_scene, 0.0f);
             world->removeObject(_scene.markers[0], 1, false);
         },
         {0, 1}, {2.99f, 5.99f}, [&](Scene& _scene) { _scene.orphan = _scene.markers[0]; }, 1, 0},
        {"deletes the group: after the step",
         [&](Scene&) {
             world->deleteGroup(world->getGroup(1));
             EXPECT_TRUE(world->getGroup(1));
             EXPECT_FALSE(world->makeGroup(2));
         },
         {0, 1}, {2.99f, 5.99f}, [&](Scene&) { EXPECT_FALSE(world->getGroup(1)); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->clear();
        heard.clear();
        physicstest::LogCapture log;
        PhysicGroup* group = world->makeGroup(1);
        group->setSelfTesting(true);
        group->setSelfColliding(true);
        probe = ball(0, 1000, 1, Vector2<float>(100, 0));
        group->addObject(probe);
        // Walls 10 wide, 100 high, whose left faces stand at x 8 and 11;
        // the third ball waits asleep before the first wall.
        Scene scene;
        const float startX[] = {0, 0, -3};
        const float ballY[] = {0, 300, 40};
        for (int i = 0; i < 3; ++i) {
            DynamicObject* body = ball(startX[i], ballY[i], 5, Vector2<float>(100, 0));
            body->setBouncingCoef(0.0f);
            group->addObject(body);
            scene.balls.push_back(body);
            if (i == 2)
                break;
            ColliderObject* wall = new ColliderObject(new BoundingConvex(10.0f, 100.0f));
            wall->setPosition(Vector2<float>(wallX[i], ballY[i]), false);
            group->addObject(wall);
            scene.walls.push_back(wall);
        }
        scene.balls[2]->setActive(false);
        scene.slab = new ColliderObject(new BoundingConvex(100.0f, 4.0f));
        scene.slab->setPosition(Vector2<float>(50, 48), false);
        group->addObject(scene.slab);
        for (float x : {600.0f, 700.0f}) {
            ColliderObject* marker = new ColliderObject(new BoundingConvex(10.0f, 10.0f));
            marker->setPosition(Vector2<float>(x, 600), false);
            marker->setCallback(&listen);
            group->addObject(marker);
            scene.markers.push_back(marker);
        }
        scene.told = {scene.balls[0], scene.balls[1], scene.markers[0], scene.markers[1], scene.balls[2]};
        scene.balls[1]->setCallback(&listen);
        scene.balls[2]->setCallback(&listen);
        static std::function<void()> once;
        once = [&] { c.act(scene); };
        scene.balls[0]->setCallback([](PhysicObject* _self, PhysicObject* _other) {
            listen(_self, _other);
            if (once) {
                std::function<void()> act = std::move(once);
                once = nullptr;
                act();
            }
        });
        world->update(0.1f);
        once = nullptr;
        // Both balls are told once each; nothing the callback made is.
        EXPECT_EQ(heard.size(), c.told.size());
        for (std::size_t i = 0; i < std::min(heard.size(), c.told.size()); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(heard[i].self, scene.told[static_cast<std::size_t>(c.told[i])]);
            EXPECT_NEAR(heard[i].probeX, c.atX[i], 1e-3f);
        }
        EXPECT_EQ(world->getIntersections().size(), c.waitingAfter);
        EXPECT_EQ(physicstest::LogCapture::count("refused while the physics world steps"), c.warnings);
        if (c.check)
            c.check(scene);
        if (!world->getGroup(1)) {
            probe = nullptr;
            continue;
        }
        // The next step answers what was queued; the balls rest against
        // their walls and the walls stand.
        heard.clear();
        world->update(0.1f);
        for (const auto& notice : heard) {
            EXPECT_TRUE(std::isfinite(notice.probeX));
            // A record of an object out of the world is not answered.
            if (scene.orphan) {
                EXPECT_NE(notice.self, scene.markers[1]);
            }
        }
        delete scene.orphan;
        if (!scene.firstDeleted) {
            EXPECT_NEAR(scene.balls[0]->getPosition().getX(), 3.0f, 0.02f);
        }
        EXPECT_NEAR(scene.balls[1]->getPosition().getX(), 6.0f, 0.02f);
        wallsStay(scene);
        probe = nullptr;
    }
}

TEST_F(WorldStepTest, OverlapsOfNonCollidingGroupsAreNotifiedEveryStep)
{
    PhysicGroup* zones = world->makeGroup(1);
    PhysicGroup* bodies = world->makeGroup(2);
    zones->addInteractingGroup(2, false);
    ColliderObject* zone = new ColliderObject(new BoundingConvex(100.0f, 100.0f));
    zone->setCallback(&listen);
    zones->addObject(zone);
    DynamicObject* body = ball(10, 10, 5, Vector2<float>(1, 0));
    body->setCallback(&listen);
    bodies->addObject(body);
    for (int step = 1; step <= 3; ++step) {
        world->update(0.1f);
        EXPECT_EQ(heard.size(), static_cast<std::size_t>(2 * step));
        EXPECT_TRUE(world->getIntersections().empty());
    }
    EXPECT_NEAR(body->getPosition().getX(), 10.3f, 1e-4f);
}

TEST_F(WorldStepTest, BallsBesideALineWallAndOnOneCentre)
{
    PhysicGroup* group = world->makeGroup(1);
    group->setSelfTesting(true);
    group->setSelfColliding(true);
    // A two-point wall from (-50, 0) to (50, 0).
    ColliderObject* wall = new ColliderObject(new BoundingConvex(100.0f));
    wall->setPosition(Vector2<float>(0, 0), false);
    group->addObject(wall);
    struct Case {
        const char* name;
        Vector2<float> start;
        Vector2<float> velocity;
        Vector2<float> after;  // after ten steps of 0.1 s
    };
    const Case cases[] = {
        {"resting level with the wall, right", {80, 0}, {}, {80, 0}},
        {"resting level with the wall, left", {-80, 0}, {}, {-80, 0}},
        // Stopped at the end, not let in and pushed onto a face.
        {"head-on at the end", {80, 0}, {-100, 0}, {55, 0}},
    };
    std::vector<DynamicObject*> balls;
    for (const Case& c : cases) {
        DynamicObject* body = ball(c.start.getX(), c.start.getY() + 1000.0f * static_cast<float>(balls.size()), 5,
                                   c.velocity);
        body->setBouncingCoef(0.0f);
        group->addObject(body);
        balls.push_back(body);
    }
    // Only the first is level with the wall; the others get walls of their own.
    for (std::size_t i = 1; i < balls.size(); ++i) {
        ColliderObject* copy = new ColliderObject(new BoundingConvex(100.0f));
        copy->setPosition(Vector2<float>(0, 1000.0f * static_cast<float>(i)), false);
        group->addObject(copy);
    }
    for (int step = 0; step < 10; ++step)
        world->update(0.1f);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(balls[i]->getPosition().getX(), cases[i].after.getX(), 0.1f);
        EXPECT_NEAR(balls[i]->getPosition().getY(), cases[i].after.getY() + 1000.0f * static_cast<float>(i), 0.1f);
    }

    // Two balls on one centre part within a step and stay parted.
    world->clear();
    group = world->makeGroup(1);
    group->setSelfTesting(true);
    group->setSelfColliding(true);
    DynamicObject* first = ball(0, 0, 5, Vector2<float>());
    DynamicObject* second = ball(0, 0, 5, Vector2<float>());
    group->addObject(first);
    group->addObject(second);
    for (int step = 0; step < 3; ++step) {
        world->update(0.1f);
        SCOPED_TRACE(step);
        const float apart = (first->getPosition() - second->getPosition()).length();
        EXPECT_TRUE(std::isfinite(apart));
        EXPECT_GE(apart, 10.0f - 0.01f);
        // The first is sent up the screen.
        EXPECT_LT(first->getPosition().getY(), second->getPosition().getY());
    }
}

TEST_F(WorldStepTest, APileDoesNotPressItsLowestBodyThroughTheFloor)
{
    struct Case {
        const char* name;
        float lowerY;  // the floor's top is at 0, the balls' radius 8
        float upperY;
    };
    // The upper ball has sunk 12 px into the lower one; the lower one may go
    // down to the floor, the upper one takes the rest of the push.
    const Case cases[] = {{"on the floor", -8.0f, -12.0f}, {"just above the floor", -8.5f, -12.5f}};
    for (const Case& c : cases) {
        for (bool grid : {false, true}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(grid);
            world->clear();
            if (grid)
                world->setGrid(Vector2<float>(48, 48), Vector2<int>(10, 10));
            PhysicGroup* balls = world->makeGroup(1);
            PhysicGroup* scenery = world->makeGroup(2);
            balls->setSelfTesting(true);
            balls->setSelfColliding(true);
            balls->addInteractingGroup(2, true);
            ColliderObject* floor = new ColliderObject(new BoundingConvex(200.0f, 40.0f));
            floor->setPosition(Vector2<float>(0, 20), false);
            scenery->addObject(floor);
            DynamicObject* lower = ball(0, c.lowerY, 8, Vector2<float>());
            DynamicObject* upper = ball(0, c.upperY, 8, Vector2<float>());
            balls->addObject(lower);
            balls->addObject(upper);
            world->update(1.0f / 60.0f);
            EXPECT_NEAR(lower->getPosition().getY(), -8.0f, 0.01f);
            EXPECT_NEAR(upper->getPosition().getY(), -24.0f, 0.01f);
        }
    }
}

TEST_F(WorldStepTest, ABallCaughtInACornerGetsOutOfBothWalls)
{
    // Two walls meet at the origin and open upwards (y grows downwards); a
    // ball of radius 10 starts 3 px inside both.
    constexpr float kRadius = 10.0f;
    constexpr float kStart = 3.0f;
    struct Case {
        float degrees;
        bool pulled;  // 600 px/s^2 toward the corner, as a force each step
    };
    const Case cases[] = {{30, false}, {60, false}, {90, false}, {120, false},
                          {30, true},  {60, true},  {90, true},  {120, true}};
    for (const Case& c : cases) {
        for (bool grid : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.degrees << " degrees" << (c.pulled ? ", pulled" : "")
                                            << (grid ? ", grid" : ""));
            world->clear();
            if (grid)
                world->setGrid(Vector2<float>(48, 48), Vector2<int>(20, 20));
            PhysicGroup* group = world->makeGroup(1);
            group->setSelfTesting(true);
            group->setSelfColliding(true);
            const float half = c.degrees / 2.0f * 3.14159265f / 180.0f;
            // Each wall is a block 40 px thick behind a face that runs from
            // the corner up one side; inward[i] is its face's unit normal.
            std::vector<Vector2<float>> inward;
            for (float side : {-1.0f, 1.0f}) {
                const Vector2<float> along(side * std::sin(half), -std::cos(half));
                const Vector2<float> normal(-side * std::cos(half), -std::sin(half));
                inward.push_back(normal);
                const Vector2<float> from = along * -40.0f;
                const Vector2<float> to = along * 300.0f;
                const Vector2<float> back = normal * -40.0f;
                const Vector2<float> center = (from + to + back) * 0.5f;
                const Vector2<float> points[4] = {from - center, to - center, to + back - center,
                                                  from + back - center};
                ColliderObject* wall = new ColliderObject(new BoundingConvex(points, 4));
                wall->setPosition(center, false);
                wall->setBouncingCoef(0.0f);
                group->addObject(wall);
            }
            DynamicObject* body = ball(0, -(kRadius - kStart) / std::sin(half), kRadius, Vector2<float>());
            group->addObject(body);
            auto depth = [&](int _wall) { return kRadius - body->getPosition().dot(inward[_wall]); };
            ASSERT_NEAR(depth(0), kStart, 1e-3f);
            ASSERT_NEAR(depth(1), kStart, 1e-3f);
            for (int step = 1; step <= 120; ++step) {
                if (c.pulled)
                    body->applyForce(Vector2<float>(0, 600));
                world->update(1.0f / 60.0f);
                // Never deeper, never through; out of both after a few steps.
                const float limit = step < 3 ? kStart + 1e-3f : 0.01f;
                if (depth(0) > limit || depth(1) > limit) {
                    ADD_FAILURE() << "step " << step << ": " << depth(0) << " and " << depth(1) << " px inside";
                    break;
                }
            }
            // Out of the corner's walls, not thrown away from them.
            EXPECT_GT(depth(0) + depth(1), -2.0f);
        }
    }
}

// Issue 94: a box pushed out of a wall toward a round post leaves both in one
// step (the corner push took the post's overlap the wrong way round).
TEST_F(WorldStepTest, ABoxBetweenAWallAndARoundPostLeavesBothInOneStep)
{
    for (bool grid : {false, true}) {
        SCOPED_TRACE(grid);
        world->clear();
        if (grid)
            world->setGrid(Vector2<float>(48, 48), Vector2<int>(20, 20));
        PhysicGroup* group = world->makeGroup(1);
        group->setSelfTesting(true);
        group->setSelfColliding(true);
        // The wall's top face at y 0 (y grows downwards); the 20x20 box 3 px
        // into it; the post's centre 4 px right and above the box's top right
        // corner, 4.34 px into the box.
        ColliderObject* wall = new ColliderObject(new BoundingConvex(200.0f, 40.0f));
        wall->setPosition(Vector2<float>(0, 20), false);
        group->addObject(wall);
        ColliderObject* post = new ColliderObject();
        post->setBoundingShape(new BoundingCircle(10.0f));
        post->setPosition(Vector2<float>(14, -21), false);
        group->addObject(post);
        DynamicObject* box = new DynamicObject(new BoundingConvex(20.0f, 20.0f));
        box->setPosition(Vector2<float>(0, -7), false);
        box->setMaxSpeed(100);
        box->setBouncingCoef(0.0f);
        group->addObject(box);
        // How deep the box is in the post: its radius less the distance from
        // its centre to the box.
        auto inPost = [&] {
            const Vector2<float> at = box->getPosition();
            const Vector2<float> centre = post->getPosition();
            const float x = std::clamp(centre.getX(), at.getX() - 10.0f, at.getX() + 10.0f);
            const float y = std::clamp(centre.getY(), at.getY() - 10.0f, at.getY() + 10.0f);
            return 10.0f - (centre - Vector2<float>(x, y)).length();
        };
        auto inWall = [&] { return box->getPosition().getY() + 10.0f; };
        ASSERT_NEAR(inPost(), 4.34f, 0.01f);
        ASSERT_NEAR(inWall(), 3.0f, 1e-4f);
        // Never deeper in the post mid-step (told when it answers each record).
        static float deepest = 0.0f;
        static std::function<float()> depth;
        deepest = 0.0f;
        depth = inPost;
        box->setCallback([](PhysicObject*, PhysicObject*) { deepest = std::max(deepest, depth()); });
        world->update(1.0f / 60.0f);
        depth = nullptr;
        EXPECT_LE(deepest, 4.35f);
        EXPECT_LE(inPost(), 0.01f);
        EXPECT_LE(inWall(), 0.01f);
        EXPECT_EQ(post->getPosition().getX(), 14.0f);
        EXPECT_EQ(wall->getPosition().getY(), 20.0f);
    }
}

TEST_F(WorldStepTest, PairsOfStaticObjectsAreNeverTested)
{
    struct Case {
        const char* name;
        bool selfColliding;
        bool listsItself;
    };
    const Case cases[] = {
        {"self-colliding", true, false},
        {"self-testing only", false, false},
        {"listing itself", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->clear();
        heard.clear();
        PhysicGroup* group = world->makeGroup(1);
        group->setSelfTesting(true);
        group->setSelfColliding(c.selfColliding);
        if (c.listsItself)
            group->addInteractingGroup(1, true);
        // Two overlapping walls: neither is pushed nor told of the other.
        std::vector<ColliderObject*> walls;
        for (float x : {0.0f, 5.0f}) {
            ColliderObject* wall = new ColliderObject(new BoundingConvex(20.0f, 20.0f));
            wall->setPosition(Vector2<float>(x, 0), false);
            wall->setCallback(&listen);
            group->addObject(wall);
            walls.push_back(wall);
        }
        for (int step = 0; step < 3; ++step)
            world->update(0.1f);
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(walls[0]->getPosition().getX(), 0.0f);
        EXPECT_EQ(walls[1]->getPosition().getX(), 5.0f);
    }

    // A line of 20,000 segments that tests itself, and a ball landing on it.
    world->clear();
    PhysicGroup* group = world->makeGroup(1);
    group->setSelfTesting(true);
    group->setSelfColliding(true);
    DynamicObject* falling = ball(5, -20, 5, Vector2<float>(0, 100));
    falling->setBouncingCoef(0.0f);
    group->addObject(falling);
    for (int i = 0; i < 20000; ++i) {
        ColliderObject* segment = new ColliderObject(new BoundingConvex(10.0f));
        segment->setPosition(Vector2<float>(10.0f * static_cast<float>(i), 0), false);
        group->addObject(segment);
    }
    for (int step = 0; step < 5; ++step)
        world->update(0.1f);
    EXPECT_NEAR(falling->getPosition().getY(), -5.0f, 0.1f);
}

TEST_F(WorldStepTest, InactiveObjectsLoseContactsOnlyInsideTheirGroup)
{
    struct Case {
        const char* name;
        bool sameGroup;
        int contactsAfter;
    };
    const Case cases[] = {{"self-testing group", true, 0}, {"interacting groups", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->clear();
        PhysicGroup* first = world->makeGroup(1);
        first->setSelfTesting(true);
        PhysicGroup* second = c.sameGroup ? first : world->makeGroup(2);
        first->addInteractingGroup(2, true);
        DynamicObject* resting = ball(0, 0, 5, Vector2<float>());
        DynamicObject* other = ball(100, 0, 5, Vector2<float>());
        first->addObject(resting);
        second->addObject(other);
        resting->setActive(false);
        resting->addContact(other, Vector2<float>(), Vector2<float>(), Vector2<float>(), Vector2<float>(),
                            Vector2<float>(), 0.0f);
        world->detectPairs(0.1f);
        EXPECT_EQ(resting->getContactCount(), c.contactsAfter);
    }
}

TEST_F(WorldStepTest, PairTestAnswers)
{
    // A platform that can be crossed from below (y grows downwards).
    ColliderObject platform(new BoundingConvex(200.0f));
    platform.setPosition(Vector2<float>(0, 0), false);
    platform.setNoCollisionNormal(Vector2<float>(0, 1));
    struct Case {
        const char* name;
        Vector2<float> start;
        Vector2<float> velocity;
        bool hit;
    };
    const Case cases[] = {
        {"falling onto it", {0, -20}, {0, 400}, true},
        {"rising from below", {0, 20}, {0, -400}, false},
        {"rising, drifting", {0, 20}, {50, -400}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DynamicObject> body(ball(c.start.getX(), c.start.getY(), 5, c.velocity));
        EXPECT_EQ(world->testPair(body.get(), &platform, 0.1f, true, false), c.hit);
        EXPECT_EQ(world->testPair(&platform, body.get(), 0.1f, true, false), c.hit);
        EXPECT_TRUE(world->getIntersections().empty());
    }

    // Resting circles: time 0, the normal is the centre difference itself.
    std::unique_ptr<DynamicObject> left(ball(0, 0, 10, Vector2<float>()));
    std::unique_ptr<DynamicObject> right(ball(15, 0, 10, Vector2<float>()));
    ASSERT_TRUE(world->testPair(left.get(), right.get(), 0.1f, true, true));
    ASSERT_EQ(world->getIntersections().size(), 1u);
    const SIntersection& record = *world->getIntersections().front();
    EXPECT_EQ(record.timeOfImpact, 0.0f);
    EXPECT_FLOAT_EQ(record.normal.getX(), 15.0f);
    EXPECT_FLOAT_EQ(record.oppositeNormal.getX(), -15.0f);
    EXPECT_FLOAT_EQ(record.separation.getX(), 5.0f);
    EXPECT_FLOAT_EQ(record.contactPoint.getX(), 10.0f);
    EXPECT_EQ(record.kind, SIntersection::KindCollision);
    world->deleteIntersections();

    // Shapes that cannot collide are never tested.
    std::unique_ptr<DynamicObject> shapeless(new DynamicObject());
    shapeless->setBoundingShape(new BoundingConvex());
    EXPECT_FALSE(world->testPair(shapeless.get(), left.get(), 0.1f, true, true));
    EXPECT_TRUE(world->getIntersections().empty());
}

} // namespace

// Bounces, restitution and piles on static floors over many frames: what a
// game sees frame after frame (no callbacks involved).
namespace {

class WorldBounceTest : public physicstest::WorldTest {
protected:
    // Group 1 movers (self-colliding) against group 2 statics.
    void makeGroups()
    {
        PhysicGroup* movers = world->makeGroup(1);
        movers->setSelfTesting(true);
        movers->setSelfColliding(true);
        movers->addInteractingGroup(2, true);
        world->makeGroup(2);
    }
    void slab(float _x, float _y, float _w, float _h)
    {
        ColliderObject* object = new ColliderObject(new BoundingConvex(_w, _h));
        object->setPosition(Vector2<float>(_x, _y), false);
        world->addObject(object, 2, false);
    }
};

// A ball between a floor and a ceiling 100 px apart, at 200 px/s: with a
// bouncing coefficient of 1 it keeps its speed over 600 frames; with 0.5
// it keeps bouncing and slows down, never leaving the box.
TEST_F(WorldBounceTest, ABallBouncesBetweenFloorAndCeilingForManyFrames)
{
    for (const float coef : {1.0f, 0.5f}) {
        for (const bool circleBall : {true, false}) {
            SCOPED_TRACE(coef);
            SCOPED_TRACE(circleBall ? "ball" : "box");
            world->clear();
            makeGroups();
            slab(0, 20, 400, 40);    // top at 0
            slab(0, -120, 400, 40);  // bottom at -100
            DynamicObject* body = new DynamicObject();
            if (circleBall)
                body->setBoundingShape(new BoundingCircle(8));
            else
                body->setBoundingShape(new BoundingConvex(16, 16));
            body->setMaxSpeed(400);
            body->setBouncingCoef(coef);
            body->setPosition(Vector2<float>(0, -50), false);
            body->setLinearVelocity(Vector2<float>(0, 200));
            world->addObject(body, 1, false);
            int bounces = 0;
            float lastVy = 200;
            float lowest = -1e9f;
            float highest = 1e9f;
            for (int frame = 0; frame < 600; ++frame) {
                world->update(1.0f / 60.0f);
                const float vy = body->getLinearVelocity().getY();
                if ((vy > 0) != (lastVy > 0) && std::fabs(vy) > 1e-3f)
                    ++bounces;
                if (std::fabs(vy) > 1e-3f)
                    lastVy = vy;
                lowest = std::max(lowest, body->getPosition().getY());
                highest = std::min(highest, body->getPosition().getY());
            }
            const float speed = body->getLinearVelocity().length();
            EXPECT_LE(lowest, -8.0f + 0.05f);
            EXPECT_GE(highest, -92.0f - 0.05f);
            if (coef == 1.0f) {
                // 10 s at 200 px/s over 84 px of free travel: about 23 bounces.
                EXPECT_NEAR(speed, 200.0f, 10.0f);
                EXPECT_GE(bounces, 20);
            } else {
                // Each bounce halves the speed: 42 px at 200 px/s, then 84 px
                // at 100, 50 and 25 px/s end 6.09 s in; the fourth bounce
                // leaves 12.5 px/s, too slow to cross again before 10 s.
                EXPECT_EQ(bounces, 4);
                EXPECT_NEAR(speed, 12.5f, 0.5f);
            }
        }
    }
}

// Four boxes stacked on a static floor under a steady downward push: they
// rest, the lowest no deeper than a pixel into the floor, and do not jitter.
TEST_F(WorldBounceTest, AStackRestsOnAStaticFloor)
{
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "no grid");
        world->clear();
        world->destroyGrid();
        if (grid)
            world->setGrid(Vector2<float>(48, 48), Vector2<int>(16, 16));
        makeGroups();
        slab(0, 20, 400, 40);  // top at 0
        std::vector<DynamicObject*> boxes;
        for (int i = 0; i < 4; ++i) {
            DynamicObject* box = new DynamicObject();
            box->setBoundingShape(new BoundingConvex(16, 16));
            box->setMaxSpeed(400);
            box->setPosition(Vector2<float>(0, -8.0f - 16.0f * static_cast<float>(i) - 0.5f), false);
            world->addObject(box, 1, false);
            boxes.push_back(box);
        }
        std::vector<float> before(boxes.size());
        float jitter = 0;
        for (int frame = 0; frame < 300; ++frame) {
            for (DynamicObject* box : boxes)
                box->applyForce(Vector2<float>(0, 300.0f * box->getMass()));
            world->update(1.0f / 60.0f);
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const float y = boxes[i]->getPosition().getY();
                if (frame >= 240)
                    jitter = std::max(jitter, std::fabs(y - before[i]));
                before[i] = y;
            }
        }
        EXPECT_LE(boxes[0]->getPosition().getY(), -8.0f + 1.0f);
        for (std::size_t i = 1; i < boxes.size(); ++i)
            EXPECT_LE(boxes[i]->getPosition().getY() - boxes[i - 1]->getPosition().getY(), -16.0f + 1.0f);
        EXPECT_LT(jitter, 0.5f);
    }
}

} // namespace

namespace {

// Head-on pairs with a bouncing coefficient of 1: two equal balls swap
// their velocities; a ball thrown at a round static post comes back at the
// same speed. Over 300 frames, the energy stays.
TEST_F(WorldBounceTest, ElasticPairsKeepTheirEnergy)
{
    makeGroups();
    DynamicObject* left = new DynamicObject();
    left->setBoundingShape(new BoundingCircle(8));
    left->setMaxSpeed(400);
    left->setBouncingCoef(1.0f);
    left->setPosition(Vector2<float>(-50, -300), false);
    left->setLinearVelocity(Vector2<float>(100, 0));
    DynamicObject* right = new DynamicObject();
    right->setBoundingShape(new BoundingCircle(8));
    right->setMaxSpeed(400);
    right->setBouncingCoef(1.0f);
    right->setPosition(Vector2<float>(50, -300), false);
    right->setLinearVelocity(Vector2<float>(-100, 0));
    world->addObject(left, 1, false);
    world->addObject(right, 1, false);
    // A round post and a ball thrown at it.
    ColliderObject* post = new ColliderObject();
    post->setBoundingShape(new BoundingCircle(10));
    post->setPosition(Vector2<float>(0, 300), false);
    world->addObject(post, 2, false);
    DynamicObject* thrown = new DynamicObject();
    thrown->setBoundingShape(new BoundingCircle(6));
    thrown->setMaxSpeed(400);
    thrown->setBouncingCoef(1.0f);
    thrown->setPosition(Vector2<float>(-100, 303), false);
    thrown->setLinearVelocity(Vector2<float>(150, 0));
    world->addObject(thrown, 1, false);
    for (int frame = 0; frame < 300; ++frame)
        world->update(1.0f / 60.0f);
    EXPECT_NEAR(left->getLinearVelocity().length(), 100.0f, 5.0f);
    EXPECT_NEAR(right->getLinearVelocity().length(), 100.0f, 5.0f);
    EXPECT_LT(left->getLinearVelocity().getX(), 0.0f);
    EXPECT_GT(right->getLinearVelocity().getX(), 0.0f);
    EXPECT_NEAR(thrown->getLinearVelocity().length(), 150.0f, 7.5f);
    EXPECT_EQ(post->getPosition().getX(), 0.0f);
    EXPECT_EQ(post->getPosition().getY(), 300.0f);
}

} // namespace
