/*
 * Checks how frame pictures and mask cache files are named, how one-bit masks are built from
 * alpha, stored and read back, how animations step, and whether a point falls on an opaque pixel.
 * Many cases build their frame set straight from sizes and masks, so they need no picture. The
 * stepping and hit tests put their set into the global frameSets array, and stepping also reads a
 * global time step, so they must undo both for the tests that follow. In the masks, pixel (x, y)
 * is bit x + y * width, lowest bit first.
 */
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"

#include "filetestdir.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(FrameSetNames, DigitsBeforeTheExtensionFollowTheFrameCount)
{
    struct Case {
        const char* first;
        int count;
        int frame;
        const char* expected;
    };
    // The highest frame index decides how many digits before the extension are replaced: 10 frames
    // end at 9 and need one digit, 32 frames end at 31 and need two. Digits further left stay as
    // written, so canon_00000 becomes canon_00005. The last two paths check that spaces, quotes
    // and dots in folder names do not disturb the search for the extension.
    const Case cases[] = {
        {"a/Frame0.png", 10, 9, "a/Frame9.png"},
        {"a/Frame0.png", 3, 0, "a/Frame0.png"},
        // Eleven frames take two digits.
        {"a/Frame00.png", 11, 10, "a/Frame10.png"},
        {"a/Frame00.png", 11, 3, "a/Frame03.png"},
        // Eight frames: only the units change, the written 0 stays.
        {"a/Frame00.png", 8, 7, "a/Frame07.png"},
        {"a/canon_00000.png", 6, 5, "a/canon_00005.png"},
        {"a b'c/shield_bleu00.png", 32, 31, "a b'c/shield_bleu31.png"},
        {"../x.y/frame_00.png", 40, 39, "../x.y/frame_39.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameSetFramePath(c.first, c.count, c.frame), c.expected) << c.first << " " << c.frame;
}

TEST(FrameSetNames, TheLevelTableHoldsSeventyFourSetsAndEightHundredTwentyFrames)
{
    int frames = 0;
    std::vector<bool> seen(kFrameSetSlots, false);
    // The range checks are ASSERTs because the slot indexes seen right after them. Two entries
    // with the same slot would overwrite each other's set, so a repeat fails.
    for (const FrameSetEntry& entry : horizontalFrameSetTable()) {
        ASSERT_GE(entry.slot, 0);
        ASSERT_LT(entry.slot, kFrameSetSlots);
        EXPECT_FALSE(seen[static_cast<std::size_t>(entry.slot)]) << entry.slot;
        seen[static_cast<std::size_t>(entry.slot)] = true;
        frames += entry.count;
    }
    EXPECT_EQ(horizontalFrameSetTable().size(), 74u);
    EXPECT_EQ(frames, 820);
    // The table leaves slot 45 unused, and the stepping and hit tests below put their own sets
    // there.
    EXPECT_FALSE(seen[45]);
    // The highest slot and frame stay within six digits.
    EXPECT_EQ(maskCachePath(0, 0), std::string(kMaskCacheFolder) + "000000");
    // Three digits of slot are followed by three of frame, so slot 5, frame 2 gives 005002.
    EXPECT_EQ(maskCachePath(5, 2), std::string(kMaskCacheFolder) + "005002");
    EXPECT_EQ(maskCachePath(74, 31), std::string(kMaskCacheFolder) + "074031");
}

// The generated data holds every frame the level's table names, by the
// game's own naming rule.
TEST(FrameSetNames, TheGeneratedDataHoldsEveryFrame)
{
    // The run folder is found from the executable's own location, two levels up, so the result
    // does not depend on the directory the tests are started from. Without the probe file the test
    // is skipped, not failed.
    const std::filesystem::path run =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "run";
    if (!std::filesystem::exists(run / "../data/Sprites/Ennemi/rien0.png"))
        GTEST_SKIP() << "no generated game data beside " << run;
    int found = 0;
    for (const FrameSetEntry& entry : horizontalFrameSetTable())
        for (int frame = 0; frame < entry.count; ++frame) {
            const std::string name = frameSetFramePath(entry.path, entry.count, frame);
            EXPECT_TRUE(std::filesystem::is_regular_file(run / name)) << name;
            ++found;
        }
    EXPECT_EQ(found, 820);
}

// Builds one RGBA pixel per alpha value, all of the same colour, so differences between the
// resulting masks can come from alpha alone.
std::vector<std::uint8_t> rgbaWithAlpha(const std::vector<int>& _alpha)
{
    std::vector<std::uint8_t> rgba;
    for (int a : _alpha)
        rgba.insert(rgba.end(), {200, 100, 50, static_cast<std::uint8_t>(a)});
    return rgba;
}

TEST(PixelMasks, BitsFollowAlphaFromTheTopLeft)
{
    // 3 x 3: N = 9 / 8 + 1 = 2; bit x + 3y; alpha 128 counts, 127 not.
    const std::vector<std::uint8_t> rgba = rgbaWithAlpha({255, 0, 128, 127, 0, 0, 0, 0, 255});
    // The opaque pixels are numbers 0, 2 and 8. The first two give 1 + 4 = 5 in byte 0, and number
    // 8 becomes the lowest bit of byte 1. Pixel 3, with alpha 127, stays clear.
    const std::vector<std::uint8_t> mask = maskFromRgba(rgba.data(), 3, 3, 3, 3);
    ASSERT_EQ(mask.size(), 2u);
    EXPECT_EQ(mask[0], 0b00000101);
    EXPECT_EQ(mask[1], 0b00000001);
    // A multiple of 8 still gets the extra byte, left at zero.
    const std::vector<std::uint8_t> full = rgbaWithAlpha(std::vector<int>(16, 255));
    EXPECT_EQ(maskFromRgba(full.data(), 4, 4, 4, 4), (std::vector<std::uint8_t>{0xFF, 0xFF, 0x00}));
    EXPECT_EQ(maskByteCount(1, 40), 6);
}

TEST(PixelMasks, CacheFileIsAcceptedOnlyWhenItFitsTheFrame)
{
    const std::vector<std::uint8_t> mask = {0x05, 0x01};
    const std::string good = maskCacheBytes(mask);
    // A cache file is a four-byte count, lowest byte first, followed by that many mask bytes.
    ASSERT_EQ(good, std::string("\x02\x00\x00\x00\x05\x01", 6));
    struct Case {
        std::string bytes;
        int width;
        int height;
        bool accepted;
    };
    // A file is accepted when its count matches both the frame's byte count and the bytes that
    // follow. A 4 x 4 frame needs 16 / 8 + 1 = 3 bytes, so the two-byte file is refused. The fifth
    // case claims 2147483647 bytes but carries two. A 0 x 0 frame still has 0 / 8 + 1 = 1 byte, so
    // the last file is valid.
    const Case cases[] = {
        {good, 3, 3, true},
        {good, 4, 4, false},              // N does not fit the frame
        {good.substr(0, 5), 3, 3, false}, // short
        {good + "x", 3, 3, false},        // trailing bytes
        {std::string("\xff\xff\xff\x7f\x05\x01", 6), 3, 3, false},
        {"", 3, 3, false},
        {std::string("\x01\x00\x00\x00\x00", 5), 0, 0, true},
    };
    for (const Case& c : cases) {
        // The 9 is a marker that shows whether a refused parse touched the output.
        std::vector<std::uint8_t> out = {9};
        EXPECT_EQ(maskCacheParse(c.bytes, c.width, c.height, out), c.accepted) << c.bytes.size() << " " << c.width;
        if (c.accepted)
            EXPECT_EQ(out.size(), c.bytes.size() - 4);
        else
            EXPECT_EQ(out, std::vector<std::uint8_t>{9}) << "a refused file leaves the mask alone";
    }
}

// The cache under a private data tree, with 3 x 3 frame pictures.
class MaskCacheTest : public FileTestDir {
protected:
    void SetUp() override
    {
        FileTestDir::SetUp();
        std::filesystem::create_directories(path("data/pictures"));
        // Only two opposite corners are opaque. They are bits 0 and 8 of the 3 x 3 frame, which
        // gives the two bytes of kCorners.
        sf::Image image;
        image.create(3, 3, sf::Color(0, 0, 0, 0));
        image.setPixel(0, 0, sf::Color::Red);
        image.setPixel(2, 2, sf::Color::Red);
        ASSERT_TRUE(image.saveToFile(path("data/pictures/f0.png").string()));
        // Two frames with empty masks, so that frame 1, the one load fills, exists in the set.
        m_set = frameSetFromMasks(0, {3, 3}, {3, 3}, {{}, {}});
    }
    void TearDown() override
    {
        freeFrameSet(m_set);
        FileTestDir::TearDown();
    }
    // The name follows from the slot 7 and frame 1 that load passes, so the two must change
    // together.
    std::string cacheFile() const { return "data/Sprites/Ennemi/image_binaire/007001"; }
    // Loads the mask; m_log gets what it printed.
    void load(const char* _picture)
    {
        // Capturing starts anew on each call, so m_log describes the latest load only.
        testing::internal::CaptureStdout();
        loadPixelMask(7, 1, 3, 3, _picture, m_set);
        std::fflush(stdout);
        m_log = testing::internal::GetCapturedStdout();
    }

    FrameSet* m_set = nullptr;
    std::string m_log;
};

const std::vector<std::uint8_t> kCorners = {0x01, 0x01};

TEST_F(MaskCacheTest, FirstLoadBuildsAndWritesTheFileAndTheNextReadsIt)
{
    // The folder is missing at first: it is made.
    load("../data/pictures/f0.png");
    EXPECT_EQ(m_set->masks[1], kCorners);
    EXPECT_EQ(readBytes(cacheFile()), maskCacheBytes(kCorners));
    // The cached bytes win over the picture: the picture is not read again.
    writeBytes(cacheFile(), maskCacheBytes({0x10, 0x00}));
    // This picture does not exist, so getting the planted 0x10 mask without any message shows that
    // the cache file alone was used.
    load("../data/pictures/missing.png");
    EXPECT_EQ(m_set->masks[1], (std::vector<std::uint8_t>{0x10, 0x00}));
    EXPECT_EQ(m_log, "");
}

TEST_F(MaskCacheTest, DamagedFilesAreRebuiltWithOneWarning)
{
    std::filesystem::create_directories(path("data/Sprites/Ennemi/image_binaire"));
    // In turn: a file too short to hold its count, a count far larger than the bytes behind it,
    // and a correct file with two bytes too many.
    for (const std::string& damaged : {std::string("\x02\x00", 2), std::string("\xff\xff\xff\x0f\x01\x01", 6),
                                       maskCacheBytes(kCorners) + "zz"}) {
        writeBytes(cacheFile(), damaged);
        load("../data/pictures/f0.png");
        EXPECT_EQ(m_set->masks[1], kCorners);
        EXPECT_EQ(readBytes(cacheFile()), maskCacheBytes(kCorners));
        EXPECT_NE(m_log.find("007001"), std::string::npos) << m_log;
        // The first line break must also be the last character, which means one complete line. The
        // check before it rules out an empty log, which would pass here.
        EXPECT_EQ(m_log.find('\n'), m_log.size() - 1) << "one line: " << m_log;
    }
}

TEST_F(MaskCacheTest, UnreadablePictureCachesNothingAndAFailedWriteKeepsTheMask)
{
    load("../data/pictures/missing.png");
    // The mask still gets its full 3 * 3 / 8 + 1 = 2 bytes, all clear. No cache file may be left,
    // or later loads would take the blank mask from it even once the picture can be read.
    EXPECT_EQ(m_set->masks[1], (std::vector<std::uint8_t>{0, 0}));
    EXPECT_FALSE(std::filesystem::exists(path(cacheFile())));
    // A file where the folder should be: nothing can be written.
    std::filesystem::create_directories(path("data/Sprites/Ennemi"));
    writeBytes("data/Sprites/Ennemi/image_binaire", "not a folder");
    load("../data/pictures/f0.png");
    EXPECT_EQ(m_set->masks[1], kCorners);
    EXPECT_NE(m_log.find("image_binaire"), std::string::npos);
}

// Frame stepping on a set without sprites, at 0.1 s per frame.
class FrameSteppingTest : public ::testing::Test {
protected:
    // Puts a set of 1 x 1 frames with empty masks into the shared slot. It overwrites the pointer
    // there, so an earlier set has to be freed first.
    void install(int _count)
    {
        frameSets[kSlot] = frameSetFromMasks(0, std::vector<std::int32_t>(static_cast<std::size_t>(_count), 1),
                                             std::vector<std::int32_t>(static_cast<std::size_t>(_count), 1),
                                             std::vector<std::vector<std::uint8_t>>(static_cast<std::size_t>(_count)));
    }
    void TearDown() override
    {
        // The slot takes what freeFrameSet returns, so it does not keep the old pointer, and the
        // time step goes back to zero for the tests that follow.
        frameSets[kSlot] = freeFrameSet(frameSets[kSlot]);
        setHorizontalDt(0.0f);
    }
    static constexpr int kSlot = 45;
};

TEST_F(FrameSteppingTest, LoopAndPingPongSequences)
{
    setHorizontalDt(0.1f);
    struct Case {
        int count;
        bool pingPong;
        std::vector<int> frames;
    };
    // The time step equals the frame time, so each call moves the animation once, starting from
    // frame 0. Looping goes from the last frame straight to 0. Ping-pong shows the last frame for
    // two steps but frame 0 for one, hence 1, 2, 2, 1, 0, 1. A single frame stays at 0 either way.
    const Case cases[] = {
        {3, false, {1, 2, 0, 1, 2, 0}},
        {3, true, {1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 1}},
        {1, true, {0, 0, 0, 0}},
        {1, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        install(c.count);
        std::int32_t frame = 0;
        float timer = 0.0f;
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            if (c.pingPong)
                frameSetStepPingPong(kSlot, frame, timer, 0.1f);
            else
                frameSetStepLoop(kSlot, frame, timer, 0.1f);
            seen.push_back(frame);
        }
        EXPECT_EQ(seen, c.frames) << c.count << (c.pingPong ? " ping-pong" : " loop");
        // Freed on each pass because the next install would overwrite the pointer.
        frameSets[kSlot] = freeFrameSet(frameSets[kSlot]);
    }
}

TEST_F(FrameSteppingTest, EnemyStepsHoldAtTheEndsAndLookupsClampOrWrap)
{
    install(3);
    setHorizontalDt(0.1f);
    HorizontalEnemy enemy{};
    // The enemy only borrows the set; TearDown frees it through the slot.
    enemy.set = frameSets[kSlot];
    std::vector<int> forward;
    for (int i = 0; i < 4; ++i) {
        animStepForward(&enemy, 0.1f);
        forward.push_back(enemy.frame);
    }
    EXPECT_EQ(forward, (std::vector<int>{1, 2, 2, 2}));
    std::vector<int> backward;
    // Starts from frame 2, where the forward steps stopped, so the order of the two loops matters.
    for (int i = 0; i < 4; ++i) {
        animStepBackward(&enemy, 0.1f);
        backward.push_back(enemy.frame);
    }
    EXPECT_EQ(backward, (std::vector<int>{1, 0, 0, 0}));
    // Between steps the timer runs down without a change.
    setHorizontalDt(0.04f);
    // With 0.04 s per call, the timer goes from 0.1 to 0.06, then 0.02, and drops below zero on
    // the third call, which is the one that changes the frame.
    enemy.animTimer = 0.1f;
    animStepLoop(&enemy, 0.1f);
    animStepLoop(&enemy, 0.1f);
    EXPECT_EQ(enemy.frame, 0);
    animStepLoop(&enemy, 0.1f);
    EXPECT_EQ(enemy.frame, 1);
    animSetFrame(&enemy, 2);
    EXPECT_EQ(enemy.frame, 2);

    struct Lookup {
        float index;
        float clamped;
        float wrapped;
    };
    // Valid indices for three frames end at 2, and a fraction inside the range is kept. Wrapping
    // is not a remainder: 7 goes to 0, not to 1, and anything below zero goes to the last frame,
    // so -0.5 becomes 2.
    const Lookup lookups[] = {{1.5f, 1.5f, 1.5f}, {3.0f, 2.0f, 0.0f}, {7.0f, 2.0f, 0.0f}, {-0.5f, 0.0f, 2.0f}};
    for (const Lookup& l : lookups) {
        // Both lookups change their argument in place, so each gets its own copy of the index.
        float clamped = l.index;
        float wrapped = l.index;
        frameSetClampedFrame(kSlot, clamped);
        frameSetWrappedFrame(kSlot, wrapped);
        EXPECT_EQ(clamped, l.clamped) << l.index;
        EXPECT_EQ(wrapped, l.wrapped) << l.index;
    }
}

TEST(MaskHitPoint, PointsTurnedIntoTheFrame)
{
    // 4 x 2 frame with only pixels (0, 0) and (3, 1) set; the centre is (2, 1).
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskByteCount(4, 2)), 0);
    // Pixel (3, 1) is bit 3 + 1 * 4 = 7, hence 0x80.
    mask[0] = 0x01 | 0x80;
    // In float this is tiny but not exactly zero, so the turned point may miss a whole number by a
    // hair.
    const float quarterCos = std::cos(static_cast<float>(M_PI) / 2.0f);
    const float quarterSin = std::sin(static_cast<float>(M_PI) / 2.0f);
    struct Case {
        float dx;
        float dy;
        float cosA;
        float sinA;
        bool flipX;
        bool flipY;
        bool hit;
    };
    // The offset is turned, the centre (2, 1) is added and the result is cut to whole numbers. So
    // (1.5, 0.5) gives (3.5, 1.5) and reads pixel (3, 1), while -2.9 gives -0.9, which cuts to
    // column 0. A flip then mirrors the pixel: column 3 of 4 reads column 0. In the quarter turn,
    // (-1, 2) becomes (-2, -1) and lands on (0, 0).
    const Case cases[] = {
        {-2.0f, -1.0f, 1, 0, false, false, true},   // (0, 0)
        {-2.9f, -1.9f, 1, 0, false, false, true},   // less than a pixel outside truncates onto (0, 0)
        {-3.1f, -1.0f, 1, 0, false, false, false},  // a column left of the frame
        {-1.0f, -1.0f, 1, 0, false, false, false},  // (1, 0)
        {1.5f, 0.5f, 1, 0, false, false, true},     // (3, 1)
        {2.0f, 0.5f, 1, 0, false, false, false},    // column 4 is outside
        {1.5f, 0.5f, 1, 0, true, true, true},       // (3, 1) mirrored both ways reads (0, 0)
        {-2.0f, -1.0f, 1, 0, true, false, false},   // (0, 0) mirrored reads (3, 0)
        {-2.0f, 0.5f, 1, 0, false, true, true},     // (0, 1) mirrored reads (0, 0)
        {-1.0f, 2.0f, quarterCos, quarterSin, false, false, true}, // turned a quarter onto (0, 0)
        {0.0f, 0.0f, 1, 0, false, false, false},    // (2, 1)
    };
    for (const Case& c : cases)
        EXPECT_EQ(maskHitPoint(c.dx, c.dy, 4, 2, mask, c.cosA, c.sinA, c.flipX, c.flipY), c.hit)
            << c.dx << "," << c.dy << " flips " << c.flipX << c.flipY;
}

