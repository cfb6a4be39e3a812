/*
 * Tests a single moving body without running a world: speed limits, the stages of a step, support
 * and contact clipping, refused input and inertia. The step tests call the stages by hand: forces
 * are gathered first, integrate() turns them into velocity, move() turns velocity into position
 * and angle, and endStep() clears the forces. Limits are set before the velocities they act on,
 * since the setters clamp against the limit in force at that moment. Contacts are added directly
 * to the body, so clipping is checked without any collision test.
 */
#include "physicstesthelpers.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using velkp::BoundingCircle;
using velkp::BoundingConvex;
using velkp::ColliderObject;
using velkp::DynamicObject;
using velkp::Vector2;
using physicstest::LogCapture;

namespace {

class DynamicObjectTest : public physicstest::PhysicsTest {};

// The default tolerance suits values worked out in float. One caller passes 0 to demand an exact
// result, and others widen it where rounding adds up.
void expectVector(const Vector2<float>& _actual, float _x, float _y, float _tolerance = 1e-4f)
{
    EXPECT_NEAR(_actual.getX(), _x, _tolerance);
    EXPECT_NEAR(_actual.getY(), _y, _tolerance);
}

TEST_F(DynamicObjectTest, VelocityIsClampedToTheMaxSpeed)
{
    struct Case {
        float maxSpeed;
        Vector2<float> set;
        Vector2<float> kept;
    };
    // (30, 40) has length 50, so a limit of 10 scales it by 0.2 to (6, 8). A velocity exactly at
    // the limit, such as (3, 4) with 5, is left alone, and a limit of 0 stops the body.
    const Case cases[] = {
        {10, {30, 40}, {6, 8}},
        {10, {3, 4}, {3, 4}},
        {5, {3, 4}, {3, 4}},
        {0, {3, 4}, {0, 0}},
        {1e9f, {1e5f, 0}, {1e5f, 0}},
        // Squared lengths beyond the float range still keep the direction.
        {10, {1e20f, 0}, {10, 0}},
        {10, {-3e38f, 3e38f}, {-7.0710678f, 7.0710678f}},
        // Clamped along the normalised direction, whose tiny components are zero.
        {200, {300, 0.01f}, {200, 0}},
        {200, {-0.02f, -400}, {0, -200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxSpeed);
        DynamicObject body;
        body.setMaxSpeed(c.maxSpeed);
        body.setLinearVelocity(c.set);
        expectVector(body.getLinearVelocity(), c.kept.getX(), c.kept.getY());
    }
    DynamicObject body;
    body.setMaxSpeed(10);
    body.setLinearVelocity(Vector2<float>(3, 0));
    // 3 + 30 = 33 is clamped to 10, so adding goes through the same limit as setting.
    body.addVelocity(Vector2<float>(30, 0));
    expectVector(body.getLinearVelocity(), 10, 0);
    body.setMaxSpeed(1e9f);
    EXPECT_EQ(body.getMaxSpeed(), DynamicObject::MaxSpeedLimit);
    body.setMaxSpeed(0);
    // A body counts as static when its speed limit is 0; one built with the defaults does not.
    EXPECT_TRUE(body.isStatic());
    EXPECT_FALSE(DynamicObject().isStatic());
}

TEST_F(DynamicObjectTest, AngularVelocityHasALimitAndADeadZone)
{
    struct Case {
        float limit;
        float value;
        bool radians;
        float kept;
    };
    // The third column says whether the value is in radians or degrees. The limit keeps the sign,
    // so -50 becomes -10, and a limit of 0 prevents turning altogether.
    const Case cases[] = {
        {0, 5, true, 0},
        {10, 5, true, 5},
        {10, 50, true, 10},
        {10, -50, true, -10},
        // 0.5 degrees per second is about 0.0087 rad/s: inside the dead zone.
        {10, 0.5f, false, 0},
        {10, 180, false, 3.14159f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DynamicObject body;
        body.setMaxAngularSpeed(c.limit);
        body.setAngularVelocity(c.value, c.radians);
        EXPECT_NEAR(body.getAngularVelocity(), c.kept, 1e-4f);
    }
    DynamicObject body;
    body.setMaxAngularSpeed(10);
    body.setAngularVelocity(4, true);
    body.addAngularVelocity(4, true);
    EXPECT_FLOAT_EQ(body.getAngularVelocity(), 8);
    // Set in radians but read back in degrees: 1 becomes about 57.3.
    body.setTorque(1, true);
    EXPECT_NEAR(body.getTorque(), 180 / 3.14159f, 1e-3f);
}

TEST_F(DynamicObjectTest, IntegrateMovesAndEndStepClears)
{
    DynamicObject body(new BoundingConvex(2.0f, 2.0f));
    body.setPosition(Vector2<float>(10, 10), false);
    body.setMass(2);
    body.applyForce(Vector2<float>(4, 0.00005f));
    body.applyForce(Vector2<float>(0, 0));
    body.integrate(0.5f);
    // force (4, ~0) for 0.5 s on 2 kg.
    expectVector(body.getLinearVelocity(), 1, 0);
    expectVector(body.getForce(), 4, 0);
    body.move(2.0f);
    // 10 + 1 * 2 = 12: move() uses the velocity that integrate() has just produced.
    expectVector(body.getPosition(), 12, 10);
    body.endStep();
    expectVector(body.getForce(), 0, 0);
    EXPECT_FALSE(body.isGravityApplied());

    // The resistance takes a share of the velocity whatever the step.
    for (float dt : {0.01f, 1.0f}) {
        DynamicObject slowed;
        slowed.setEnvironmentResistance(0.1f);
        slowed.setLinearVelocity(Vector2<float>(100, 0));
        slowed.integrate(dt);
        // 100 * (1 - 0.1) = 90 after 0.01 s as well as after a full second.
        expectVector(slowed.getLinearVelocity(), 90, 0, 1e-3f);
    }

    // A velocity below the null threshold is dropped.
    DynamicObject creeping;
    creeping.setLinearVelocity(Vector2<float>(0.005f, 0.005f));
    creeping.integrate(0.1f);
    expectVector(creeping.getLinearVelocity(), 0, 0, 0);

    // Turning: torque at a point, then the angle follows the spin.
    DynamicObject spinner(new BoundingConvex(2.0f, 2.0f));
    spinner.setMaxAngularSpeed(100);
    spinner.setAngularVelocity(3.14159f, true);
    // Half a second at pi radians per second is a quarter turn, and the bounding angle is read in
    // degrees.
    spinner.move(0.5f);
    EXPECT_NEAR(spinner.getBoundingAngle(), 90.0f, 1e-3f);
    // The point comes first and the force second: the force on the body becomes (2, 0), and the
    // torque is 2 * 1, the force's x times the arm's y.
    spinner.applyForceAtPoint(Vector2<float>(0, 1), Vector2<float>(2, 0));
    EXPECT_FLOAT_EQ(spinner.getTorque(), 2.0f);
    expectVector(spinner.getForce(), 2, 0);
}

TEST_F(DynamicObjectTest, RestingBodyGetsNoNetPull)
{
    DynamicObject body(new BoundingConvex(4.0f, 4.0f));
    body.setMass(2);
    body.setApplySupportReaction(true);
    body.setSupportNormal(Vector2<float>(0, -1));
    body.setFriction(1);
    body.setPosition(Vector2<float>(0, 10), false);
    // The box reaches 2 below its centre at y = 10, so the contact lies at y = 12. There is no
    // other object, which neither gravity nor the clipping below needs here.
    body.addContact(nullptr, Vector2<float>(0, -1), Vector2<float>(0, 12), Vector2<float>(), Vector2<float>(),
                    Vector2<float>(), 0);
    body.applyGravity(Vector2<float>(0, 1), 9.81f);
    EXPECT_TRUE(body.isGravityApplied());
    // The weight (0, 19.62) and the reaction cancel; the friction force is zero.
    expectVector(body.getForce(), 0, 0, 1e-3f);
    // Nudged toward its support by 0.001 of the normal.
    expectVector(body.getPosition(), 0, 10.001f);

    // The reaction is enabled, but without a support normal or a contact the body keeps its full
    // weight and is not nudged.
    DynamicObject unsupported(new BoundingConvex(4.0f, 4.0f));
    unsupported.setApplySupportReaction(true);
    unsupported.applyGravity(Vector2<float>(0, 1), 9.81f);
    expectVector(unsupported.getForce(), 0, 9.81f);
    expectVector(unsupported.getPosition(), 0, 0);

    // Contacts clip the velocity that points into them.
    Vector2<float> velocity(3, 5);
    body.clipAgainstContacts(velocity);
    expectVector(velocity, 3, 0);
}

TEST_F(DynamicObjectTest, TwoStaticSurfacesOfANarrowCornerHoldTheVelocity)
{
    // The faces of a corner that opens upwards (y grows downwards).
    const float c = std::sqrt(3.0f) / 2.0f;
    // Both normals lean into the opening. Their dot product is -0.75 + 0.25 = -0.5, an angle of
    // 120 degrees, so the faces themselves stand 60 degrees apart.
    const Vector2<float> sixtyLeft(c, -0.5f);
    const Vector2<float> sixtyRight(-c, -0.5f);
    struct Case {
        const char* name;
        Vector2<float> first;
        Vector2<float> second;
        bool walls;  // static surfaces, or moving bodies
        Vector2<float> velocity;
        Vector2<float> kept;
    };
    // With moving bodies, (0, 10) is clipped by the first normal to (5c, 7.5) and by the second to
    // (-2.5c, 3.75), which points into the first again. Between two static surfaces that remainder
    // would push into a wall, so the velocity drops to zero.
    const Case cases[] = {
        {"60 degrees, into the corner", sixtyLeft, sixtyRight, true, {0, 10}, {0, 0}},
        {"60 degrees, out of it", sixtyLeft, sixtyRight, true, {0, -10}, {0, -10}},
        {"60 degrees, along a face out", sixtyLeft, sixtyRight, true, {5, -c * 10}, {5, -c * 10}},
        // Each surface clipped once, in list order: the bodies may move away.
        {"60 degrees between moving bodies", sixtyLeft, sixtyRight, false, {0, 10}, {-2.5f * c, 3.75f}},
        {"right angle, sliding along the floor", {1, 0}, {0, -1}, true, {3, 5}, {3, 0}},
        {"right angle, into the corner", {1, 0}, {0, -1}, true, {-3, 5}, {0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Declared before the body, so the objects its contacts point to outlive it.
        ColliderObject walls[2];
        DynamicObject others[2];
        DynamicObject body;
        // The cast gives both arms of the conditional a common pointer type. The kind of object
        // behind the contact is what separates the wall cases from the others.
        for (int i = 0; i < 2; ++i)
            body.addContact(k.walls ? static_cast<velkp::PhysicObject*>(&walls[i]) : &others[i],
                            i == 0 ? k.first : k.second, Vector2<float>(), Vector2<float>(), Vector2<float>(),
                            Vector2<float>(), 0);
        Vector2<float> velocity = k.velocity;
        body.clipAgainstContacts(velocity);
        expectVector(velocity, k.kept.getX(), k.kept.getY());
    }
}

TEST_F(DynamicObjectTest, BadValuesAreRefusedAndTheOldOnesKept)
{
    DynamicObject body;
    body.setBoundingShape(new BoundingCircle(2.0f));
    body.setMass(4);
    body.setLinearVelocity(Vector2<float>(1, 2));
    // Capturing starts after the valid setup, so the seven lines counted below match the seven
    // refused calls one for one.
    LogCapture log;
    body.setMass(0);
    body.setMass(-1);
    body.setMass(NAN);
    body.setMaxSpeed(INFINITY);
    body.setLinearVelocity(Vector2<float>(NAN, 0));
    body.setParameter("mass", "-2");
    // Too large for a float: refused with a warning.
    body.setParameter("maxSpeed", "1e99");
    EXPECT_EQ(LogCapture::on(stdout).size(), 7u);
    EXPECT_EQ(body.getMass(), 4.0f);
    EXPECT_EQ(body.getMaxSpeed(), 1e9f);
    expectVector(body.getLinearVelocity(), 1, 2);
    // Half of mass 4 times radius 2 squared is 8, so the refused masses have not disturbed the
    // inertia either.
    EXPECT_FLOAT_EQ(body.getInverseInertia(), 1.0f / 8.0f);

    // Shapes without extent do not turn rather than spin without end.
    struct Case {
        const char* name;
        velkp::BoundingShape* shape;
    };
    const Vector2<float> point(3, 0);
    // The single point lies 3 away from the origin and still has no extent, so it gives zero like
    // the others.
    const Case cases[] = {{"zero circle", new BoundingCircle()},
                          {"zero-length segment", new BoundingConvex(0.0f)},
                          {"point", new BoundingConvex(&point, 1)},
                          {"empty", new BoundingConvex()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicObject degenerate(nullptr, Vector2<float>(), Vector2<float>(), 1e9f, 0.0f, 0.0f);
        degenerate.setBoundingShape(c.shape);
        EXPECT_EQ(degenerate.getInverseInertia(), 0.0f);
    }
    // A body with no shape at all differs from one with an empty shape: it gets 1e9 instead of 0.
    EXPECT_EQ(DynamicObject().getInverseInertia(), 1e9f);
}

TEST_F(DynamicObjectTest, ParticleConstructorKeepsItsValues)
{
    DynamicObject particle(new BoundingCircle(1.0f), Vector2<float>(5, 6), Vector2<float>(300, 400), 100.0f, 7.0f,
                           0.5f);
    expectVector(particle.getPosition(), 5, 6);
    // The length is 500 against a limit of 100: the constructor keeps the velocity as given,
    // unlike setLinearVelocity().
    expectVector(particle.getLinearVelocity(), 300, 400);
    EXPECT_EQ(particle.getMaxSpeed(), 100.0f);
    EXPECT_EQ(particle.getBouncingCoef(), 0.5f);
    EXPECT_EQ(particle.getMass(), 1.0f);
    // Half of mass 1 times radius 1 squared is 0.5, and its inverse is 2.
    EXPECT_FLOAT_EQ(particle.getInverseInertia(), 2.0f);

    std::unique_ptr<DynamicObject> copy(particle.clone());
    // Stopping the original must not reach the clone, which also keeps its velocity above the
    // limit.
    particle.setLinearVelocity(Vector2<float>());
    expectVector(copy->getLinearVelocity(), 300, 400);
    EXPECT_EQ(copy->getMaxSpeed(), 100.0f);
    EXPECT_FALSE(copy->isStatic());
}

} // namespace
