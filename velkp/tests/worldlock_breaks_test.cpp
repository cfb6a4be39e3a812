// Attempts to break the locked world step along the roads next to it: work
// queued by collision callbacks, the grid, zones, groups and the world's own
// life. Each case states what an engine user expects.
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
#include <map>
#include <string>
#include <vector>

using velkp::BoundingCircle;
using velkp::BoundingConvex;
using velkp::ColliderObject;
using velkp::DynamicObject;
using velkp::PhysicGroup;
using velkp::PhysicManager;
using velkp::PhysicObject;
using velkp::Vector2;

namespace {

// What the one callback of a case does, once, from the step.
std::function<void(PhysicObject*, PhysicObject*)> g_act;
int g_told = 0;
std::vector<PhysicObject*> g_selves;

void actOnce(PhysicObject* _self, PhysicObject* _other)
{
    ++g_told;
    if (g_act) {
        auto act = std::move(g_act);
        g_act = nullptr;
        act(_self, _other);
    }
}

void count(PhysicObject* _self, PhysicObject*)
{
    ++g_told;
    g_selves.push_back(_self);
}

bool wasTold(const PhysicObject* _object)
{
    for (PhysicObject* self : g_selves)
        if (self == _object)
            return true;
    return false;
}

class WorldLockBreaksTest : public physicstest::WorldTest {
protected:
    void SetUp() override
    {
        physicstest::WorldTest::SetUp();
        g_act = nullptr;
        g_told = 0;
        g_selves.clear();
    }
    void TearDown() override
    {
        g_act = nullptr;
        physicstest::WorldTest::TearDown();
    }
    static DynamicObject* ball(float _x, float _y, float _radius, const Vector2<float>& _velocity)
    {
        DynamicObject* body = new DynamicObject();
        body->setBoundingShape(new BoundingCircle(_radius));
        body->setPosition(Vector2<float>(_x, _y), false);
        body->setMaxSpeed(400);
        body->setLinearVelocity(_velocity);
        return body;
    }
    static ColliderObject* wall(float _x, float _y, float _w, float _h)
    {
        ColliderObject* object = new ColliderObject(new BoundingConvex(_w, _h));
        object->setPosition(Vector2<float>(_x, _y), false);
        return object;
    }
    // A ball in group 1 moving right onto a wall of group 2 (collide); the
    // ball's callback acts once.
    DynamicObject* ballOntoWall()
    {
        PhysicGroup* balls = world->makeGroup(1);
        world->makeGroup(2);
        balls->addInteractingGroup(2, true);
        DynamicObject* mover = ball(0, 0, 5, Vector2<float>(100, 0));
        mover->setCallback(&actOnce);
        balls->addObject(mover);
        world->addObject(wall(13, 0, 6, 100), 2, false);
        return mover;
    }
};

// A call queued after the step that tears the world down (a collision that
// ends the level): the world must not run its queue from freed memory.
TEST_F(WorldLockBreaksTest, ACallAfterTheStepDestroysTheWorld)
{
    ballOntoWall();
    bool ranAfter = false;
    g_act = [&](PhysicObject*, PhysicObject*) {
        world->callAfterStep([] { PhysicManager::destroyInstance(); });
        world->callAfterStep([&ranAfter] { ranAfter = true; });
    };
    world->update(0.1f);
    EXPECT_EQ(g_told, 1);
    EXPECT_EQ(PhysicManager::findInstance(), nullptr);
    world = nullptr;
}

// addObject from a callback answers true: the world has taken the object.
// When the group it names is gone by the time the queue runs, the object
// must still be owned by someone (deleted with the world, never leaked).
TEST_F(WorldLockBreaksTest, AnObjectQueuedForAGroupThatIsGoneByThenIsNotLost)
{
    struct Case {
        const char* name;
        std::function<void(PhysicObject*)> act;  // from the ball's callback, with the new object
        bool handsGroupBack;                     // group 3 is the test's after the step
    };
    const Case cases[] = {
        {"group deleted earlier in the same queue",
         [this](PhysicObject* _object) {
             world->deleteGroup(world->getGroup(3));
             EXPECT_TRUE(world->addObject(_object, 3, false));
         },
         false},
        {"group removed earlier in the same queue",
         [this](PhysicObject* _object) {
             world->removeGroup(3);
             EXPECT_TRUE(world->addObject(_object, 3, false));
         },
         true},
        {"no such group and none made",
         [this](PhysicObject* _object) { EXPECT_TRUE(world->addObject(_object, 77, false)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->clear();
        ballOntoWall();
        PhysicGroup* spare = world->makeGroup(3);
        const int before = physicstest::Counted::deleted;
        auto* newcomer = new physicstest::Counted(50);
        g_act = [&](PhysicObject*, PhysicObject*) { c.act(newcomer); };
        world->update(0.1f);
        ASSERT_EQ(g_told, 1);
        g_told = 0;
        // Whoever holds it, the world's end deletes it exactly once.
        const bool held = world->getGroup(3) ? world->getGroup(3)->holds(newcomer) : false;
        world->clear();
        if (c.handsGroupBack)
            delete spare;
        EXPECT_EQ(physicstest::Counted::deleted - before, 1) << "held by group 3 after the step: " << held;
        if (physicstest::Counted::deleted == before)
            delete newcomer;  // the test's, so that the leak checker stays quiet
    }
}

// Objects added and removed by callbacks, with the grid and without: the
// next step meets the added one and no longer meets the removed one.
TEST_F(WorldLockBreaksTest, ObjectsAddedAndRemovedFromCallbacksMeetOrLeaveTheNextStep)
{
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "no grid");
        world->clear();
        world->destroyGrid();
        if (grid)
            world->setGrid(Vector2<float>(64, 64), Vector2<int>(16, 16));
        PhysicGroup* balls = world->makeGroup(1);
        world->makeGroup(2);
        PhysicGroup* zones = world->makeGroup(3);
        balls->addInteractingGroup(2, true);
        balls->addInteractingGroup(3, false);
        DynamicObject* mover = ball(0, 0, 5, Vector2<float>(100, 0));
        mover->setCallback(&actOnce);
        balls->addObject(mover);
        world->addObject(wall(13, 0, 6, 100), 2, false);
        // A zone on the ball's path far away and one that is added later.
        ColliderObject* zone = wall(-200, 300, 40, 40);
        zone->setCallback(&count);
        zones->addObject(zone);
        ColliderObject* lateZone = wall(0, 0, 80, 80);
        lateZone->setCallback(&count);
        DynamicObject* second = ball(-200, 300, 5, Vector2<float>());
        second->setCallback(&count);
        world->addObject(second, 1, false);
        g_act = [&](PhysicObject*, PhysicObject*) {
            EXPECT_TRUE(world->addObject(lateZone, 3, false));
            EXPECT_TRUE(world->removeObject(second, 1, false));
        };
        world->update(0.1f);
        // The zone met the second ball in this step (both told).
        ASSERT_FALSE(g_act);
        EXPECT_TRUE(zones->holds(lateZone));
        EXPECT_FALSE(balls->holds(second));
        g_selves.clear();
        world->update(0.02f);
        // The late zone holds the ball; the second ball is out of the world
        // and meets nothing.
        EXPECT_TRUE(wasTold(lateZone));
        EXPECT_FALSE(wasTold(second));
        EXPECT_FALSE(wasTold(zone));
        EXPECT_TRUE(world->touchesGroup(mover, 3));
        delete second;
    }
}

// A zone that takes itself out of the world with deletion from its own
// callback, and a zone whose body takes it out: no one is told of a deleted
// object, and the next step tells nothing about it.
TEST_F(WorldLockBreaksTest, AZoneRemovedFromItsOwnCallbackIsGoneNextStep)
{
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "no grid");
        world->clear();
        world->destroyGrid();
        if (grid)
            world->setGrid(Vector2<float>(64, 64), Vector2<int>(16, 16));
        PhysicGroup* balls = world->makeGroup(1);
        PhysicGroup* zones = world->makeGroup(3);
        balls->addInteractingGroup(3, false);
        DynamicObject* mover = ball(0, 0, 5, Vector2<float>(10, 0));
        mover->setCallback(&count);
        balls->addObject(mover);
        auto* zone = new physicstest::Counted(9);
        zone->setBoundingShape(new BoundingConvex(40, 40));
        zone->setCallback(&actOnce);
        zones->addObject(zone);
        const int before = physicstest::Counted::deleted;
        g_act = [&](PhysicObject* _self, PhysicObject*) { world->removeObject(_self, 3, true); };
        world->update(0.02f);
        EXPECT_EQ(physicstest::Counted::deleted - before, 1);
        EXPECT_EQ(zones->getObjectCount(), 0);
        g_told = 0;
        world->update(0.02f);
        EXPECT_EQ(g_told, 0);
    }
}

