// Threads queue sprite additions and removals while the main thread updates
// the layer: every queued sprite arrives once, every removed one leaves. An
// entity queued again while its queue is applied or withdrawn (a hook,
// another thread) leaves no entry behind that reads it once deleted.
#include "velko/environment/entity.h"
#include "velko/environment/maplayer.h"
#include "velko/graphic/sprite.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(MapLayerQueueTest, ThreadsQueueWhileTheMainThreadUpdates)
{
    constexpr int kThreads = 3;
    constexpr int kPerThread = 100;
    velko::MapLayer layer;
    layer.init();
    // Each thread adds its own sprites and removes sprites added beforehand.
    std::vector<std::vector<velko::Sprite*>> toAdd(kThreads);
    std::vector<std::vector<velko::Sprite*>> toRemove(kThreads);
    std::vector<std::unique_ptr<velko::Sprite>> removed;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPerThread; ++i) {
            toAdd[t].push_back(new velko::Sprite());
            velko::Sprite* old = new velko::Sprite();
            ASSERT_TRUE(layer.addSprite(old, true));
            toRemove[t].push_back(old);
            removed.emplace_back(old);
        }
    }
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                layer.queueAddSprite(toAdd[t][i]);
                layer.queueRemoveSprite(toRemove[t][i]);
            }
            --running;
        });
    }
    while (running > 0)
        layer.update();
    for (std::thread& thread : threads)
        thread.join();
    layer.update();

    EXPECT_EQ(layer.getSprites().size(), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_EQ(layer.getDrawList().size(), static_cast<std::size_t>(kThreads * kPerThread));
    for (const std::vector<velko::Sprite*>& list : toAdd)
        for (velko::Sprite* sprite : list)
            EXPECT_EQ(layer.getSprite(static_cast<std::int32_t>(sprite->getId())), sprite);
    for (const std::unique_ptr<velko::Sprite>& sprite : removed)
        EXPECT_EQ(sprite->getLayer(), nullptr);
}

// An entity's activation hook queues a second entity again, or deletes it,
// while the layers' queues land; the user then deletes the second (when the
// hook did not) and the next frame applies the queues: no entry of it may be
// left behind or read.
struct HookCase {
    const char* name;
    // The first entity's hook, on the second one.
    void (*hook)(velko::Graphic*);
    // Files and queues both entities into the two layers.
    void (*queue)(velko::Entity&, velko::Entity&, velko::MapLayer&, velko::MapLayer&);
    // The layers the two entities end on (0: none, 1: the first, 2: the
    // second; -1: deleted by the hook).
    int firstOn;
    int secondOn;
};

velko::MapLayer* g_hookLayer = nullptr;
velko::Entity* g_second = nullptr;

void queueBothInto(velko::Entity& _first, velko::Entity& _second, velko::MapLayer& _a, velko::MapLayer&)
{
    _a.queueAddSprite(&_first);
    _a.queueAddSprite(&_second);
}

// Both on the first layer; the first moves to the second layer, the second
// leaves.
void moveAndRemove(velko::Entity& _first, velko::Entity& _second, velko::MapLayer& _a, velko::MapLayer& _b)
{
    ASSERT_TRUE(_a.addSprite(&_first, true));
    ASSERT_TRUE(_a.addSprite(&_second, true));
    _a.queueRemoveSprite(&_first);
    _b.queueAddSprite(&_first);
    _a.queueRemoveSprite(&_second);
}

TEST(MapLayerQueueTest, AHookActingOnAnEntityWhileItsQueueLandsLeavesNoEntryBehind)
{
    const HookCase cases[] = {
        {"queued again into the layer it lands on", [](velko::Graphic*) { g_hookLayer->queueAddSprite(g_second); },
         queueBothInto, 1, 1},
        {"queued out again of the layer it leaves", [](velko::Graphic*) { g_hookLayer->queueRemoveSprite(g_second); },
         moveAndRemove, 2, 0},
        {"deleted before it lands", [](velko::Graphic*) { delete g_second; }, queueBothInto, 1, -1},
        {"deleted before it leaves", [](velko::Graphic*) { delete g_second; }, moveAndRemove, 2, -1},
    };
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        velko::MapLayer a;
        velko::MapLayer b;
        a.init();
        b.init();
        const std::array<velko::MapLayer*, 3> on{nullptr, &a, &b};
        auto* first = new velko::Entity();
        auto* second = new velko::Entity();
        ASSERT_LT(first->getId(), second->getId());
        first->setActivateHook(c.hook);
        g_hookLayer = &a;
        g_second = second;
        c.queue(*first, *second, a, b);
        a.applyPendingChanges();
        b.applyPendingChanges();
        EXPECT_EQ(first->getLayer(), on[c.firstOn]);
        if (c.secondOn >= 0) {
            EXPECT_EQ(second->getLayer(), on[c.secondOn]);
            delete second;
        }
        a.applyPendingChanges();
        b.applyPendingChanges();
        EXPECT_EQ(first->getLayer(), on[c.firstOn]);
        EXPECT_EQ(a.getSprites().size() + b.getSprites().size(), 1u);
        EXPECT_EQ(a.getDrawList().size() + b.getDrawList().size(), 1u);
        delete first;
    }
}

