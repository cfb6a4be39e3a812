/*
 * Checks how animations are read from text, kept in memory, written back and played. Scripts and
 * small images go into a temporary folder, or text is handed straight to the body reader through a
 * string stream. Frames find their images by file word in the data manager, a singleton that is
 * the one state shared between tests, so it is released after each test and also between cases
 * that would otherwise see leftovers. Log text is part of the result in many tests, so a capture
 * has to be created before the call whose messages it holds.
 */
#include "velko/graphic/animation/basics/animation.h"

#include <gtest/gtest.h>

#include "kernelfiles.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include "resourcetesthelpers.h"
#include "utils/utils.h"
#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko/graphic/animation/basics/animationframe.h"
#include "velko/graphic/animation/basics/spritesheetanimationframe.h"
#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"

namespace {

using resourcetest::LogCapture;
using resourcetest::TempDir;

// Each test gets its own folder and, through TearDown, its own data manager. Without the release,
// an image registered by one test would satisfy a lookup in the next one. TearDown runs before the
// fixture's members are destroyed, so the folder still exists while the manager goes away.
class AnimationTest : public ::testing::Test {
protected:
    void TearDown() override { velko::DataManager::releaseInstance(); }

    // Looks only in the group "General", the one in which images loaded by frames are expected to
    // be registered. The result is the raw pointer turned into a bool, so a null image reads as
    // not registered.
    bool registered(const std::string& _name) { return velko::DataManager::getInstance()->getImage(_name, "General").get(); }

