// The level stream, measured in a scratch data folder.
// - stepWithoutScreen: a stream step on a frame that reads no screen (it
//   reads the counter file every frame) against a bare open, read and close
//   of the 4-byte counter in the same run; counter "ratio" (goal <= 1.5).
// - screenFrame: the frame that reads a 40-object screen and spawns it;
//   counter "us" per frame (goal: 1000, a sixteenth of a 60 Hz frame).
#include "horizontal/enemieshorizontal.h"
#include "horizontal/levelscreens.h"
#include "horizontal/levelstream.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point _from)
{
    return std::chrono::duration<double>(Clock::now() - _from).count();
}

// A data folder with three user screens of 40 objects each.
class ScratchData {
public:
    ScratchData()
    {
        char pattern[] = "/tmp/zmara_streambench_XXXXXX";
        m_root = mkdtemp(pattern);
        std::filesystem::create_directories(m_root / "run");
        std::filesystem::create_directories(m_root / "data/save");
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_root / "run");
        levelEditorSetSaveCount(0);
        for (int screen = 0; screen < 3; ++screen) {
            for (int i = 0; i < 40; ++i) {
                auto* object = new EditorObject{};
                object->type = static_cast<std::uint16_t>(9 + i % 8);
                object->x = 200 + (i % 10) * 150;
                object->y = 100 + (i / 10) * 200;
                object->alive = 1;
                editorObjectPush(object);
            }
            levelScreenWrite();
        }
    }
    ~ScratchData()
    {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_root);
    }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previous;
};

void stepWithoutScreen(benchmark::State& _state)
{
    ScratchData data;
    levelStreamReset();
    double ours = 0.0, baseline = 0.0;
    long bytes = 0;
    constexpr int frames = 2000;
    for (auto _ : _state) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < frames; ++i) {
            setStreamDistance(0);
            levelStreamUser();
        }
        ours += seconds(start);
        start = Clock::now();
        for (int i = 0; i < frames; ++i) {
            char count[4];
            if (std::FILE* file = std::fopen("../data/save/Nombre_de_save", "rb")) {
                bytes += static_cast<long>(std::fread(count, 1, sizeof count, file));
                std::fclose(file);
            }
        }
        baseline += seconds(start);
    }
    benchmark::DoNotOptimize(bytes);
    _state.counters["ratio"] = ours / baseline;
    levelStreamReset();
}
BENCHMARK(stepWithoutScreen)->Unit(benchmark::kMillisecond);

void screenFrame(benchmark::State& _state)
{
    ScratchData data;
    levelStreamReset();
    double total = 0.0;
    long frames = 0;
    for (auto _ : _state) {
        setStreamScreen(1);
        setStreamDistance(1920);
        const Clock::time_point start = Clock::now();
        levelStreamUser();
        total += seconds(start);
        ++frames;
        _state.PauseTiming();
        enemiesHorizontalFree();
        levelStreamReset();
        _state.ResumeTiming();
    }
    _state.counters["us"] = frames > 0 ? total / static_cast<double>(frames) * 1e6 : 0.0;
}
BENCHMARK(screenFrame)->Unit(benchmark::kMicrosecond);

} // namespace
