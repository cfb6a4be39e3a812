// The light pass (render into the light map, then the light map multiplied
// over a frame) of point lights of 64 segments among occluders (a mix of
// wall segments, boxes and circles, 5 : 2 : 1), against the same lights
// with no occluder: rounds of both alternate in the same benchmark, and the
// counter "ratio" is the time with occluders over the time without
// (1.0 = shadows cost nothing). Arguments: lights, occluders. Run under Xvfb.
#include "benchhelpers.h"
#include "velko/light/lightmanager.h"
#include "velko/light/pointlight.h"
#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kFramesPerRound = 5;

// Fixed pseudo-random placements.
class Placement {
public:
    float next(float _range)
    {
        m_state = m_state * 1103515245u + 12345u;
        return static_cast<float>((m_state >> 8) % 10000u) / 10000.0f * _range;
    }

private:
    unsigned m_state = 7u;
};

std::vector<std::unique_ptr<velkp::ColliderObject>> makeOccluders(int _count)
{
    Placement place;
    std::vector<std::unique_ptr<velkp::ColliderObject>> occluders;
    for (int i = 0; i < _count; ++i) {
        velkp::BoundingShape* shape;
        const int kind = i % 8;
        if (kind < 5)
            shape = new velkp::BoundingConvex(40.0f + place.next(80.0f));
        else if (kind < 7)
            shape = new velkp::BoundingConvex(20.0f + place.next(40.0f), 20.0f + place.next(40.0f));
        else
            shape = new velkp::BoundingCircle(10.0f + place.next(20.0f));
        const velkp::Vector2<float> position(place.next(1920.0f), place.next(1080.0f));
        occluders.push_back(
            std::make_unique<velkp::ColliderObject>(shape, position, place.next(180.0f), 0.0f, 0.0f));
    }
    return occluders;
}

void lightPass(benchmark::State& _state)
{
    if (!bench::haveDisplay(_state))
        return;
    const int lightCount = static_cast<int>(_state.range(0));
    const int occluderCount = static_cast<int>(_state.range(1));
    sf::RenderTexture frame;
    velko::LightManager* lights = velko::LightManager::getInstance();
    if (!frame.create(1920, 1080) || !lights->createLightMap(1920, 1080)) {
        velko::LightManager::release();
        _state.SkipWithError("no render texture");
        return;
    }
    lights->setAmbientColour(velko::Color(40, 40, 60, 255));
    Placement place;
    for (int i = 0; i < lightCount; ++i)
        lights->createPointLight(velkp::Vector2<float>(place.next(1920.0f), place.next(1080.0f)), 200.0f,
                                 150.0f + place.next(150.0f), 64, velko::Color(255, 220, 180, 255));
    const std::vector<std::unique_ptr<velkp::ColliderObject>> occluders = makeOccluders(occluderCount);

    // Seconds of a round of frames, read back so that the drawing is done.
    auto round = [&] {
        const auto begin = std::chrono::steady_clock::now();
        for (int f = 0; f < kFramesPerRound; ++f) {
            frame.clear(sf::Color::White);
            lights->render();
            lights->draw(frame);
            frame.display();
        }
        frame.getTexture().copyToImage();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    round();  // the first frames also set the driver up
    double shadowTime = 0.0;
    double baselineTime = 0.0;
    for (auto _ : _state) {
        for (const auto& occluder : occluders)
            lights->addOccluder(occluder.get());
        const double time = round();
        lights->clearOccluders();
        baselineTime += round();
        shadowTime += time;
        _state.SetIterationTime(time / kFramesPerRound);
    }
    _state.counters["ratio"] = shadowTime / baselineTime;
    velko::LightManager::release();
}

// The case to watch (goal: ratio at most 2), then the table.
BENCHMARK(lightPass)->Args({8, 32})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(lightPass)
    ->ArgsProduct({{1, 8, 32}, {0, 32, 128}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
