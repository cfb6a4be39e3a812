/*
 * Checks how the physics world finds its collision pairs, with a grid of cells and by a plain scan
 * of all pairs. Both ways must report the same pairs, so many tests run one after the other on the
 * same objects and compare the results. Objects enter the grid when they join a group after
 * setGrid; those added earlier have to be inserted by hand. The remaining tests delete, merge,
 * remove and release objects and then update the world, to see that the grid lets go of them.
 */
#include "physicstesthelpers.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physiccluster.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/sensor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using velkp::BoundingCircle;
using velkp::BoundingConvex;
using velkp::ColliderObject;
using velkp::DynamicObject;
using velkp::PhysicCluster;
using velkp::PhysicGroup;
using velkp::PhysicManager;
using velkp::PhysicObject;
using velkp::Sensor;
using velkp::Vector2;
using physicstest::Counted;

namespace {

// Adds a ball maker to the world fixture and restarts the count of deleted objects for each test.
class PhysicGridTest : public physicstest::WorldTest {
protected:
    void SetUp() override
    {
        physicstest::WorldTest::SetUp();
        // The counter is static and would otherwise carry the deletions of an earlier test into
        // this one.
        Counted::deleted = 0;
    }
    // Returns a body that belongs to the caller until a group takes it; tests that use no group
    // wrap it in a unique_ptr.
    static DynamicObject* ball(float _x, float _y, float _radius)
    {
        DynamicObject* body = new DynamicObject();
        body->setBoundingShape(new BoundingCircle(_radius));
        body->setPosition(Vector2<float>(_x, _y), false);
        // The limit must not lie below the speed of 100 that a later test gives to such a ball, as
        // that test works out the distance covered from it.
        body->setMaxSpeed(100);
        return body;
    }
};

TEST_F(PhysicGridTest, ClustersCoverTheirAreaAndFindTheDeepestChild)
{
    // The position counts in units of the size: -1 * 100 puts the left edge at -100, so the area
    // runs from -100 to 0 in x and from 0 to 50 in y, with its centre at (-50, 25).
    PhysicCluster cluster(1, Vector2<float>(-1, 0), Vector2<float>(100, 50));
    auto area = cluster.getArea();
    EXPECT_EQ(area->getCenter().x, -50.0f);
    EXPECT_EQ(area->getCenter().y, 25.0f);
    EXPECT_TRUE(cluster.containsPoint(Vector2<float>(-99, 1)));
    EXPECT_FALSE(cluster.containsPoint(Vector2<float>(1, 25)));

    auto inside = std::unique_ptr<DynamicObject>(ball(-50, 25, 5));
    auto outside = std::unique_ptr<DynamicObject>(ball(200, 25, 5));
    EXPECT_EQ(cluster.findCluster(outside.get()), nullptr);
    EXPECT_EQ(cluster.findCluster(inside.get()), &cluster);
    EXPECT_TRUE(cluster.addObject(inside.get()));
    // Adding the same object twice is refused, and the count below stays at 1, so a single removal
    // is enough to take it out again.
    EXPECT_FALSE(cluster.addObject(inside.get()));
    EXPECT_EQ(cluster.getObjectCount(), 1);
    EXPECT_FALSE(cluster.removeObject(outside.get()));
    EXPECT_TRUE(cluster.removeObject(inside.get()));

    // Children: the first (lowest id) that overlaps wins.
    PhysicCluster* left = new PhysicCluster(2, Vector2<float>(-2, 0), Vector2<float>(50, 50));
    // Covers x from -50 to 0, next to the left child at -100 to -50. It is added first, so that
    // the order of adding cannot be what lets the left one win below.
    PhysicCluster* right = new PhysicCluster(3, Vector2<float>(-1, 0), Vector2<float>(50, 50));
    EXPECT_TRUE(cluster.addChild(right));
    EXPECT_TRUE(cluster.addChild(left));
    // With x from -55 to -45 the ball reaches into both children, and the lower id, 2, decides.
    auto straddling = std::unique_ptr<DynamicObject>(ball(-50, 25, 5));
    EXPECT_EQ(cluster.findCluster(straddling.get()), left);
    auto rightOnly = std::unique_ptr<DynamicObject>(ball(-20, 25, 5));
    EXPECT_EQ(cluster.findCluster(rightOnly.get()), right);
    EXPECT_EQ(cluster.findCluster(Vector2<float>(-10, 10)), right);
    // The copy is asked for the id and not for the address, so the check also holds when the copy
    // has child clusters of its own.
    PhysicCluster copy(cluster);
    EXPECT_EQ(copy.findCluster(rightOnly.get())->getId(), 3);
}

// Follows the way from a position to its cell, then checks that refused grid sizes change nothing
// and how an object across a cell border is listed.
TEST_F(PhysicGridTest, CellGeometryAndSetUp)
{
    // Four by two cells of 100 px are centred on the origin and cover x from -200 to 200 and y
    // from -100 to 100. A cell index is (position + half the extent) / 100, rounded down: x = 10
    // gives 210 / 100, cell 2.
    world->setGrid(Vector2<float>(100, 100), Vector2<int>(4, 2));
    EXPECT_EQ(world->getGridCellCount().getX(), 4);
    PhysicGroup* group = world->makeGroup(1);
    struct Case {
        Vector2<float> position;
        int x;
        int y;
    };
    const Case cases[] = {{{-150, -50}, 0, 0}, {{-200, -100}, 0, 0}, {{199, 99}, 3, 1}, {{10, 10}, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x * 10 + c.y);
        DynamicObject* body = ball(c.position.getX(), c.position.getY(), 1);
        group->addObject(body);
        EXPECT_EQ(body->getGridCell().getX(), c.x);
        EXPECT_EQ(body->getGridCell().getY(), c.y);
        // Moving recomputes the cell.
        body->setPosition(Vector2<float>(-180, 80), true);
        // From (-180, 80) the sums are 20 and 180, which give column 0 and row 1.
        EXPECT_EQ(body->getGridCell().getX(), 0);
        EXPECT_EQ(body->getGridCell().getY(), 1);
    }
    // The same grid again keeps what it holds; refused sizes keep it too.
    physicstest::LogCapture log;
    world->setGrid(Vector2<float>(100, 100), Vector2<int>(4, 2));
    world->setGrid(Vector2<float>(0, 100), Vector2<int>(4, 2));
    world->setGrid(Vector2<float>(100, 100), Vector2<int>(0, 2));
    world->setGrid(Vector2<float>(NAN, 100), Vector2<int>(4, 2));
    // One line for each of the three refused sizes: a zero width, a zero count and a width that is
    // not a number. Setting the same grid again logs nothing.
    EXPECT_EQ(physicstest::LogCapture::on(stdout).size(), 3u);
    EXPECT_EQ(world->getGridCellSize().getX(), 100.0f);
    std::map<int, ColliderObject*> colliders;
    // An index of -1 for both asks for the colliders of the whole grid. The balls are in it, but
    // as dynamic bodies they do not count as colliders.
    world->collectColliders(colliders, -1, -1);
    EXPECT_TRUE(colliders.empty());

    // An object straddling two cells is listed in both and keeps the last.
    ColliderObject* wide = new ColliderObject(new BoundingConvex(60.0f, 20.0f));
    wide->setPosition(Vector2<float>(0, 50), false);
    group->addObject(wide);
    EXPECT_EQ(wide->getGridCell().getX(), 2);
    world->collectColliders(colliders, 1, 1);
    EXPECT_EQ(colliders.size(), 1u);
    // The map is emptied between the calls, since otherwise the entry from the first one would
    // satisfy the next check.
    colliders.clear();
    // The object is not in cell (3, 0) itself but in (2, 1), diagonally next to it, so this shows
    // that the neighbouring cells are searched as well.
    world->collectColliders(colliders, 3, 0);
    EXPECT_EQ(colliders.size(), 1u);
}

// Compares the grid with the scan on a small scene whose touching pairs can be counted by hand.
TEST_F(PhysicGridTest, DetectionLooksAtTheNeighbouringCells)
{
    // Without a grid built, the flag alone tests nothing.
    world->setUseGrid(true);
    PhysicGroup* group = world->makeGroup(1);
    group->setSelfTesting(true);
    group->setSelfColliding(true);
    group->addInteractingGroup(1, true);
    DynamicObject* first = ball(0, 0, 10);
    // The centres are 15 apart and the radii add up to 20, so the balls do overlap. An empty
    // result below comes from the lack of a grid and not from their distance.
    DynamicObject* second = ball(15, 0, 10);
    group->addObject(first);
    group->addObject(second);
    world->detectWithGrid(0.01f);
    EXPECT_TRUE(world->getIntersections().empty());

    // This deletes the groups with their members, so the pointers from above are stale and each is
    // set anew before its next use.
    world->clear();
    world->setGrid(Vector2<float>(100, 100), Vector2<int>(4, 2));
    group = world->makeGroup(1);
    group->setSelfTesting(true);
    group->setSelfColliding(true);
    group->addInteractingGroup(1, true);
    first = ball(-180, -80, 10);
    second = ball(-165, -80, 10);
    // The post is 18 from the first ball, which is less than 20, but about 23.4 from the second.
    // Together with the two balls at 15 that makes exactly two touching pairs.
    ColliderObject* post = new ColliderObject();
    post->setBoundingShape(new BoundingCircle(10.0f));
    post->setPosition(Vector2<float>(-180, -62), false);
    DynamicObject* far = ball(150, 50, 10);
    for (PhysicObject* object : std::vector<PhysicObject*>{first, second, post, far})
        group->addObject(object);
    auto records = [this] {
        // A multiset keeps duplicates, so a pair recorded twice through two shared cells would
        // make the comparison fail.
        std::multiset<std::pair<PhysicObject*, PhysicObject*>> found;
        for (const auto& record : world->getIntersections())
            found.emplace(record->objectA, record->objectB);
        // The records are dropped here so that the next detection starts from an empty list and is
        // not credited with these.
        world->deleteIntersections();
        return found;
    };
    world->detectWithGrid(0.01f);
    const auto byGrid = records();
    world->detectPairs(0.01f);
    const auto byScan = records();
    // The grid makes the records the scan makes, one a pair however many
    // cells it shares, though the group both tests and lists itself; the
    // far ball meets nothing.
    EXPECT_EQ(byGrid, byScan);
    using Pair = std::pair<PhysicObject*, PhysicObject*>;
    EXPECT_EQ(byGrid.count(Pair(first, second)), 1u);
    EXPECT_EQ(byGrid.count(Pair(first, post)), 1u);
    EXPECT_EQ(byGrid.size(), 2u);
}

// A deleted object left in the grid would be a dangling pointer, so each way of deleting is
// followed by a look at the list and by another update.
TEST_F(PhysicGridTest, DeletedObjectsLeaveTheGrid)
{
    world->setGrid(Vector2<float>(50, 50), Vector2<int>(8, 8));
    // Every collider the grid lists, from all its cells.
    auto listed = [this] {
        // The map holds one entry for each collider, however many cells list it.
        std::map<int, ColliderObject*> colliders;
        world->collectColliders(colliders, -1, -1);
        std::vector<PhysicObject*> objects;
        for (const auto& entry : colliders)
            objects.push_back(entry.second);
        return objects;
    };
    // The posts start at y = 20 while the balls end at y = 10, so the two kinds do not touch.
    auto post = [](float _x) {
        ColliderObject* collider = new ColliderObject(new BoundingConvex(20.0f, 20.0f));
        collider->setPosition(Vector2<float>(_x, 30), false);
        return collider;
    };
    // The rounds differ in how the objects go: the group is deleted, the world is cleared, or a
    // single object is deleted directly.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        PhysicGroup* group = world->makeGroup(1);
        group->setSelfTesting(true);
        group->setSelfColliding(true);
        group->addInteractingGroup(1, true);
        // Balls of radius 10 at a spacing of 15 overlap their neighbours, so the update has real
        // contacts to work on before anything is deleted.
        for (int i = 0; i < 20; ++i)
            group->addObject(ball(-150.0f + 15.0f * static_cast<float>(i), 0, 10));
        ColliderObject* first = post(-60);
        ColliderObject* second = post(60);
        group->addObject(first);
        group->addObject(second);
        world->update(0.01f);
        ASSERT_EQ(listed().size(), 2u);
        if (round == 0)
            world->deleteGroup(group);
        else if (round == 1)
            world->clear();
        else
            delete first;
        const std::vector<PhysicObject*> left = listed();
        // Deleting one post must leave the other one listed; the first two rounds must leave none.
        EXPECT_EQ(left, round == 2 ? std::vector<PhysicObject*>{second} : std::vector<PhysicObject*>{});
        // Would run into any pointer to a deleted object that the world still kept.
        world->update(0.01f);
        world->clear();
        EXPECT_TRUE(listed().empty());
    }

