// Objects made on several threads at once (the map worker clones objects
// while the main thread makes its own) never share an id.
#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/sensor.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(PhysicObjectIdTest, ObjectsMadeOnSeveralThreadsGetDistinctIds)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 600;
    constexpr int kExplicit = 1000000;
    velkp::DynamicObject source;
    source.setBoundingShape(new velkp::BoundingCircle(4.0f));
    std::vector<std::vector<int>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &ids, &source] {
            for (int i = 0; i < kPerThread; ++i) {
                std::unique_ptr<velkp::PhysicObject> object;
                switch (i % 3) {
                case 0:
                    object.reset(source.clone());
                    break;
                case 1:
                    object = std::make_unique<velkp::ColliderObject>();
                    break;
                default:
                    // Explicit ids are the caller's choice: only the counter is watched.
                    object = std::make_unique<velkp::Sensor>(nullptr, kExplicit + t * kPerThread + i);
                    continue;
                }
                ids[static_cast<std::size_t>(t)].push_back(object->getId());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<int> distinct;
    for (const std::vector<int>& list : ids)
        distinct.insert(list.begin(), list.end());
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kPerThread * 2 / 3));
    // The explicit ids pushed the counter past every one of them.
    EXPECT_GE(velkp::ColliderObject().getId(), kExplicit + kThreads * kPerThread);
}

} // namespace
