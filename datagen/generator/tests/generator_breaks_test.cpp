// The generator's stamp when its libraries are found through a relative
// library path: the same code runs, so the stamp must be the same, and it
// must still cover the object that holds the drawing code.
#include "generator.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kChild = "ZMARA_STAMP_BREAKS_CHILD";

// What this program prints when run again from _folder with _environment:
// its stamp, then its files, one a line.
std::string childRun(const fs::path& _folder, const std::string& _environment)
{
    const std::string command = "cd '" + _folder.string() + "' && " + kChild + "=1 " + _environment + " /proc/" +
                                std::to_string(getpid()) +
                                "/exe --gtest_filter=GeneratorStampBreaks.ARelativeLibraryPathLeavesItAsItIs 2>&1";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return "(not started)";
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, child) != nullptr)
        output += buffer;
    pclose(child);
    return output;
}

TEST(GeneratorStampBreaks, ARelativeLibraryPathLeavesItAsItIs)
{
    if (std::getenv(kChild) != nullptr) {
        std::printf("stamp: %s\n", gamedata::generatorStamp().c_str());
        for (const std::string& file : gamedata::generatorFiles())
            std::printf("file: %s\n", file.c_str());
        return;
    }
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&gamedata::generatorStamp), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    const fs::path drawing = info.dli_fname;
    if (fs::equivalent(drawing, "/proc/self/exe"))
        GTEST_SKIP() << "a static build: the drawing code is in the executable";
    const std::string stamp = gamedata::generatorStamp();
    // The drawing library's own folder, named "." in the library path.
    const std::string output = childRun(drawing.parent_path(), "LD_LIBRARY_PATH=.");
    const std::string::size_type at = output.find("stamp: ");
    ASSERT_NE(at, std::string::npos) << output;
    EXPECT_EQ(output.substr(at + 7, 16), stamp) << "the same code, another stamp: the data is all made again\n" << output;
    EXPECT_NE(output.find(drawing.filename().string() + "\n"), std::string::npos)
        << "the drawing code is not among the stamped files\n" << output;
}

} // namespace
