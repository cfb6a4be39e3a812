// tools::SharedPtr against std::shared_ptr: copying and destroying a copy,
// and assigning.
// Batches of both run alternately in the same benchmark; the counter "ratio"
// is the SharedPtr time over the std::shared_ptr time (1.0 = as fast).
#include "utils/sharedptr.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

struct Payload {
    virtual ~Payload() {}
    int value = 1;
};

constexpr int batch = 1000;

template <typename Pointer>
double copyBatch(const Pointer& _source)
{
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i) {
        Pointer copy(_source);
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

template <typename Pointer>
double assignBatch(const Pointer& _first, const Pointer& _second)
{
    Pointer target(_first);
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i) {
        target = (i & 1) ? _first : _second;
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void report(benchmark::State& _state, double _ours, double _baseline)
{
    _state.counters["ratio"] = _ours / _baseline;
    _state.SetItemsProcessed(_state.iterations() * batch);
}

void copyAndDestroy(benchmark::State& _state)
{
    tools::SharedPtr<Payload> ours(new Payload);
    std::shared_ptr<Payload> baseline(new Payload);
    double oursTime = 0.0;
    double baselineTime = 0.0;
    for (auto _ : _state) {
        double time = copyBatch(ours);
        baselineTime += copyBatch(baseline);
        oursTime += time;
        _state.SetIterationTime(time);
    }
    report(_state, oursTime, baselineTime);
}

void assignBetweenTwo(benchmark::State& _state)
{
    tools::SharedPtr<Payload> oursA(new Payload);
    tools::SharedPtr<Payload> oursB(new Payload);
    std::shared_ptr<Payload> baselineA(new Payload);
    std::shared_ptr<Payload> baselineB(new Payload);
    double oursTime = 0.0;
    double baselineTime = 0.0;
    for (auto _ : _state) {
        double time = assignBatch(oursA, oursB);
        baselineTime += assignBatch(baselineA, baselineB);
        oursTime += time;
        _state.SetIterationTime(time);
    }
    report(_state, oursTime, baselineTime);
}

// Once a second thread has existed both pointers count with atomic
// operations; registered last, as the process stays multi-threaded.
void copyAndDestroyMultiThreaded(benchmark::State& _state)
{
    std::thread([] {}).join();
    copyAndDestroy(_state);
}

} // namespace

BENCHMARK(copyAndDestroy)->UseManualTime();
BENCHMARK(assignBetweenTwo)->UseManualTime();
BENCHMARK(copyAndDestroyMultiThreaded)->UseManualTime();