    TempDir m_dir;
};

// Frame lines hold the file word, three colour parts and the pause. The last line differs from the
// others in both colour and pause, so a reader that repeated an earlier frame's values would be
// noticed.
const char* const kWalk = "Animation walk\n"
                          "{\n"
                          "loops 2\n"
                          "Frames 3\n"
                          "{\n"
                          "f0.png -1 -1 -1 100\n"
                          "f1.png -1 -1 -1 100\n"
                          "f2.png 255 0 255 80\n"
                          "}\n"
                          "}\n";

TEST_F(AnimationTest, DefaultAnimation)
{
    velko::Animation animation;
    EXPECT_EQ(animation.getName(), "DefaultAnimation");
    EXPECT_EQ(animation.getLoops(), -1);
    // A negative fixed pause means that frames keep their own pauses; AddAndRemoveFrames shows
    // both states.
    EXPECT_EQ(animation.getFixedPause(), -1.0f);
    EXPECT_FALSE(animation.isLoaded());
    EXPECT_TRUE(animation.isEmpty());
}

TEST_F(AnimationTest, ReadsAFileAndRegistersItsFrameImagesByFileWord)
{
    // The images sit beside the script because its frame lines name bare files, which are resolved
    // against the script's own folder.
    for (const char* image : {"f0.png", "f1.png", "f2.png"})
        m_dir.image(std::string("anims/") + image, 8, 4);
    const std::string path = m_dir.write("anims/walk.anm", kWalk);
    velko::Animation animation(path);
    EXPECT_TRUE(animation.isLoaded());
    EXPECT_EQ(animation.getName(), "walk");
    EXPECT_EQ(animation.getLoops(), 2);
    EXPECT_EQ(animation.getFrameCount(), 3);
    EXPECT_EQ(animation.getFirstFrame(), 0);
    EXPECT_EQ(animation.getLastFrame(), 2);
    ASSERT_EQ(animation.getFrames().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string file = "f" + std::to_string(i) + ".png";
        EXPECT_EQ(animation.getFrameFile(i), file);
        EXPECT_TRUE(registered(file));
        // Compares pointers, not pixels: the frame must share the registered image and not hold a
        // second one. The empty group name still finds an image registered under "General".
        EXPECT_EQ(animation.getFrameImage(i).get(), velko::DataManager::getInstance()->getImage(file, "").get());
        EXPECT_EQ(animation.getFrame(i)->getTextureRect(), sf::IntRect(0, 0, 8, 4));
        EXPECT_EQ(animation.getFrameWidth(i), 8);
        EXPECT_EQ(animation.getFrameHeight(i), 4);
    }
    EXPECT_EQ(animation.getFrame(2)->getTransparencyRed(), 255);
    EXPECT_EQ(animation.getFrame(2)->getTransparencyGreen(), 0);
    EXPECT_EQ(animation.getFramePause(2), 80);
}

TEST_F(AnimationTest, AFolderPathReadsItsInfoAnimFile)
{
    m_dir.image("hero/f0.png", 2, 2);
    // Only the folder is passed on below, so both the constructor and readAnimationName have to
    // append the file name infoAnim themselves.
    m_dir.write("hero/infoAnim", "Animation hero\n{\nFrames 1\n{\nf0.png -1 -1 -1 50\n}\n}\n");
    velko::Animation animation(m_dir.path("hero"));
    EXPECT_EQ(animation.getName(), "hero");
    ASSERT_EQ(animation.getFrames().size(), 1u);
    EXPECT_TRUE(animation.getFrameImage(0).get());
    EXPECT_EQ(velko::readAnimationName(m_dir.path("hero")), "hero");
}

TEST_F(AnimationTest, BodyReaderCases)
{
    // frameCount is what the text declares and framesHeld what was really stored. The two are
    // checked separately because they may differ after a short or broken frame list.
    struct Case {
        const char* name;
        const char* body;
        int frameCount;
        std::size_t framesHeld;
        int loops;
        const char* message;
        float firstPause;
    };
    // The bodies start just after the animation's opening brace, which is why complete ones end
    // with two closing braces. In "declared count kept" three entries are stored but the count
    // stays 5. In "truncated" the second entry stops inside its colour, so it is dropped and one
    // frame is left of the two declared. A colour or pause that does not read still leaves a
    // frame, with the default pause of 100 when it is the first.
    const Case cases[] = {
        {"declared count kept", "Frames 5 { a.png -1 -1 -1 10 b.png -1 -1 -1 10 c.png -1 -1 -1 10 } }", 5, 3, -1,
         "", 10.0f},
        {"loops word not a number", "loops x Frame 1 { a.png -1 -1 -1 10 } }", 1, 1, -1, "", 10.0f},
        {"missing frame list brace", "Frames 2 ( a.png -1 -1 -1 10 } }", 2, 0, -1,
         "missing } after object header ( ( ), check your script", 100.0f},
        {"colour missing", "Frame 1 { a.png none 7 } }", 1, 1, -1,
         " missing transparency color ( at least defaulting to -1 -1 -1 ) for frame 0", 7.0f},
        {"first pause missing", "Frame 1 { a.png 1 2 3 x } }", 1, 1, -1, " missing pause time for frame 0", 100.0f},
        {"truncated", "loops 3 Frames 2 { a.png -1 -1 -1 20 b.png -1", 2, 1, 3, "the input ends inside its block",
         20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dir.image("a.png", 2, 2);
        velko::Animation animation;
        // setDirectory is given the folder path less its last character, whereas the frame
        // constructors further down take the same path whole.
        animation.setDirectory(m_dir.path().substr(0, m_dir.path().size() - 1));
        LogCapture log;
        std::istringstream in(c.body);
        velko::parseAnimationBody(in, animation);
        EXPECT_EQ(animation.getFrameCount(), c.frameCount);
        EXPECT_EQ(animation.getFrames().size(), c.framesHeld);
        EXPECT_EQ(animation.getLoops(), c.loops);
        EXPECT_NE(LogCapture::text().find(c.message), std::string::npos) << LogCapture::text();
        // Searching for an empty string succeeds in whatever text there is, so the check above
        // proves nothing for cases without a message. Silence has to be asserted on its own.
        if (std::string(c.message).empty()) {
            EXPECT_EQ(LogCapture::text(), "");
        }
        // The brace case stores no frame, and begin() of an empty container must not be
        // dereferenced; its firstPause value is therefore not compared.
        if (!animation.getFrames().empty()) {
            EXPECT_EQ(animation.getFrames().begin()->second->getPause(), c.firstPause);
        }
    }
}

TEST_F(AnimationTest, FrameCountsAndIndicesOutOfRangeAreRefusedWithOneLine)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* what;
        std::string text;  // an ".anm" file or an animation atlas
        const char* name;  // the animation made, or null for none
        int frameCount;
        int firstFrame;
        int lastFrame;
        const char* message;  // the refusal, or "" when nothing is refused
    };
    // A refused count leaves the animation in place but empty, with first frame 0 and last frame
    // -1. An accepted count of 2147483647 gives a last frame of 2147483646, although only one
    // frame is stored. A refused atlas index is skipped by itself: an animation with another good
    // index survives, and one without is never made. The double space in the first atlas message
    // is the empty name of an index line with no name before it.
    const Case cases[] = {
        {"count of the least int", "Animation a\n{\nFrame -2147483648\n{", "a", 0, 0, -1,
         "walk.anm: frame count -2147483648 is out of range, ignored\n"},
        {"negative count", "Animation a\n{\nFrames -1\n{\np.png -1 -1 -1 10\n}\n}\n", "a", 0, 0, -1,
         "walk.anm: frame count -1 is out of range, ignored\n"},
        {"largest count", "Animation a\n{\nFrames 2147483647\n{\np.png -1 -1 -1 10\n}\n}\n", "a", kMax, 0,
         kMax - 1, ""},
        {"atlas index of the largest int", "index: 2147483647", nullptr, 0, 0, 0,
         "frame 2147483647 of  is out of range, skipped.\n"},
        {"atlas index of the least int", "walk\nindex: -2147483648\n", nullptr, 0, 0, 0,
         "frame -2147483648 of walk is out of range, skipped.\n"},
        {"atlas index below the largest int", "p.png\nwalk\nindex: 2147483646\n", "walk", 1, kMax - 1, kMax - 1,
         ""},
        {"atlas index -1", "p.png\nwalk\nindex: -1\nwalk\nindex: 0\n", "walk", 2, -1, 0, ""},
        // Numbers that do not fit an int are said as the largest one is.
        {"count beyond the int range", "Animation a\n{\nFrames 2147483648\n{\np.png -1 -1 -1 10\n}\n}\n", "a", 0,
         0, -1, "walk.anm: frame count 2147483648 is out of range, ignored\n"},
        {"count of forty nines",
         "Animation a\n{\nFrames 9999999999999999999999999999999999999999\n{\np.png -1 -1 -1 10\n}\n}\n", "a", 0, 0,
         -1, "walk.anm: frame count 9999999999999999999999999999999999999999 is out of range, ignored\n"},
        {"atlas index beyond the int range", "p.png\nwalk\nindex: 0\nwalk\nindex: 00000000002147483648\n", "walk", 1,
         0, 0, "frame 00000000002147483648 of walk is out of range, skipped.\n"},
        {"atlas index of forty nines",
         "p.png\nwalk\nindex: 0\nwalk\nindex: 9999999999999999999999999999999999999999\n", "walk", 1, 0, 0,
         "frame 9999999999999999999999999999999999999999 of walk is out of range, skipped.\n"},
        {"atlas index below the least int", "p.png\nwalk\nindex: 0\nwalk\nindex: -2147483649\n", "walk", 1, 0, 0,
         "frame -2147483649 of walk is out of range, skipped.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse the same file name and animation names, so the old manager must go
        // first. The pointer has to be fetched again afterwards, since the previous one belongs to
        // the released instance.
        velko::DataManager::releaseInstance();
        velko::DataManager* manager = velko::DataManager::getInstance();
        m_dir.image("p.png", 2, 2);
        const std::string path = m_dir.write("walk.anm", c.text);
        LogCapture log;
        // Loading succeeds even when a count or an index is refused. Animation files and atlases
        // go through the same call and the same file name, so the text has to tell them apart.
        EXPECT_TRUE(manager->loadAnimation(path, "g"));
        // The dereference tests the first character, so an empty message expects zero refusals and
        // any other exactly one.
        EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "out of range"), *c.message ? 1 : 0)
            << LogCapture::text();
        EXPECT_NE(LogCapture::text().find(c.message), std::string::npos) << LogCapture::text();
        if (!c.name) {
            EXPECT_EQ(manager->getAnimationCount(), 0u);
            continue;
        }
        velko::Animation* animation = manager->getAnimation(c.name, "");
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->getFrameCount(), c.frameCount);
        EXPECT_EQ(animation->getFirstFrame(), c.firstFrame);
        EXPECT_EQ(animation->getLastFrame(), c.lastFrame);
        // What was kept plays both ways over its whole range.
        for (bool reverse : {false, true}) {
            // Nothing is asserted about the cursor; the loop passes by returning without a crash.
            // The ranges are the point: stepping past 2147483646 or below a first frame of -1
            // comes close to where index arithmetic could overflow. Each step of 1000 is far
            // longer than the stored pause of 10, which pushes the cursor onward, also over
            // indices that hold no frame.
            velko::AnimationCursor cursor(animation);
            cursor.setReverse(reverse);
            cursor.setStartFrame(animation->getFirstFrame());
            cursor.setEndFrame(animation->getLastFrame());
            cursor.restart();
            for (int update = 0; update < 20; ++update)
                cursor.advance(1000.0f);
            cursor.isFinished();
            cursor.rewind();
        }
    }
}

