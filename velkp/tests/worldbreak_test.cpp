// Roads beside the world's lock: bodies moved across the grid's cells,
// exceptions at every point of a step, and what the world must still answer
// afterwards (a ball thrown at a wall is turned back, a dropped ball rests
// on its floor).
#include "physicstesthelpers.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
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

// The ball and wall helpers below set heard() as callback on each body, so a case can listen in,
// or throw, by filling this one variable. While it is empty, collisions go unheard.
std::function<void(PhysicObject*, PhysicObject*)> g_heard;

// The function is copied before the call, so a listener that clears or replaces g_heard while
// running does not destroy the function it is running in.
void heard(PhysicObject* _self, PhysicObject* _other)
{
    if (std::function<void(PhysicObject*, PhysicObject*)> call = g_heard)
        call(_self, _other);
}

// A ball of radius 5, not yet in any group. Its maximum speed of 400 lies above the speeds the
// cases use, the highest being 250 for (150, 200), so it does not cut them down.
DynamicObject* ball(float _x, float _y, const Vector2<float>& _velocity)
{
    DynamicObject* body = new DynamicObject();
    body->setBoundingShape(new BoundingCircle(5));
    body->setPosition(Vector2<float>(_x, _y), false);
    body->setMaxSpeed(400);
    body->setLinearVelocity(_velocity);
    body->setBouncingCoef(0.8f);
    body->setCallback(&heard);
    return body;
}

// The position is the centre of the wall: at x 60 with a width of 20, its faces are at 50 and 70.
ColliderObject* wall(float _x, float _y, float _w, float _h)
{
    ColliderObject* object = new ColliderObject(new BoundingConvex(_w, _h));
    object->setPosition(Vector2<float>(_x, _y), false);
    object->setCallback(&heard);
    return object;
}

// Group 1: balls, colliding with group 2 (walls); optionally a grid of
// 32 px cells, 32 x 32 of them, set before anything joins.
struct Scene {
    PhysicManager* world = PhysicManager::getInstance();
    PhysicGroup* balls = nullptr;
    PhysicGroup* walls = nullptr;
    explicit Scene(bool _grid)
    {
        world->update(0.0f);
        if (_grid)
            world->setGrid(Vector2<float>(32, 32), Vector2<int>(32, 32));
        balls = world->makeGroup(1);
        walls = world->makeGroup(2);
        // Only group 2 is named, so the scene asks for no collisions among the balls themselves.
        balls->addInteractingGroup(2, true);
    }
    DynamicObject* addBall(float _x, float _y, const Vector2<float>& _velocity)
    {
        DynamicObject* body = ball(_x, _y, _velocity);
        balls->addObject(body);
        return body;
    }
    ColliderObject* addWall(float _x, float _y, float _w, float _h)
    {
        ColliderObject* object = wall(_x, _y, _w, _h);
        walls->addObject(object);
        return object;
    }
    // Steps of 0.05 s, the exceptions caught; how many were thrown.
    int steps(int _count)
    {
        // A step that throws still counts as one of _count, and the next one runs as usual. Other
        // exception types are not caught and end the case.
        int thrown = 0;
        for (int i = 0; i < _count; ++i) {
            try {
                world->update(0.05f);
            } catch (const std::runtime_error&) {
                ++thrown;
            }
        }
        return thrown;
    }
};

// Empty when the ball, thrown right at the wall whose left face is at
// _face, came back left of it.
std::string turnedBack(const DynamicObject* _ball, float _face)
{
    // A ball resting against the face has its centre 5 px left of it, so the limit of 4 allows 1
    // px of overlap: for a face at 50, x may be 46 at most. The negated comparison also rejects a
    // velocity that is NaN.
    const float x = _ball->getPosition().getX();
    const float vx = _ball->getLinearVelocity().getX();
    if (x > _face - 4.0f || !(vx < 0.0f))
        return "the ball was not turned back by the wall: x " + std::to_string(x) + ", vx " + std::to_string(vx) +
               " (face at " + std::to_string(_face) + ")";
    return "";
}

// run returns an empty string on success and otherwise a sentence saying what went wrong.
struct Case {
    const char* name;
    std::function<std::string()> run;
};

