// Engine event delivery against a plain vector of observers: 1M events to
// 0, 1 and 10 observers. Rounds of both run alternately in the same
// benchmark; the counter "ratio" is the observable's time over the plain
// vector's (1.0 = as fast).
#include "benchhelpers.h"
#include "velko/core/eventobservable.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kEvents = 1000000;

class Sink : public velko::EventObserver {
public:
    void onEvent(velko::Event& _event) override
    {
        m_sum += _event.getType();
        benchmark::DoNotOptimize(m_sum);
    }

private:
    long m_sum = 0;
};

void notifyObservers(benchmark::State& _state)
{
    const int count = int(_state.range(0));
    std::vector<Sink> sinks(count);
    velko::EventObservable observable;
    std::vector<velko::EventObserver*> plain;
    for (Sink& sink : sinks) {
        observable.addObserver(120, &sink);
        plain.push_back(&sink);
    }
    // Another type's observers must not slow this type down.
    Sink other;
    for (int type = 121; type < 131; ++type)
        observable.addObserver(type, &other);

    auto oursRound = [&] {
        for (int i = 0; i < kEvents; ++i) {
            velko::Event event(&observable, 120);
            observable.notify(event);
        }
    };
    auto baselineRound = [&] {
        for (int i = 0; i < kEvents; ++i) {
            velko::Event event(&observable, 120);
            benchmark::DoNotOptimize(plain.data());
            for (velko::EventObserver* observer : plain)
                observer->onEvent(event);
        }
    };
    bench::alternateRounds(_state, 1, oursRound, baselineRound);
}

BENCHMARK(notifyObservers)->Arg(0)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