TEST_F(AnimationTest, AddFrameRefusesFramesThatWouldLeaveTheIntRange)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    velko::Animation animation;
    animation.setName("edge");
    // A refused frame stays the caller's.
    auto add = [](velko::Animation& _animation, int _index) {
        // The smart pointer frees the frame when addFrame refuses it. On success ownership has
        // passed to the animation, so the pointer must let go or the frame would be deleted twice.
        std::unique_ptr<velko::AnimationFrame> frame(new velko::AnimationFrame());
        const bool added = _animation.addFrame(_index, frame.get());
        if (added)
            frame.release();
        return added;
    };
    LogCapture log;
    // Both ends of the int range are refused as indices, while the values one step inside are
    // accepted further down.
    EXPECT_FALSE(add(animation, kMax));
    EXPECT_FALSE(add(animation, kMin));
    EXPECT_EQ(animation.getFrameCount(), 0);
    EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "Animation edge: frame"), 2) << LogCapture::text();

    // A declared count that reaches the end of the range takes no further frame.
    std::istringstream in("Frames 2147483647 { } }");
    velko::parseAnimationBody(in, animation);
    ASSERT_EQ(animation.getFrameCount(), kMax);
    // Index 5 is ordinary in itself, and no frame is stored there. It is refused because one more
    // frame would push the count past the largest int, and the refusal must leave the count and
    // range untouched.
    EXPECT_FALSE(add(animation, 5));
    EXPECT_FALSE(add(animation, -1));
    EXPECT_EQ(animation.getFrameCount(), kMax);
    EXPECT_EQ(animation.getLastFrame(), kMax - 1);
    EXPECT_TRUE(animation.getFrames().empty());

    // Inside the range, frames are taken as before.
    velko::Animation low;
    EXPECT_TRUE(add(low, kMin + 1));
    EXPECT_TRUE(add(low, kMax - 1));
    EXPECT_EQ(low.getFirstFrame(), kMin + 1);
    // The last frame is derived from the first frame and the count, not from the highest stored
    // index. With first frame kMin + 1 and two frames it is kMin + 1 + 2 - 1 = kMin + 2, even
    // though one frame sits at kMax - 1.
    EXPECT_EQ(low.getLastFrame(), kMin + 2);
}

