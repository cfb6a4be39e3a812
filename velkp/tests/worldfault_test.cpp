// Callbacks that throw, delete, detect or step, seen from the step they are
// told in: each case is one way a callback broke the world, with what must
// hold afterwards.
#include "physicstesthelpers.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using physicstest::Counted;
using physicstest::LogCapture;
using velkp::BoundingCircle;
using velkp::BoundingConvex;
using velkp::ColliderObject;
using velkp::DynamicObject;
using velkp::PhysicGroup;
using velkp::PhysicManager;
using velkp::PhysicObject;
using velkp::Vector2;

namespace {

// What the callbacks of a case do; every notice calls it.
std::function<void(PhysicObject*, PhysicObject*)> g_heard;

void heard(PhysicObject* _self, PhysicObject* _other)
{
    // A copy: the call may clear g_heard.
    if (std::function<void(PhysicObject*, PhysicObject*)> call = g_heard)
        call(_self, _other);
}

DynamicObject* ball(float _x, float _y, float _radius, const Vector2<float>& _velocity)
{
    DynamicObject* body = new DynamicObject();
    body->setBoundingShape(new BoundingCircle(_radius));
    body->setPosition(Vector2<float>(_x, _y), false);
    body->setMaxSpeed(400);
    body->setLinearVelocity(_velocity);
    return body;
}

ColliderObject* wall(float _x, float _y, float _w, float _h)
{
    ColliderObject* object = new ColliderObject(new BoundingConvex(_w, _h));
    object->setPosition(Vector2<float>(_x, _y), false);
    return object;
}

// Group 1: balls against group 2 (walls, collide) and seen by group 3
// (zones, told without collision); group 4: a free ball that meets nothing.
struct Scene {
    PhysicManager* world = PhysicManager::getInstance();
    PhysicGroup* balls = world->makeGroup(1);
    PhysicGroup* walls = world->makeGroup(2);
    PhysicGroup* zones = world->makeGroup(3);
    DynamicObject* free = ball(1000, 0, 5, Vector2<float>(100, 0));
    Scene()
    {
        balls->setSelfTesting(true);
        balls->setSelfColliding(true);
        balls->addInteractingGroup(2, true);
        zones->addInteractingGroup(1, false);
        world->makeGroup(4)->addObject(free);
        world->update(0.0f);
    }
    DynamicObject* addBall(float _x, float _y, const Vector2<float>& _velocity)
    {
        DynamicObject* body = ball(_x, _y, 5, _velocity);
        body->setCallback(&heard);
        balls->addObject(body);
        return body;
    }
    ColliderObject* addWall(float _x, float _y, float _w, float _h)
    {
        ColliderObject* object = wall(_x, _y, _w, _h);
        object->setCallback(&heard);
        walls->addObject(object);
        return object;
    }
    ColliderObject* addZone(float _x, float _y, float _size)
    {
        ColliderObject* object = wall(_x, _y, _size, _size);
        object->setCallback(&heard);
        zones->addObject(object);
        return object;
    }
    // Three more steps of 0.1 s: the free ball goes on at 100 px/s.
    std::string freeBallMoves()
    {
        const float from = free->getPosition().getX();
        for (int i = 0; i < 3; ++i)
            world->update(0.1f);
        const float moved = free->getPosition().getX() - from;
        if (moved < 29.0f || moved > 31.0f)
            return "the free ball moved " + std::to_string(moved) + " px in three steps of 0.1 s, not 30";
        return "";
    }
};

struct Case {
    const char* name;
    // Empty when what must hold holds.
    std::function<std::string()> run;
};

std::string whenThrown(const std::function<void()> _update)
{
    try {
        _update();
    } catch (const std::runtime_error&) {
        return "";
    }
    return "the exception did not reach the caller of update";
}

const Case kCases[] = {
    {"the world destroyed while a call that throws waits: it goes, the calls after it run, the caller is told",
     [] {
         Scene scene;
         scene.addBall(0, 0, Vector2<float>(100, 0));
         scene.addWall(13, 0, 6, 100);
         Counted* late = new Counted();
         late->setBoundingShape(new BoundingConvex(4, 4));
         bool ran = false;
         g_heard = [&](PhysicObject*, PhysicObject*) {
             g_heard = nullptr;
             scene.world->callAfterStep([] { throw std::runtime_error("first"); });
             scene.world->callAfterStep([] { throw std::runtime_error("second"); });
             scene.world->addObject(late, 4, false);
             scene.world->callAfterStep([&ran] { ran = true; });
         };
         std::string failure = whenThrown([&] { scene.world->update(0.1f); });
         const int before = Counted::deleted;
         if (failure.empty())
             failure = whenThrown([] { PhysicManager::destroyInstance(); });
         if (failure.empty() && PhysicManager::findInstance())
             failure = "the world is still there";
         if (failure.empty() && !ran)
             failure = "a call after the one that threw was dropped";
         if (failure.empty() && Counted::deleted - before != 1)
             failure = "the body a waiting call added was not deleted with the world";
         while (PhysicManager::findInstance()) {
             try {
                 PhysicManager::destroyInstance();
             } catch (const std::runtime_error&) {
             }
         }
         return failure;
     }},
    {"a zone callback throws: the world goes on",
     [] {
         Scene scene;
         scene.addBall(0, 0, Vector2<float>(100, 0));
         scene.addZone(0, 0, 40);
         int thrown = 0;
         g_heard = [&](PhysicObject*, PhysicObject*) {
             if (thrown++ == 0)
                 throw std::runtime_error("zone");
         };
         LogCapture log;
         std::string failure = whenThrown([&] { scene.world->update(0.1f); });
         if (failure.empty())
             failure = scene.freeBallMoves();
         if (failure.empty() && LogCapture::count("refused") != 0)
             failure = "steps after the exception were refused";
         return failure;
     }},
    {"a collision callback throws: the world goes on and forgets its bodies",
     [] {
         Scene scene;
         scene.addBall(0, 0, Vector2<float>(100, 0));
         ColliderObject* target = scene.addWall(13, 0, 6, 100);
         int thrown = 0;
         g_heard = [&](PhysicObject*, PhysicObject*) {
             if (thrown++ == 0)
                 throw std::runtime_error("collision");
         };
         std::string failure = whenThrown([&] { scene.world->update(0.1f); });
         g_heard = nullptr;
         // The record being answered went with the exception.
         scene.world->removeObject(target, 2, true);
         if (failure.empty())
             failure = scene.freeBallMoves();
         return failure;
     }},
    {"a call queued after the step throws: it reaches update's caller, the next calls wait",
     [] {
         Scene scene;
         scene.addBall(0, 0, Vector2<float>(100, 0));
         scene.addWall(13, 0, 6, 100);
         bool ran = false;
         g_heard = [&](PhysicObject*, PhysicObject*) {
             g_heard = nullptr;
             scene.world->callAfterStep([] { throw std::runtime_error("queued"); });
             scene.world->callAfterStep([&ran] { ran = true; });
         };
         std::string failure = whenThrown([&] { scene.world->update(0.1f); });
         if (failure.empty() && ran)
             failure = "a call queued after the one that threw ran in the same run";
         if (failure.empty())
             failure = scene.freeBallMoves();
         if (failure.empty() && !ran)
             failure = "a call queued after the one that threw never ran";
         return failure;
     }},
    {"a pair told after the step throws: it reaches update's caller",
     [] {
         Scene scene;
         DynamicObject* held = scene.addBall(0, 0, Vector2<float>(10, 0));
         scene.addZone(0, 0, 40);
         int told = 0;
         g_heard = [&](PhysicObject*, PhysicObject*) {
             ++told;
             if (scene.world->isStepping())
                 scene.world->detectPairsExcept({{held, held}}, 0.1f);
             else
                 throw std::runtime_error("told after the step");
         };
         std::string failure = whenThrown([&] { scene.world->update(0.1f); });
         g_heard = nullptr;
         if (failure.empty())
             failure = scene.freeBallMoves();
         return failure;
     }},
    {"detectWithGrid from a callback is refused",
     [] {
         Scene scene;
         scene.world->setGrid(Vector2<float>(64, 64), Vector2<int>(8, 8));
         scene.addBall(0, 0, Vector2<float>(100, 0));
         scene.addWall(13, 0, 6, 100);
         scene.addBall(30, 30, Vector2<float>(0, 0));
         g_heard = [&](PhysicObject*, PhysicObject*) { scene.world->detectWithGrid(0.1f); };
         LogCapture log;
         scene.world->update(0.1f);
         g_heard = nullptr;
         if (LogCapture::count("detectWithGrid is refused") == 0)
             return std::string("detectWithGrid from a callback was not refused");
         return scene.freeBallMoves();
     }},
    {"update from a pair told after the step is refused",
     [] {
         Scene scene;
         DynamicObject* held = scene.addBall(0, 0, Vector2<float>(10, 0));
         scene.addZone(0, 0, 40);
         g_heard = [&](PhysicObject*, PhysicObject*) {
             if (scene.world->isStepping())
                 scene.world->detectPairsExcept({{held, held}}, 0.1f);
             else
                 scene.world->update(0.1f);
         };
         LogCapture log;
         const float from = scene.free->getPosition().getX();
         scene.world->update(0.1f);
         g_heard = nullptr;
         if (LogCapture::count("update is refused") == 0)
             return std::string("update from a pair told after the step was not refused");
         const float moved = scene.free->getPosition().getX() - from;
         if (moved > 10.5f)
             return "one update moved the free ball " + std::to_string(moved) + " px, more than one step";
         return std::string();
     }},
    {"detectPairs at every notice of a resting ball is refused; no records pile up",
     [] {
         Scene scene;
         DynamicObject* resting = scene.addBall(0, 0, Vector2<float>(0, 50));
         scene.addWall(0, 10, 100, 10);
         g_heard = [&](PhysicObject*, PhysicObject*) { scene.world->detectPairs(0.05f); };
         LogCapture log;
         std::size_t most = 0;
         for (int i = 0; i < 8; ++i) {
             resting->applyForce(Vector2<float>(0, 600));
             scene.world->update(0.05f);
             most = std::max(most, scene.world->getIntersections().size());
         }
         g_heard = nullptr;
         if (LogCapture::count("detectPairs is refused") == 0)
             return std::string("detectPairs from a callback was not refused");
         if (most > 2)
             return "records waiting between steps grew to " + std::to_string(most);
         return std::string();
     }},
    {"detectPairsExcept at every notice of a ball in a corner: the notices do not grow",
     [] {
         Scene scene;
         DynamicObject* resting = scene.addBall(0, 0, Vector2<float>(40, 40));
         scene.addWall(0, 10, 100, 10);
         scene.addWall(10, 0, 10, 100);
         int notices = 0;
         g_heard = [&](PhysicObject* _self, PhysicObject* _other) {
             if (!scene.world->isStepping() || _self != resting)
                 return;
             ++notices;
             scene.world->detectPairsExcept({{_self, _other}}, 0.05f);
         };
         std::vector<int> perStep;
         for (int i = 0; i < 24; ++i) {
             notices = 0;
             resting->applyForce(Vector2<float>(300, 600));
             scene.world->update(0.05f);
             perStep.push_back(notices);
         }
         g_heard = nullptr;
         if (perStep.back() > perStep[11] + 1 || perStep.back() > 6) {
             std::ostringstream out;
             out << "notices a step grew:";
             for (int count : perStep)
                 out << ' ' << count;
             return out.str();
         }
         return std::string();
     }},
    {"addGroup with a taken id from a callback is refused; the caller keeps its group",
     [] {
         Scene scene;
         scene.addBall(0, 0, Vector2<float>(100, 0));
         scene.addWall(13, 0, 6, 100);
         PhysicGroup* mine = new PhysicGroup(2);
         mine->addObject(new Counted());
         bool answer = false;
         g_heard = [&](PhysicObject*, PhysicObject*) {
             g_heard = nullptr;
             answer = scene.world->addGroup(mine);
         };
         const int before = Counted::deleted;
         scene.world->update(0.1f);
         if (answer)
             return std::string("addGroup answered true for a taken id");
         const bool deleted = Counted::deleted != before;
         if (!deleted)
             delete mine;
         return deleted ? std::string("the world deleted the caller's group") : std::string();
     }},
    {"a zone taken straight out of its world group with deletion during detection",
     [] {
         Scene scene;
         scene.addBall(0, 0, Vector2<float>(10, 0));
         scene.addBall(0, 12, Vector2<float>(10, 0));
         scene.addZone(0, 0, 40);
         scene.addZone(5, 0, 40);
         // The zone being told, which the detection's walk stands on.
         g_heard = [&](PhysicObject* _self, PhysicObject* _other) {
             g_heard = nullptr;
             scene.zones->removeObject(scene.zones->holds(_self) ? _self : _other, true);
         };
         scene.world->update(0.1f);
         if (scene.zones->getObjectCount() != 1)
             return "the zones' group holds " + std::to_string(scene.zones->getObjectCount()) + " zones, not 1";
         return scene.freeBallMoves();
     }},
    {"a body removed with deletion from a callback leaves no contact behind",
     [] {
         Scene scene;
         DynamicObject* mover = scene.addBall(0, 0, Vector2<float>(100, 0));
         DynamicObject* target = scene.addBall(12, 0, Vector2<float>(0, 0));
         g_heard = [&](PhysicObject*, PhysicObject*) {
             g_heard = nullptr;
             scene.world->removeObject(target, 1, true);
         };
         scene.world->update(0.1f);
         if (scene.balls->holds(target))
             return std::string("the removal with deletion did not take effect after the step");
         if (mover->hasContact(target) || !mover->getContactsWithGroup(1).empty())
             return std::string("a contact still names the deleted body");
         return std::string();
     }},
    {"one body added to two world groups is held once",
     [] {
         Scene scene;
         Counted* body = new Counted();
         const int before = Counted::deleted;
         const bool first = scene.walls->addObject(body);
         const bool second = scene.zones->addObject(body);
         std::string failure;
         if (!first || second || scene.zones->holds(body))
             failure = "the second world group took a body the first holds";
         if (scene.zones->holds(body))
             scene.zones->releaseMember(body);
         PhysicManager::destroyInstance();
         if (failure.empty() && Counted::deleted - before != 1)
             failure = "the body was deleted " + std::to_string(Counted::deleted - before) + " times";
         return failure;
     }},
    {"addToOwnGroup queued after its group went keeps the body and says so",
     [] {
         Scene scene;
         scene.addBall(0, 0, Vector2<float>(100, 0));
         scene.addWall(13, 0, 6, 100);
         PhysicGroup* level = scene.world->makeGroup(5);
         (void)level;
         Counted* body = new Counted();
         body->setGroupId(5);
         g_heard = [&](PhysicObject*, PhysicObject*) {
             g_heard = nullptr;
             scene.world->deleteGroup(scene.world->getGroup(5));
             scene.world->addToOwnGroup(body);
         };
         LogCapture log;
         scene.world->update(0.1f);
         if (LogCapture::count("went before a body") != 1)
             return std::string("no warning for a body whose group went");
         if (scene.world->getRegisteredObject(body->getId()) != body)
             return std::string("the world does not keep the body");
         return std::string();
     }},
};

class WorldFaultTest : public physicstest::PhysicsTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        g_heard = nullptr;
        physicstest::PhysicsTest::TearDown();
    }
};

