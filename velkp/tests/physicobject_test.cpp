/*
 * Tests single physics objects without a world: id assignment, contact records, separation,
 * interval overlap, shape replacement, cloning and the link between a sensor and its parent.
 * ColliderObject stands in for the common behaviour in many cases, as it can be built without a
 * shape. The sensor tests build a parent first, attach sensors to it, then move or destroy one
 * side and check the other. Objects own the shapes given to them, while listeners and parents are
 * only referenced and may have a different lifetime.
 */
#include "physicstesthelpers.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/sensor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using velkp::BoundingCircle;
using velkp::BoundingConvex;
using velkp::ColliderObject;
using velkp::DynamicObject;
using velkp::PhysicObject;
using velkp::Sensor;
using velkp::Vector2;
using physicstest::LogCapture;

namespace {

class PhysicObjectTest : public physicstest::PhysicsTest {};

// Compares by component with a small tolerance, so float rounding, as in a turned offset, does not
// fail a test.
void expectVector(const Vector2<float>& _actual, float _x, float _y)
{
    EXPECT_NEAR(_actual.getX(), _x, 1e-4f);
    EXPECT_NEAR(_actual.getY(), _y, 1e-4f);
}

// An explicit id must never be handed out again by the counter. With the next free id at 10,
// choosing 17 moves the counter to 18; choosing 7 or 10 moves it to 11, since building the object
// uses up one count anyway.
TEST_F(PhysicObjectTest, ExplicitIdsKeepTheCounterAhead)
{
    struct Case {
        const char* name;
        int offset; // explicit id minus the counter
        int advance; // counter after, minus the counter before
    };
    const Case cases[] = {
        {"above the counter", 7, 8},
        {"below the counter", -3, 1},
        {"equal to the counter", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A temporary takes the current id, so the one after it is what the counter would give
        // next.
        const int before = DynamicObject().getId() + 1;
        DynamicObject chosen(before + c.offset);
        EXPECT_EQ(chosen.getId(), before + c.offset);
        EXPECT_EQ(DynamicObject().getId(), before + c.advance);
    }
}

TEST_F(PhysicObjectTest, ContactsKeepOneRecordPerOtherObject)
{
    ColliderObject self;
    ColliderObject other;
    ColliderObject third;
    self.addContact(&other, Vector2<float>(0, -1), Vector2<float>(1, 1), Vector2<float>(), Vector2<float>(1, 0),
                    Vector2<float>(), 0.1f);
    self.addContact(&third, Vector2<float>(1, 0), Vector2<float>(2, 2), Vector2<float>(), Vector2<float>(),
                    Vector2<float>(), 0.2f);
    // A second report about the same object overwrites its record in place: the count stays 2,
    // index 0 is kept, and even the earlier own velocity (1, 0) is replaced by zero.
    self.addContact(&other, Vector2<float>(0, 1), Vector2<float>(3, 3), Vector2<float>(0, 2), Vector2<float>(),
                    Vector2<float>(5, 5), 0.3f);
    ASSERT_EQ(self.getContactCount(), 2);
    velkp::SupportCollision first = self.getContact(0);
    EXPECT_EQ(first.other, &other);
    expectVector(first.normal, 0, 1);
    expectVector(first.contactPoint, 3, 3);
    expectVector(first.penetration, 0, 2);
    expectVector(first.ownVelocity, 0, 0);
    expectVector(first.otherVelocity, 5, 5);
    EXPECT_FLOAT_EQ(first.timeOfImpact, 0.3f);

    // An index past the end or below zero gives an empty record, so callers can test other for
    // null.
    for (int index : {5, -1}) {
        velkp::SupportCollision none = self.getContact(index);
        EXPECT_EQ(none.other, nullptr);
        expectVector(none.normal, 0, 0);
        EXPECT_EQ(none.timeOfImpact, 0.0f);
    }

    // The group is set after the contact was recorded, and the filter still finds it: it reads the
    // other object's present group id.
    third.setGroupId(4);
    std::vector<velkp::SupportCollision> withGroup = self.getContactsWithGroup(4);
    ASSERT_EQ(withGroup.size(), 1u);
    EXPECT_EQ(withGroup[0].other, &third);

    EXPECT_TRUE(self.hasContact(&third));
    EXPECT_TRUE(self.removeContact(&third));
    EXPECT_FALSE(self.removeContact(&third));
    EXPECT_FALSE(self.hasContact(&third));
    // Gives clearContacts a separation to reset, since it must zero this along with the records.
    self.addSeparation(Vector2<float>(1, 0));
    self.clearContacts();
    EXPECT_EQ(self.getContactCount(), 0);
    expectVector(self.getSeparation(), 0, 0);
}

// Several contacts may push the same way, and adding them up would throw the object too far.
// addSeparation returns only the part that was still lacking. After a push of 3, a push of 5 adds
// 2, and a push of 4 adds nothing as 5 is already covered. An opposite push counts in full: 5 - 4
// = 1.
TEST_F(PhysicObjectTest, SeparationsDoNotAddUpAlongOneDirection)
{
    ColliderObject object;
    struct Step {
        Vector2<float> push;
        Vector2<float> result;
        Vector2<float> separation;
    };
    const Step steps[] = {
        {{3, 0}, {3, 0}, {3, 0}},
        {{5, 0}, {2, 0}, {5, 0}},
        {{4, 0}, {0, 0}, {5, 0}},
        {{-4, 0}, {-4, 0}, {1, 0}},
        {{0, 0}, {0, 0}, {1, 0}},
    };
    // The steps build on one object, so their order matters; the last checks that a zero push does
    // no harm.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.push.getX());
        Vector2<float> result = object.addSeparation(step.push);
        expectVector(result, step.result.getX(), step.result.getY());
        expectVector(object.getSeparation(), step.separation.getX(), step.separation.getY());
    }
}

TEST_F(PhysicObjectTest, IntervalTestTouchesAtTheEnds)
{
    struct Case {
        float centre;
        float size;
        bool overlap;
    };
    // Against [0, 2].
    const Case cases[] = {{3, 2, true}, {3.25f, 1.5f, false}, {1, 0, true}, {-1.5f, 1, false}};
    ColliderObject first;
    first.setIntervalCenter(1);
    first.setIntervalSize(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centre);
        ColliderObject second;
        second.setIntervalCenter(c.centre);
        second.setIntervalSize(c.size);
        // A marker value: an overlap sets the time to 0, a miss must leave the caller's variable
        // alone.
        float time = 7.0f;
        EXPECT_EQ(first.testIntervalOverlap(second, time), c.overlap);
        EXPECT_EQ(time, c.overlap ? 0.0f : 7.0f);
    }
    // Setting a centre and a size does not by itself switch the object to interval testing.
    EXPECT_FALSE(first.usesIntervalTest());
}

