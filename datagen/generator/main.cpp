// Writes the game's data set: <root>/data, <root>/run and <root>/Data.
#include "generator.h"

#include "utils/loghook.h"

#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        tools::logError("usage: %s <output root>\n", argv[0]);
        return 2;
    }
    gamedata::Options options;
    options.root = argv[1];
    options.stamp = gamedata::generatorStamp();
    // The steady clock cannot jump when the system time is set, so the duration stays meaningful.
    const auto start = std::chrono::steady_clock::now();
    const gamedata::Stats stats = gamedata::generate(gamedata::fullCatalog(), options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("gamedata: %d written, %d unchanged, %d up to date, %d failed (%.1f s)\n", stats.written, stats.unchanged,
        stats.skipped, stats.failed, seconds);
    // Files left unchanged or skipped as up to date still count as success. A failed file gives 1,
    // which callers can tell from the 2 of a missing argument.
    return stats.failed == 0 ? 0 : 1;
}
