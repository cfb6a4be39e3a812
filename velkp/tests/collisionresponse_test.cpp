/*
 * Checks that the physics world answers contacts with the right impulse, position correction and
 * contact bookkeeping. Two tests fill an intersection record by hand and pass it straight to
 * respond(), which leaves collision detection out and makes the expected numbers easy to work out.
 * The last test puts overlapping pairs in a group, runs one update() and compares the distance
 * between centres. The callback and the test body share a static counter, which has to be zeroed
 * before a new count.
 */
#include "physicstesthelpers.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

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

class CollisionResponseTest : public physicstest::WorldTest {
protected:
    void SetUp() override
    {
        physicstest::WorldTest::SetUp();
        told = 0;
    }
    // Static, so that its address can be passed to setCallback() as a plain function pointer. It
    // ignores both objects: only the number of calls is tested.
    static void count(PhysicObject*, PhysicObject*) { ++told; }
    // Static storage survives from one test to the next, so a count that is not zeroed would leak
    // into the following case.
    static inline int told = 0;
};

std::unique_ptr<DynamicObject> makeBall(float _x, float _y, const Vector2<float>& _velocity)
{
    auto ball = std::make_unique<DynamicObject>();
    ball->setBoundingShape(new BoundingCircle(10.0f));
    ball->setPosition(Vector2<float>(_x, _y), false);
    ball->setLinearVelocity(_velocity);
    return ball;
}

// In both callers the normal points from _b towards _a: (0, -1) lifts the ball off the floor, (-1,
// 0) pushes the left ball left. The opposite normal is derived here so that the two cannot
// disagree.
SIntersection recordOf(PhysicObject* _a, PhysicObject* _b, const Vector2<float>& _normal,
                       const Vector2<float>& _separation, const Vector2<float>& _point)
{
    SIntersection record;
    record.objectA = _a;
    record.objectB = _b;
    record.normal = _normal;
    record.oppositeNormal = -_normal;
    record.separation = _separation;
    record.contactPoint = _point;
    return record;
}

