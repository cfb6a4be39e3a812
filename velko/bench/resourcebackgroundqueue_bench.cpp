// Background loading while a frame loop runs, against the same loop idle
// and against loading the same files at once.
// - 50 PNG files of 1024x1024 with gradients and noise are queued on the
//   resource worker while the main thread runs 60 frames per second: each
//   frame delivers (the queue's update), draws 200 sprites and displays.
// - "p99_ratio": the 99th-percentile of the frames' working time (the frame
//   without its wait for the next tick) over the same loop with nothing
//   queued (goal: at most 1.25); idle frames and loads of the 50 files
//   alternate, in rounds, until each side has at least 2,000 frames.
// - "load_ratio": the time from the first request to the last delivery over
//   sf::Texture::loadFromFile of the same 50 files one after the other,
//   summed over the rounds.
// Needs a display (run under Xvfb).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include "benchhelpers.h"
#include "velko/core/displaythreads.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"
#include "velko/resources/resourcebackgroundqueue.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFiles = 50;
constexpr unsigned kSize = 1024;
constexpr int kIdleFrames = 240;
constexpr std::size_t kMinFrames = 2000;
constexpr int kMaxRounds = 100;

const std::vector<std::string>& files()
{
    static std::vector<std::string> paths;
    if (paths.empty()) {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velko_queue_bench";
        std::filesystem::create_directories(dir);
        std::uint32_t state = 99;
        for (int f = 0; f < kFiles; ++f) {
            const std::string path = (dir / ("art" + std::to_string(f) + ".png")).string();
            paths.push_back(path);
            if (std::filesystem::exists(path))
                continue;
            sf::Image image;
            image.create(kSize, kSize);
            for (unsigned y = 0; y < kSize; ++y)
                for (unsigned x = 0; x < kSize; ++x) {
                    state = state * 1664525u + 1013904223u;
                    const auto noise = static_cast<sf::Uint8>((state >> 28) & 7);
                    image.setPixel(x, y,
                                   sf::Color(static_cast<sf::Uint8>(x / 4 + noise), static_cast<sf::Uint8>(y / 4 + f),
                                             static_cast<sf::Uint8>((x + y) / 8), 255));
                }
            image.saveToFile(path);
        }
    }
    return paths;
}

class Counter : public velko::Resource::Listener {
public:
    void onResponse(velko::ResourceResponse*) override { ++delivered; }
    int delivered = 0;
};

// One frame: delivery, drawing, display; answers its working time in
// seconds, then waits for the next 60 Hz tick.
double frame(sf::RenderWindow& _window, const sf::Sprite& _sprite, Clock::time_point& _tick)
{
    const Clock::time_point begin = Clock::now();
    velko::ResourceBackgroundQueue::getInstance()->update();
    _window.clear();
    sf::Sprite sprite(_sprite);
    for (int i = 0; i < 200; ++i) {
        sprite.setPosition(static_cast<float>((i * 37) % 300), static_cast<float>((i * 53) % 160));
        _window.draw(sprite);
    }
    _window.display();
    const double work = std::chrono::duration<double>(Clock::now() - begin).count();
    _tick += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(_tick);
    if (Clock::now() > _tick)
        _tick = Clock::now();
    return work;
}

double percentile99(std::vector<double> _times)
{
    std::sort(_times.begin(), _times.end());
    return _times[std::min(_times.size() - 1, _times.size() * 99 / 100)];
}

void backgroundLoadDuringFrames(benchmark::State& _state)
{
    if (!bench::haveDisplay(_state))
        return;
    velko::initDisplayThreads();
    const bench::QuietLog quiet;
    const std::vector<std::string>& paths = files();
    double background = 0.0, direct = 0.0;
    std::vector<double> idle;
    std::vector<double> busy;
    int rounds = 0;

    for (auto _ : _state) {
        velko::SFMLManager* manager = velko::SFMLManager::getInstance();
        manager->setResolution(320, 180, false, 32);
        manager->setGameResolution(320, 180, 32);
        manager->createWindow();
        sf::RenderWindow& window = *manager->getWindow();
        window.setFramerateLimit(0);
        window.setVerticalSyncEnabled(false);
        sf::Texture texture;
        texture.create(16, 16);
        const sf::Sprite sprite(texture);

        // Rounds of idle frames then a load of the 50 files, until each
        // side has enough frames for its 99th percentile to mean something.
        int idleFrames = kIdleFrames;
        while ((idle.size() < kMinFrames || busy.size() < kMinFrames) && rounds < kMaxRounds) {
            ++rounds;
            velko::DataManager* data = velko::DataManager::getInstance();
            velko::ResourceBackgroundQueue* queue = velko::ResourceBackgroundQueue::getInstance();
            queue->init();
            queue->startWorkers();
            Counter counter;

            Clock::time_point tick = Clock::now();
            for (int i = 0; i < idleFrames; ++i)
                idle.push_back(frame(window, sprite, tick));

            const std::size_t busyBefore = busy.size();
            const Clock::time_point start = Clock::now();
            for (int f = 0; f < kFiles; ++f)
                data->loadImage("art" + std::to_string(f), paths[f], &counter, true, "General");
            tick = Clock::now();
            while (counter.delivered < kFiles)
                busy.push_back(frame(window, sprite, tick));
            background += std::chrono::duration<double>(Clock::now() - start).count();
            // As many idle frames next round as this round's loading took.
            idleFrames = std::max(1, static_cast<int>(busy.size() - busyBefore));

            velko::ResourceBackgroundQueue::releaseInstance();
            velko::DataManager::releaseInstance();

            const Clock::time_point begin = Clock::now();
            for (const std::string& path : paths) {
                sf::Texture loaded;
                benchmark::DoNotOptimize(loaded.loadFromFile(path));
            }
            direct += std::chrono::duration<double>(Clock::now() - begin).count();
        }
        velko::SFMLManager::destroyInstance();
    }
    const double idleP99 = percentile99(idle);
    _state.counters["p99_ratio"] = percentile99(busy) / idleP99;
    _state.counters["load_ratio"] = background / direct;
    _state.counters["idle_p99_ms"] = 1000.0 * idleP99;
    _state.counters["idle_frames"] = static_cast<double>(idle.size());
    _state.counters["busy_frames"] = static_cast<double>(busy.size());
    _state.counters["rounds"] = rounds;
}

BENCHMARK(backgroundLoadDuringFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
