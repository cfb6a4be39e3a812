// 100,000 playback cursors updated 1,000 times against a plain loop that
// accumulates the frame time, compares it with the frame's pause and
// advances. Rounds of both run alternately in the same benchmark; the
// counter "ratio" is the cursors' time over the plain loop's (1.0 = as fast).
#include "benchhelpers.h"
#include "velko/graphic/animation/basics/animationcursor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "velko/core/sfmlmanager.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationframe.h"

namespace {

constexpr int kCursors = 100000;
constexpr int kUpdates = 1000;
// In seconds, while the pauses are in milliseconds: the baseline multiplies by 1000 and adds 16 ms
// per update.
constexpr float kStep = 0.016f;

struct PlainCursor {
    float elapsed = 0.0f;
    int frame = 0;
};

void updateCursors(benchmark::State& _state)
{
    velko::Animation animation;
    // One cycle lasts 330 ms, so 1,000 updates of 16 ms run through it about 48 times. The
    // shortest pause, 30 ms, is longer than a step, so the plain loop changes frame at most once
    // per update.
    const std::vector<float> pauses = {40.0f, 60.0f, 50.0f, 80.0f, 30.0f, 70.0f};
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        velko::AnimationFrame* frame = new velko::AnimationFrame();
        frame->setPause(pauses[i]);
        animation.addFrame(static_cast<int>(i), frame);
    }
    // Every cursor is a copy of one that points at the same animation, which is declared first and
    // so outlives them.
    std::vector<velko::AnimationCursor> cursors(kCursors, velko::AnimationCursor(&animation));
    std::vector<PlainCursor> plain(kCursors);
    velko::SFMLManager* manager = velko::SFMLManager::getInstance();
    manager->setFixedFrameStep(kStep);
    const int frameCount = static_cast<int>(pauses.size());

    auto oursRound = [&] {
        for (int u = 0; u < kUpdates; ++u) {
            manager->tick();
            for (velko::AnimationCursor& cursor : cursors)
                cursor.update();
        }
    };
    auto baselineRound = [&] {
        for (int u = 0; u < kUpdates; ++u) {
            const float milliseconds = kStep * 1000.0f;
            benchmark::DoNotOptimize(pauses.data());
            for (PlainCursor& cursor : plain) {
                cursor.elapsed += milliseconds;
                // An elapsed time equal to the pause stays on the frame. From 0 the sums are 16,
                // 32 and 48; 48 exceeds 40, so frame 1 starts with 8 ms already elapsed.
                while (cursor.elapsed > pauses[cursor.frame]) {
                    cursor.elapsed -= pauses[cursor.frame];
                    cursor.frame = cursor.frame + 1 == frameCount ? 0 : cursor.frame + 1;
                }
            }
            benchmark::ClobberMemory();
        }
    };
    bench::alternateRounds(_state, 1, oursRound, baselineRound);
    benchmark::DoNotOptimize(cursors.data());
    velko::SFMLManager::destroyInstance();
}

// Manual time is needed because alternateRounds reports only the cursors' round; the wall clock
// would include the baseline.
BENCHMARK(updateCursors)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
