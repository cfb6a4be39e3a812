// Runs a fuzz target over every file of the folders or files it is given, so
// that the corpus and any crash found are replayed as a regression test.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

// The target's result is ignored: an input fails the replay by ending the process, so reaching the
// count means it passed. An empty file is still run, with size 0.
static void runFile(const fs::path& _path, int& _count)
{
    std::ifstream in(_path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++_count;
}

int main(int argc, char** argv)
{
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> paths{fs::path(argv[i])};
        // The folder beside the argument: for corpus/png it is corpus/crashes. It is queued after
        // the argument itself.
        fs::path crashes = fs::path(argv[i]).parent_path() / "crashes";
        if (fs::is_directory(crashes))
            paths.push_back(crashes);
        for (const fs::path& path : paths) {
            if (fs::is_directory(path)) {
                std::vector<fs::path> files;
                for (const auto& entry : fs::recursive_directory_iterator(path))
                    if (entry.is_regular_file())
                        files.push_back(entry.path());
                // Directory iteration has no defined order; sorting makes the replay order
                // repeatable for a given tree.
                std::sort(files.begin(), files.end());
                for (const fs::path& file : files)
                    runFile(file, count);
            } else if (fs::is_regular_file(path)) {
                runFile(path, count);
            }
        }
    }
    std::printf("replayed %d inputs\n", count);
    // Replaying nothing counts as failure, so a mistyped or empty folder cannot pass as a
    // successful test.
    return count > 0 ? 0 : 1;
}
