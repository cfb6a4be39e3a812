// Writes the game's data set: <root>/data, <root>/run and <root>/Data.
#include "generator.h"

#include "utils/loghook.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The generator's own build identity: a hash of its executable.
std::string selfStamp()
{
    std::ifstream in("/proc/self/exe", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(h));
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        tools::logError("usage: %s <output root>\n", argv[0]);
        return 2;
    }
    gamedata::Options options;
    options.root = argv[1];
    options.stamp = selfStamp();
    const auto start = std::chrono::steady_clock::now();
    const gamedata::Stats stats = gamedata::generate(gamedata::fullCatalog(), options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("gamedata: %d written, %d unchanged, %d up to date, %d failed (%.1f s)\n", stats.written, stats.unchanged,
        stats.skipped, stats.failed, seconds);
    return stats.failed == 0 ? 0 : 1;
}
