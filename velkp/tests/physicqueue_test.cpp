// Two threads queue additions and removals while the main thread applies
// them: every object ends in its group once, or deleted once.
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"

#include "utils/scriptmanager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Counts destructions in a static atomic, so the total can still be read once the objects are
// gone. The destructor of a cloned copy would count as well.
struct Tracked : velkp::ColliderObject {
    Tracked() = default;
    Tracked(const Tracked& _other) : velkp::ColliderObject(_other) {}
    ~Tracked() override { ++deleted; }
    Tracked* clone() const override { return new Tracked(*this); }
    static inline std::atomic<int> deleted{0};
};

// What the removal thread does with object i.
enum class Fate { Stays, Released, Deleted };

// The index alone decides the fate, so the remover and the final checks agree without sharing
// data. Of 600 objects, 200 stay, 200 are released and 200 are deleted.
Fate fateOf(int _index)
{
    return _index % 3 == 0 ? Fate::Stays : (_index % 3 == 1 ? Fate::Released : Fate::Deleted);
}

TEST(PhysicQueueTest, ThreadsQueueWhileTheWorldApplies)
{
    constexpr int kObjects = 600;
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    world->update(0.0f);
    std::vector<Tracked*> objects;
    for (int i = 0; i < kObjects; ++i) {
        objects.push_back(new Tracked());
        // Uses the same remainder as fateOf: index 4 goes to group 2 and is Released, and the
        // objects that stay are all in group 1.
        objects.back()->setGroupId(1 + i % 3);
    }
    // Number of additions already queued. It is raised only after queueAddObject has returned, so
    // the remover cannot queue a removal ahead of its addition.
    std::atomic<int> queued{0};
    std::atomic<bool> done{false};
    std::thread adder([&] {
        for (int i = 0; i < kObjects; ++i) {
            world->queueAddObject(objects[static_cast<std::size_t>(i)]);
            queued.store(i + 1);
        }
    });
    std::thread remover([&] {
        for (int i = 0; i < kObjects; ++i) {
            // Waits for the objects that stay too, so done is set only after all 600 additions are
            // queued.
            while (queued.load() <= i)
                std::this_thread::yield();
            const Fate fate = fateOf(i);
            if (fate != Fate::Stays)
                world->queueRemoveObject(objects[static_cast<std::size_t>(i)], fate == Fate::Deleted);
        }
        done.store(true);
    });
    while (!done.load())
        world->update(0.0f);
    adder.join();
    remover.join();
    // The last update in the loop may have run before the final requests were queued; this one
    // applies the rest.
    world->update(0.0f);

    int kept = 0;
    for (int i = 0; i < kObjects; ++i) {
        const Fate fate = fateOf(i);
        if (fate == Fate::Stays) {
            Tracked* object = objects[static_cast<std::size_t>(i)];
            velkp::PhysicGroup* group = world->getGroup(object->getGroupId());
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->getObject(object->getId()), object);
            ++kept;
        } else if (fate == Fate::Released) {
            EXPECT_FALSE(objects[static_cast<std::size_t>(i)]->isInWorld());
            // A released object belongs to the test again, and deleting it here raises the same
            // counter: 200 by the world and 200 here make the 400 expected below.
            delete objects[static_cast<std::size_t>(i)];
        }
    }
    EXPECT_EQ(world->getObjectCount(), kept);
    EXPECT_EQ(Tracked::deleted.load(), kObjects - kept);
    // Destroying the manager deletes the 200 objects still in groups, which brings the count to
    // 600.
    velkp::PhysicManager::destroyInstance();
    EXPECT_EQ(Tracked::deleted.load(), kObjects);
    ScriptManager::destroyInstance();
}

} // namespace
