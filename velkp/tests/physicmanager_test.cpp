/*
 * Exercises the physics world singleton: script type registration, update timing, groups, queued
 * changes, layer merging, point lookup and printing. The first fixture works on the bare
 * singletons and releases them after a test; the second inherits a ready world from the shared
 * helpers and zeroes the deletion counter. Much of it turns on ownership: an accepted object or
 * group belongs to the world, a refused one stays with the caller, and Counted::deleted shows what
 * was freed. Queued calls take effect only when update() runs, so the state is checked before and
 * after it.
 */
#include "velkp/physics/physicmanager.h"

#include "utils/scriptmanager.h"
#include "velkp/maths/circle.h"
#include "velkp/maths/convex.h"
#include "velkp/maths/rectangle.h"
#include "velkp/maths/segment.h"
#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/sensor.h"

#include "velkp/physics/physicgroup.h"
#include "physicstesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using velkp::PhysicGroup;
using velkp::PhysicManager;
using velkp::PhysicObject;
using velkp::Vector2;
using physicstest::Counted;

// Turns a dynamic_cast into a plain function, so that the case table can hold one pointer per
// expected class. It also accepts derived classes, and a null object gives false.
template <typename T>
bool isA(const tools::Scriptable* _object)
{
    return dynamic_cast<const T*>(_object) != nullptr;
}

class PhysicManagerTest : public ::testing::Test {
protected:
    // Singletons outlive the test body; without this release, groups, pause state or registered
    // types would leak into the next test.
    void TearDown() override
    {
        PhysicManager::destroyInstance();
        ScriptManager::destroyInstance();
    }
};