// mergeGroups then removeGroupObjects from one callback: the merged
// members leave as they came, with the grid and without.
TEST_F(WorldLockBreaksTest, MergedThenTakenOutFromACallbackNoLongerCollides)
{
    for (const bool inStep : {true, false})
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "no grid");
        SCOPED_TRACE(inStep ? "from a callback" : "between steps");
        world->clear();
        world->destroyGrid();
        if (grid)
            world->setGrid(Vector2<float>(64, 64), Vector2<int>(16, 16));
        DynamicObject* mover = ballOntoWall();
        PhysicGroup outside(2);
        outside.addObject(wall(40, 0, 6, 100));
        PhysicManager::GroupMap merged{{2, &outside}};
        auto mergeAndTakeOut = [&](PhysicObject*, PhysicObject*) {
            world->mergeGroups(merged);
            world->removeGroupObjects(merged);
        };
        if (inStep)
            g_act = mergeAndTakeOut;
        world->update(0.1f);
        if (!inStep)
            mergeAndTakeOut(nullptr, nullptr);
        ASSERT_FALSE(g_act);
        EXPECT_EQ(world->getGroup(2)->getObjectCount(), 1);
        // Let the ball run on to x 60 past where the merged wall stood.
        mover->setPosition(Vector2<float>(25, 0), false);
        mover->setLinearVelocity(Vector2<float>(100, 0));
        g_told = 0;
        for (int i = 0; i < 20; ++i)
            world->update(0.02f);
        EXPECT_EQ(g_told, 0);
        EXPECT_GT(mover->getPosition().getX(), 40.0f);
    }
}