// The lambdas return std::string explicitly where a plain literal would do, because a lambda with
// several returns needs the same type in each of them.
const Case kCases[] = {
    {"a wall moved across the grid's cells still stops a ball at its far end",
     [] {
         Scene scene(true);
         // 20 px wide, 400 px tall: it spans many cells.
         ColliderObject* target = scene.addWall(60, 0, 20, 400);
         // The wall moves by 100 px, more than three cells, and its left face goes from 50 to 150.
         // Were it still filed under its old cells, the ball at y 170, near the end at 200, would
         // not be tested against it. The ball has 45 px to go, 0.225 s of the one second
         // simulated.
         target->translate(Vector2<float>(100, 0));
         DynamicObject* mover = scene.addBall(100, 170, Vector2<float>(200, 0));
         scene.steps(20);
         return turnedBack(mover, 150.0f);
     }},
    {"a wall teleported across the grid still stops a ball",
     [] {
         Scene scene(true);
         ColliderObject* target = scene.addWall(-200, -200, 20, 400);
         // The left face lands at 90, so the ball meets it once its centre is at 85, 25 px from
         // the start.
         target->setPosition(Vector2<float>(100, 0), true);
         DynamicObject* mover = scene.addBall(60, 170, Vector2<float>(200, 0));
         scene.steps(20);
         return turnedBack(mover, 90.0f);
     }},
    {"a collision callback throws in a grid step: the ball is still turned back",
     [] {
         Scene scene(true);
         DynamicObject* mover = scene.addBall(0, 0, Vector2<float>(200, 0));
         scene.addWall(60, 0, 20, 200);
         int thrown = 0;
         // The first two calls throw and later ones only count, so the world gets the chance to
         // recover and finish the bounce.
         g_heard = [&](PhysicObject*, PhysicObject*) {
             if (thrown++ < 2)
                 throw std::runtime_error("callback");
         };
         const int caught = scene.steps(20);
         // The listener refers to locals of this case, so it has to go before the case returns.
         g_heard = nullptr;
         if (caught == 0)
             return std::string("no exception reached update's caller");
         return turnedBack(mover, 50.0f);
     }},
    {"a dropped ball rolls across cells on a long floor and rests on it",
     [] {
         Scene scene(true);
         DynamicObject* mover = scene.addBall(-200, 0, Vector2<float>(150, 200));
         mover->setBouncingCoef(0.0f);
         // The floor's top is at 90, so a resting ball has its centre at 85. In 3 s at 150 px/s it
         // gets no further than x 250, and the floor reaches to 300.
         scene.addWall(0, 100, 600, 20);
         scene.steps(60);
         const float y = mover->getPosition().getY();
         if (y < 80.0f || y > 86.0f)
             return "the ball is at y " + std::to_string(y) + ", not resting on the floor (85)";
         return std::string();
     }},
    {"a ball taken out of the world keeps no contact with a wall deleted afterwards",
     [] {
         Scene scene(false);
         DynamicObject* mover = scene.addBall(0, 0, Vector2<float>(200, 0));
         ColliderObject* target = scene.addWall(20, 0, 10, 100);
         // One step carries the ball 10 px, which brings its right edge to 15, exactly the wall's
         // left face. The check that follows matters: without a contact to begin with, finding
         // none at the end would prove nothing.
         scene.steps(1);
         if (!mover->hasContact(target))
             return std::string("the ball never touched the wall");
         scene.world->removeObject(mover, 1, false);
         scene.world->removeObject(target, 2, true);
         // Counted before the delete, since the ball was taken out without deletion and belongs to
         // this case from then on.
         const std::size_t named = mover->getContactsWithGroup(2).size();
         delete mover;
         if (named != 0)
             return std::string("the ball's contacts still name the deleted wall");
         return std::string();
     }},
    {"a group handed back keeps no contact with a wall deleted afterwards",
     [] {
         Scene scene(false);
         DynamicObject* mover = scene.addBall(0, 0, Vector2<float>(200, 0));
         ColliderObject* target = scene.addWall(20, 0, 10, 100);
         scene.steps(1);
         if (!mover->hasContact(target))
             return std::string("the ball never touched the wall");
         PhysicGroup* balls = scene.balls;
         scene.world->removeGroup(1);
         scene.world->removeObject(target, 2, true);
         // The ball went out with its group, so it is asked before the group is deleted.
         const std::size_t named = mover->getContactsWithGroup(2).size();
         delete balls;
         if (named != 0)
             return std::string("the ball's contacts still name the deleted wall");
         return std::string();
     }},
    {"a wall group handed back and deleted on another thread leaves nothing behind in the world",
     [] {
         Scene scene(false);
         DynamicObject* mover = scene.addBall(0, 0, Vector2<float>(200, 0));
         ColliderObject* target = scene.addWall(20, 0, 10, 100);
         scene.steps(1);
         if (!mover->hasContact(target))
             return std::string("the ball never touched the wall");
         PhysicGroup* walls = scene.walls;
         scene.world->removeGroup(2);
         // The world no longer holds it: any thread may delete it.
         std::thread([walls] { delete walls; }).join();
         if (!mover->getContactsWithGroup(2).empty())
             return std::string("the ball's contacts still name the deleted wall");
         // Had the world kept a pointer to the deleted group or its wall, these steps would run
         // into it.
         scene.steps(3);
         return std::string();
     }},
    {"a world group deleted with delete between steps leaves the world; its balls fly on",
     [] {
         Scene scene(true);
         DynamicObject* mover = scene.addBall(0, 0, Vector2<float>(200, 0));
         ColliderObject* owned = scene.addWall(20, 40, 10, 10);
         owned->setOutsideOwner(true);
         // This wall stands in the ball's way with its face at 35. Had it outlived its group, the
         // ball would have been stopped at 30 and would not reach 40. The owned wall covers y 35
         // to 45, clear of the ball's path.
         scene.addWall(40, 0, 10, 100);
         delete scene.walls;
         if (scene.world->getGroup(2))
             return std::string("the world still lists the deleted group");
         // Released to its owner, which may delete it on any thread.
         std::thread([owned] { delete owned; }).join();
         scene.steps(4);
         const float x = mover->getPosition().getX();
         if (x < 39.0f || x > 41.0f)
             return "the ball is at x " + std::to_string(x) + ", not 40 (four steps of 0.05 s at 200 px/s)";
         return std::string();
     }},
    {"a world wall deleted with delete between steps: the ball flies on",
     [] {
         Scene scene(true);
         DynamicObject* mover = scene.addBall(0, 0, Vector2<float>(200, 0));
         // The wall must leave its group as it is destroyed; the object count below checks this
         // alongside the ball's free flight.
         delete scene.addWall(40, 0, 10, 100);
         scene.steps(4);
         const float x = mover->getPosition().getX();
         if (x < 39.0f || x > 41.0f || scene.walls->getObjectCount() != 0)
             return "the ball is at x " + std::to_string(x) + ", not 40, walls " +
                    std::to_string(scene.walls->getObjectCount());
         return std::string();
     }},
};

