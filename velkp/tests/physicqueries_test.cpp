/*
 * Covers the object registry, the sharing of ownership between registry and groups, touch queries,
 * restricted pair detection and split launches. The registry finds objects by id and groups hold
 * them for simulation, so one object may be in both; deletion counts show that it is still freed
 * once. Several tests destroy the world midway and must fetch the fixture's world pointer again
 * before going on.
 */
#include "physicstesthelpers.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using velkp::BoundingCircle;
using velkp::DynamicObject;
using velkp::PhysicGroup;
using velkp::PhysicManager;
using velkp::PhysicObject;
using velkp::Vector2;
using physicstest::Counted;

namespace {

class PhysicQueriesTest : public physicstest::WorldTest {
protected:
    // Builds a heap body of radius 10 that the caller must hand to a group or own. The shape comes
    // before the position, which needs one to be stored in.
    static DynamicObject* ball(float _x, float _y)
    {
        DynamicObject* body = new DynamicObject();
        body->setBoundingShape(new BoundingCircle(10.0f));
        body->setPosition(Vector2<float>(_x, _y), false);
        body->setMaxSpeed(100);
        return body;
    }
};

TEST_F(PhysicQueriesTest, RegistryGivesFreeIdsToNewcomers)
{
    struct Case {
        std::vector<int> keys;
        int given;
    };
    // The newcomer asks for the last listed id, which is taken. From 0, 1, 2, 5 it gets the first
    // gap, 3; without a gap, the next number; from 3, 4 it gets 0. A lone 7 gives 8.
    const Case cases[] = {{{0, 1, 2, 5}, 3}, {{0, 1, 2}, 3}, {{3, 4}, 0}, {{7}, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // A fresh world empties the registry between cases and also frees what was registered.
        PhysicManager::destroyInstance();
        world = PhysicManager::getInstance();
        for (int key : c.keys)
            EXPECT_TRUE(world->registerObject(new Counted(key)));
        Counted* newcomer = new Counted(c.keys.back());
        EXPECT_TRUE(world->registerObject(newcomer));
        EXPECT_EQ(newcomer->getId(), c.given);
        EXPECT_EQ(world->getRegisteredObject(c.given), newcomer);
        // An object already registered is refused, even though it now carries a new id.
        EXPECT_FALSE(world->registerObject(newcomer));
    }
    Counted* kept = new Counted(40);
    world->registerObject(kept);
    // Unregistering, by pointer or by id, hands ownership back without deleting, hence the delete
    // at the end.
    world->unregisterObject(kept);
    EXPECT_EQ(world->getRegisteredObject(40), nullptr);
    world->registerObject(kept);
    world->unregisterObject(40);
    EXPECT_EQ(world->getRegisteredObject(40), nullptr);
    delete kept;
}

// A registered object that its own group also takes has one owner: each
// way its life can end frees it once and leaves no entry behind.
TEST_F(PhysicQueriesTest, RegisteredObjectInItsOwnGroupHasOneOwner)
{
    enum End { DestroyWorld, DeleteGroup, ClearWorld, DeleteObject };
    for (End end : {DestroyWorld, DeleteGroup, ClearWorld, DeleteObject}) {
        SCOPED_TRACE(end);
        PhysicGroup* group = world->makeGroup(3);
        // The group already holds id 20: the newcomer is renamed there.
        group->addObject(new Counted(20));
        Counted* object = new Counted(20);
        object->setGroupId(3);
        ASSERT_TRUE(world->registerObject(object));
        world->addToOwnGroup(object);
        // The registry entry was made under 20 and the object has since been renamed, so cleaning
        // up by its current id alone would miss that entry.
        ASSERT_NE(object->getId(), 20);
        // This fixture does not zero the counter and rounds add to it, so results are compared
        // with a starting value.
        const int deletedBefore = Counted::deleted;
        switch (end) {
        case DestroyWorld:
            break;
        case DeleteGroup:
            world->deleteGroup(group);
            break;
        case ClearWorld:
            world->clear();
            break;
        case DeleteObject:
            delete object;
            break;
        }
        if (end != DestroyWorld) {
            EXPECT_EQ(world->getRegisteredObject(20), nullptr);
            // Deleting the object alone leaves the group's other member alive; the other two ways
            // free both.
            EXPECT_EQ(Counted::deleted, deletedBefore + (end == DeleteObject ? 1 : 2));
        }
        PhysicManager::destroyInstance();
        // Whatever happened before, the total is 2: a higher count would mean a double deletion, a
        // lower one a leak.
        EXPECT_EQ(Counted::deleted, deletedBefore + 2);
        world = PhysicManager::getInstance();
    }
}

// The registry still owns what no group took.
TEST_F(PhysicQueriesTest, RegistryDeletesOnlyWhatNoGroupHolds)
{
    Counted* alone = new Counted(5);
    world->registerObject(alone);
    // Held by a group that is not the world's (a map layer's own group).
    auto layer = std::make_unique<PhysicGroup>(8);
    Counted* layered = new Counted(6);
    layer->addObject(layered);
    world->registerObject(layered);
    const int deletedBefore = Counted::deleted;
    // Frees alone, which no group holds, and spares layered, which its layer deletes later.
    PhysicManager::destroyInstance();
    EXPECT_EQ(Counted::deleted, deletedBefore + 1);
    world = PhysicManager::getInstance();
    EXPECT_EQ(layer->getObject(6), layered);
    layer.reset();
    EXPECT_EQ(Counted::deleted, deletedBefore + 2);
}

TEST_F(PhysicQueriesTest, TouchesAndRestrictedDetection)
{
    PhysicGroup* group = world->makeGroup(1);
    group->setSelfTesting(true);
    group->setSelfColliding(true);
    // With radius 10, bodies touch below a distance of 20: a meets b and c at 15, while b and c
    // are about 21.2 apart.
    DynamicObject* a = ball(0, 0);
    DynamicObject* b = ball(15, 0);
    DynamicObject* c = ball(0, 15);
    DynamicObject* d = ball(500, 0);
    for (DynamicObject* body : {a, b, c, d})
        group->addObject(body);
    // d is 500 away from the others, so as an active member it counts as touching its own group;
    // once inactive it no longer does.
    EXPECT_TRUE(world->touchesGroup(d, 1));
    EXPECT_TRUE(world->touchesGroup(a, group));
    EXPECT_FALSE(world->touchesGroup(a, 2));
    d->setActive(false);
    EXPECT_FALSE(world->touchesGroup(d, 1));

    // Only pairs with a listed object, and not the listed pairs themselves.
    std::vector<std::pair<PhysicObject*, PhysicObject*>> resolved = {{a, b}};
    world->detectPairsExcept(resolved, 0.01f);
    ASSERT_EQ(world->getIntersections().size(), 1u);
    EXPECT_EQ(world->getIntersections().front()->objectA, a);
    EXPECT_EQ(world->getIntersections().front()->objectB, c);
    world->deleteIntersections();

    // Own group: the object goes back into the group of its group id.
    DynamicObject* lost = ball(0, 0);
    lost->setGroupId(1);
    world->addToOwnGroup(lost);
    EXPECT_TRUE(group->holds(lost));
    // Group 8 does not exist and is not created, so this stack object never passes to the world.
    DynamicObject orphan;
    orphan.setGroupId(8);
    world->addToOwnGroup(&orphan);
    EXPECT_FALSE(orphan.isInWorld());
}

TEST_F(PhysicQueriesTest, SplitLaunchSpreadsAroundTheVelocity)
{
    struct Case {
        const char* name;
        Vector2<float> direction;
        float angleFirst;
        float angleSecond;
    };
    // Angles are in degrees, with the source flying along x at 50. A direction across the flight
    // gives 0 and 30, one along it 45 and -45.
    const Case cases[] = {
        {"perpendicular", {0, 1}, 0.0f, 30.0f},
        {"along", {1, 0}, 45.0f, -45.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DynamicObject> source(ball(100, 100));
        source->setLinearVelocity(Vector2<float>(50, 0));
        DynamicObject first;
        first.setBoundingShape(new BoundingCircle(2.0f));
        DynamicObject second;
        second.setBoundingShape(new BoundingCircle(2.0f));
        world->launchSplit(source.get(), c.direction, &first, &second);
        for (const auto& [object, angle] : {std::make_pair(&first, c.angleFirst), std::make_pair(&second, c.angleSecond)}) {
            const Vector2<float> velocity = object->getLinearVelocity();
            // The split changes only the heading: both parts keep the source's full speed, and
            // their shapes are turned to match.
            EXPECT_NEAR(velocity.length(), 50.0f, 0.1f);
            EXPECT_NEAR(std::atan2(velocity.getY(), velocity.getX()) * 180.0f / 3.14159265f, angle, 0.5f);
            EXPECT_NEAR(object->getBoundingAngle(), angle, 0.5f);
        }
        // Placed along their directions, 2 radii apart.
        EXPECT_NEAR((first.getPosition() - second.getPosition()).length(), 20.0f, 0.1f);
    }
    // A source at rest launches nothing.
    std::unique_ptr<DynamicObject> still(ball(0, 0));
    DynamicObject first;
    DynamicObject second;
    world->launchSplit(still.get(), Vector2<float>(1, 0), &first, &second);
    EXPECT_EQ(first.getLinearVelocity().length(), 0.0f);
}

} // namespace