// A record queued by a callback whose object is deleted before the next
// step, and the next step paused, made tiny or not a number.
TEST_F(WorldLockBreaksTest, QueuedRecordsSurviveDeletionsPausesAndOddSteps)
{
    struct Case {
        const char* name;
        std::function<void(PhysicObject* _marker)> between;  // after the first step
    };
    const Case cases[] = {
        {"marker deleted", [this](PhysicObject* _marker) { world->removeObject(_marker, 4, true); }},
        {"marker taken out", [this](PhysicObject* _marker) {
             world->removeObject(_marker, 4, false);
             delete _marker;
         }},
        {"paused once", [this](PhysicObject*) { world->skipNextUpdate(); }},
        {"tiny, then not a number", [this](PhysicObject*) {
             world->update(1e-6f);
             world->update(NAN);
         }},
        {"world cleared", [this](PhysicObject*) { world->clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->clear();
        ballOntoWall();
        PhysicGroup* markers = world->makeGroup(4);
        ColliderObject* first = wall(500, 500, 4, 4);
        ColliderObject* second = wall(600, 500, 4, 4);
        first->setCallback(&count);
        markers->addObject(first);
        markers->addObject(second);
        g_act = [&](PhysicObject*, PhysicObject*) {
            world->recordIntersection(first, second, 0.01f, {}, {}, {}, {}, 0);
        };
        world->update(0.1f);
        ASSERT_EQ(world->getIntersections().size(), 1u);
        c.between(first);
        g_told = 0;
        for (int i = 0; i < 3; ++i)
            world->update(0.02f);
        EXPECT_TRUE(world->getIntersections().empty());
        for (const auto& [id, group] : world->getGroups())
            for (const auto& [key, object] : group->getObjects())
                EXPECT_TRUE(std::isfinite(object->getPosition().getX()));
    }
}

// A group deleted from its own member's callback, with queued work on it
// after the deletion in the same queue, and interactions changed there.
TEST_F(WorldLockBreaksTest, AGroupDeletedFromItsOwnMembersCallback)
{
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "no grid");
        world->clear();
        world->destroyGrid();
        if (grid)
            world->setGrid(Vector2<float>(64, 64), Vector2<int>(16, 16));
        DynamicObject* mover = ballOntoWall();
        DynamicObject* sibling = ball(0, 40, 5, Vector2<float>(100, 0));
        world->addObject(sibling, 1, false);
        g_act = [&](PhysicObject*, PhysicObject*) {
            world->deleteGroup(world->getGroup(1));
            world->removeObject(sibling, 1, true);
            world->recordIntersection(mover, sibling, 0.0f, {}, {}, {}, {}, 0);
            world->removeInteraction(1, 2);
            world->addObject(ball(0, 80, 5, Vector2<float>()), 1, true);
        };
        world->update(0.1f);
        ASSERT_FALSE(g_act);
        ASSERT_TRUE(world->getGroup(1));
        EXPECT_EQ(world->getGroup(1)->getObjectCount(), 1);
        EXPECT_TRUE(world->getIntersections().empty());
        world->update(0.02f);
    }
}

} // namespace