TEST_F(AnimationTest, APauseThatDoesNotReadKeepsThePreviousFramesPause)
{
    m_dir.image("a.png", 2, 2);
    velko::Animation animation;
    std::istringstream in("Frames 2 { a.png 1 2 3 35 a.png 1 2 3 oops } }");
    animation.setDirectory(m_dir.path().substr(0, m_dir.path().size() - 1));
    LogCapture log;
    velko::parseAnimationBody(in, animation);
    ASSERT_EQ(animation.getFrames().size(), 2u);
    // The unreadable word takes over the 35 of the frame before it. Only a first frame, which has
    // nothing before it, falls back to 100, as the body reader cases show.
    EXPECT_EQ(animation.getFrame(1)->getPause(), 35.0f);
}

TEST_F(AnimationTest, PausesBeyondTheIntRangePlayAsTheLongest)
{
    m_dir.image("a.png", 2, 2);
    velko::Animation animation;
    std::istringstream in("Frames 2 { a.png 1 2 3 1e30 a.png 1 2 3 -1e30 } }");
    animation.setDirectory(m_dir.path().substr(0, m_dir.path().size() - 1));
    LogCapture log;
    velko::parseAnimationBody(in, animation);
    ASSERT_EQ(animation.getFrames().size(), 2u);
    // getFramePause gives a whole number, and converting a float outside the int range is
    // undefined in C++. The value therefore has to be clamped first: 1e30 becomes the largest int
    // and -1e30 the least.
    EXPECT_EQ(animation.getFramePause(0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(animation.getFramePause(1), std::numeric_limits<std::int32_t>::min());
}

TEST_F(AnimationTest, SheetCellsAreCutRowByRowFromTheGrid)
{
    struct Case {
        const char* name;
        unsigned width;
        const char* header;
        bool sheet;
        // The expected cut for frame 5, the first index of a four-column grid that lies outside
        // both the first row and the first column, so swapped axes would show.
        sf::IntRect rect5;
        const char* message;
    };
    // For a 128 by 64 image and a 4 by 2 grid, cells are 32 by 32. Frame 5 is in column 5 % 4 = 1
    // and row 5 / 4 = 1, hence the corner (32, 32). A width of 130 still gives 130 / 4 = 32, and
    // the two spare pixels are left out. Only the value 1 turns the sheet on; the word true leaves
    // plain frames showing the whole image. A sheet without a grid also shows the whole image but
    // stays marked as a sheet.
    const Case cases[] = {
        {"grid 4 by 2", 128, "isSpriteSheet 1 fileSubRectNumber 4 2", true, sf::IntRect(32, 32, 32, 32), ""},
        {"remainder dropped", 130, "isSpriteSheet 1 fileSubRectNumber 4 2", true, sf::IntRect(32, 32, 32, 32), ""},
        {"lower-case s", 128, "isSpritesheet 1 fileSubRectNumber 4 2", true, sf::IntRect(32, 32, 32, 32), ""},
        {"true is no sheet", 128, "isSpriteSheet true fileSubRectNumber 4 2", false, sf::IntRect(0, 0, 128, 64), ""},
        {"no grid", 128, "isSpriteSheet 1", true, sf::IntRect(0, 0, 128, 64), "without its grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An image already registered under its file word is taken without reading the disk.
        // Without this release the 130 pixel case would silently reuse the 128 pixel image of the
        // case before.
        velko::DataManager::releaseInstance();
        m_dir.image("sheet.png", c.width, 64);
        std::string text = std::string("Animation s\n{\n") + c.header + "\nFrames 6\n{\n";
        for (int i = 0; i < 6; ++i)
            text += "sheet.png -1 -1 -1 40\n";
        text += "}\n}\n";
        LogCapture log;
        velko::Animation animation(m_dir.write("s.anm", text));
        ASSERT_EQ(animation.getFrames().size(), 6u);
        const velko::AnimationFrame* frame = animation.getFrame(5);
        EXPECT_EQ(frame->isSheetFrame(), c.sheet);
        EXPECT_EQ(frame->getTextureRect(), c.rect5);
        // Six frames share one image; only their rectangles differ.
        EXPECT_EQ(frame->getImage().get(), animation.getFrame(0)->getImage().get());
        if (c.sheet) {
            EXPECT_EQ(frame->getSize().getX(), c.rect5.width);
            EXPECT_EQ(frame->getSize().getY(), c.rect5.height);
        }
        // Said once for the animation, not once a frame.
        EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "without its grid"), *c.message ? 1 : 0)
            << LogCapture::text();
    }
}

TEST_F(AnimationTest, SavedFilesReadBackTheSameFramesPlainAndSheet)
{
    m_dir.image("src/a.png", 4, 4);
    m_dir.image("src/b.png", 4, 4);
    m_dir.image("src/sheet.png", 64, 32);
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"plain", "Animation p\n{\nloops 4\nFrames 2\n{\na.png 1 2 3 60\nb.png -1 -1 -1 70.5\n}\n}\n"},
        {"sheet", "Animation q\n{\nisSpriteSheet 1\nfileSubRectNumber 2 2\nFrames 3\n{\n"
                  "sheet.png -1 -1 -1 30\nsheet.png -1 -1 -1 30\nsheet.png -1 -1 -1 30\n}\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This animation has to stay alive while the copy loads. An image is unloaded with its
        // last frame, and the copy's folder has none to read from.
        velko::Animation original(m_dir.write("src/orig.anm", c.text));
        // The copy goes to another folder that holds no images: the images
        // are found by their file word in the data manager.
        const std::string saved = m_dir.path("out/deeper/copy.anm");
        ASSERT_TRUE(original.saveAnimationFile(saved));
        velko::Animation copy(saved);
        // Comparing the written bodies covers loops, file words, colours and pauses at once,
        // including the fraction in 70.5. Rectangles are not part of the written text, so they are
        // compared frame by frame below.
        std::ostringstream first;
        std::ostringstream second;
        velko::writeAnimationBody(first, original);
        velko::writeAnimationBody(second, copy);
        EXPECT_EQ(first.str(), second.str());
        EXPECT_EQ(copy.getName(), original.getName());
        for (const auto& entry : original.getFrames()) {
            SCOPED_TRACE(entry.first);
            const velko::AnimationFrame* other = copy.getFrame(entry.first);
            ASSERT_TRUE(other);
            EXPECT_EQ(other->getTextureRect(), entry.second->getTextureRect());
            EXPECT_EQ(other->isSheetFrame(), entry.second->isSheetFrame());
        }
        // clone hands back a raw pointer that the caller must delete.
        std::unique_ptr<velko::Animation> clone(original.clone());
        for (const auto& entry : original.getFrames()) {
            EXPECT_EQ(clone->getFrame(entry.first)->getTextureRect(), entry.second->getTextureRect());
            EXPECT_EQ(clone->getFrame(entry.first)->isSheetFrame(), entry.second->isSheetFrame());
        }
        // The clone does not take over the file path, even though its source was read from a file.
        EXPECT_EQ(clone->getFilePath(), "");
    }
}

