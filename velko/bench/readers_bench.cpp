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
// And three file readers on an include chain 20, 80 and 320 files deep, each
// file naming the next twice under two spellings (a script's dependency
// lines, a resource list's resourceFile elements, a sprite sheet's page
// lines), against a loop that opens and reads each file once:
// "us_per_file" stays flat while each file is read once per load; "ratio"
// as above, "files" the chain's length.
#include "benchhelpers.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/filesystem.h"
#include "utils/scriptmanager.h"
#include "utils/utils.h"
#include "velko/core/configfile.h"
#include "velko/resources/datamanager.h"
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

// A folder of include chains, removed at the end.
class ChainFolder {
public:
    ChainFolder()
        : m_path(std::filesystem::temp_directory_path() / ("velko_readers_bench_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ChainFolder() { std::filesystem::remove_all(m_path); }
    ChainFolder(const ChainFolder&) = delete;
    ChainFolder& operator=(const ChainFolder&) = delete;

    // Writes files 0.._count-1 named by _name, file i holding _text(i) (which
    // names file i + 1 while there is one); the paths, first to last.
    std::vector<std::string> chain(int _count, const std::function<std::string(int)>& _name,
                                   const std::function<std::string(int)>& _text) const
    {
        std::vector<std::string> paths;
        for (int i = 0; i < _count; ++i) {
            paths.push_back((m_path / _name(i)).string());
            std::ofstream(paths.back(), std::ios::binary) << _text(i);
        }
        return paths;
    }
    std::string folder() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

// Reads each of _paths once, whole, as a reader that reads each file once
// would at least.
void readEachOnce(const std::vector<std::string>& _paths)
{
    std::size_t bytes = 0;
    for (const std::string& path : _paths) {
        std::string text;
        platform::readWholeFile(path, text);
        bytes += text.size();
    }
    benchmark::DoNotOptimize(bytes);
}

void measureChain(benchmark::State& _state, const std::vector<std::string>& _paths, const std::function<void()>& _load)
{
    bench::QuietLog quiet;
    double oursTime = 0.0;
    double baselineTime = 0.0;
    for (auto _ : _state) {
        const double time = bench::timed(_load);
        baselineTime += bench::timed([&] { readEachOnce(_paths); });
        oursTime += time;
        _state.SetIterationTime(time);
    }
    const double files = static_cast<double>(_paths.size());
    _state.counters["us_per_file"] = 1e6 * oursTime / (files * static_cast<double>(_state.iterations()));
    _state.counters["ratio"] = oursTime / baselineTime;
    _state.counters["files"] = files;
}

void scriptChain(benchmark::State& _state)
{
    ChainFolder place;
    const int count = static_cast<int>(_state.range(0));
    const std::string folder = place.folder();
    const std::vector<std::string> paths = place.chain(
        count, [](int _i) { return "s" + std::to_string(_i) + ".txt"; },
        [&](int _i) {
            if (_i + 1 == count)
                return std::string("// last\n");
            const std::string next = "s" + std::to_string(_i + 1) + ".txt";
            return "dependency \"" + folder + "/" + next + "\"\ndependency \"" + folder + "/./" + next + "\"\n";
        });
    measureChain(_state, paths, [&] {
        tools::Scriptable* result = ScriptManager::getInstance()->loadScriptFile(paths.front());
        benchmark::DoNotOptimize(result);
    });
    ScriptManager::destroyInstance();
}

void resourceListChain(benchmark::State& _state)
{
    ChainFolder place;
    const int count = static_cast<int>(_state.range(0));
    const std::string folder = place.folder();
    const std::vector<std::string> paths = place.chain(
        count, [](int _i) { return "r" + std::to_string(_i) + ".cfg"; },
        [&](int _i) {
            std::string text = "<resources>";
            if (_i + 1 < count) {
                const std::string next = "r" + std::to_string(_i + 1) + ".cfg";
                text += "<resourceFile path=\"" + folder + "/" + next + "\"/><resourceFile path=\"" + folder +
                        "/./" + next + "\"/>";
            }
            return text + "<audio><sounds><sound name=\"s" + std::to_string(_i) + "\" dir=\"x\"/></sounds></audio>"
                          "</resources>";
        });
    velko::DataManager* manager = velko::DataManager::getInstance();
    measureChain(_state, paths, [&] { benchmark::DoNotOptimize(manager->loadResourcesConfig(paths.front())); });
    velko::DataManager::releaseInstance();
}

void spriteSheetChain(benchmark::State& _state)
{
    ChainFolder place;
    const int count = static_cast<int>(_state.range(0));
    const std::vector<std::string> paths = place.chain(
        count, [](int _i) { return "p" + std::to_string(_i) + ".png.txt"; },
        [&](int _i) {
            if (_i + 1 == count)
                return std::string("format: RGBA8888\n");
            const std::string next = "p" + std::to_string(_i + 1) + ".png.txt";
            return next + "\n./" + next + "\n";
        });
    velko::DataManager* manager = velko::DataManager::getInstance();
    measureChain(_state, paths,
                 [&] { benchmark::DoNotOptimize(manager->loadImage("x", paths.front(), nullptr, false, "g")); });
    velko::DataManager::releaseInstance();
}

} // namespace

BENCHMARK(scriptChain)->Arg(20)->Arg(80)->Arg(320)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(resourceListChain)->Arg(20)->Arg(80)->Arg(320)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(spriteSheetChain)->Arg(20)->Arg(80)->Arg(320)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(splitString)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(addNames)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(parseStyle)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
