/*
 * Brings the game's data folder in line with a catalogue of entries, each able to make its own
 * bytes, and hashes the generator's own files into a build stamp. generate() makes folders and
 * links first, then a pool of threads makes the ordinary entries, and after the join it empties
 * stale cache folders and seeds the user's files. The threads share a work list, an atomic index
 * into it and, behind a mutex, the totals and the folders to empty. The stamp is stored last,
 * after a run without failures, and lets a later run with the same stamp skip files that exist.
 */
#include "generator.h"

#include "platform/filesystem.h"
#include "style.h"
#include "utils/loghook.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace gamedata {

namespace fs = std::filesystem;

namespace {

// The working folder as the libraries were loaded, which is what the loader
// resolved a relative library path against.
const fs::path g_loadFolder = [] {
    // The error_code form is used because an exception thrown here, before main, would end the
    // program. An empty path stands for an unknown folder, and generatorFiles() tests for it.
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return ec ? fs::path() : here;
}();

// A file that can't be opened and an empty file both give an empty string, so callers can't tell
// the two apart.
std::string readAll(const fs::path& _path)
{
    std::ifstream in(_path, std::ios::binary);
    if (!in)
        return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns true when _where ends up as a link to _target or is already a real folder. A link with
// another target is replaced, while an ordinary file of that name is left alone and gives false.
bool makeLink(const fs::path& _where, const std::string& _target)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is missing is still found
    // here and can be replaced. exists() follows links and would call it absent.
    if (fs::is_symlink(fs::symlink_status(_where, ec))) {
        if (fs::read_symlink(_where, ec).string() == _target)
            return true;
        fs::remove(_where, ec);
    } else if (fs::exists(_where, ec)) {
        // A real folder of that name serves as well.
        return fs::is_directory(_where, ec);
    }
    fs::create_directories(_where.parent_path(), ec);
    fs::create_directory_symlink(_target, _where, ec);
    return !ec;
}

} // namespace

// The result is worked out on the text alone, without asking the disk: with root /b, the path
// ../data/a.png becomes /b/run/../data/a.png and then /b/data/a.png.
fs::path resolve(const fs::path& _root, const std::string& _path)
{
    return (_root / "run" / _path).lexically_normal();
}

namespace {

// The user's files of a group: written into a place that never held them,
// once; a folder holding any of them, or the marker of an earlier seeding,
// is left alone.
void seed(const fs::path& _root, const std::string& _marker, const std::vector<const Entry*>& _group, Stats& _stats)
{
    std::error_code err;
    const fs::path marker = resolve(_root, _marker);
    const char* note = "written once by the data generator; never again\n";
    // The marker outlives the files it stands for, so a user who deletes a seeded file doesn't get
    // it back on the next run.
    if (fs::exists(marker, err)) {
        _stats.skipped += static_cast<int>(_group.size());
        return;
    }
    // The folder already holds the user's files: they stay, and it counts as seeded.
    if (std::any_of(_group.begin(), _group.end(), [&](const Entry* _e) { return fs::exists(resolve(_root, _e->path), err); })) {
        _stats.skipped += static_cast<int>(_group.size());
        platform::writeFileAtomically(marker.string(), note);
        return;
    }
    bool all = true;
    for (const Entry* e : _group) {
        const fs::path where = resolve(_root, e->path);
        fs::create_directories(where.parent_path(), err);
        if (platform::writeFileAtomically(where.string(), e->make())) {
            ++_stats.written;
        } else {
            tools::logError("gamedata: cannot write %s\n", where.string().c_str());
            ++_stats.failed;
            all = false;
        }
    }
    if (all && !platform::writeFileAtomically(marker.string(), note))
        ++_stats.failed;
}

} // namespace

int workerThreads(int _requested, const char* _jobs, unsigned _cores)
{
    if (_requested > 0)
        return _requested;
    if (_jobs != nullptr) {
        int jobs = 0;
        const char* end = _jobs + std::strlen(_jobs);
        // The whole text has to be used up: for "4x" the parse stops at the x, at differs from
        // end, and the value is refused. An empty text or 300 also falls through to the core
        // count.
        const auto [at, err] = std::from_chars(_jobs, end, jobs);
        if (err == std::errc() && at == end && jobs >= 1 && jobs <= 256)
            return jobs;
    }
    // hardware_concurrency() may report 0 when it can't tell, and the clamp lifts that to 1.
    // Sixteen cores give 4.
    return static_cast<int>(std::clamp(_cores, 1u, 4u));
}

std::vector<std::string> generatorFiles()
{
    std::vector<std::string> files{"/proc/self/exe"};
    // The objects that hold the generator's code, each found by a function
    // it holds: the drawing code, the utilities and the platform calls (all
    // in the executable in a static build). The process's other objects (the
    // system's libraries, a preloaded one) are not the generator's.
    const void* const code[] = {
        reinterpret_cast<const void*>(&generatorStamp),
        reinterpret_cast<const void*>(&tools::getLogHook),
        reinterpret_cast<const void*>(&platform::writeFileAtomically),
    };
    for (const void* address : code) {
        Dl_info info{};
        if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0')
            continue;
        // Found through a relative library path ("." in LD_LIBRARY_PATH).
        fs::path object = info.dli_fname;
        if (object.is_relative()) {
            if (g_loadFolder.empty())
                continue;
            object = (g_loadFolder / object).lexically_normal();
        }
        std::error_code ec;
        // equivalent() compares the files themselves and not their names, so in a static build the
        // executable's real path is recognised as /proc/self/exe and isn't listed again.
        const bool known = std::any_of(files.begin(), files.end(),
                                       [&](const std::string& _file) { return fs::equivalent(_file, object, ec); });
        if (!known)
            files.push_back(object.string());
    }
    // The fonts it copies and draws its captions with.
    for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        files.push_back(std::string(kFontFolder) + font);
    return files;
}