    // A group handed back takes its members out of the grid.
    PhysicGroup* group = world->makeGroup(2);
    group->addObject(post(0));
    ASSERT_EQ(listed().size(), 1u);
    // The group comes back to the caller alive, with its post still in it, and is deleted by the
    // test below once the grid has been checked.
    world->removeGroup(2);
    EXPECT_TRUE(listed().empty());
    delete group;
    world->update(0.01f);
}

// mergeGroups puts copies into the world and leaves the originals with their holder. The copies
// must be entered in the grid too, or grid detection would miss what the scan finds.
TEST_F(PhysicGridTest, MergedGroupsAreListedForGridDetection)
{
    world->setGrid(Vector2<float>(100, 100), Vector2<int>(4, 2));
    using Pair = std::pair<PhysicObject*, PhysicObject*>;
    auto records = [this] {
        std::multiset<Pair> found;
        for (const auto& record : world->getIntersections())
            found.emplace(record->objectA, record->objectB);
        world->deleteIntersections();
        return found;
    };
    // A map layer's groups, kept by their holder: two balls that touch in
    // group 1, which also tests group 2 and its post.
    PhysicGroup balls(1);
    balls.setSelfTesting(true);
    balls.setSelfColliding(true);
    balls.addInteractingGroup(1, true);
    balls.addInteractingGroup(2, true);
    // Same layout as in the neighbour test: the second ball is 15 away and the post 18, both
    // within the 20 of two radii, while the second ball and the post stay apart.
    DynamicObject* first = ball(-180, -80, 10);
    DynamicObject* second = ball(-165, -80, 10);
    balls.addObject(first);
    balls.addObject(second);
    PhysicGroup posts(2);
    ColliderObject* post = new ColliderObject();
    post->setBoundingShape(new BoundingCircle(10.0f));
    post->setPosition(Vector2<float>(-180, -62), false);
    posts.addObject(post);

    // Merged as new groups: the world's copies, under the members' ids, meet
    // as the members would, found by the grid as by the scan.
    world->mergeGroups({{1, &balls}, {2, &posts}});
    // A copy is found under the id of its original, but it is another object, and the records must
    // name the copy.
    PhysicObject* firstCopy = world->getGroup(1)->getObject(first->getId());
    PhysicObject* secondCopy = world->getGroup(1)->getObject(second->getId());
    PhysicObject* postCopy = world->getGroup(2)->getObject(post->getId());
    ASSERT_NE(firstCopy, nullptr);
    ASSERT_NE(secondCopy, nullptr);
    ASSERT_NE(postCopy, nullptr);
    world->detectWithGrid(0.01f);
    EXPECT_EQ(records(), (std::multiset<Pair>{Pair(firstCopy, secondCopy), Pair(firstCopy, postCopy)}));
    world->detectPairs(0.01f);
    EXPECT_EQ(records().size(), 2u);

    // Merged again into the groups now known: the clones join the copies.
    world->mergeGroups({{1, &balls}, {2, &posts}});
    // The two clones of the second merge stand next to the two copies already there instead of
    // replacing them.
    EXPECT_EQ(world->getGroup(1)->getObjectCount(), 4);
    world->detectPairs(0.01f);
    const auto byScan = records();
    world->detectWithGrid(0.01f);
    EXPECT_EQ(records(), byScan);
    // Each clone lies on the very spot of an earlier copy, which adds touching pairs to the two
    // known ones. Without this check, two empty results would pass as equal.
    EXPECT_GT(byScan.size(), 2u);
}

