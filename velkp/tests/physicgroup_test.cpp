#include "physicstesthelpers.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using velkp::BoundingCircle;
using velkp::DynamicObject;
using velkp::PhysicGroup;
using velkp::PhysicObject;
using velkp::Vector2;
using physicstest::Counted;

namespace {

class PhysicGroupTest : public physicstest::PhysicsTest {
protected:
    void SetUp() override
    {
        physicstest::PhysicsTest::SetUp();
        Counted::deleted = 0;
    }
};

std::vector<int> keysOf(const PhysicGroup& _group)
{
    std::vector<int> keys;
    for (const auto& entry : _group.getObjects())
        keys.push_back(entry.first);
    return keys;
}

TEST_F(PhysicGroupTest, MembershipKeepsOneKeyPerMember)
{
    PhysicGroup group(2);
    Counted* first = new Counted(1);
    Counted* fifth = new Counted(5);
    EXPECT_TRUE(group.addObject(first));
    EXPECT_TRUE(group.addObject(fifth));
    EXPECT_EQ(first->getId(), 1);
    EXPECT_TRUE(group.holds(first));
    EXPECT_FALSE(first->isInWorld());
    EXPECT_EQ(first->getGroupId(), 2);

    // A taken id: the largest + 1; the gap stays free.
    Counted* newcomer = new Counted(1);
    group.addObject(newcomer);
    EXPECT_EQ(newcomer->getId(), 6);
    EXPECT_EQ(keysOf(group), (std::vector<int>{1, 5, 6}));
    // Added again: nothing changes.
    group.addObject(newcomer);
    EXPECT_EQ(newcomer->getId(), 6);
    EXPECT_EQ(keysOf(group), (std::vector<int>{1, 5, 6}));

    // The same id stamps nothing; a new one stamps every member.
    first->setGroupId(40);
    group.setId(2);
    EXPECT_EQ(first->getGroupId(), 40);
    group.setId(3);
    EXPECT_EQ(first->getGroupId(), 3);
    EXPECT_EQ(fifth->getGroupId(), 3);

    // Released without deletion: alive, out, unmarked, group id kept.
    EXPECT_TRUE(group.removeObject(fifth, false));
    EXPECT_FALSE(group.holds(fifth));
    EXPECT_EQ(fifth->getGroupId(), 3);
    EXPECT_EQ(group.getObject(5), nullptr);
    EXPECT_FALSE(group.removeObject(fifth, false));

    // A non-member with a member's id releases that member.
    Counted stranger(1);
    EXPECT_TRUE(group.removeObject(&stranger, true));
    EXPECT_EQ(Counted::deleted, 1);
    EXPECT_EQ(keysOf(group), (std::vector<int>{6}));
    EXPECT_FALSE(group.removeObject(nullptr, true));

    // Deleting the group deletes its members, not those it released.
    std::unique_ptr<Counted> released(fifth);
    group.addObject(new Counted(9));
    const int before = Counted::deleted;
    {
        PhysicGroup doomed(1);
        doomed.addObject(new Counted(1));
        doomed.addObject(new Counted(2));
    }
    EXPECT_EQ(Counted::deleted, before + 2);
    EXPECT_TRUE(group.releaseMember(newcomer));
    EXPECT_FALSE(group.releaseMember(newcomer));
    delete newcomer;
    EXPECT_EQ(group.getObjectCount(), 1);
}

// With the largest id taken, a newcomer gets the first gap from the
// smallest key, or the key below it: no id runs past the largest int.
// A body is marked in the world exactly while a group the world holds holds
// it, whichever way the group or the body comes and goes; a group the world
// does not hold marks nothing.
TEST_F(PhysicGroupTest, InWorldMarksFollowTheWorldsGroups)
{
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    auto layer = std::make_unique<PhysicGroup>(7);
    Counted* shared = new Counted(1);
    Counted* other = new Counted(2);
    layer->addObject(shared);
    layer->addObject(other);
    EXPECT_FALSE(layer->isInWorld());
    EXPECT_FALSE(shared->isInWorld());

    // Taken by the world: the group and its members.
    ASSERT_TRUE(world->addGroup(layer.get()));
    EXPECT_TRUE(layer->isInWorld());
    EXPECT_TRUE(shared->isInWorld());
    Counted* joined = new Counted(3);
    layer->addObject(joined);
    EXPECT_TRUE(joined->isInWorld());
    EXPECT_TRUE(layer->releaseMember(joined));
    EXPECT_FALSE(joined->isInWorld());
    delete joined;

    // Handed back: nothing of it is in the world; the caller keeps it.
    world->removeGroup(7);
    EXPECT_FALSE(layer->isInWorld());
    EXPECT_FALSE(shared->isInWorld());
    EXPECT_FALSE(other->isInWorld());

    // Held by a world group and by a group outside it: only the world
    // group's edits change the mark.
    PhysicGroup* made = world->makeGroup(8);
    EXPECT_TRUE(made->isInWorld());
    made->addObject(shared);
    EXPECT_TRUE(shared->isInWorld());
    EXPECT_TRUE(layer->releaseMember(shared));
    EXPECT_TRUE(shared->isInWorld());
    EXPECT_TRUE(made->removeObject(shared, false));
    EXPECT_FALSE(shared->isInWorld());

    // Deleted while in the world: its world group lets it go.
    made->addObject(shared);
    delete shared;
    EXPECT_EQ(made->getObjectCount(), 0);

    // A merged copy is the world's; the source stays outside.
    world->mergeGroups({{7, layer.get()}});
    ASSERT_NE(world->getGroup(7), nullptr);
    EXPECT_TRUE(world->getGroup(7)->isInWorld());
    EXPECT_TRUE(world->getGroup(7)->getObject(2)->isInWorld());
    EXPECT_FALSE(other->isInWorld());

    // A body its owner keeps leaves the world with its group.
    Counted* kept = new Counted(4);
    kept->setOutsideOwner(true);
    made->addObject(kept);
    world->deleteGroup(made);
    EXPECT_FALSE(kept->isInWorld());
    delete kept;
}

TEST_F(PhysicGroupTest, FreeKeysNeverRunPastTheLargestInt)
{
    const int top = 2147483647;
    struct Case {
        std::vector<int> keys;
        int given;
    };
    const Case cases[] = {{{top}, top - 1}, {{top - 1, top}, top - 2}, {{0, top}, 1}, {{5, 6, top}, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        PhysicGroup group(1);
        for (int key : c.keys)
            group.addObject(new Counted(key));
        Counted* newcomer = new Counted(top);
        group.addObject(newcomer);
        EXPECT_EQ(newcomer->getId(), c.given);
        EXPECT_EQ(group.getObject(c.given), newcomer);
        EXPECT_EQ(group.getObjectCount(), static_cast<int>(c.keys.size()) + 1);
    }
}

TEST_F(PhysicGroupTest, InteractionsAreOneWayWithOneEntryPerGroup)
{
    PhysicGroup group(1);
    EXPECT_TRUE(group.addInteractingGroup(3, true));
    EXPECT_FALSE(group.addInteractingGroup(3, false));
    EXPECT_TRUE(group.isCollidingWith(3));
    EXPECT_TRUE(group.isInteractingWith(3));
    EXPECT_FALSE(group.isInteractingWith(4));
    EXPECT_FALSE(group.isCollidingWith(4));
    EXPECT_TRUE(group.addInteractingGroup(4, false));
    EXPECT_TRUE(group.isInteractingWith(4));
    EXPECT_FALSE(group.isCollidingWith(4));

    struct Case {
        bool selfTesting;
        bool withList;
        bool interacting;
    };
    const Case cases[] = {{true, false, false}, {true, true, true}, {false, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selfTesting * 2 + c.withList);
        PhysicGroup self(7);
        self.setSelfTesting(c.selfTesting);
        if (c.withList)
            self.addInteractingGroup(2, true);
        EXPECT_EQ(self.isInteractingWith(7), c.interacting);
    }
    EXPECT_TRUE(group.removeInteractingGroup(3));
    EXPECT_FALSE(group.removeInteractingGroup(3));
    EXPECT_EQ(group.getInteractingGroups().size(), 1u);
}

TEST_F(PhysicGroupTest, CopiesKeepTheSourceKeysAndLiveOnTheirOwn)
{
    auto source = std::make_unique<PhysicGroup>(4);
    source->setSelfTesting(true);
    source->setSelfColliding(true);
    source->addInteractingGroup(8, false);
    DynamicObject* body = new DynamicObject();
    body->setBoundingShape(new BoundingCircle(2.0f));
    body->setPosition(Vector2<float>(10, 20), false);
    source->addObject(body);
    source->addObject(new Counted());
    const int bodyKey = body->getId();

    PhysicGroup copy(*source);
    EXPECT_EQ(copy.getId(), 4);
    EXPECT_TRUE(copy.isSelfTesting());
    EXPECT_TRUE(copy.isSelfColliding());
    EXPECT_FALSE(copy.isCollidingWith(8));
    EXPECT_TRUE(copy.isInteractingWith(8));
    EXPECT_TRUE(copy.getSvgSources().empty());
    EXPECT_EQ(keysOf(copy), keysOf(*source));
    PhysicObject* clone = copy.getObject(bodyKey);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, body);
    EXPECT_NE(clone->getId(), bodyKey);
    EXPECT_FALSE(clone->isInWorld());
    EXPECT_EQ(clone->getGroupId(), 4);
    EXPECT_EQ(clone->getPosition().getY(), 20.0f);

    source.reset();
    EXPECT_EQ(Counted::deleted, 1);
    copy.translate(Vector2<float>(1, 1));
    EXPECT_EQ(clone->getPosition().getY(), 21.0f);

    // The clone is found by pointer although its id is not its key.
    EXPECT_TRUE(copy.removeObject(clone, true));
    EXPECT_EQ(copy.getObjectCount(), 1);
}

TEST_F(PhysicGroupTest, MoveSkipsInactiveMembers)
{
    PhysicGroup group(1);
    DynamicObject* moving = new DynamicObject();
    DynamicObject* resting = new DynamicObject();
    for (DynamicObject* body : {moving, resting}) {
        body->setBoundingShape(new BoundingCircle(1.0f));
        body->setLinearVelocity(Vector2<float>(10, 0));
        group.addObject(body);
    }
    resting->setActive(false);
    group.move(0.5f);
    EXPECT_EQ(moving->getPosition().getX(), 5.0f);
    EXPECT_EQ(resting->getPosition().getX(), 0.0f);
}

// Only groups of the world list their members in the world's grid: a map
// layer's own group (never registered) keeps its template objects out of it,
// whether they are added or moved, and deleting it afterwards is safe.
TEST_F(PhysicGroupTest, GroupsOutsideTheWorldStayOutOfItsGrid)
{
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    world->update(0.0f);
    world->setGrid(Vector2<float>(100, 100), Vector2<int>(4, 4));
    auto listedMap = [world]() {
        std::map<int, velkp::ColliderObject*> colliders;
        world->collectColliders(colliders, -1, -1);
        return colliders;
    };
    auto listed = [&listedMap]() { return listedMap().size(); };
    auto wall = [](float _x) {
        auto* collider = new velkp::ColliderObject(new velkp::BoundingConvex(20.0f, 20.0f));
        collider->setPosition(Vector2<float>(_x, 0), false);
        return collider;
    };
    auto layer = std::make_unique<PhysicGroup>(4);
    velkp::ColliderObject* layerWall = wall(10);
    layer->addObject(layerWall);
    EXPECT_EQ(listed(), 0u);
    layer->translate(Vector2<float>(-120, 0));
    EXPECT_EQ(listed(), 0u);

    // The world's copy of the same group is listed: its clone of the wall,
    // not the layer's wall, and what joins it.
    world->mergeGroups({{4, layer.get()}});
    PhysicGroup* copy = world->getGroup(4);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(listed(), 1u);
    for (const auto& [id, collider] : listedMap())
        EXPECT_NE(collider, layerWall);
    velkp::ColliderObject* worldWall = wall(30);
    copy->addObject(worldWall);
    EXPECT_EQ(listed(), 2u);
    worldWall->translate(Vector2<float>(-120, 0));
    EXPECT_EQ(listed(), 2u);

    // An object outside the world still follows its cell, so that a query
    // through the grid starts from where it is.
    DynamicObject probe;
    probe.setBoundingShape(new BoundingCircle(6.0f));
    probe.setGroupId(9);
    probe.setPosition(worldWall->getPosition(), true);
    EXPECT_EQ(probe.getGridCell().getX(), worldWall->getGridCell().getX());
    EXPECT_EQ(probe.getGridCell().getY(), worldWall->getGridCell().getY());
    EXPECT_TRUE(world->touchesGroup(&probe, copy));
    EXPECT_EQ(listed(), 2u);

    layer.reset();
    EXPECT_EQ(listed(), 2u);
    world->update(0.016f);
    world->deleteGroup(copy);
    EXPECT_EQ(listed(), 0u);
}

} // namespace