// Folds the bytes of the files into one 64-bit value, so both their content and their order in
// generatorFiles() matter. A file that can't be read adds nothing and raises no error.
std::string generatorStamp()
{
    std::uint64_t h = 1469598103934665603ull;
    for (const std::string& file : generatorFiles()) {
        for (unsigned char c : readAll(file)) {
            h ^= c;
            h *= 1099511628211ull;
        }
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(h));
    return text;
}

Stats generate(const Catalog& _catalog, const Options& _options)
{
    Stats stats;
    const fs::path dataDir = _options.root / "data";
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    fs::create_directories(_options.root / "run", ec);
    const fs::path stampPath = dataDir / kStampFile;
    // An empty option stamp turns skipping off. Without that first test it would equal the empty
    // text that readAll() gives for a missing stamp file.
    const bool stampMatches = !_options.stamp.empty() && readAll(stampPath) == _options.stamp;

    const std::vector<Entry>& entries = _catalog.entries();
    // Folders and links first: later paths go through them.
    for (const Entry& e : entries) {
        const fs::path where = resolve(_options.root, e.path);
        if (e.kind == Kind::Folder) {
            if (platform::makeDirectoryTree(where.string()))
                ++stats.unchanged;
            else
                ++stats.failed;
        } else if (e.kind == Kind::Link) {
            if (makeLink(where, e.make()))
                ++stats.unchanged;
            else
                ++stats.failed;
        }
    }

    // Both lists hold pointers into the catalogue's entries, so the catalogue must stay unchanged
    // until generate() returns.
    std::vector<const Entry*> work;
    std::map<std::string, std::vector<const Entry*>> seeded;
    for (const Entry& e : entries)
        if (!e.seedMarker.empty())
            seeded[e.seedMarker].push_back(&e);
        else if (e.kind != Kind::Folder && e.kind != Kind::Link)
            work.push_back(&e);

    // fetch_add hands every index to exactly one thread, so no entry is made twice and the list
    // itself needs no lock.
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::set<std::string> cleared;
    auto worker = [&] {
        Stats local;
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= work.size())
                break;
            const Entry& e = *work[i];
            const fs::path where = resolve(_options.root, e.path);
            std::error_code err;
            // With a matching stamp the content isn't compared; being there is enough. A file that
            // was deleted is still made again.
            if (stampMatches && fs::is_regular_file(where, err)) {
                ++local.skipped;
                continue;
            }
            const std::string bytes = e.make ? e.make() : std::string();
            if (bytes.empty()) {
                tools::logError("gamedata: nothing made for %s\n", e.path.c_str());
                ++local.failed;
                continue;
            }
            // The cheap size test comes first, so a file of another length isn't read. Leaving an
            // equal file alone also keeps its dependent cache folder from being emptied.
            if (fs::is_regular_file(where, err) && fs::file_size(where, err) == bytes.size() && readAll(where) == bytes) {
                ++local.unchanged;
                continue;
            }
            fs::create_directories(where.parent_path(), err);
            if (platform::writeFileAtomically(where.string(), bytes)) {
                ++local.written;
                if (!e.clears.empty()) {
                    std::lock_guard<std::mutex> guard(lock);
                    cleared.insert(e.clears);
                }
            } else {
                tools::logError("gamedata: cannot write %s\n", where.string().c_str());
                ++local.failed;
            }
        }
        // Each thread adds its own totals once, at its end, so the lock isn't taken for every
        // file.
        std::lock_guard<std::mutex> guard(lock);
        stats.written += local.written;
        stats.unchanged += local.unchanged;
        stats.skipped += local.skipped;
        stats.failed += local.failed;
    };

    const int threads = workerThreads(_options.threads, std::getenv("ZMARA_JOBS"), std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    // The count starts at 1 because the calling thread runs worker() as well: 4 threads means 3
    // new ones.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();

    // Files made from the rewritten ones are stale.
    for (const std::string& folder : cleared) {
        // A folder that doesn't exist sets err and gives an empty loop. Subfolders stay, as
        // regular files alone are removed.
        std::error_code err;
        for (const fs::directory_entry& file : fs::directory_iterator(resolve(_options.root, folder), err))
            if (file.is_regular_file(err))
                fs::remove(file.path(), err);
    }

    for (const auto& [marker, group] : seeded)
        seed(_options.root, marker, group, stats);

    // After any failure the old stamp stays, so the next run makes and compares the files again
    // instead of skipping them.
    if (stats.failed == 0 && !_options.stamp.empty() && !stampMatches)
        platform::writeFileAtomically(stampPath.string(), _options.stamp);
    return stats;
}

} // namespace gamedata