// Issue 95: a group merged in and taken out again no longer collides, with
// the grid as without it.
TEST_F(PhysicGridTest, MembersTakenOutOfAMergedGroupLeaveTheGrid)
{
    // The first pass runs without a grid and the second one with it, on the same scene and with
    // the same expected end position.
    for (bool grid : {false, true}) {
        SCOPED_TRACE(grid);
        world->clear();
        if (grid)
            world->setGrid(Vector2<float>(100, 100), Vector2<int>(4, 4));
        PhysicGroup* balls = world->makeGroup(1);
        balls->addInteractingGroup(2, true);
        DynamicObject* moving = ball(-50, 0, 10);
        moving->setLinearVelocity(Vector2<float>(100, 0));
        balls->addObject(moving);
        // A layer's wall across the ball's way, merged in and taken out.
        PhysicGroup walls(2);
        // The wall reaches from -5 to 5 in x. If it still took part, the ball of radius 10 would
        // be held up at about x = -15.
        ColliderObject* wall = new ColliderObject(new BoundingConvex(10.0f, 100.0f));
        wall->setPosition(Vector2<float>(0, 0), false);
        walls.addObject(wall);
        world->mergeGroups({{2, &walls}});
        // The pointer is fetched while the copy is still in the group, because it cannot be looked
        // up there after the removal and the test has to delete it.
        PhysicObject* copy = world->getGroup(2)->getObject(wall->getId());
        ASSERT_NE(copy, nullptr);
        world->removeGroupObjects({{2, &walls}});
        EXPECT_EQ(world->getGroup(2)->getObjectCount(), 0);
        for (int step = 0; step < 10; ++step)
            world->update(0.1f);
        // Ten steps of 0.1 at speed 100 make 100 px, from -50 to 50, straight through the place
        // where the wall was.
        EXPECT_NEAR(moving->getPosition().getX(), 50.0f, 1e-3f);
        // Taken out without deletion: the copy is the caller's.
        delete copy;
    }
}