TEST_F(AnimationTest, BodyWriterWords)
{
    velko::Animation empty;
    std::ostringstream nothing;
    velko::writeAnimationBody(nothing, empty);
    // Without frames the body writer puts out nothing at all, not even the header words.
    EXPECT_EQ(nothing.str(), "");

    velko::Animation animation;
    animation.setLoops(3);
    // The frame is allocated bare because a successful addFrame takes ownership of it.
    velko::AnimationFrame* frame = new velko::AnimationFrame();
    frame->setFile("x.png");
    frame->setTransparencyColor(255, 0, 255);
    frame->setPause(80.0f);
    ASSERT_TRUE(animation.addFrame(0, frame));
    std::ostringstream out;
    velko::writeAnimationBody(out, animation);
    // A single frame is announced as "Frame". The reader takes either word whatever the number:
    // other scripts here use "Frames 1" and "Frame 2". No grid line is written for a plain
    // animation.
    EXPECT_EQ(out.str(), "isSpriteSheet 0\nloops 3\nFrame 1\n{\nx.png 255 0 255 80\n}\n");
    std::ostringstream script;
    animation.write(script);
    EXPECT_EQ(script.str(), "Animation DefaultAnimation\n{\n" + out.str() + "}\n");
}

TEST_F(AnimationTest, AddAndRemoveFrames)
{
    velko::Animation animation;
    animation.setFixedPause(50.0f);
    velko::AnimationFrame* first = new velko::AnimationFrame();
    first->setPause(99.9f);
    EXPECT_TRUE(animation.addFrame(4, first));
    // This frame can live on the stack because index 4 is taken and a refused frame is not kept.
    // It still comes back with a pause of 50, so addFrame applies the fixed pause even to a frame
    // it turns away.
    velko::AnimationFrame rejected;
    EXPECT_FALSE(animation.addFrame(4, &rejected));
    EXPECT_EQ(rejected.getPause(), 50.0f);
    // The count follows the stored frames, not the index: one frame at index 4 gives a count of 1
    // and a first frame of 4.
    EXPECT_EQ(animation.getFrameCount(), 1);
    EXPECT_EQ(animation.getFirstFrame(), 4);
    EXPECT_EQ(animation.getFramePause(4), 50);
    animation.setFixedPause(-1.0f);
    // The frame's own pause is set again because the fixed pause had replaced the earlier 99.9.
    // Reading it as a whole number cuts the fraction instead of rounding, so 99.9 gives 99.
    first->setPause(99.9f);
    EXPECT_EQ(animation.getFramePause(4), 99);
    // An index without a frame answers a pause of 0.
    EXPECT_EQ(animation.getFramePause(3), 0);
    EXPECT_TRUE(animation.isLoaded());
    EXPECT_FALSE(animation.removeFrame(3));
    // Frames can be removed by index or by pointer. Taking out the last one also makes isLoaded
    // false again.
    EXPECT_TRUE(animation.removeFrame(first));
    EXPECT_FALSE(animation.isLoaded());
    EXPECT_EQ(animation.getFrameCount(), 0);
}