TEST_F(PhysicObjectTest, PositionAndShapeReplacement)
{
    // Without a shape there is no place to store a position: the out-parameter version leaves its
    // argument untouched, the returning one gives zero, and setPosition has no effect.
    ColliderObject bare;
    Vector2<float> out(7, 7);
    bare.getPosition(out);
    expectVector(out, 7, 7);
    expectVector(bare.getPosition(), 0, 0);
    bare.setPosition(Vector2<float>(5, 5), true);
    expectVector(bare.getPosition(), 0, 0);
    EXPECT_EQ(bare.getBoundingKind(), 0);
    EXPECT_EQ(bare.getCenterPointer(), nullptr);

    ColliderObject object(new BoundingConvex(4.0f, 2.0f));
    object.setPosition(Vector2<float>(30, 40), true);
    // The new shape takes over the old one's position; otherwise swapping shapes would make the
    // object jump.
    object.setBoundingShape(new BoundingCircle(5.0f));
    expectVector(object.getPosition(), 30, 40);
    EXPECT_EQ(object.getBoundingKind(), 2);
    EXPECT_EQ(object.getBoundingRadius(), 5.0f);
    object.translate(Vector2<float>(1, -1));
    expectVector(object.getPosition(), 31, 39);

    LogCapture log;
    // NaN and infinity are rejected, with one logged line apiece, and the last good position
    // stays.
    object.setPosition(Vector2<float>(NAN, 0), true);
    object.translate(Vector2<float>(INFINITY, 0));
    expectVector(object.getPosition(), 31, 39);
    EXPECT_EQ(LogCapture::on(stdout).size(), 2u);
}