TEST_F(CollisionResponseTest, ImpulsesAndCorrectionsOfOneRecord)
{
    struct Case {
        const char* name;
        std::function<void(DynamicObject&)> setUp;
        Vector2<float> velocity;
        Vector2<float> separation;
        Vector2<float> velocityAfter;
        Vector2<float> positionAfter;
        int contacts;
    };
    const Case cases[] = {
        // j = 1.5 * 100 / (1 + 1e-9): the ball leaves at half its speed.
        {"falling ball", [](DynamicObject& _ball) { _ball.setBouncingCoef(0.5f); }, {0, 100}, {}, {0, -50}, {0, 0}, 1},
        // Its own damping keeps the impulse out; the contact clips the rest.
        {"damped ball",
         [](DynamicObject& _ball) {
             // Same bounce as the falling ball, which ends at 100 - 150 = -50. Only the damping
             // differs here, and the speed ends at 0.
             _ball.setBouncingCoef(0.5f);
             _ball.setLinearDamping(1.0f);
         },
         {0, 100}, {}, {0, 0}, {0, 0}, 1},
        {"resting ball", [](DynamicObject&) {}, {0, 0}, {}, {0, 0}, {0, 0}, 1},
        {"2-unit overlap", [](DynamicObject&) {}, {0, 0}, {0, -2}, {0, 0}, {0, -2}, 1},
        // The correction pushes out of the collider whatever the sign given.
        {"overlap given inwards", [](DynamicObject&) {}, {0, 0}, {0, 2}, {0, 0}, {0, -2}, 1},
        {"response disabled", [](DynamicObject& _ball) { _ball.setResponseDisabled(true); }, {0, 100}, {0, -2},
         {0, 100}, {0, -2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told = 0;
        std::unique_ptr<DynamicObject> ball = makeBall(0, 0, c.velocity);
        c.setUp(*ball);
        ball->setCallback(&count);
        ColliderObject floor(new BoundingConvex(400.0f));
        floor.setPosition(Vector2<float>(0, 10), false);
        // The contact point is the ball's lowest point: centre 0 plus radius 10 gives y = 10,
        // where the floor lies.
        SIntersection record =
            recordOf(ball.get(), &floor, Vector2<float>(0, -1), c.separation, Vector2<float>(0, 10));
        world->respond(&record);
        EXPECT_NEAR(ball->getLinearVelocity().getX(), c.velocityAfter.getX(), 1e-3f);
        EXPECT_NEAR(ball->getLinearVelocity().getY(), c.velocityAfter.getY(), 1e-3f);
        EXPECT_NEAR(ball->getPosition().getY(), c.positionAfter.getY(), 1e-4f);
        EXPECT_EQ(ball->getContactCount(), c.contacts);
        // One call is expected even with the response disabled, where the position is still
        // corrected but velocity and contacts stay as they were.
        EXPECT_EQ(told, 1);
        EXPECT_FLOAT_EQ(floor.getPosition().getY(), 10.0f);
        EXPECT_EQ(floor.getContactCount(), 0);
        if (c.contacts == 1) {
            EXPECT_EQ(ball->getContact(0).other, &floor);
            EXPECT_FLOAT_EQ(ball->getSupportNormal().getY(), -1.0f);
            EXPECT_FLOAT_EQ(ball->getFriction(), 1.0f);
        }
        // The same push answered again in this step moves nothing more.
        world->respond(&record);
        EXPECT_NEAR(ball->getPosition().getY(), c.positionAfter.getY(), 1e-4f);
    }
}

// Radius 10 and centres 20 apart make the balls just touch at (10, 0). With no speed and no
// separation, only the contact bookkeeping can change.
TEST_F(CollisionResponseTest, RestingPairBothGetContacts)
{
    std::unique_ptr<DynamicObject> left = makeBall(0, 0, Vector2<float>());
    std::unique_ptr<DynamicObject> right = makeBall(20, 0, Vector2<float>());
    right->setLinearDamping(0.25f);
    SIntersection record = recordOf(left.get(), right.get(), Vector2<float>(-1, 0), Vector2<float>(),
                                    Vector2<float>(10, 0));
    world->respond(&record);
    EXPECT_EQ(left->getContactCount(), 1);
    EXPECT_EQ(right->getContactCount(), 1);
    EXPECT_FLOAT_EQ(left->getSupportNormal().getX(), -1.0f);
    EXPECT_FLOAT_EQ(right->getSupportNormal().getX(), 1.0f);
    // Friction crosses over: left takes the 0.25 set as right's damping, while right gets 0 from
    // left, whose damping was not set.
    EXPECT_FLOAT_EQ(left->getFriction(), 0.25f);
    EXPECT_FLOAT_EQ(right->getFriction(), 0.0f);
    EXPECT_FLOAT_EQ(left->getPosition().getX(), 0.0f);
    EXPECT_FLOAT_EQ(right->getPosition().getX(), 20.0f);
}

// Pairs that overlap at the start of a step end it further apart, whatever
// branch of the pair test found them.
TEST_F(CollisionResponseTest, StartingOverlapsArePushedApart)
{
    // Holds factories rather than objects, because a pair has to be created after world->clear()
    // has emptied the world for its case.
    struct Case {
        const char* name;
        std::function<PhysicObject*()> first;
        std::function<PhysicObject*()> second;
    };
    // The return type is spelled out because the two branches yield different pointer types, which
    // a lambda could not deduce.
    auto box = [](float _x, float _y, bool _static) -> PhysicObject* {
        if (_static) {
            ColliderObject* wall = new ColliderObject(new BoundingConvex(40.0f, 40.0f));
            wall->setPosition(Vector2<float>(_x, _y), false);
            return wall;
        }
        DynamicObject* body = new DynamicObject(new BoundingConvex(40.0f, 40.0f));
        body->setPosition(Vector2<float>(_x, _y), false);
        body->setMaxSpeed(100);
        return body;
    };
    auto circle = [](float _x, float _y, bool _static) -> PhysicObject* {
        if (_static) {
            ColliderObject* post = new ColliderObject();
            post->setBoundingShape(new BoundingCircle(20.0f));
            post->setPosition(Vector2<float>(_x, _y), false);
            return post;
        }
        DynamicObject* body = new DynamicObject();
        body->setBoundingShape(new BoundingCircle(20.0f));
        body->setPosition(Vector2<float>(_x, _y), false);
        body->setMaxSpeed(100);
        return body;
    };
    // A speed of 1 covers only 1/60 of a unit in the step, far less than the 0.5 checked below, so
    // the push has to come from the response.
    auto moving = [](PhysicObject* _object) {
        _object->setLinearVelocity(Vector2<float>(0, 1));
        return _object;
    };
    // Boxes 30 apart on x overlap by 10 there, and a circle 35 from a box by 5. Two circles at (0,
    // 0) and (30, 5) are about 30.4 apart, under the 40 of their radii.
    const Case cases[] = {
        {"box on box", [&] { return box(0, 0, false); }, [&] { return box(30, 5, false); }},
        {"box on wall", [&] { return box(0, 0, false); }, [&] { return box(30, 5, true); }},
        {"wall under box", [&] { return box(0, 0, true); }, [&] { return box(30, 5, false); }},
        {"circles at rest", [&] { return circle(0, 0, false); }, [&] { return circle(30, 5, false); }},
        {"circles moving", [&] { return moving(circle(0, 0, false)); }, [&] { return circle(30, 5, false); }},
        {"circle on post", [&] { return circle(0, 0, false); }, [&] { return circle(30, 5, true); }},
        {"circle on wall", [&] { return circle(0, 0, false); }, [&] { return box(35, 5, true); }},
        {"post under box", [&] { return circle(0, 0, true); }, [&] { return box(35, 5, false); }},
        {"box on post", [&] { return box(0, 0, false); }, [&] { return circle(35, 5, true); }},
        {"wall under circle", [&] { return box(0, 0, true); }, [&] { return circle(35, 5, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->clear();
        PhysicGroup* group = world->makeGroup(1);
        // Both objects share one group, so it has to test and collide with itself or the pair
        // would never meet.
        group->setSelfTesting(true);
        group->setSelfColliding(true);
        PhysicObject* first = c.first();
        PhysicObject* second = c.second();
        group->addObject(first);
        group->addObject(second);
        const float before = (second->getPosition() - first->getPosition()).length();
        world->update(1.0f / 60.0f);
        const float after = (second->getPosition() - first->getPosition()).length();
        // The margin of 0.5 keeps rounding from passing as a push.
        EXPECT_GT(after, before + 0.5f);
    }
}

} // namespace