TEST_F(PhysicManagerTest, CreationRegistersThePhysicsScriptTypes)
{
    ScriptManager* scripts = ScriptManager::getInstance();
    scripts->init();
    PhysicManager::getInstance();
    struct Case {
        const char* word;
        bool (*isClass)(const tools::Scriptable*);
    };
    const Case cases[] = {
        {"DynamicObject", &isA<velkp::DynamicObject>},
        {"Sensor", &isA<velkp::Sensor>},
        {"ColliderObject", &isA<velkp::ColliderObject>},
        {"BoundingConvex", &isA<velkp::BoundingConvex>},
        {"BoundingCircle", &isA<velkp::BoundingCircle>},
        {"RectangleFloat", &isA<velkp::Rectangle<float>>},
        {"CircleFloat", &isA<velkp::Circle<float>>},
        {"ConvexFloat", &isA<velkp::Convex<float>>},
        {"SegmentFloat", &isA<velkp::Segment<float>>},
        {"RectangleInt", &isA<velkp::Rectangle<int>>},
        {"CircleInt", &isA<velkp::Circle<int>>},
        {"ConvexInt", &isA<velkp::Convex<int>>},
        {"SegmentInt", &isA<velkp::Segment<int>>},
    };
    // The count must match the table exactly, so a newly registered type fails here until it gets
    // a row of its own.
    EXPECT_EQ(scripts->getEngineTypeCount(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // An empty block gives no properties, so the object must be constructible from its type
        // word alone.
        std::istringstream in("{\n}\n");
        tools::Scriptable* raw = nullptr;
        scripts->readScriptStatement(in, &raw, c.word);
        // The reader hands back an owning raw pointer; wrapping it before the assertion frees it
        // on any way out.
        std::unique_ptr<tools::Scriptable> object(raw);
        ASSERT_TRUE(object);
        EXPECT_TRUE(c.isClass(object.get()));
    }
}

TEST_F(PhysicManagerTest, FirstUpdateOnlyResumesAndStepsAreClamped)
{
    PhysicManager* world = PhysicManager::getInstance();
    // Its x over 100 is the time the world has stepped.
    velkp::DynamicObject* probe = new velkp::DynamicObject();
    probe->setBoundingShape(new velkp::BoundingCircle(1.0f));
    probe->setLinearVelocity(Vector2<float>(100.0f, 0.0f));
    // The last argument lets the world create group 1, which does not exist yet. The world then
    // owns the probe, so the test never deletes it.
    world->addObject(probe, 1, true);
    auto stepped = [probe] { return probe->getPosition().getX() / 100.0f; };

    EXPECT_TRUE(world->isPaused());
    // The world starts paused, and the first update spends its time on resuming: the probe stays
    // at 0 although 0.05 was passed. The second 0.05 moves it 100 * 0.05 = 5 units, which
    // stepped() reads as 0.05.
    world->update(0.05f);
    EXPECT_FALSE(world->isPaused());
    EXPECT_FLOAT_EQ(stepped(), 0.0f);
    world->update(0.05f);
    EXPECT_FLOAT_EQ(stepped(), 0.05f);
    // Half a second is cut to MaxStep, so a long frame cannot carry a body far in one go.
    world->update(0.5f);
    EXPECT_FLOAT_EQ(stepped(), 0.05f + PhysicManager::MaxStep);
    // A step this small is ignored, and so is NaN, which would otherwise spoil the position for
    // good.
    world->update(0.00005f);
    world->update(NAN);
    EXPECT_FLOAT_EQ(stepped(), 0.05f + PhysicManager::MaxStep);

    // Swallows exactly one update and leaves the world unpaused, unlike setPaused.
    world->skipNextUpdate();
    world->update(0.1f);
    EXPECT_FALSE(world->isPaused());
    EXPECT_FLOAT_EQ(stepped(), 0.05f + PhysicManager::MaxStep);
    // A requested pause holds over repeated updates, whereas the initial pause ended with the
    // first one.
    world->setPaused(true);
    world->update(0.1f);
    world->update(0.1f);
    EXPECT_TRUE(world->isPaused());
    EXPECT_FLOAT_EQ(stepped(), 0.05f + PhysicManager::MaxStep);
}

TEST_F(PhysicManagerTest, ReleasedWorldIsMadeAnew)
{
    PhysicManager::getInstance()->makeGroup(3);
    PhysicManager::destroyInstance();
    // findInstance only looks and must not create a world; getInstance below does create one, and
    // group 3 is not carried over.
    EXPECT_EQ(PhysicManager::findInstance(), nullptr);
    EXPECT_EQ(PhysicManager::getInstance()->getGroup(3), nullptr);
}

class PhysicWorldTest : public physicstest::WorldTest {
protected:
    void SetUp() override
    {
        physicstest::WorldTest::SetUp();
        // The counter is static and shared by the tests, so it is zeroed here to let them compare
        // absolute numbers.
        Counted::deleted = 0;
    }
};

TEST_F(PhysicWorldTest, GroupsByTakenAndFreeIds)
{
    PhysicGroup* five = world->makeGroup(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(world->makeGroup(5), nullptr);
    // Refused because id 5 is taken, so the unique_ptr must keep ownership; group 6 below is
    // accepted and therefore passed as a bare new.
    auto second = std::make_unique<PhysicGroup>(5);
    EXPECT_FALSE(world->addGroup(second.get()));
    EXPECT_EQ(world->getGroup(5), five);
    EXPECT_TRUE(world->addGroup(new PhysicGroup(6)));

    auto refused = std::make_unique<Counted>();
    // With false as last argument a missing group is not created: the call fails, group 7 stays
    // absent and the object remains the caller's.
    EXPECT_FALSE(world->addObject(refused.get(), 7, false));
    EXPECT_EQ(world->getGroup(7), nullptr);
    Counted* object = new Counted();
    EXPECT_TRUE(world->addObject(object, 7, true));
    ASSERT_NE(world->getGroup(7), nullptr);
    EXPECT_EQ(world->getGroup(7)->getObject(object->getId()), object);
    EXPECT_EQ(world->getObjectCount(), 1);

    // Interaction is one-way: linking 5 to 6 leaves 6 without a link to 5. An unknown first group,
    // 9, makes both adding and removing fail.
    EXPECT_TRUE(world->addInteraction(5, 6, true));
    EXPECT_FALSE(world->getGroup(6)->isInteractingWith(5));
    EXPECT_FALSE(world->addInteraction(9, 6, true));
    EXPECT_TRUE(world->removeInteraction(5, 6));
    EXPECT_FALSE(world->removeInteraction(9, 6));

    // Handed back, then deleted by the caller.
    PhysicGroup* six = world->getGroup(6);
    world->removeGroup(6);
    EXPECT_EQ(world->getGroup(6), nullptr);
    delete six;
    // The group passed in never entered the world, yet the registered group 5 goes: the match is
    // by id, not by pointer. The argument itself is still owned by its unique_ptr, and five must
    // not be used from here on.
    world->deleteGroup(second.get());
    EXPECT_EQ(world->getGroup(5), nullptr);
    // Only the object in group 7 is counted, since the refused one is still alive. A second call
    // finds no group and returns false.
    EXPECT_TRUE(world->deleteAllGroups());
    EXPECT_EQ(Counted::deleted, 1);
    EXPECT_FALSE(world->deleteAllGroups());
}

TEST_F(PhysicWorldTest, QueuesApplyAtTheNextStep)
{
    // Two objects with one id: the second is refused; neither is in the
    // world before the step.
    Counted* first = new Counted(40);
    first->setGroupId(1);
    auto refused = std::make_unique<Counted>(40);
    refused->setGroupId(1);
    EXPECT_TRUE(world->queueAddObject(first));
    EXPECT_FALSE(world->queueAddObject(refused.get()));
    EXPECT_FALSE(first->isInWorld());
    EXPECT_FALSE(refused->isInWorld());

    // Removal, then removal with deletion: removed and deleted.
    PhysicGroup* two = world->makeGroup(2);
    Counted* removed = new Counted();
    two->addObject(removed);
    EXPECT_TRUE(world->queueRemoveObject(removed, false));
    // The later request wins: it upgrades the queued plain removal to one with deletion, and the
    // object must still be freed only once.
    EXPECT_TRUE(world->queueRemoveObject(removed, true));

    // Added and removed with deletion in one frame: never enters.
    Counted* passing = new Counted();
    passing->setGroupId(2);
    world->queueAddObject(passing);
    world->queueRemoveObject(passing, true);

    // A queued object deleted before the step is withdrawn.
    Counted* gone = new Counted();
    gone->setGroupId(2);
    world->queueAddObject(gone);
    delete gone;

    EXPECT_EQ(world->getGroup(1), nullptr);
    // Far too short to move a body, yet the queues are applied.
    world->update(0.00005f);
    ASSERT_NE(world->getGroup(1), nullptr);
    EXPECT_EQ(world->getGroup(1)->getObject(40), first);
    EXPECT_TRUE(first->isInWorld());
    EXPECT_FALSE(refused->isInWorld());
    EXPECT_EQ(world->getGroup(1)->getObjectCount(), 1);
    EXPECT_EQ(two->getObjectCount(), 0);
    // The three are removed, passing and gone; the refused object still lives in its unique_ptr.
    EXPECT_EQ(Counted::deleted, 3);

    // Deleted outside the world: a member with its id stays.
    auto twin = std::make_unique<Counted>(40);
    // Shares id 40 and group 1 with the member, so its destructor must compare pointers. Going by
    // id alone would throw the wrong object out of the group.
    twin->setGroupId(1);
    twin.reset();
    EXPECT_EQ(world->getGroup(1)->getObject(40), first);
    delete first;
    EXPECT_EQ(world->getGroup(1)->getObjectCount(), 0);
}

TEST_F(PhysicWorldTest, ClearDropsTheQueuesAndDeletesTheGroups)
{
    world->makeGroup(1)->addObject(new Counted());
    Counted* member = new Counted();
    world->makeGroup(2)->addObject(member);
    // The member is now due for deletion twice, through its group and through the queue. Dropping
    // the queue in clear() keeps the total at 2.
    world->queueRemoveObject(member, true);
    auto waiting = std::make_unique<Counted>();
    world->queueAddObject(waiting.get());
    world->clear();
    EXPECT_EQ(world->getGroups().size(), 0u);
    EXPECT_EQ(Counted::deleted, 2);
    EXPECT_FALSE(waiting->isInWorld());
    // Had the add queue survived, this update would take in an object that the unique_ptr still
    // owns.
    world->update(0.1f);
    EXPECT_EQ(world->getObjectCount(), 0);
}

TEST_F(PhysicWorldTest, MergeAndRemoveGroupObjects)
{
    PhysicGroup* registered = world->makeGroup(1);
    registered->addObject(new Counted(3));

    PhysicGroup layerOne(1);
    layerOne.addObject(new Counted(3));
    layerOne.addObject(new Counted(4));
    PhysicGroup layerTwo(2);
    layerTwo.addObject(new Counted(8));
    // Group 1 holds id 3 and receives clones of 3 and 4, making 3 objects; fresh ids avoid a clash
    // with the existing 3. The layers live on the stack and keep their own members.
    world->mergeGroups({{1, &layerOne}, {2, &layerTwo}});
    // Known group: clones (new ids) added; unknown: a copy.
    EXPECT_EQ(registered->getObjectCount(), 3);
    EXPECT_EQ(layerOne.getObjectCount(), 2);
    ASSERT_NE(world->getGroup(2), nullptr);
    EXPECT_NE(world->getGroup(2), &layerTwo);
    EXPECT_NE(world->getGroup(2)->getObject(8), nullptr);

    // Removal by the layer members' ids, without deletion: the member with
    // id 3 goes, the clones stay; an unknown group is passed over.
    PhysicObject* three = registered->getObject(3);
    world->removeGroupObjects({{1, &layerOne}, {5, &layerTwo}});
    EXPECT_EQ(registered->getObjectCount(), 2);
    EXPECT_EQ(registered->getObject(3), nullptr);
    EXPECT_FALSE(three->isInWorld());
    EXPECT_EQ(world->getGroup(2)->getObjectCount(), 1);
    // Removal frees nothing, so the detached object now belongs to the test.
    EXPECT_EQ(Counted::deleted, 0);
    delete three;
}

TEST_F(PhysicWorldTest, ObjectAtAPointAmongCircles)
{
    PhysicGroup* group = world->makeGroup(1);
    auto place = [group](velkp::PhysicObject* _object, float _x, float _y) {
        _object->setPosition(Vector2<float>(_x, _y), false);
        group->addObject(_object);
        return _object;
    };
    // The square covers (1, 0) and (-40, 40), but the lookup passes over it because only circles
    // count.
    place(new velkp::ColliderObject(new velkp::BoundingConvex(100.0f, 100.0f)), 0, 0);
    velkp::ColliderObject* far = new velkp::ColliderObject();
    far->setBoundingShape(new velkp::BoundingCircle(20.0f));
    place(far, 10, 0);
    velkp::ColliderObject* near = new velkp::ColliderObject();
    near->setBoundingShape(new velkp::BoundingCircle(5.0f));
    place(near, 2, 0);
    // Both circles contain this point; near is returned, its centre 1 away against 9 for far. At
    // (20, 0) only far matches: 10 is within its radius 20, while 18 is beyond 5.
    EXPECT_EQ(world->getObjectAt(Vector2<float>(1, 0), 1), near);
    EXPECT_EQ(world->getObjectAt(Vector2<float>(20, 0), 1), far);
    EXPECT_EQ(world->getObjectAt(Vector2<float>(-40, 40), 1), nullptr);
    EXPECT_EQ(world->getObjectAt(Vector2<float>(1, 0), 2), nullptr);
}

TEST_F(PhysicWorldTest, ContentsPrintedLineByLine)
{
    auto printed = [this] {
        testing::internal::CaptureStdout();
        world->printContents();
        std::istringstream in(testing::internal::GetCapturedStdout());
        std::vector<std::string> lines;
        // The expected final empty string stands for a blank line after the closing stars; getline
        // yields nothing for a single trailing newline.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    };
    const std::string stars(40, '*');
    EXPECT_EQ(printed(), (std::vector<std::string>{stars, "Physic groups contents : ", "No Groups in Physic Manager.",
                                                   stars, ""}));
    for (int i = 0; i < 3; ++i)
        world->addObject(new Counted(), 1, true);
    // An empty group gets no line of its own and shows up only in the closing count.
    world->makeGroup(2);
    for (int i = 0; i < 2; ++i)
        world->addObject(new Counted(), 4, true);
    EXPECT_EQ(printed(), (std::vector<std::string>{stars, "Physic groups contents : ", "Group 1 : 3 Objects ",
                                                   "Group 4 : 2 Objects ", "", "Total : 5 Objects in all groups",
                                                   "1 empty groups", stars, ""}));
}

} // namespace