TEST_F(PhysicObjectTest, CopiesTakeNewIdsAndTheirOwnShapes)
{
    int heard = 0;
    struct Listener : velkp::CollisionListener {
        explicit Listener(int& _heard) : heard(_heard) {}
        void onCollision(PhysicObject*, PhysicObject*, int _info) override { heard += _info; }
        int& heard;
    } listener(heard);
    // Static so that the callback lambda can reach it without a capture; it is reset because it
    // outlives a repeated run of the test.
    static int called;
    called = 0;
    ColliderObject source(new BoundingConvex(4.0f, 2.0f));
    source.setPosition(Vector2<float>(10, 10), false);
    source.setGroupId(3);
    source.setActive(false);
    source.setNoCollisionNormal(Vector2<float>(0, 1));
    source.setIntervalSize(2);
    source.setResponseDisabled(true);
    source.setFromSvg(true);
    source.setListener(&listener);
    source.setCallback([](PhysicObject*, PhysicObject*) { ++called; });
    source.setOccluderMode(2);
    // Gives the source a contact, and below a name, which the copy must not inherit.
    source.addContact(&source, Vector2<float>(), Vector2<float>(), Vector2<float>(), Vector2<float>(),
                      Vector2<float>(), 0.0f);
    source.setObjectName("floor");

    std::unique_ptr<ColliderObject> copy(source.clone());
    // Changed after cloning: a shape or normal shared between the two would show these values in
    // the copy.
    source.setPosition(Vector2<float>(50, 50), false);
    source.setNoCollisionNormal(Vector2<float>(1, 0));
    EXPECT_NE(copy->getId(), source.getId());
    EXPECT_EQ(copy->getGroupId(), 3);
    EXPECT_FALSE(copy->isActive());
    EXPECT_FALSE(copy->isInWorld());
    EXPECT_TRUE(copy->isResponseDisabled());
    EXPECT_TRUE(copy->isFromSvg());
    EXPECT_EQ(copy->getIntervalSize(), 2.0f);
    EXPECT_EQ(copy->getOccluderMode(), 2);
    EXPECT_EQ(copy->getContactCount(), 0);
    EXPECT_EQ(copy->getObjectName(), "");
    expectVector(copy->getPosition(), 10, 10);
    expectVector(copy->getNoCollisionNormal(), 0, 1);
    EXPECT_EQ(copy->getGridCell().getX(), -1);
    // The listener and the callback are both carried over, and both are told: one adds the 3, the
    // other counts one call.
    copy->notifyCollision(&source, 3);
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(ColliderObject().getOccluderMode(), 0);
}

TEST_F(PhysicObjectTest, ColliderAnswersAsStaticScenery)
{
    ColliderObject collider;
    // Has no effect, as a collider is always static. Its mass is huge and its inverse inertia
    // zero, so an impact cannot turn it, and a velocity set on it is dropped.
    collider.setStatic(false);
    EXPECT_TRUE(collider.isStatic());
    EXPECT_EQ(collider.getMass(), 1e9f);
    EXPECT_EQ(collider.getInverseInertia(), 0.0f);
    EXPECT_EQ(collider.getBouncingCoef(), 1.0f);
    EXPECT_EQ(collider.getLinearDamping(), 1.0f);
    EXPECT_EQ(collider.getType(), 3);
    EXPECT_EQ(collider.getTypeName(), "ColliderObject");
    collider.setCollisionNormalType(2);
    EXPECT_EQ(collider.getCollisionNormalType(), 2);
    expectVector(collider.getLinearVelocity(), 0, 0);
    collider.setLinearVelocity(Vector2<float>(3, 3));
    expectVector(collider.getLinearVelocity(), 0, 0);

    ColliderObject placed(new BoundingConvex(10.0f), Vector2<float>(5, 6), 30.0f, 99.0f, 0.25f);
    expectVector(placed.getPosition(), 5, 6);
    EXPECT_EQ(placed.getBoundingAngle(), 30.0f);
    EXPECT_EQ(placed.getBouncingCoef(), 0.25f);
    EXPECT_EQ(placed.getBoundingRadius(), 5.0f);
}

