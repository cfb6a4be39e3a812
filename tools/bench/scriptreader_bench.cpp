// The script reader against a plain std::getline loop that splits the same
// bytes into key and value. The script holds N blocks (1,000, 10,000 and
// 100,000), each with keys and a nested block. Rounds of both run
// alternately in the same benchmark; the counter "ratio" is the reader's
// time over the getline loop's (goal: under 3), "MB/s" the reader's
// throughput and "baseline MB/s" the loop's; "us_per_block" stays flat
// while the reading stays linear in the script's size.
#include "utils/loghook.h"
#include "utils/scriptmanager.h"

#include "../tests/scripttesttypes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>

namespace {

std::string generateScript(int blocks)
{
    std::ostringstream out;
    for (int i = 0; i < blocks; ++i) {
        out << "Node n" << i << "\n{\n"
            << "\tspeed " << i << "\n"
            << "\tobjectName node number " << i << "\n"
            << "\tcolor 12 34 56 // a comment\n"
            << "\tNode child\n\t{\n"
            << "\t\tspeed 3\n"
            << "\t\tlabel some longer text for the value\n"
            << "\t}\n"
            << "}\n";
    }
    return out.str();
}

int silent(FILE*, const char*, ...)
{
    return 0;
}

double readWithManager(const std::string& _script)
{
    auto begin = std::chrono::steady_clock::now();
    std::istringstream in(_script);
    ScriptManager* manager = ScriptManager::getInstance();
    tools::Scriptable* result = manager->loadScriptStream(in, "bench.txt");
    benchmark::DoNotOptimize(result);
    delete result;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

double readWithGetline(const std::string& _script)
{
    auto begin = std::chrono::steady_clock::now();
    std::istringstream in(_script);
    std::string line;
    std::size_t total = 0;
    while (std::getline(in, line)) {
        std::string::size_type space = line.find(' ');
        std::string key = line.substr(0, space);
        std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        total += key.size() + value.size();
    }
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void scriptReader(benchmark::State& _state)
{
    const auto blocks = static_cast<int>(_state.range(0));
    const std::string script = generateScript(blocks);
    tools::getLogHook().setPrintFunction(&silent);
    ScriptManager::getInstance()->registerType<scripttest::Node>("Node");

    double readerTime = 0.0;
    double baselineTime = 0.0;
    for (auto _ : _state) {
        double time = readWithManager(script);
        baselineTime += readWithGetline(script);
        readerTime += time;
        _state.SetIterationTime(time);
    }
    const double megabytes = double(script.size()) * double(_state.iterations()) / 1e6;
    _state.counters["ratio"] = readerTime / baselineTime;
    _state.counters["MB/s"] = megabytes / readerTime;
    _state.counters["baseline MB/s"] = megabytes / baselineTime;
    _state.counters["us_per_block"] = 1e6 * readerTime / (double(blocks) * double(_state.iterations()));
    _state.SetBytesProcessed(int64_t(script.size()) * _state.iterations());

    ScriptManager::destroyInstance();
    tools::getLogHook().setPrintFunction(nullptr);
}

} // namespace

BENCHMARK(scriptReader)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
