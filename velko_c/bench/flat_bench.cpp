// The flat interface against the plain code it stands for. Rounds of both
// run alternately in the same benchmark; the counter "ratio" is the flat
// interface's time over the baseline's (1.0 = as fast).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "velko/graphic/animation/basics/animation.h"
#include "velko/resources/datamanager.h"
#include "velko_c/resources.h"
#include "velko_c/vector2.h"

namespace {

constexpr int kLookups = 1000000;
constexpr int kVectorOps = 10000000;

template <typename Body>
double timed(Body _body)
{
    auto begin = std::chrono::steady_clock::now();
    _body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// 1,000,000 look-ups by key among 100 to 1,000,000 animations against a
// hash map of the same keys.
void lookUpByKey(benchmark::State& _state)
{
    const std::size_t count = static_cast<std::size_t>(_state.range(0));
    std::vector<std::string> keys;
    std::unordered_map<std::string, velko::Animation*> baseline;
    for (std::size_t i = 0; i < count; ++i) {
        keys.push_back("animation_" + std::to_string(i));
        velko::Animation* animation = new velko::Animation();
        animationRegister(keys.back().c_str(), animation);
        baseline[keys.back()] = animation;
    }
    // The keys looked up, spread over the whole catalogue.
    std::vector<std::size_t> order;
    for (int i = 0; i < kLookups; ++i)
        order.push_back(static_cast<std::size_t>(i) * 7919 % count);
    double oursTime = 0.0;
    double baselineTime = 0.0;
    for (auto _ : _state) {
        std::size_t found = 0;
        oursTime += timed([&] {
            for (int i = 0; i < kLookups; ++i)
                found += animationGet(keys[order[static_cast<std::size_t>(i)]].c_str()) != nullptr;
        });
        baselineTime += timed([&] {
            for (int i = 0; i < kLookups; ++i) {
                auto it = baseline.find(keys[order[static_cast<std::size_t>(i)]].c_str());
                found += it != baseline.end() && it->second != nullptr;
            }
        });
        benchmark::DoNotOptimize(found);
    }
    _state.counters["ratio"] = oursTime / baselineTime;
    velko::DataManager::releaseInstance();
}
BENCHMARK(lookUpByKey)->RangeMultiplier(10)->Range(100, 1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

struct Plain {
    float x, y;
};

// 10,000,000 steps of a position moved by a scaled velocity and rotated by
// a quarter turn, against the same arithmetic on a plain struct.
void vectorArithmetic(benchmark::State& _state)
{
    double oursTime = 0.0;
    double baselineTime = 0.0;
    for (auto _ : _state) {
        velkp::Vector2<float> position = vector2fCreate(0.0f, 0.0f);
        velkp::Vector2<float> velocity = vector2fCreate(1.0f, 0.5f);
        oursTime += timed([&] {
            for (int i = 0; i < kVectorOps; ++i) {
                position = vector2fAdd(position, vector2fMul(velocity, 0.016f));
                velocity = vector2fPerpendicular(velocity);
            }
        });
        benchmark::DoNotOptimize(position);
        Plain plainPosition{0.0f, 0.0f};
        Plain plainVelocity{1.0f, 0.5f};
        baselineTime += timed([&] {
            for (int i = 0; i < kVectorOps; ++i) {
                plainPosition = Plain{plainPosition.x + plainVelocity.x * 0.016f,
                                      plainPosition.y + plainVelocity.y * 0.016f};
                plainVelocity = Plain{plainVelocity.y, -plainVelocity.x};
            }
        });
        benchmark::DoNotOptimize(plainPosition);
    }
    _state.counters["ratio"] = oursTime / baselineTime;
}
BENCHMARK(vectorArithmetic)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
