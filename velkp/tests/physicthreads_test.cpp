// A second thread works beside the stepping thread: it builds and deletes
// groups of bodies the world never holds (a map read on the map worker whose
// layer is thrown away), and it queues additions and removals, while the
// main thread steps 40 boxes that fall onto a floor. The world's lists are
// the stepping thread's alone; ThreadSanitizer sees every shared access.
#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"

#include "utils/scriptmanager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace velkp;

struct Counted : ColliderObject {
    Counted() : ColliderObject(new BoundingConvex(4, 4)) {}
    Counted(const Counted& _other) : ColliderObject(_other) {}
    ~Counted() override { ++deleted; }
    Counted* clone() const override { return new Counted(*this); }
    static inline std::atomic<int> deleted{0};
};

// 40 boxes over a floor, colliding with it and with each other.
void buildPile(PhysicManager& _world)
{
    PhysicGroup* floor = _world.makeGroup(1);
    PhysicGroup* boxes = _world.makeGroup(2);
    boxes->setSelfTesting(true);
    boxes->setSelfColliding(true);
    boxes->addInteractingGroup(1, true);
    ColliderObject* ground = new ColliderObject(new BoundingConvex(800, 20));
    ground->setPosition(Vector2<float>(0, 100), false);
    floor->addObject(ground);
    for (int i = 0; i < 40; ++i) {
        DynamicObject* box = new DynamicObject(new BoundingConvex(10, 10));
        box->setPosition(Vector2<float>(-300.0f + 15.0f * static_cast<float>(i), 0.0f), false);
        box->setMaxSpeed(600);
        box->setLinearVelocity(Vector2<float>(0, 200));
        boxes->addObject(box);
    }
}

class PhysicThreadsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        PhysicManager::destroyInstance();
        ScriptManager::destroyInstance();
    }
};

// The map worker reads layers whose bodies it deletes again (a duplicate
// group id, an entity it cannot file): groups and bodies the world never
// held, deleted while the main thread steps.
TEST_F(PhysicThreadsTest, BodiesTheWorldDoesNotHoldAreDeletedOnAnotherThread)
{
    PhysicManager* world = PhysicManager::getInstance();
    world->update(0.0f);
    buildPile(*world);
    std::atomic<bool> done{false};
    std::thread worker([&done] {
        for (int map = 0; map < 16; ++map) {
            PhysicGroup* layer = new PhysicGroup(7);
            for (int i = 0; i < 20; ++i) {
                DynamicObject* body = new DynamicObject();
                body->setBoundingShape(new BoundingCircle(4));
                layer->addObject(body);
            }
            // One body deleted on its own (released first), the rest with
            // their group.
            PhysicObject* single = layer->getObjects().begin()->second;
            layer->releaseMember(single);
            delete single;
            delete layer;
        }
        done.store(true);
    });
    int steps = 0;
    // A second of steps at least: the boxes reach the floor.
    while (!done.load() || steps < 60) {
        world->update(1.0f / 60.0f);
        ++steps;
    }
    worker.join();
    EXPECT_EQ(world->getObjectCount(), 41);
    // The boxes fell onto the floor and rest on it (its top at y = 90, a
    // box's half height 5).
    for (const auto& member : world->getGroup(2)->getObjects())
        EXPECT_NEAR(member.second->getPosition().getY(), 85.0f, 1.0f);
}

// A second thread queues additions and removals (with and without
// deletion) and deletes objects it took back before the world held them,
// while the main thread steps and applies the queues.
TEST_F(PhysicThreadsTest, ASecondThreadQueuesWhileTheWorldSteps)
{
    constexpr int kObjects = 300;
    PhysicManager* world = PhysicManager::getInstance();
    world->update(0.0f);
    buildPile(*world);
    Counted::deleted = 0;
    std::vector<Counted*> objects;
    for (int i = 0; i < kObjects; ++i) {
        objects.push_back(new Counted());
        objects.back()->setGroupId(3);
        objects.back()->setPosition(Vector2<float>(static_cast<float>(i * 10), -500.0f), false);
    }
    std::atomic<bool> done{false};
    // Every third object stays, every third is removed with deletion, and
    // every third is never handed to the world: the thread deletes it.
    std::thread other([&] {
        for (int i = 0; i < kObjects; ++i) {
            Counted* object = objects[static_cast<std::size_t>(i)];
            if (i % 3 == 2) {
                delete object;
                continue;
            }
            world->queueAddObject(object);
            if (i % 3 == 1)
                world->queueRemoveObject(object, true);
        }
        done.store(true);
    });
    while (!done.load())
        world->update(1.0f / 60.0f);
    other.join();
    world->update(1.0f / 60.0f);
    world->update(1.0f / 60.0f);
    const PhysicGroup* added = world->getGroup(3);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->getObjectCount(), kObjects / 3);
    EXPECT_EQ(Counted::deleted.load(), 2 * kObjects / 3);
    for (int i = 0; i < kObjects; i += 3)
        EXPECT_TRUE(added->holds(objects[static_cast<std::size_t>(i)]));
}

} // namespace