TEST_F(AnimationTest, AnImageIsUnloadedOnlyWithItsLastFrame)
{
    m_dir.image("shared.png", 2, 2);
    // Bare pointers are used so that the test decides when each frame dies. The image must outlive
    // the first delete, since the second frame still shows it, and leave the manager with the
    // second.
    velko::AnimationFrame* one = new velko::AnimationFrame("shared.png", m_dir.path());
    velko::AnimationFrame* two = new velko::AnimationFrame("shared.png", m_dir.path());
    ASSERT_TRUE(registered("shared.png"));
    EXPECT_EQ(one->getImage().get(), two->getImage().get());
    delete one;
    EXPECT_TRUE(registered("shared.png"));
    EXPECT_TRUE(two->getImage().get());
    delete two;
    EXPECT_FALSE(registered("shared.png"));
}

TEST_F(AnimationTest, FrameLoadCases)
{
    velko::AnimationFrame fresh;
    EXPECT_EQ(fresh.getPause(), 100.0f);
    EXPECT_EQ(fresh.getTransparencyRed(), -1);
    EXPECT_EQ(fresh.getTextureRect(), sf::IntRect(0, 0, 1, 1));

    LogCapture log;
    velko::AnimationFrame missing;
    // A failed load leaves the frame as it was: no image, and still the initial 1 by 1 rectangle.
    EXPECT_FALSE(missing.load("absent.png", m_dir.path()));
    EXPECT_FALSE(missing.getImage().get());
    EXPECT_EQ(missing.getTextureRect(), sf::IntRect(0, 0, 1, 1));

    // A file the data manager holds is taken without reading the disk.
    m_dir.image("held.png", 3, 5);
    // This frame keeps held.png registered. It must live until the load below, whose folder does
    // not exist and could not supply the image.
    velko::AnimationFrame holder("held.png", m_dir.path());
    velko::AnimationFrame elsewhere;
    EXPECT_TRUE(elsewhere.load("held.png", "/no/such/folder/"));
    EXPECT_EQ(elsewhere.getImage().get(), holder.getImage().get());
    EXPECT_EQ(elsewhere.getTextureRect(), sf::IntRect(0, 0, 3, 5));

    // No y.png is written to the folder. The round trip is about the words of one frame line,
    // which must come back unchanged with the fraction in the pause.
    std::istringstream in("y.png 1 2 3 45.5");
    velko::AnimationFrame read;
    read.read(in);
    std::ostringstream out;
    read.write(out);
    EXPECT_EQ(out.str(), "y.png 1 2 3 45.5\n");
}

