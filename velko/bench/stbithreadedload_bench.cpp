// The time-sliced PNG loader against stb_image and sf::Image on the same file:
// a 2048x2048 RGBA image, a 2048x2048 palette image with transparency and a
// 2048x2048 interlaced RGBA image.
// - unlimitedBudget: loads with a budget larger than the decode (it never
//   sleeps); the counters "ratio_stb" and "ratio_sfml" are our time over
//   stbi_load's and over sf::Image::loadFromFile's (1.0 = as fast).
// - workerBudget: loads with the resource worker's budget, 0.0167 s of work
//   per 0.033 s; the counter "slice_ratio" is the longest stretch of work
//   between two sleeps over the budget (1.0 = exactly one budget).
// - smallSet: 216 small files (16x16 to 256x256) and the game's generated
//   pictures, each file decoded by us then by stb_image: "ratio_stb".
#include "velko/tools/stbithreadedload.h"

#include "../tests/pngwriter.h"

#include <SFML/Graphics/Image.hpp>
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr float workBudget = 0.0167f;
constexpr float workPeriod = 0.033f;

const char* const kindNames[3] = {"rgba", "palette_trns", "rgba_adam7"};

// Smooth gradients with some noise, as in drawn sprites.
pngtest::Image makeArt(int _kind)
{
    pngtest::Image image;
    image.width = image.height = 2048;
    image.colourType = _kind == 1 ? 3 : 6;
    const int channels = pngtest::samplesPerPixel(image.colourType);
    image.samples.resize(std::size_t(image.width) * image.height * channels);
    std::uint32_t state = 12345;
    std::size_t i = 0;
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x) {
            state = state * 1664525u + 1013904223u;
            const std::uint32_t noise = (state >> 28) & 3;
            if (channels == 1) {
                image.samples[i++] = std::uint8_t(((x / 16 + y / 24) % 200) ^ (noise == 0 ? 1 : 0));
            } else {
                image.samples[i++] = std::uint8_t(x / 8 + noise);
                image.samples[i++] = std::uint8_t(y / 8);
                image.samples[i++] = std::uint8_t((x + y) / 16 + noise);
                image.samples[i++] = std::uint8_t(((x / 64) & 1) ? 255 : 128 + y / 16);
            }
        }
    return image;
}

// Freed memory is kept for the next load: otherwise whichever decoder runs
// first after a release pays for faulting fresh pages in (costly on virtual
// machines), which says nothing about the decoders. Set by every benchmark,
// so that a filtered run measures as the whole run does.
void keepFreedMemory()
{
    static const bool kept = mallopt(M_MMAP_THRESHOLD, 256 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 1 << 30) == 1;
    (void)kept;
}

