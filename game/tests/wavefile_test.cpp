/*
 * Checks the reader of wave files: a signed 4-byte little-endian count, then 6-byte entries of a
 * code byte, a second byte left unchecked here, and x and y as signed 16-bit values. Byte strings
 * go straight to the parser, while the file reader gets a missing path and kernel files. Output
 * vectors start with a stale entry, so a reader that kept it would fail.
 */
#include "vertical/wavefile.h"

#include <gtest/gtest.h>

#include "kernelfiles.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Built byte by byte so that zeros stay in the string, where a C string literal would end at the
// first one.
std::string bytes(std::initializer_list<int> _values)
{
    std::string out;
    for (int value : _values)
        out.push_back(static_cast<char>(value & 0xFF));
    return out;
}

struct Expected {
    int code;
    int x;
    int y;
};

TEST(WaveFileTest, ReadsTheCountAndItsCompleteEntriesOnly)
{
    struct Case {
        const char* name;
        std::string bytes;
        WaveFileStatus status;
        std::vector<Expected> entries;
    };
    // In the signed case 0xC0, 0x03 is 0x03C0 = 960, and 0x38, 0xFF is 0xFF38 = 65336, which reads
    // as 65336 - 65536 = -200. With a count of 3 and ten bytes left, the second entry has four of
    // its six bytes and is dropped.
    const std::vector<Case> cases = {
        {"empty file", "", WaveFileStatus::Short, {}},
        {"count cut short", bytes({1, 0, 0}), WaveFileStatus::Short, {}},
        {"no entries", bytes({0, 0, 0, 0}), WaveFileStatus::Complete, {}},
        {"no entries, bytes after", bytes({0, 0, 0, 0, 11, 0, 1, 0, 2, 0}), WaveFileStatus::Complete, {}},
        {"two entries, little-endian, signed",
         bytes({2, 0, 0, 0, 27, 9, 0xC0, 0x03, 0x2C, 0x01, 0xFB, 0, 0x38, 0xFF, 0x00, 0x80}),
         WaveFileStatus::Complete,
         {{27, 960, 300}, {-5, -200, -32768}}},
        {"count beyond the bytes", bytes({3, 0, 0, 0, 11, 0, 10, 0, 20, 0, 12, 0, 30, 0}), WaveFileStatus::Short,
         {{11, 10, 20}}},
        {"huge count", bytes({0xFF, 0xFF, 0xFF, 0x7F, 14, 0, 1, 0, 2, 0}), WaveFileStatus::Short, {{14, 1, 2}}},
        {"negative count", bytes({0xFB, 0xFF, 0xFF, 0xFF, 14, 0, 1, 0, 2, 0}), WaveFileStatus::NegativeCount, {}},
        {"fewer entries than bytes", bytes({1, 0, 0, 0, 18, 0, 1, 0, 2, 0, 19, 0, 3, 0, 4, 0}),
         WaveFileStatus::Complete,
         {{18, 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WaveEntry> entries = {WaveEntry{1, 0, 1, 1}};
        EXPECT_EQ(waveFileParse(c.bytes, entries), c.status);
        // Stops the test on a size mismatch, since the loop below indexes both vectors.
        ASSERT_EQ(entries.size(), c.entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].code, c.entries[i].code);
            EXPECT_EQ(entries[i].x, c.entries[i].x);
            EXPECT_EQ(entries[i].y, c.entries[i].y);
        }
    }
}

TEST(WaveFileTest, PathsFollowPlayersKindAndDigit)
{
    // An unknown player count or kind leaves its letter out but keeps the underscores, as in
    // w__e_1.
    EXPECT_EQ(waveFilePath(1, 1, 4), "../data/ennemi/vertical/w_s_e_4.event");
    EXPECT_EQ(waveFilePath(2, 2, 3), "../data/ennemi/vertical/w_c_m_3.event");
    EXPECT_EQ(waveFilePath(1, 3, 0), "../data/ennemi/vertical/w_s_h_0.event");
    EXPECT_EQ(waveFilePath(0, 1, 1), "../data/ennemi/vertical/w__e_1.event");
    EXPECT_EQ(waveFilePath(2, 7, 9), "../data/ennemi/vertical/w_c__9.event");
}

TEST(WaveFileTest, AMissingFileHasNoEntriesAndSaysSo)
{
    testing::internal::CaptureStdout();
    std::vector<WaveEntry> entries = {WaveEntry{1, 0, 1, 1}};
    EXPECT_EQ(waveFileRead("/nonexistent/w_s_e_0.event", entries), WaveFileStatus::Missing);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(entries.empty());
    EXPECT_NE(console.find("/nonexistent/w_s_e_0.event"), std::string::npos) << console;
}

TEST(WaveFileTest, KernelFilesAreRefusedInOneLineAndTheLevelGoesOn)
{
    // Refused before any read: their reads fail, or may never end.
    for (const std::string& path : testsupport::kernelFiles()) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStdout();
        std::vector<WaveEntry> entries = {WaveEntry{1, 0, 1, 1}};
        EXPECT_EQ(waveFileRead(path, entries), WaveFileStatus::Missing);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(entries.empty());
        // Equal first and last positions mean the path is printed at most once. Both are also
        // equal when it is absent, so the next check is needed to prove the line is there.
        EXPECT_EQ(console.find(path), console.rfind(path)) << console;
        EXPECT_NE(console.find("Unable to read wave file " + path), std::string::npos) << console;
    }
}

} // namespace
