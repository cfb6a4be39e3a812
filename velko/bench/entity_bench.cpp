// 1,000 entities with a body and a seek mind updated 1,000 times against a
// plain loop that does the same seek, velocity addition (clamped to the
// max speed) and sprite placement on plain records. Rounds of both run in
// the same benchmark; the counter "ratio" is the entities' time over the
// plain loop's (goal: 2 or less). Makes the data manager: run it under
// xvfb-run.
#include "benchhelpers.h"
#include "velko/ai/seek.h"
#include "velko/environment/entity.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/dynamicobject.h"

namespace {

constexpr int kEntities = 1000;
constexpr int kUpdates = 1000;
constexpr float kMaxSpeed = 200.0f;

struct PlainEntity {
    float x;
    float y;
    float vx = 0.0f;
    float vy = 0.0f;
    float spriteX = 0.0f;
    float spriteY = 0.0f;
    float targetX;
    float targetY;
};

void updateEntities(benchmark::State& _state)
{
    std::vector<std::unique_ptr<velko::Entity>> entities;
    std::vector<PlainEntity> plain;
    for (int i = 0; i < kEntities; ++i) {
        const float x = static_cast<float>(i % 40) * 20.0f;
        const float y = static_cast<float>(i / 40) * 20.0f;
        const velkp::Vector2<float> target(400.0f - x, 300.0f - y);
        velko::Entity* entity = new velko::Entity();
        velkp::DynamicObject* body = new velkp::DynamicObject(new velkp::BoundingConvex(16.0f, 16.0f));
        body->setMaxSpeed(kMaxSpeed);
        body->setPosition(velkp::Vector2<float>(x, y), false);
        entity->setPhysicObject(body);
        entity->addBehavior(new velko::Seek(target, 10.0f, 0.0f), 1.0f);
        entity->setSpeedFactor(0.5f);
        entities.emplace_back(entity);
        plain.push_back(PlainEntity{x, y, 0, 0, 0, 0, target.getX(), target.getY()});
    }

    auto oursRound = [&] {
        for (int u = 0; u < kUpdates; ++u)
            for (std::unique_ptr<velko::Entity>& entity : entities)
                entity->updateAnimation();
    };
    auto baselineRound = [&] {
        for (int u = 0; u < kUpdates; ++u) {
            for (PlainEntity& entity : plain) {
                float dx = entity.targetX - entity.spriteX;
                float dy = entity.targetY - entity.spriteY;
                const float length = std::sqrt(dx * dx + dy * dy);
                if (length > 0.0f) {
                    dx /= length;
                    dy /= length;
                }
                if (dx * dx + dy * dy > 0.0001f) {
                    entity.vx += dx * 0.5f;
                    entity.vy += dy * 0.5f;
                    const float speed = std::sqrt(entity.vx * entity.vx + entity.vy * entity.vy);
                    if (speed > kMaxSpeed) {
                        entity.vx *= kMaxSpeed / speed;
                        entity.vy *= kMaxSpeed / speed;
                    }
                }
                entity.spriteX = entity.x;
                entity.spriteY = entity.y;
            }
            benchmark::ClobberMemory();
        }
    };
    bench::alternateRounds(_state, 1, oursRound, baselineRound);
    benchmark::DoNotOptimize(plain.data());
    entities.clear();
    velko::SFMLManager::destroyInstance();
    velko::DataManager::releaseInstance();
}

BENCHMARK(updateEntities)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