const std::string& fileOf(int _kind)
{
    keepFreedMemory();
    static std::string paths[3];
    if (paths[_kind].empty()) {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velko_png_bench";
        std::filesystem::create_directories(dir);
        pngtest::Options options;
        options.interlaced = _kind == 2;
        options.idatCount = 64;
        if (_kind == 1) {
            options.palette = pngtest::makePalette(200);
            for (int e = 0; e < 200; ++e)
                options.transparency.push_back(std::uint8_t(e * 5));
        }
        const pngtest::Bytes bytes = pngtest::encode(makeArt(_kind), options);
        paths[_kind] = (dir / (std::string(kindNames[_kind]) + ".png")).string();
        std::FILE* file = std::fopen(paths[_kind].c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return paths[_kind];
}

template <typename Load>
double timed(Load _load)
{
    const Clock::time_point begin = Clock::now();
    _load();
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

void unlimitedBudget(benchmark::State& _state)
{
    const int kind = int(_state.range(0));
    const std::string& path = fileOf(kind);
    double ours = 0.0, stb = 0.0, sfml = 0.0;
    for (auto _ : _state) {
        const double time = timed([&] {
            tools::Timer timer;
            timer.start();
            int width = 0, height = 0;
            unsigned char* pixels =
                velko::loadPngThrottled(path.c_str(), &width, &height, nullptr, 4, 1e6f, 2e6f, &timer);
            if (!pixels)
                _state.SkipWithError(velko::getPngFailureReason().c_str());
            std::free(pixels);
        });
        stb += timed([&] {
            int width = 0, height = 0, channels = 0;
            stbi_image_free(stbi_load(path.c_str(), &width, &height, &channels, 4));
        });
        sfml += timed([&] {
            sf::Image image;
            benchmark::DoNotOptimize(image.loadFromFile(path));
        });
        ours += time;
        _state.SetIterationTime(time);
    }
    _state.SetLabel(kindNames[kind]);
    _state.counters["ratio_stb"] = ours / stb;
    _state.counters["ratio_sfml"] = ours / sfml;
}

void workerBudget(benchmark::State& _state)
{
    const int kind = int(_state.range(0));
    const std::string& path = fileOf(kind);
    double longest = 0.0;
    for (auto _ : _state) {
        tools::Timer timer;
        timer.start();
        // Wraps the timer's throttle: a slice is the work measured by the
        // timer when the throttle restarts it.
        const velko::PngThrottleHook throttle = [&] {
            const double before = timer.getElapsedSeconds();
            timer.throttle(workBudget, workPeriod);
            if (timer.getElapsedSeconds() < before)
                longest = std::max(longest, before);
        };
        const double time = timed([&] {
            int width = 0, height = 0;
            unsigned char* pixels = velko::loadPngThrottled(path.c_str(), &width, &height, nullptr, 4, throttle);
            if (!pixels)
                _state.SkipWithError(velko::getPngFailureReason().c_str());
            std::free(pixels);
        });
        longest = std::max(longest, timer.getElapsedSeconds());
        _state.SetIterationTime(time);
    }
    _state.SetLabel(kindNames[kind]);
    _state.counters["slice_ratio"] = longest / workBudget;
}

// Small files: 16x16 to 256x256, RGBA and palette, written once.
const std::vector<std::string>& smallFiles()
{
    static std::vector<std::string> paths;
    if (paths.empty()) {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velko_png_bench_small";
        std::filesystem::create_directories(dir);
        int index = 0;
        for (std::uint32_t size : {16u, 24u, 32u, 48u, 64u, 96u, 128u, 192u, 256u})
            for (int kind = 0; kind < 2; ++kind)
                for (int copy = 0; copy < 12; ++copy, ++index) {
                    pngtest::Image image;
                    image.width = image.height = size;
                    image.colourType = kind == 1 ? 3 : 6;
                    const int channels = pngtest::samplesPerPixel(image.colourType);
                    image.samples.resize(std::size_t(size) * size * channels);
                    std::uint32_t state = 777u + std::uint32_t(index);
                    for (std::uint8_t& sample : image.samples) {
                        state = state * 1664525u + 1013904223u;
                        sample = std::uint8_t(kind == 1 ? (state >> 26) : ((&sample - image.samples.data()) / 7 + (state >> 29)));
                    }
                    pngtest::Options options;
                    if (kind == 1)
                        options.palette = pngtest::makePalette(64);
                    const pngtest::Bytes bytes = pngtest::encode(image, options);
                    paths.push_back((dir / ("small" + std::to_string(index) + ".png")).string());
                    std::FILE* file = std::fopen(paths.back().c_str(), "wb");
                    std::fwrite(bytes.data(), 1, bytes.size(), file);
                    std::fclose(file);
                }
    }
    return paths;
}

// The game's generated pictures: <exe>/../../data, or the folder named by
// ZMARA_GAME_DATA.
const std::vector<std::string>& gameFiles()
{
    static std::vector<std::string> paths;
    if (paths.empty()) {
        const char* given = std::getenv("ZMARA_GAME_DATA");
        const std::filesystem::path data =
            given ? std::filesystem::path(given)
                  : std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "data";
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data, error))
            if (entry.is_regular_file() && entry.path().extension() == ".png")
                paths.push_back(entry.path().string());
        std::sort(paths.begin(), paths.end());
    }
    return paths;
}

// Reads a file whole, untimed, so that it is in the page cache before either
// decoder opens it: otherwise the first decoder of a set whose files are not
// cached pays for the disk (the one iteration of the game's files read them
// cold, 1.2 to 2 times stb_image instead of 0.8).
void readWhole(const std::string& _path)
{
    static std::vector<char> bytes(1 << 20);
    if (std::FILE* file = std::fopen(_path.c_str(), "rb")) {
        while (std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size()) {
        }
        std::fclose(file);
    }
}

// Every file of a set decoded by us, then by stb_image, file by file (a
// change of the machine's load hits both alike), each file read once before
// both; the counter "ratio_stb" is our total over stb_image's (1.0 = as
// fast).
void smallSet(benchmark::State& _state)
{
    keepFreedMemory();
    const std::vector<std::string>& paths = _state.range(0) == 0 ? smallFiles() : gameFiles();
    if (paths.empty()) {
        _state.SkipWithError("no generated data (build the gamedata target or set ZMARA_GAME_DATA)");
        return;
    }
    double ours = 0.0, stb = 0.0;
    for (auto _ : _state) {
        double time = 0.0;
        for (const std::string& path : paths) {
            readWhole(path);
            time += timed([&] {
                int width = 0, height = 0;
                unsigned char* pixels = velko::loadPngThrottled(path.c_str(), &width, &height, nullptr, 4, {});
                if (!pixels)
                    _state.SkipWithError((path + ": " + velko::getPngFailureReason()).c_str());
                std::free(pixels);
            });
            stb += timed([&] {
                int width = 0, height = 0, channels = 0;
                stbi_image_free(stbi_load(path.c_str(), &width, &height, &channels, 4));
            });
        }
        ours += time;
        _state.SetIterationTime(time);
    }
    _state.SetLabel(_state.range(0) == 0 ? "small" : "game");
    _state.counters["files"] = static_cast<double>(paths.size());
    _state.counters["ratio_stb"] = ours / stb;
}

} // namespace

BENCHMARK(unlimitedBudget)->ArgName("image")->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(smallSet)->ArgName("set")->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(workerBudget)->ArgName("image")->DenseRange(0, 2)->UseManualTime()->Iterations(3)->Unit(
    benchmark::kMillisecond);
