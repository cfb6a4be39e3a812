// tools::Mutex against std::mutex: lock and unlock without contention and
// with 2 and 4 threads on one lock. Rounds of both run alternately in the
// same benchmark; the counter "ratio" is the Mutex time over the std::mutex
// time (1.0 = as fast).
#include "utils/mutex.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int operations = 20000; // per thread and round

long shared = 0;

template <typename Lock>
void lockLoop(Lock& _lock)
{
    for (int i = 0; i < operations; ++i) {
        _lock.lock();
        ++shared;
        benchmark::ClobberMemory();
        _lock.unlock();
    }
}

template <typename Lock>
double round(Lock& _lock, int _threads)
{
    auto begin = std::chrono::steady_clock::now();
    if (_threads == 1) {
        lockLoop(_lock);
    } else {
        std::vector<std::thread> threads;
        for (int t = 0; t < _threads; ++t)
            threads.emplace_back([&_lock] { lockLoop(_lock); });
        for (std::thread& thread : threads)
            thread.join();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void lockUnlock(benchmark::State& _state)
{
    const int threads = int(_state.range(0));
    tools::Mutex ours;
    std::mutex baseline;
    double oursTime = 0.0;
    double baselineTime = 0.0;
    for (auto _ : _state) {
        double time = round(ours, threads);
        baselineTime += round(baseline, threads);
        oursTime += time;
        _state.SetIterationTime(time);
    }
    _state.counters["ratio"] = oursTime / baselineTime;
    _state.SetItemsProcessed(_state.iterations() * operations * threads);
}

} // namespace

BENCHMARK(lockUnlock)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->UseManualTime();
