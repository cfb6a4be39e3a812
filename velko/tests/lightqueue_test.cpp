// Threads queue light additions and removals while the main thread updates
// and renders: every queued light gets an id of its own, arrives once, and
// every removed light is deleted once.
#include "velko/light/lightmanager.h"
#include "velko/light/pointlight.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

// A real point light that adds only a count of its destructions. The counter is shared by all
// instances and atomic, so it can be read whichever thread runs a destructor; the test sets it
// back to zero before the part it measures.
struct CountedLight : velko::PointLight {
    CountedLight() : velko::PointLight(velkp::Vector2<float>(50, 50), 255.0f, 20.0f, 4, velko::Color(255, 255, 255, 255))
    {
    }
    ~CountedLight() override { ++deleted; }
    static inline std::atomic<int> deleted{0};
};

TEST(LightQueueTest, ThreadsQueueWhileTheFrameUpdates)
{
    constexpr int kThreads = 3;
    constexpr int kPerThread = 150;
    velko::LightManager* lights = velko::LightManager::getInstance();
    // The lights each thread removes, registered beforehand.
    std::vector<std::vector<velko::Light*>> toRemove(kThreads);
    // The ids are copied out now because the lights are deleted later, when their pointers can no
    // longer be asked for one.
    std::vector<int> removedIds;
    for (auto& list : toRemove) {
        for (int i = 0; i < kPerThread; ++i) {
            list.push_back(lights->addLight(new CountedLight()));
            removedIds.push_back(list.back()->getId());
        }
    }
    CountedLight::deleted = 0;

    std::vector<std::vector<velko::Light*>> added(kThreads);
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index t is captured by value, since the loop variable changes while the thread
        // starts. Each thread appends only to its own added[t], so those lists need no lock.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                velko::Light* light = new CountedLight();
                lights->queueAdd(light);
                added[static_cast<std::size_t>(t)].push_back(light);
                lights->queueRemove(toRemove[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)]);
            }
            --running;
        });
    }
    while (running.load() > 0) {
        lights->update();
        lights->render();
    }
    for (std::thread& thread : threads)
        thread.join();
    // Takes in what was queued after the last update of the loop; the threads are joined, so
    // nothing more can arrive.
    lights->update();

    EXPECT_EQ(CountedLight::deleted.load(), kThreads * kPerThread);
    for (int id : removedIds)
        EXPECT_EQ(lights->getLight(id), nullptr) << id;
    std::set<int> ids;
    for (const auto& list : added) {
        for (velko::Light* light : list) {
            EXPECT_TRUE(ids.insert(light->getId()).second) << "id " << light->getId() << " handed out twice";
            EXPECT_EQ(lights->getLight(light->getId()), light);
        }
    }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(kThreads * kPerThread));
    velko::LightManager::release();
    // 450 lights were removed and 450 added: release deletes the added ones too, which makes 900.
    EXPECT_EQ(CountedLight::deleted.load(), 2 * kThreads * kPerThread);
}

} // namespace