// An object marked as owned from outside must survive each way of emptying the world, while its
// unmarked neighbour is deleted with the group.
TEST_F(PhysicGridTest, OutsideOwnedMembersAreReleasedNotDeleted)
{
    world->setGrid(Vector2<float>(50, 50), Vector2<int>(8, 8));
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*release)(PhysicManager*, PhysicGroup*);
    };
    const Case cases[] = {
        {"deleteGroup", [](PhysicManager* _world, PhysicGroup* _group) { _world->deleteGroup(_group); }},
        {"deleteAllGroups", [](PhysicManager* _world, PhysicGroup*) { _world->deleteAllGroups(); }},
        {"clear", [](PhysicManager* _world, PhysicGroup*) { _world->clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counted::deleted = 0;
        PhysicGroup* group = world->makeGroup(1);
        Counted* owned = new Counted();
        owned->setBoundingShape(new BoundingCircle(5.0f));
        owned->setOutsideOwner(true);
        group->addObject(owned);
        group->addObject(new Counted());
        c.release(world, group);
        // Of the two members just the unmarked one has been deleted.
        EXPECT_EQ(Counted::deleted, 1);
        // The survivor must no longer count itself as part of the world, for it is deleted on its
        // own below, after the group has gone.
        EXPECT_FALSE(owned->isInWorld());
        EXPECT_EQ(world->getGroup(1), nullptr);
        world->update(0.01f);
        delete owned;
        EXPECT_EQ(Counted::deleted, 2);
    }
    Counted* survivor = new Counted();
    survivor->setOutsideOwner(true);
    world->makeGroup(3)->addObject(survivor);
    // Ends the world itself, so the world pointer must not be used after this line. The count
    // stays at the 2 reached in the last case.
    PhysicManager::destroyInstance();
    EXPECT_EQ(Counted::deleted, 2);
    delete survivor;
}

// Who heard of whom, as (self, other), in one detection.
std::vector<std::pair<PhysicObject*, PhysicObject*>> s_heard;

// The callback receives nothing but the two objects, so it has to write to a list at file level.
// It just appends; whoever reads the list must clear it beforehand.
void hear(PhysicObject* _self, PhysicObject* _other)
{
    s_heard.emplace_back(_self, _other);
}

// A seeded world: static walls (1) and sensor zones (2, listing 3), moving
// bodies (3, testing and hitting each other, hitting the walls, listing
// 4) and drifters (4, listing nothing); sizes 2 to 32 px.
void buildCrowd(PhysicManager* _world)
{
    // The fixed seed gives the same generator sequence in each run. The distribution and the order
    // in which arguments are evaluated may differ between standard libraries and compilers, so
    // nothing should depend on an exact position.
    std::mt19937 random(11);
    auto between = [&random](float _low, float _high) {
        return std::uniform_real_distribution<float>(_low, _high)(random);
    };
    auto place = [&](PhysicObject* _object, PhysicGroup* _group) {
        // Positions stay within 140 px of the origin on each axis, well inside the 250 px that the
        // grids of the test cover, which leaves room for movement.
        _object->setPosition(Vector2<float>(between(-140, 140), between(-140, 140)), false);
        _object->setCallback(&hear);
        _group->addObject(_object);
    };
    PhysicGroup* walls = _world->makeGroup(1);
    PhysicGroup* zones = _world->makeGroup(2);
    PhysicGroup* bodies = _world->makeGroup(3);
    PhysicGroup* drifters = _world->makeGroup(4);
    zones->addInteractingGroup(3, false);
    bodies->setSelfTesting(true);
    bodies->setSelfColliding(true);
    bodies->addInteractingGroup(1, true);
    bodies->addInteractingGroup(4, false);
    for (int i = 0; i < 40; ++i) {
        ColliderObject* wall = new ColliderObject(new BoundingConvex(between(4, 24), between(4, 24)));
        wall->setBoundingAngle(between(0, 90));
        place(wall, walls);
    }
    for (int i = 0; i < 60; ++i) {
        const float side = between(16, 32);
        // Every fourth zone is a circle. The cast is needed because the two branches of the
        // conditional have different pointer types and no common one is found without it.
        Sensor* zone = new Sensor(i % 4 == 0 ? static_cast<velkp::BoundingShape*>(new BoundingCircle(side / 2))
                                             : new BoundingConvex(side, side));
        zone->setStatic(true);
        place(zone, zones);
    }
    auto mover = [&](DynamicObject* _body, PhysicGroup* _group, float _speed) {
        _body->setMaxSpeed(200);
        _body->setLinearVelocity(Vector2<float>(between(-_speed, _speed), between(-_speed, _speed)));
        place(_body, _group);
    };
    for (int i = 0; i < 150; ++i) {
        // A third of the bodies are boxes and the others circles, so the crowd brings together
        // box, circle and mixed pairs.
        DynamicObject* body = i % 3 == 0 ? new DynamicObject(new BoundingConvex(between(4, 20), between(4, 20)))
                                         : new DynamicObject();
        if (i % 3 != 0)
            body->setBoundingShape(new BoundingCircle(between(2, 12)));
        mover(body, bodies, 150);
        // Makes 10 of the 150 bodies inactive (7, 22, up to 142), so that the two detections also
        // have to agree on how such bodies are treated.
        if (i % 15 == 7)
            body->setActive(false);
    }
    for (int i = 0; i < 50; ++i) {
        DynamicObject* drifter = new DynamicObject();
        drifter->setBoundingShape(new BoundingCircle(between(3, 8)));
        mover(drifter, drifters, 100);
    }
}

// Compares what the objects hear under both ways of detection, over 20 steps and for four cell
// sizes.
TEST_F(PhysicGridTest, GridAndScanNotifyEachPairAlike)
{
    constexpr float kStep = 1.0f / 60.0f;
    // Every notification of one detection, a record counting as the two its
    // response gives.
    auto notified = [this](bool _grid) {
        // The update at the end of each step also calls the callback, so old entries are dropped
        // before a detection is listened to.
        s_heard.clear();
        if (_grid)
            world->detectWithGrid(kStep);
        else
            world->detectPairs(kStep);
        for (const auto& record : world->getIntersections()) {
            // A recorded pair is notified later, by the response, which does not run here.
            // Entering it in both directions makes it comparable with the pairs notified at once.
            s_heard.emplace_back(record->objectA, record->objectB);
            s_heard.emplace_back(record->objectB, record->objectA);
        }
        world->deleteIntersections();
        return std::multiset<std::pair<PhysicObject*, PhysicObject*>>(s_heard.begin(), s_heard.end());
    };
    struct Size {
        float cell;
        int count;
    };
    // Cells smaller and larger than the objects, the grid covering +-250.
    const Size sizes[] = {{6, 84}, {10, 50}, {40, 13}, {100, 5}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.cell);
        world->clear();
        world->setGrid(Vector2<float>(size.cell, size.cell), Vector2<int>(size.count, size.count));
        // The crowd is built after setGrid, since objects that joined earlier would not be listed
        // in the cells.
        buildCrowd(world);
        std::set<std::pair<int, int>> kinds;
        for (int step = 0; step < 20; ++step) {
            SCOPED_TRACE(step);
            // Both detections look at the same moment of the world; the update that moves the
            // objects follows after the comparison.
            const auto byScan = notified(false);
            const auto byGrid = notified(true);
            EXPECT_EQ(byGrid, byScan);
            for (const auto& heard : byScan) {
                const int selfGroup = heard.first->getGroupId();
                const int otherGroup = heard.second->getGroupId();
                kinds.emplace(selfGroup, otherGroup);
                // One test a step for every pair: each side hears of the other
                // once, by a notification or by its record's response.
                EXPECT_EQ(byScan.count(heard), 1u);
            }
            world->setUseGrid(true);
            // Moves the crowd on, so that the next round compares a new arrangement, with objects
            // that have changed cells.
            world->update(kStep);
        }
        // Every kind of pair took part: hits, sensors and notified overlaps.
        for (const auto& kind : {std::make_pair(3, 1), std::make_pair(1, 3), std::make_pair(2, 3), std::make_pair(3, 2),
                                 std::make_pair(3, 3), std::make_pair(3, 4), std::make_pair(4, 3)})
            EXPECT_EQ(kinds.count(kind), 1u) << kind.first << " " << kind.second;
    }
}