namespace {

// Two callbacks of one step (both sides of a pair, say) that each add the
// same group when the world lacks it: the world cannot answer "taken" yet,
// so both are queued. Outside a step the second call answers false and
// leaves the group alone; after the step the world must still hold the
// group it registered.
TEST_F(WorldLockBreaksTest, TheSameGroupAddedTwiceInOneStep)
{
    ballOntoWall();
    auto* member = new physicstest::Counted(70);
    auto* level = new PhysicGroup(7);
    level->addObject(member);
    const int before = physicstest::Counted::deleted;
    g_act = [&](PhysicObject*, PhysicObject*) {
        for (int side = 0; side < 2; ++side)
            if (!world->getGroup(7))
                world->addGroup(level);
    };
    world->update(0.1f);
    ASSERT_FALSE(g_act);
    ASSERT_EQ(world->getGroup(7), level);
    EXPECT_EQ(physicstest::Counted::deleted - before, 0);
    EXPECT_TRUE(level->holds(member));
    world->update(0.02f);
}

// Taking a member straight out of a world group from a callback is not
// queued (known); it must not tear the step's walk over the group.
TEST_F(WorldLockBreaksTest, AMemberTakenStraightOutOfItsWorldGroup)
{
    PhysicGroup* balls = world->makeGroup(1);
    balls->setSelfTesting(true);
    balls->setSelfColliding(true);
    DynamicObject* first = ball(0, 0, 5, Vector2<float>(100, 0));
    DynamicObject* second = ball(12, 0, 5, Vector2<float>(-100, 0));
    DynamicObject* third = ball(24, 0, 5, Vector2<float>(-100, 0));
    for (DynamicObject* body : {first, second, third}) {
        body->setCallback(&actOnce);
        balls->addObject(body);
    }
    g_act = [&](PhysicObject* _self, PhysicObject*) { balls->removeObject(_self, false); };
    world->update(0.1f);
    ASSERT_FALSE(g_act);
    EXPECT_EQ(balls->getObjectCount(), 2);
    for (DynamicObject* body : {first, second, third})
        if (!balls->holds(body))
            delete body;
}

} // namespace

namespace {

// Zones told without collision call detectPairsExcept from their callbacks
// for the ball they hold, leaving their own pair out: two zones on one ball
// tell each other's pair back and forth. The step must end (the test stops
// the chain itself at depth 100).
int g_depth = 0;
int g_deepest = 0;
PhysicObject* g_ball = nullptr;

void detectAgain(PhysicObject* _self, PhysicObject* _other)
{
    if (_other != g_ball || g_depth >= 100)
        return;
    ++g_depth;
    g_deepest = std::max(g_deepest, g_depth);
    PhysicManager::getInstance()->detectPairsExcept({{g_ball, _self}}, 0.02f);
    --g_depth;
}

TEST_F(WorldLockBreaksTest, ZonesThatDetectFromTheirCallbacksEndTheStep)
{
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "no grid");
        world->clear();
        world->destroyGrid();
        if (grid)
            world->setGrid(Vector2<float>(64, 64), Vector2<int>(16, 16));
        PhysicGroup* balls = world->makeGroup(1);
        PhysicGroup* zones = world->makeGroup(3);
        balls->addInteractingGroup(3, false);
        g_ball = ball(0, 0, 5, Vector2<float>(10, 0));
        balls->addObject(g_ball);
        for (float x : {-10.0f, 10.0f}) {
            ColliderObject* zone = wall(x, 0, 40, 40);
            zone->setCallback(&detectAgain);
            zones->addObject(zone);
        }
        g_depth = 0;
        g_deepest = 0;
        world->update(0.02f);
        EXPECT_LT(g_deepest, 100);
        g_ball = nullptr;
    }
}

} // namespace
