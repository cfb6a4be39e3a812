// Threads queue sprite additions and removals while the main thread updates
// the layer: every queued sprite arrives once, every removed one leaves.
#include "velko/environment/maplayer.h"
#include "velko/graphic/sprite.h"

#include <gtest/gtest.h>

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

} // namespace