class WorldBreakTest : public physicstest::PhysicsTest, public ::testing::WithParamInterface<int> {
protected:
    // A case that ended early may have left its listener behind, with references to locals that
    // are gone. It is cleared before the base class takes its things down.
    void TearDown() override
    {
        g_heard = nullptr;
        physicstest::PhysicsTest::TearDown();
    }
};

TEST_P(WorldBreakTest, TheWorldStillAnswers)
{
    const Case& c = kCases[GetParam()];
    SCOPED_TRACE(c.name);
    // The returned sentence is compared with the empty string, so a failure prints it in full.
    EXPECT_EQ(c.run(), "");
}

// Range leaves out its upper end, and the bound comes from the table's size, so a row added to
// kCases becomes a test without further changes.
INSTANTIATE_TEST_SUITE_P(Cases, WorldBreakTest,
                         ::testing::Range(0, static_cast<int>(sizeof kCases / sizeof kCases[0])));

} // namespace

namespace {

// A map's object names a world member by id: a second thread queues its
// removal (without deletion), then deletes its own object, which the world
// never held, while the main thread steps and applies the queues.
TEST(WorldBreakThreadTest, AnObjectQueuedForRemovalIsDeletedByItsThread)
{
    constexpr int kObjects = 400;
    PhysicManager* world = PhysicManager::getInstance();
    world->update(0.0f);
    PhysicGroup* members = world->makeGroup(3);
    for (int i = 0; i < kObjects; ++i) {
        ColliderObject* member = new ColliderObject(new BoundingConvex(4, 4));
        member->setPosition(Vector2<float>(static_cast<float>(i * 10), 0), false);
        members->addObject(member);
    }
    // Ids and pointers are collected before the second thread starts, while nobody else can change
    // the group. The pointers are kept because the members will no longer be listed once they are
    // removed.
    std::vector<int> ids;
    std::vector<PhysicObject*> held;
    for (const auto& entry : members->getObjects()) {
        ids.push_back(entry.first);
        held.push_back(entry.second);
    }
    std::atomic<bool> done{false};
    std::thread other([&] {
        for (int id : ids) {
            ColliderObject* copy = new ColliderObject(new BoundingConvex(4, 4));
            // The copy shares only the id and group id with the real member. The removal therefore
            // has to find its object by these numbers, not by the pointer that was queued.
            copy->setId(id);
            copy->setGroupId(3);
            world->queueRemoveObject(copy, false);
            // Yielding gives the main thread a chance to step between the queueing and the delete,
            // so the copy may die before or after its entry is applied. Both orders have to work.
            std::this_thread::yield();
            delete copy;
        }
        done.store(true);
    });
    while (!done.load())
        world->update(1.0f / 60.0f);
    other.join();
    // The last removals may have been queued after the loop's final step, so one more step is
    // needed to apply them before the count is checked.
    world->update(1.0f / 60.0f);
    // Every member its copy named has left the group.
    EXPECT_EQ(members->getObjectCount(), 0);
    // Taken out without deletion: they are the caller's again.
    for (PhysicObject* member : held)
        if (!members->holds(member))
            delete member;
    // There is no fixture here to clean up, so the test takes down the shared instances itself,
    // once the removed members have been deleted.
    PhysicManager::destroyInstance();
    ScriptManager::destroyInstance();
}

} // namespace