TEST_P(WorldFaultTest, TheWorldStaysSound)
{
    const Case& c = kCases[GetParam()];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldFaultTest,
                         ::testing::Range(0, static_cast<int>(sizeof kCases / sizeof kCases[0])));

// Deleting with delete, from a callback, what the step walks stops the
// process at once with a message that names the way to do it.
TEST(WorldFaultDeathTest, DeletingWhatTheStepWalksStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::function<void(Scene&, PhysicObject*, PhysicObject*)> deletions[] = {
        [](Scene&, PhysicObject*, PhysicObject* _other) { delete _other; },
        [](Scene& _scene, PhysicObject*, PhysicObject*) { delete _scene.walls; },
    };
    for (const auto& deletion : deletions) {
        EXPECT_DEATH(
            {
                Scene scene;
                scene.addBall(0, 0, Vector2<float>(100, 0));
                scene.addWall(13, 0, 6, 100);
                g_heard = [&](PhysicObject* _self, PhysicObject* _other) { deletion(scene, _self, _other); };
                scene.world->update(0.1f);
            },
            "deleted with delete while the physics world steps");
    }
    g_heard = nullptr;
    PhysicManager::destroyInstance();
    ScriptManager::destroyInstance();
}

// A body the world holds deleted on another thread (a loader's worker)
// stops the process at once instead of racing with the step.
TEST(WorldFaultDeathTest, DeletingAWorldBodyOnAnotherThreadStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Scene scene;
            PhysicObject* body = scene.addBall(0, 0, Vector2<float>(100, 0));
            scene.world->update(0.01f);
            std::thread worker([body] { delete body; });
            worker.join();
        },
        "deleted with delete on a thread other than the one that steps the physics world");
    PhysicManager::destroyInstance();
    ScriptManager::destroyInstance();
}

} // namespace
