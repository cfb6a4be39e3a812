// 100,000 particles of one system (sprites of one picture, a linear force
// and a colour fader), one update per frame, with no window: the simulation
// is measured, nothing is drawn. The baseline is a plain struct-of-arrays
// loop doing the same countdown, force, colour blend and move and writing
// each position, scale and colour into an array of sprites. Rounds of both
// alternate in the same benchmark; the counter "ratio" is the system's time
// per update over the baseline's (1.0 = as fast). "steady" keeps 100,000
// particles alive; "churn" gives them one second of life at 60 updates per
// second, and reports the allocations per update ("allocs"). The picture's
// texture needs a display: run under Xvfb.
#include "benchhelpers.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/particle/affectors/colourfaderaffector.h"
#include "velko/graphic/particle/affectors/linearforceaffector.h"
#include "velko/graphic/particle/basics/particlemanager.h"
#include "velko/graphic/particle/basics/particlesystem.h"
#include "velko/graphic/particle/emitters/pointemitter.h"
#include "velko/resources/datamanager.h"
#include "velkp/maths/trigtable.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

namespace {

std::atomic<long long> g_allocations{0};

} // namespace

[[gnu::noinline]] void* operator new(std::size_t _size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(_size ? _size : 1))
        return memory;
    throw std::bad_alloc();
}

// Not inlined: the compiler would see free() meet new's pointers.
[[gnu::noinline]] void operator delete(void* _memory) noexcept
{
    std::free(_memory);
}

[[gnu::noinline]] void operator delete(void* _memory, std::size_t) noexcept
{
    std::free(_memory);
}

namespace {

constexpr int kParticles = 100000;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kUpdatesPerRound = 10;
const sf::Color kYoung(255, 230, 100, 255);
const sf::Color kOld(200, 30, 0, 255);
const float kForceY = 50.0f;

// The plain loop: the same steps over flat arrays and one sprite each.
struct Baseline {
    explicit Baseline(const sf::Texture& _texture, float _timeToLive)
        : lifeTime(_timeToLive), sprites(kParticles, sf::Sprite(_texture))
    {
        for (int i = 0; i < kParticles; ++i) {
            timeToLive.push_back(_timeToLive * static_cast<float>(i + 1) / kParticles);
            age.push_back(_timeToLive - timeToLive.back());
            x.push_back(static_cast<float>(i % 1000));
            y.push_back(static_cast<float>(i / 1000));
            dx.push_back(1.0f);
            dy.push_back(-1.0f);
            scale.push_back(1.0f);
            colours.push_back(kYoung);
        }
    }

    void update(float _dt)
    {
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            timeToLive[i] -= _dt;
            if (timeToLive[i] < 0.0f) {
                // Born again in place.
                timeToLive[i] = lifeTime;
                age[i] = 0.0f;
                x[i] = 0.0f;
                y[i] = 0.0f;
            }
            dy[i] += kForceY * _dt;
            const float t = age[i] / lifeTime;
            const float u = 1.0f - t;
            colours[i] = sf::Color(static_cast<sf::Uint8>(kYoung.r * u + kOld.r * t),
                                   static_cast<sf::Uint8>(kYoung.g * u + kOld.g * t),
                                   static_cast<sf::Uint8>(kYoung.b * u + kOld.b * t), 255);
            x[i] += dx[i] * _dt;
            y[i] += dy[i] * _dt;
            sprites[i].setPosition(x[i], y[i]);
            sprites[i].setScale(scale[i], scale[i]);
            sprites[i].setColor(colours[i]);
            age[i] += _dt;
        }
    }

    float lifeTime;
    std::vector<float> timeToLive, age, x, y, dx, dy, scale;
    std::vector<sf::Color> colours;
    std::vector<sf::Sprite> sprites;
};