TEST(MaskHitPoint, EnemiesAndFramesUseTheirDiagonalHeadingAndFlips)
{
    // 10 x 2 frame opaque only on its right half: a bar pointing right.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskByteCount(10, 2)), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 5; x < 10; ++x)
            mask[static_cast<std::size_t>(x + y * 10) / 8] |= static_cast<std::uint8_t>(1u << ((x + y * 10) % 8));
    frameSets[45] = frameSetFromMasks(0, {10}, {2}, {mask});
    HorizontalEnemy enemy{};
    enemy.set = frameSets[45];
    enemy.x = 100.0f;
    enemy.y = 50.0f;
    struct Case {
        float heading;
        int baseAngle;
        bool flipX;
        float px;
        float py;
        bool hit;
    };
    // The enemy stands at (100, 50) and the frame's centre is (5, 1). The point at x = 103 reads
    // column 5 + 3 = 8, which is set; x = 97 reads column 2, which is clear, but with flipX it
    // reads column 9 - 2 = 7 and hits. Half a turn, whether from the heading or from the base
    // angle, swings the bar to the left.
    const Case cases[] = {
        {0, 0, false, 103, 50, true},
        {0, 0, false, 97, 50, false},
        {0, 0, true, 97, 50, true},
        {180, 0, false, 97, 50, true},
        {0, 180, false, 97, 50, true},
        {90, 0, false, 100, 53, true},  // heading down: the bar points down
        {90, 0, false, 103, 50, false},
        {0, 0, false, 111, 50, false},  // beyond the diagonal (10)
    };
    for (const Case& c : cases) {
        enemy.heading = c.heading;
        enemy.flipX = c.flipX ? 1 : 0;
        // The base angle belongs to the set, not the enemy, so it is written through the slot for
        // each case.
        frameSets[45]->baseAngle = c.baseAngle;
        EXPECT_EQ(enemyMaskHit(&enemy, c.px, c.py), c.hit) << c.heading << " " << c.baseAngle << " " << c.px << "," << c.py;
    }
    // A frame placed unturned at a point.
    frameSets[45]->baseAngle = 180;
    // The base angle of 180 set just before must have no effect here: the point three to the right
    // still hits, and the one three to the left misses.
    EXPECT_TRUE(frameSetMaskHit(45, 0, 10, 10, 13, 10));
    EXPECT_FALSE(frameSetMaskHit(45, 0, 10, 10, 7, 10));
    // A frame index past the set's single frame is a miss, and so is slot 44, which this test
    // never filled.
    EXPECT_FALSE(frameSetMaskHit(45, 1, 10, 10, 13, 10));
    EXPECT_FALSE(frameSetMaskHit(44, 0, 10, 10, 13, 10));
    // There is no fixture here to clean up, so the test empties the shared slot itself.
    frameSets[45] = freeFrameSet(frameSets[45]);
}

} // namespace