// A body outside the grid keeps the cell (-1, -1). The cells around that one reach into the grid
// just at (0, 0), so the other cells are not searched for it.
TEST_F(PhysicGridTest, AnObjectWithoutACellLooksAtCellZeroOnly)
{
    // Added before the grid, the ball is listed nowhere and has no cell.
    PhysicGroup* balls = world->makeGroup(1);
    balls->addInteractingGroup(2, false);
    DynamicObject* big = ball(-100, -50, 60);
    big->setCallback(&hear);
    balls->addObject(big);
    // Building the grid does not list the objects that are already there, which is what leaves the
    // ball without a cell.
    world->setGrid(Vector2<float>(100, 100), Vector2<int>(4, 2));
    ASSERT_EQ(big->getGridCell().getX(), -1);
    ASSERT_EQ(big->getGridCell().getY(), -1);
    PhysicGroup* posts = world->makeGroup(2);
    std::vector<ColliderObject*> listed;
    // Both overlap the ball: cells (0, 0), (1, 0), (0, 1) and (1, 1).
    for (const Vector2<float>& at : {Vector2<float>(-150, -50), Vector2<float>(-50, -50), Vector2<float>(-150, 20),
                                     Vector2<float>(-60, 0)}) {
        ColliderObject* post = new ColliderObject();
        post->setBoundingShape(new BoundingCircle(10.0f));
        post->setPosition(at, false);
        posts->addObject(post);
        listed.push_back(post);
    }
    s_heard.clear();
    world->detectWithGrid(0.01f);
    // The post at (-150, -50) is 50 from the ball, within the radii of 60 + 10, and lies in cell
    // (0, 0). The one at (-50, -50) is just as near but belongs to cell (1, 0), so it is not heard
    // of. The assertion also protects the access to the first entry.
    ASSERT_EQ(s_heard.size(), 1u);
    EXPECT_EQ(s_heard.front(), std::make_pair(static_cast<PhysicObject*>(big), static_cast<PhysicObject*>(listed[0])));
}