TEST_F(AnimationTest, ReadAnimationName)
{
    struct Case {
        const char* text;
        const char* name;
    };
    // A commented line does not count, and neither does the keyword without a name. Blanks before
    // the keyword and after the name are dropped, but only one blank after the keyword is taken as
    // the separator, so the three before hero leave two in the result.
    const Case cases[] = {
        {"Animation hero\n{\n}\n", "hero"},
        {"// Animation hero\n", ""},
        {"  Animation   hero  \n", "  hero"},
        {"Animation\n", ""},
        {"page.png\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(velko::readAnimationName(m_dir.write("n.anm", c.text)), c.name);
    }
    LogCapture log;
    EXPECT_EQ(velko::readAnimationName(m_dir.path("none.anm")), "");
    velko::Animation absent(m_dir.path("none.anm"));
    EXPECT_FALSE(absent.isLoaded());
    EXPECT_NE(LogCapture::text().find("Error while opening file " + m_dir.path("none.anm") + ". Unable"),
              std::string::npos);
}

TEST_F(AnimationTest, FilesThatCannotBeReadWholeAreSaidInOneLine)
{
    // Refused before any read, each in the reader's one line with its reason.
    for (const std::string& path : testsupport::kernelFiles()) {
        SCOPED_TRACE(path);
        {
            // The inner block ends this capture before the next one starts, so the path is counted
            // separately for the constructor and for readAnimationName.
            LogCapture log;
            velko::Animation refused(path);
            EXPECT_FALSE(refused.isLoaded());
            EXPECT_EQ(tools::countOccurrences(LogCapture::text(), path), 1) << LogCapture::text();
            EXPECT_NE(LogCapture::text().find("Unable to load Animation"), std::string::npos) << LogCapture::text();
            EXPECT_NE(LogCapture::text().find("a kernel file"), std::string::npos) << LogCapture::text();
        }
        LogCapture log;
        EXPECT_EQ(velko::readAnimationName(path), "");
        EXPECT_EQ(tools::countOccurrences(LogCapture::text(), path), 1) << LogCapture::text();
        EXPECT_NE(LogCapture::text().find("a kernel file"), std::string::npos) << LogCapture::text();
    }
}

TEST_F(AnimationTest, TwoBlocksRenameTheAnimationAndKeepTheFirstFrames)
{
    m_dir.image("a.png", 2, 2);
    m_dir.image("b.png", 4, 4);
    // Both blocks number their frames from 0 in the same animation. Index 0 is already held by
    // a.png, so the second block's first entry does not replace it, while its second entry fills
    // the free index 1.
    velko::Animation animation(m_dir.write(
        "two.anm", "Animation one\n{\nFrame 1\n{\na.png -1 -1 -1 10\n}\n}\n"
                   "Animation two\n{\nFrame 2\n{\nb.png -1 -1 -1 10\nb.png -1 -1 -1 10\n}\n}\n"));
    EXPECT_EQ(animation.getName(), "two");
    EXPECT_EQ(animation.getFrameFile(0), "a.png");
    EXPECT_EQ(animation.getFrameFile(1), "b.png");
    EXPECT_TRUE(registered("b.png"));
}

TEST_F(AnimationTest, TheDataManagerRegistersAFileUnderItsLastBlocksNameAndUnloadsItByPath)
{
    m_dir.image("a.png", 2, 2);
    // The second block is empty on purpose: it changes the name to two and leaves the first
    // block's frame in place, so the file is registered only under the later name.
    const std::string path = m_dir.write("two.anm", "Animation one\n{\nFrame 1\n{\na.png -1 -1 -1 10\n}\n}\n"
                                                    "Animation two\n{\n}\n");
    velko::DataManager* manager = velko::DataManager::getInstance();
    ASSERT_TRUE(manager->loadAnimation(path, "level"));
    velko::Animation* animation = manager->getAnimation("two", "level");
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->getFrameFile(0), "a.png");
    EXPECT_EQ(manager->getAnimation("one", ""), nullptr);
    // The path is enough to unload, with no name or group given. Lookups stop finding the
    // animation at once; the image is checked only after deleteUnloadedResources has run.
    manager->unloadAnimation(path);
    EXPECT_EQ(manager->getAnimation("two", ""), nullptr);
    EXPECT_EQ(manager->getAnimations("level").size(), 0u);
    manager->deleteUnloadedResources();
    EXPECT_FALSE(registered("a.png"));
}

} // namespace

TEST_F(AnimationTest, AMissingFrameIsReportedOncePerIndex)
{
    // A cursor asks for its frame on every advance: one line per missing
    // frame, not one per call.
    velko::Animation animation;
    LogCapture log;
    for (int call = 0; call < 100; ++call) {
        // The two indices alternate so that remembering just the latest one would not be enough.
        // With 200 calls in all, the exact text below allows one line for index 3 and one for
        // index 7.
        EXPECT_EQ(animation.getFrame(3), nullptr);
        EXPECT_EQ(animation.getFrame(7), nullptr);
    }
    EXPECT_EQ(log.text(), "frame inexistant\nframe inexistant\n");
}
