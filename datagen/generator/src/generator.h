#ifndef GAMEDATA_GENERATOR_H
#define GAMEDATA_GENERATOR_H

#include "catalog.h"

#include <filesystem>
#include <string>
#include <vector>

namespace gamedata {

struct Options {
    // The build folder: the game runs in <root>/run and reads <root>/data.
    std::filesystem::path root;
    // Identifies the generator build; files are only remade when it changes.
    std::string stamp;
    // Worker threads; 0 takes ZMARA_JOBS, or else the processor count up to 4.
    int threads = 0;
};

struct Stats {
    int written = 0;   // made and written (new or changed)
    int unchanged = 0; // made, identical to the file on disk
    int skipped = 0;   // not made: the stamp matched and the file exists
    int failed = 0;
};

// The name of the stamp file below <root>/data.
inline constexpr const char* kStampFile = ".generator-stamp";

// Where a catalogue path lands: <root>/run/<path>, normalised.
std::filesystem::path resolve(const std::filesystem::path& _root, const std::string& _path);

// The worker count: _requested when above 0, else _jobs (the ZMARA_JOBS
// text) when it is a whole number from 1 to 256, else _cores clamped to 1..4.
int workerThreads(int _requested, const char* _jobs, unsigned _cores);

Stats generate(const Catalog& _catalog, const Options& _options);

// The files the data is made from: the running generator's executable, the
// shared objects that hold the project's code it runs (the drawing code, the
// utilities and the platform calls, in a shared-library build), and the
// fonts it reads. Not the other shared objects of the process, so a
// preloaded library or a sanitizer runtime leaves the data as it is.
std::vector<std::string> generatorFiles();

// A hash of the bytes of generatorFiles(): the generator's build identity.
std::string generatorStamp();

} // namespace gamedata

#endif