// Asks touchesGroup the same questions before and after the grid is filled, and expects equal
// answers.
TEST_F(PhysicGridTest, GridAndScanAgreeOnTouches)
{
    std::srand(7);
    // Yields steps of a ten-thousandth of the range, from 0 up to but not including the range
    // itself.
    auto random = [](float _range) { return static_cast<float>(std::rand() % 10000) / 10000.0f * _range; };
    PhysicGroup* scenery = world->makeGroup(1);
    PhysicGroup* bodies = world->makeGroup(2);
    std::vector<PhysicObject*> all;
    for (int i = 0; i < 300; ++i) {
        PhysicObject* object = nullptr;
        if (i % 3 == 0) {
            object = new ColliderObject(new BoundingConvex(5.0f + random(20.0f), 5.0f + random(20.0f)));
            object->setBoundingAngle(random(90.0f));
        } else {
            object = ball(0, 0, 2.0f + random(10.0f));
        }
        // Centres lie between -190 and 190 on both axes, inside the grid of 10 * 40 px, which ends
        // at 200.
        object->setPosition(Vector2<float>(random(380.0f) - 190.0f, random(380.0f) - 190.0f), false);
        (i % 2 == 0 ? scenery : bodies)->addObject(object);
        all.push_back(object);
    }
    // Holds two answers for each object, group 1 before group 2. The loop below counts its index
    // in that same order.
    std::vector<bool> byScan;
    for (PhysicObject* object : all)
        for (int group : {1, 2})
            byScan.push_back(world->touchesGroup(object, group));
    // The objects joined their groups before this grid existed, so each of them is inserted by
    // hand afterwards.
    world->setGrid(Vector2<float>(40, 40), Vector2<int>(10, 10));
    for (PhysicObject* object : all)
        world->insertInGrid(object);
    std::size_t index = 0;
    int touching = 0;
    for (PhysicObject* object : all) {
        for (int group : {1, 2}) {
            EXPECT_EQ(world->touchesGroup(object, group), byScan[index]) << index;
            touching += byScan[index] ? 1 : 0;
            ++index;
        }
    }
    // Every object finds its own group; some find the other one too.
    EXPECT_GT(touching, 300);
    // No group 9 was ever made, and asking for it must simply answer false.
    EXPECT_FALSE(world->touchesGroup(all[0], 9));
}

} // namespace