TEST_F(PhysicObjectTest, SensorFollowsItsParentAtTheTurnedOffset)
{
    ColliderObject parent(new BoundingConvex(4.0f, 2.0f));
    parent.setPosition(Vector2<float>(100, 50), false);
    parent.setBoundingAngle(90.0f);
    BoundingCircle* shape = new BoundingCircle(3.0f);
    // The shape's own angle becomes the sensor's angle offset on construction.
    shape->setAngle(15.0f);
    Sensor sensor(shape, &parent, Vector2<float>(10, 0));
    EXPECT_FALSE(sensor.isStatic());
    EXPECT_EQ(sensor.getAngleOffset(), 15.0f);
    // The parent's 90 degrees turn the offset (10, 0) into (0, 10), giving (100, 50) + (0, 10) =
    // (100, 60). The angle is 90 + 15 = 105.
    sensor.follow();
    expectVector(sensor.getPosition(), 100, 60);
    expectVector(sensor.getRotatedOffset(), 0, 10);
    EXPECT_EQ(sensor.getAngle(), 105.0f);
    sensor.setAngleOffset(5.0f);
    EXPECT_EQ(sensor.getAngle(), 95.0f);
    parent.translate(Vector2<float>(1, 0));
    // Moving the parent does not push the sensor along; its own move() catches up.
    sensor.move(0.1f);
    expectVector(sensor.getPosition(), 101, 60);

    // Without a parent: nothing follows, the offset is plain.
    Sensor alone(new BoundingCircle(velkp::Point<float>(7, 8), 1.0f));
    alone.setOffset(Vector2<float>(10, 0));
    alone.follow();
    EXPECT_TRUE(alone.isStatic());
    expectVector(alone.getRotatedOffset(), 10, 0);
    expectVector(alone.getPosition(), 17, 8);

    // With neither shape nor parent the offset itself is reported, whereas a bare collider leaves
    // the argument untouched.
    Sensor bare;
    bare.setOffset(Vector2<float>(2, 3));
    Vector2<float> out(9, 9);
    bare.getPosition(out);
    expectVector(out, 2, 3);
}

TEST_F(PhysicObjectTest, SensorForgetsAParentDeletedFirst)
{
    auto parent = std::make_unique<DynamicObject>(new BoundingConvex(2.0f, 2.0f));
    parent->setPosition(Vector2<float>(4, 4), false);
    Sensor sensor(new BoundingCircle(1.0f), parent.get(), Vector2<float>(1, 0));
    // A clone must be linked to the parent as well, or only the original would be told of the
    // parent's death.
    std::unique_ptr<Sensor> copy(sensor.clone());
    EXPECT_EQ(copy->getParent(), parent.get());
    parent.reset();
    EXPECT_EQ(sensor.getParent(), nullptr);
    EXPECT_EQ(copy->getParent(), nullptr);
    sensor.follow();
    expectVector(sensor.getRotatedOffset(), 1, 0);

    // A sensor deleted first leaves its parent clean.
    DynamicObject second(new BoundingConvex(2.0f, 2.0f));
    {
        // Nothing is compared here: second dies at the end of the test, after both its sensors,
        // and must not reach for either of them.
        Sensor shortLived(new BoundingCircle(1.0f), &second, Vector2<float>());
        copy->setParent(&second);
    }
    copy.reset();
}

} // namespace