// A system of 100,000 particles living _timeToLive seconds; filled before
// it returns (a long life: emitted in two updates, then no more).
std::unique_ptr<velko::ParticleSystem> makeSystem(float _timeToLive, bool _churn)
{
    auto system = std::make_unique<velko::ParticleSystem>();
    system->setAllowedParticles(kParticles);
    auto* emitter = new velko::PointEmitter();
    emitter->setDuration(0.0f);
    emitter->setEmissionRate(_churn ? kParticles / _timeToLive : kParticles / 2 / kStep);
    emitter->setParameter("direction", "{ x 1 y -1 z 0 }");
    emitter->setSpeed(1.0f);
    emitter->setAngle(90.0f);
    emitter->setTimeToLive(_timeToLive);
    emitter->setScale(velkp::Vector3<float>(1, 1, 1), velkp::Vector3<float>(1, 1, 1));
    emitter->addImageName("spark");
    system->addEmitter(emitter);
    auto* force = new velko::LinearForceAffector();
    force->setForce(velkp::Vector3<float>(0.0f, kForceY, 0.0f));
    system->addAffector(force);
    auto* fader = new velko::ColourFaderAffector();
    fader->setColour(kYoung.r, kYoung.g, kYoung.b, kYoung.a, 0);
    fader->setColour(kOld.r, kOld.g, kOld.b, kOld.a, 1);
    fader->setChangeStateValue(0.0f, 0);
    fader->setChangeStateValue(1.0f, 1);
    system->addAffector(fader);
    system->setActive(true);
    system->start();
    const int warmUp = _churn ? static_cast<int>(_timeToLive / kStep) + 5 : 2;
    for (int i = 0; i < warmUp; ++i)
        system->update(kStep);
    if (!_churn)
        emitter->setEmissionRate(0.0f);
    return system;
}

bool loadPicture(sf::Texture& _texture)
{
    sf::Image image;
    image.create(16, 16, sf::Color(255, 140, 0));
    const std::string path = (std::filesystem::temp_directory_path() / "particles_bench_spark.png").string();
    if (!image.saveToFile(path) || !_texture.loadFromImage(image))
        return false;
    velko::DataManager::getInstance()->loadImage("spark", path, nullptr, false, "General");
    return velko::DataManager::getInstance()->getImage("spark", "General").get() != nullptr;
}

void runParticles(benchmark::State& _state, bool _churn)
{
    if (!bench::haveDisplay(_state))
        return;
    velkp::TrigTable::setFixedSeed(1);
    velko::ParticleManager::getInstance()->init();
    sf::Texture texture;
    if (!loadPicture(texture)) {
        _state.SkipWithError("no picture");
        return;
    }
    const float timeToLive = _churn ? 1.0f : 1.0e6f;
    std::unique_ptr<velko::ParticleSystem> system = makeSystem(timeToLive, _churn);
    Baseline baseline(texture, _churn ? 1.0f : 1.0e6f);

    double oursTime = 0.0;
    double baselineTime = 0.0;
    long long allocations = 0;
    long long updates = 0;
    for (auto _ : _state) {
        const long long before = g_allocations.load();
        const double time = bench::timed([&] {
            for (int i = 0; i < kUpdatesPerRound; ++i)
                system->update(kStep);
        });
        allocations += g_allocations.load() - before;
        updates += kUpdatesPerRound;
        baselineTime += bench::timed([&] {
            for (int i = 0; i < kUpdatesPerRound; ++i)
                baseline.update(kStep);
        });
        benchmark::DoNotOptimize(baseline.sprites.data());
        oursTime += time;
        _state.SetIterationTime(time / kUpdatesPerRound);
    }
    _state.counters["particles"] = static_cast<double>(system->getParticleCount());
    _state.counters["ratio"] = oursTime / baselineTime;
    _state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(updates);

    system.reset();
    velko::ParticleManager::release();
    velko::DataManager::getInstance()->releaseAll();
    velko::DataManager::releaseInstance();
    velko::SFMLManager::destroyInstance();
}

void steadyParticles(benchmark::State& _state)
{
    runParticles(_state, false);
}

void churningParticles(benchmark::State& _state)
{
    runParticles(_state, true);
}

BENCHMARK(steadyParticles)->Name("steady")->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(churningParticles)->Name("churn")->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
