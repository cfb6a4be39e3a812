// Another thread queues entities with bodies into started maps (each first
// into a layer of no map, then where it goes: the last queued addition wins)
// and queues others out of them while the main thread runs frames: each
// queued one lands on its layer with its body in the world once, each
// removed one is on no layer and out of the world.
#include <gtest/gtest.h>

#include "entitybodyhelpers.h"

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using bodytest::ThreeMaps;
using bodytest::Vec;

TEST(EntityThreadTest, AnotherThreadQueuesEntitiesWhileFramesRun)
{
    constexpr std::size_t kEntities = 150;
    ThreeMaps w;
    std::array<velko::MapLayer*, 3> layers{};
    for (std::size_t i = 0; i < layers.size(); ++i)
        layers[i] = w.layerOf(w.maps[i]);
    auto placeIn = [&w](std::size_t _map, std::size_t _i) {
        const velko::Map* map = w.maps[_map];
        return Vec(map->getPosition().x + 10.0f * static_cast<float>(_i + 1), map->getPosition().y + 100.0f);
    };
    std::vector<velko::Entity*> arriving;
    std::vector<std::unique_ptr<velko::Entity>> leaving;
    for (std::size_t i = 0; i < kEntities; ++i) {
        auto* entity = new velko::Entity();
        entity->setPhysicObject(ThreeMaps::boxBody(200.0f));
        entity->setPosition(placeIn(i % 3, i), velko::PositionWorld);
        arriving.push_back(entity);
        leaving.emplace_back(w.plain(w.maps[i % 3], placeIn(i % 3, i), true));
    }
    w.startAll();
    w.frame(nullptr);

    velko::MapLayer loose;
    std::atomic<bool> done{false};
    std::thread queuer([&] {
        for (std::size_t i = 0; i < kEntities; ++i) {
            loose.queueAddSprite(arriving[i]);
            layers[i % 3]->queueAddSprite(arriving[i]);
            layers[i % 3]->queueRemoveSprite(leaving[i].get());
            if (i % 5 == 0)
                std::this_thread::yield();
        }
        done = true;
    });
    while (!done)
        w.frame(nullptr);
    queuer.join();
    for (int f = 0; f < 2; ++f)
        w.frame(nullptr);

    for (std::size_t i = 0; i < kEntities; ++i) {
        SCOPED_TRACE("entity " + std::to_string(i));
        EXPECT_EQ(arriving[i]->getLayer(), layers[i % 3]);
        EXPECT_EQ(w.layersHolding(arriving[i]), 1);
        EXPECT_EQ(w.held(arriving[i]->getPhysicObject()).size(), 1u);
        EXPECT_EQ(leaving[i]->getLayer(), nullptr);
        EXPECT_EQ(w.layersHolding(leaving[i].get()), 0);
        EXPECT_TRUE(w.held(leaving[i]->getPhysicObject()).empty());
    }
}

} // namespace
