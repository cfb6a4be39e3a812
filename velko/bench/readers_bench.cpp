// Three line readers on one long line, at a base size and 10 and 100 times
// larger, each against a plain std::string_view loop that cuts the same
// pieces into the same container (rounds of both alternately, in the same
// run):
// - splitString: a line of words split at blanks (a map's unknown line),
//   16,000 bytes to 1.6 MB;
// - addNames: a model body line of 2,000 to 200,000 distinct names, read by
//   parseAnimationModelBody into the model's set;
// - parseStyle: a window style of 250 to 25,000 words joined by "|".
// Counters: "ns_per_byte" stays flat while the reader is linear in its
// input, "ratio" is the reader's time over the loop's, "bytes" the input's
// size.
#include "benchhelpers.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "utils/utils.h"
#include "velko/core/configfile.h"
#include "velko/graphic/animation/basics/animationmodel.h"

namespace {

// The pieces of _text between single-character delimiters, empty ones dropped.
template <typename Add>
void cutPieces(std::string_view _text, char _delimiter, Add _add)
{
    std::string_view::size_type start = 0;
    while (start < _text.size()) {
        std::string_view::size_type end = _text.find(_delimiter, start);
        if (end == std::string_view::npos)
            end = _text.size();
        if (end > start)
            _add(_text.substr(start, end - start));
        start = end + 1;
    }
}

// Runs _ours and _baseline in turns; reports the counters above.
template <typename Ours, typename Baseline>
void measure(benchmark::State& _state, std::size_t _bytes, Ours _ours, Baseline _baseline)
{
    double oursTime = 0.0;
    double baselineTime = 0.0;
    for (auto _ : _state) {
        const double time = bench::timed(_ours);
        baselineTime += bench::timed(_baseline);
        oursTime += time;
        _state.SetIterationTime(time);
    }
    const double iterations = static_cast<double>(_state.iterations());
    _state.counters["ns_per_byte"] = 1e9 * oursTime / (static_cast<double>(_bytes) * iterations);
    _state.counters["ratio"] = oursTime / baselineTime;
    _state.counters["bytes"] = static_cast<double>(_bytes);
    _state.SetBytesProcessed(static_cast<std::int64_t>(_bytes) * _state.iterations());
}

void splitString(benchmark::State& _state)
{
    const std::size_t bytes = 16000 * static_cast<std::size_t>(_state.range(0));
    std::string line;
    for (int i = 0; line.size() < bytes; ++i)
        line += "word" + std::to_string(i) + (i % 5 ? " " : "  ");
    measure(
        _state, line.size(),
        [&] {
            std::vector<std::string> pieces = tools::splitString(line, " ");
            benchmark::DoNotOptimize(pieces.data());
        },
        [&] {
            std::vector<std::string> pieces;
            cutPieces(line, ' ', [&](std::string_view _piece) { pieces.emplace_back(_piece); });
            benchmark::DoNotOptimize(pieces.data());
        });
}

void addNames(benchmark::State& _state)
{
    const int names = 2000 * static_cast<int>(_state.range(0));
    std::string line = "walk";
    for (int i = 0; i < names; ++i)
        line += " walk_" + std::to_string(i);
    const std::string body = line + "\n}\n";
    measure(
        _state, body.size(),
        [&] {
            velko::AnimationModel model;
            std::istringstream in(body);
            velko::parseAnimationModelBody(in, model);
            benchmark::DoNotOptimize(model.getNameCount());
        },
        [&] {
            std::istringstream in(body);
            std::string read;
            std::getline(in, read);
            std::set<std::string> set;
            const std::string_view view(read);
            cutPieces(view.substr(view.find(' ') + 1), ' ', [&](std::string_view _name) { set.emplace(_name); });
            benchmark::DoNotOptimize(set.size());
        });
}

void parseStyle(benchmark::State& _state)
{
    const int tokens = 250 * static_cast<int>(_state.range(0));
    const char* const words[] = {"Titlebar", " Resize", "Close", "Unknown"};
    std::string style;
    for (int i = 0; i < tokens; ++i)
        style += std::string(i ? "|" : "") + words[i % 4];
    measure(
        _state, style.size(),
        [&] { benchmark::DoNotOptimize(velko::ConfigFile::parseStyle(style)); },
        [&] {
            unsigned bits = 0;
            cutPieces(style, '|', [&](std::string_view _word) {
                while (!_word.empty() && _word.front() == ' ')
                    _word.remove_prefix(1);
                bits |= _word == "Titlebar" ? 1u : _word == "Resize" ? 2u : _word == "Close" ? 4u : 0u;
            });
            benchmark::DoNotOptimize(bits);
        });
}

} // namespace

BENCHMARK(splitString)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(addNames)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(parseStyle)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
