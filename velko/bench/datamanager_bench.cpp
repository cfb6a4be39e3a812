// Data manager benchmarks; they make textures, so run them under a display
// (xvfb-run). Each reports the counter "ratio", our time over a baseline's
// time measured alternately in the same run (1.0 = as fast):
// - imageLookups: 10,000 image look-ups by name per frame (what the flat
//   interface does for every shot) in catalogues of 100 to 1,000,000
//   images, against an std::unordered_map of the same handles;
// - atlasParse: reading a 10,000-region sprite-sheet atlas (regions made and
//   catalogued), against a loop that parses the same regions into an
//   std::unordered_map of records.
#include "benchhelpers.h"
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

constexpr int kLookups = 10000;

void imageLookups(benchmark::State& _state)
{
    keepContext();
    velko::Resource::setRequestQueue(&acceptAll);
    velko::DataManager* manager = velko::DataManager::getInstance();
    const int images = static_cast<int>(_state.range(0));
    std::vector<std::string> names;
    std::unordered_map<std::string, velko::ResourcePtr> baseline;
    for (int i = 0; i < images; ++i) {
        names.push_back("shots/bullet_" + std::to_string(i) + ".png");
        // Catalogued and registered without reading a file.
        manager->loadImageWithCallback(names.back(), names.back(), nullptr, true, "General");
        baseline.emplace(names.back(), manager->getImage(names.back(), "General"));
    }
    // The names looked up, spread over the whole catalogue.
    std::vector<std::size_t> order;
    for (int i = 0; i < kLookups; ++i)
        order.push_back(static_cast<std::size_t>((static_cast<long>(i) * 7919) % images));
    auto oursRound = [&] {
        for (int i = 0; i < kLookups; ++i) {
            velko::ResourcePtr image = manager->getImage(names[order[i]], "General");
            benchmark::DoNotOptimize(image.get());
        }
    };
    auto baselineRound = [&] {
        for (int i = 0; i < kLookups; ++i) {
            auto found = baseline.find(names[order[i]]);
            velko::ResourcePtr image = found == baseline.end() ? velko::ResourcePtr() : found->second;
            benchmark::DoNotOptimize(image.get());
        }
    };
    bench::alternateRounds(_state, 1, oursRound, baselineRound);
    baseline.clear();
    velko::DataManager::releaseInstance();
    velko::Resource::setRequestQueue(nullptr);
}

BENCHMARK(imageLookups)->RangeMultiplier(10)->Range(100, 1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kRegions = 10000;

// The baseline's record of a region.
struct Region {
    bool rotate = false;
    int x = 0, y = 0, width = 0, height = 0;
    int originalWidth = 0, originalHeight = 0, offsetX = 0, offsetY = 0;
    int index = -1;
};

void readPair(const std::string& _value, int& _first, int& _second)
{
    const std::size_t comma = _value.find(',');
    _first = std::stoi(_value.substr(0, comma));
    _second = comma == std::string::npos ? 0 : std::stoi(_value.substr(comma + 1));
}

// What the atlas reading needs at the least: every region's fields parsed
// into a hashed record by name (the page's header lines skipped).
std::unordered_map<std::string, Region> parseRegions(const std::string& _path)
{
    std::unordered_map<std::string, Region> regions;
    std::ifstream in(_path);
    std::string line;
    Region* region = nullptr;
    bool pageNext = true;
    while (std::getline(in, line)) {
        if (line.empty()) {
            region = nullptr;
            pageNext = true;
            continue;
        }
        const std::size_t colon = line.find(':');
        if (line[0] != ' ') {
            region = colon == std::string::npos && !pageNext ? &regions[line] : nullptr;
            pageNext = false;
            continue;
        }
        if (!region || colon == std::string::npos)
            continue;
        const std::size_t start = line.find_first_not_of(' ');
        const std::string key = line.substr(start, colon - start);
        const std::string value = line.substr(colon + 2);
        if (key == "rotate")
            region->rotate = value == "true";
        else if (key == "xy")
            readPair(value, region->x, region->y);
        else if (key == "size")
            readPair(value, region->width, region->height);
        else if (key == "orig")
            readPair(value, region->originalWidth, region->originalHeight);
        else if (key == "offset")
            readPair(value, region->offsetX, region->offsetY);
        else if (key == "index")
            region->index = std::stoi(value);
    }
    return regions;
}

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
        const double time = bench::timed([&] { manager->loadImage("page", atlas, nullptr, false, "General"); });
        baselineTime += bench::timed([&] {
            std::unordered_map<std::string, Region> regions = parseRegions(atlas);
            benchmark::DoNotOptimize(regions.size());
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
