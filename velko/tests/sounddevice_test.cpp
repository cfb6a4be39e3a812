#include "velko/core/sounddevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Open descriptors of this process that name _path.
int descriptorsOn(const fs::path& _path)
{
    int count = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        const fs::path target = fs::read_symlink(entry.path(), unreadable);
        count += !unreadable && target == _path ? 1 : 0;
    }
    return count;
}

// A game started with its standard error closed: the probe, which quiets
// the standard error while the audio library looks for a device, leaves
// alone the files the library opens meanwhile. The wave driver holds its
// output file open for the device the media library keeps.
TEST(SoundDeviceTest, WithoutAStandardErrorTheHeldDeviceKeepsItsOwnFile)
{
    char pattern[] = "/tmp/zmara_sounddevice_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const fs::path output = folder / "out.wav";
    const fs::path config = folder / "alsoft.conf";
    std::ofstream(config) << "[wave]\nfile = " << output.string() << "\n";

    // In a child: the answer is found once per process.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "wave", 1);
            setenv("ALSOFT_CONF", config.c_str(), 1);
            ::close(STDERR_FILENO);
            const bool available = velko::SoundDevice::available();
            std::_Exit(!available ? 2 : descriptorsOn(output) == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    fs::remove_all(folder);
}

} // namespace
