// Data manager benchmarks; they make textures, so run them under a display
// (xvfb-run). Each reports the counter "ratio", our time over a baseline's
// time measured alternately in the same run (1.0 = as fast):
// - imageLookups: 10,000 image look-ups by name per frame (what the flat
//   interface does for every shot) in a catalogue of 1,000 images, against
//   an std::unordered_map of the same handles;
// - atlasParse: reading a 10,000-region sprite-sheet atlas (regions made and
//   catalogued), against a plain std::getline loop over the same file.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/Context.hpp>

#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"

namespace {

template <typename Body>
double timed(Body _body)
{
    auto begin = std::chrono::steady_clock::now();
    _body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// One context for the whole run, made on first use: the display server may
// reset when a process leaves it without any connection.
void keepContext()
{
    static std::unique_ptr<sf::Context> s_context;
    if (!s_context)
        s_context = std::make_unique<sf::Context>();
}

std::int32_t acceptAll(const velko::ResourceRequest& _request)
{
    return _request.id;
}

constexpr int kImages = 1000;
constexpr int kLookups = 10000;

void imageLookups(benchmark::State& _state)
{
    keepContext();
    velko::Resource::setRequestQueue(&acceptAll);
    velko::DataManager* manager = velko::DataManager::getInstance();
    std::vector<std::string> names;
    std::unordered_map<std::string, velko::ResourcePtr> baseline;
    for (int i = 0; i < kImages; ++i) {
        names.push_back("shots/bullet_" + std::to_string(i * 7919 % kImages) + ".png");
        // Catalogued and registered without reading a file.
        manager->loadImageWithCallback(names.back(), names.back(), nullptr, true, "General");
        baseline.emplace(names.back(), manager->getImage(names.back(), "General"));
    }
    double oursTime = 0.0;
    double baselineTime = 0.0;
    for (auto _ : _state) {
        const double time = timed([&] {
            for (int i = 0; i < kLookups; ++i) {
                velko::ResourcePtr image = manager->getImage(names[i % kImages], "General");
                benchmark::DoNotOptimize(image.get());
            }
        });
        baselineTime += timed([&] {
            for (int i = 0; i < kLookups; ++i) {
                auto found = baseline.find(names[i % kImages]);
                velko::ResourcePtr image = found == baseline.end() ? velko::ResourcePtr() : found->second;
                benchmark::DoNotOptimize(image.get());
            }
        });
        oursTime += time;
        _state.SetIterationTime(time);
    }
    _state.counters["ratio"] = oursTime / baselineTime;
    baseline.clear();
    velko::DataManager::releaseInstance();
    velko::Resource::setRequestQueue(nullptr);
}

BENCHMARK(imageLookups)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kRegions = 10000;

void atlasParse(benchmark::State& _state)
{
    keepContext();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velko_atlas_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    sf::Image page;
    page.create(64, 64, sf::Color::Blue);
    page.saveToFile((folder / "page.png").string());
    const std::string atlas = (folder / "page.txt").string();
    {
        std::ofstream out(atlas);
        out << "\npage.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
        for (int i = 0; i < kRegions; ++i)
            out << "region_" << i << "\n  rotate: false\n  xy: " << i % 64 << ", " << i / 64 % 64
                << "\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n";
    }
    double oursTime = 0.0;
    double baselineTime = 0.0;
    for (auto _ : _state) {
        velko::DataManager* manager = velko::DataManager::getInstance();
        const double time = timed([&] { manager->loadImage("page", atlas, nullptr, false, "General"); });
        baselineTime += timed([&] {
            std::ifstream in(atlas);
            std::string line;
            std::size_t total = 0;
            while (std::getline(in, line))
                total += line.size();
            benchmark::DoNotOptimize(total);
        });
        _state.PauseTiming();
        velko::DataManager::releaseInstance();
        _state.ResumeTiming();
        oursTime += time;
        _state.SetIterationTime(time);
    }
    _state.counters["ratio"] = oursTime / baselineTime;
    std::filesystem::remove_all(folder);
}

BENCHMARK(atlasParse)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
