#ifndef VELKO_BENCH_BENCHHELPERS_H
#define VELKO_BENCH_BENCHHELPERS_H

// What the engine's benchmarks share: a stopwatch, the engine's rounds against
// a baseline, a quiet log, the display check and the targets they draw
// into. A failed check skips the benchmark with the reason.

#include "utils/loghook.h"
#include "velko/core/sfmlmanager.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace bench {

// Seconds of the steady clock that _body takes.
template <typename Body>
double timed(Body _body)
{
    auto begin = std::chrono::steady_clock::now();
    _body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Rounds of the engine's code and of its baseline taking turns, the
// engine's first. An iteration's time is one of the engine round's _perRound
// steps; the counter "ratio" is the engine's time over the baseline's.
template <typename Ours, typename Baseline>
void alternateRounds(benchmark::State& _state, int _perRound, Ours _ours, Baseline _baseline)
{
    double oursTime = 0.0;
    double baselineTime = 0.0;
    for (auto _ : _state) {
        const double time = timed(_ours);
        baselineTime += timed(_baseline);
        oursTime += time;
        _state.SetIterationTime(time / _perRound);
    }
    _state.counters["ratio"] = oursTime / baselineTime;
}

// Keeps the engine's diagnostic lines (one or two per load) off the console
// while it lives: they would be written while frames are timed. Made before
// any worker thread starts, gone after they have stopped.
class QuietLog {
public:
    QuietLog() : m_previous(tools::getLogHook().getPrintFunction()) { tools::getLogHook().setPrintFunction(&silent); }
    ~QuietLog() { tools::getLogHook().setPrintFunction(m_previous); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    static int silent(FILE*, const char*, ...) { return 0; }

    tools::PrintFunction m_previous;
};

inline bool haveDisplay(benchmark::State& _state)
{
    if (std::getenv("DISPLAY"))
        return true;
    _state.SkipWithError("no display");
    return false;
}

// A 1920 x 1080 render texture of the caller's own.
inline bool makeTarget(benchmark::State& _state, sf::RenderTexture& _target)
{
    if (!haveDisplay(_state))
        return false;
    if (_target.create(1920, 1080))
        return true;
    _state.SkipWithError("no render texture");
    return false;
}

// The window manager's 1920 x 1080 window and game resolution on a fixed
// 1/60 s frame step; its render texture (the manager owns it), or null.
inline sf::RenderTexture* openGameWindow(benchmark::State& _state)
{
    if (!haveDisplay(_state))
        return nullptr;
    velko::SFMLManager* window = velko::SFMLManager::getInstance();
    window->setResolution(1920, 1080, false, 32);
    window->setGameResolution(1920, 1080, 32);
    window->createWindow();
    sf::RenderTexture* frame = window->getRenderTexture();
    if (!frame) {
        _state.SkipWithError("no render texture");
        return nullptr;
    }
    window->setFixedFrameStep(1.0f / 60.0f);
    return frame;
}

} // namespace bench

#endif