// Each round races one queueing call of another thread with one call of the
// main thread on the same entity, then deletes the entity on the main thread
// and applies every layer's queues: a layer must not keep a queued entry the
// entity does not know about (it would read the deleted entity).
struct Race {
    const char* name;
    // Before the race, main thread.
    void (*prepare)(velko::Entity&, velko::MapLayer&, velko::MapLayer&);
    // The other thread's call and the main thread's.
    void (*other)(velko::Entity&, velko::MapLayer&, velko::MapLayer&);
    void (*main)(velko::Entity&, velko::MapLayer&, velko::MapLayer&);
};

TEST(MapLayerQueueTest, AnEntityDeletedAfterRacingQueuesLeavesNoEntryBehind)
{
    const Race races[] = {
        {"queued into two layers at once", [](velko::Entity&, velko::MapLayer&, velko::MapLayer&) {},
         [](velko::Entity& e, velko::MapLayer& a, velko::MapLayer&) { a.queueAddSprite(&e); },
         [](velko::Entity& e, velko::MapLayer&, velko::MapLayer& b) { b.queueAddSprite(&e); }},
        {"queued again into a layer applying its additions",
         [](velko::Entity& e, velko::MapLayer& a, velko::MapLayer&) { a.queueAddSprite(&e); },
         [](velko::Entity& e, velko::MapLayer& a, velko::MapLayer&) { a.queueAddSprite(&e); },
         [](velko::Entity&, velko::MapLayer& a, velko::MapLayer&) { a.applyPendingAdditions(); }},
        {"queued out of a layer while its removal is withdrawn",
         [](velko::Entity& e, velko::MapLayer& a, velko::MapLayer&) { ASSERT_TRUE(a.addSprite(&e, true)); },
         [](velko::Entity& e, velko::MapLayer& a, velko::MapLayer&) { a.queueRemoveSprite(&e); },
         [](velko::Entity& e, velko::MapLayer& a, velko::MapLayer&) { a.withdrawQueuedRemoval(&e); }},
        {"queued out of a layer applying its removals",
         [](velko::Entity& e, velko::MapLayer& a, velko::MapLayer&) {
             ASSERT_TRUE(a.addSprite(&e, true));
             a.queueRemoveSprite(&e);
         },
         [](velko::Entity& e, velko::MapLayer& a, velko::MapLayer&) { a.queueRemoveSprite(&e); },
         [](velko::Entity&, velko::MapLayer& a, velko::MapLayer&) { a.applyPendingRemovals(); }},
    };
    constexpr int kRounds = 3000;
    for (const Race& race : races) {
        SCOPED_TRACE(race.name);
        velko::MapLayer a;
        velko::MapLayer b;
        a.init();
        b.init();
        std::atomic<int> round{-1};
        std::atomic<int> finished{-1};
        velko::Entity* entity = nullptr;
        std::thread other([&] {
            for (int r = 0; r < kRounds; ++r) {
                while (round.load() != r)
                    std::this_thread::yield();
                race.other(*entity, a, b);
                finished = r;
            }
        });
        for (int r = 0; r < kRounds; ++r) {
            entity = new velko::Entity();
            race.prepare(*entity, a, b);
            round = r;
            race.main(*entity, a, b);
            while (finished.load() != r)
                std::this_thread::yield();
            delete entity;
            a.applyPendingChanges();
            b.applyPendingChanges();
            ASSERT_TRUE(a.getSprites().empty());
            ASSERT_TRUE(b.getSprites().empty());
        }
        other.join();
    }
}

} // namespace
