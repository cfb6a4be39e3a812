/*
 * Checks how the data manager turns atlas text files into page images, named regions and
 * animations. Tests write small atlases and pictures to a scratch folder, load them, and compare
 * short descriptions, counts and log lines. Image sheets go through loadImage and become regions
 * tied to a page; animation atlases go through loadAnimation and become frames grouped by name.
 * The manager is a singleton: the fixture releases it after each test, and reset() does so between
 * cases, while the files in the folder stay.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "resourcetesthelpers.h"
#include "utils/utils.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationframe.h"
#include "velko/graphic/animation/basics/spritesheetanimationframe.h"
#include "velko/graphic/animation/basics/spritesheetframe.h"
#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"

// Texture-making throughout: run under a display.

using namespace velko;
using resourcetest::LogCapture;
using resourcetest::TempDir;

namespace {

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override { m_manager = DataManager::getInstance(); }
    void TearDown() override { DataManager::releaseInstance(); }

    void reset()
    {
        // The old instance is gone after this, so the pointer has to be fetched again. The scratch
        // folder is not touched: a case that needs a file absent must remove it itself.
        DataManager::releaseInstance();
        m_manager = DataManager::getInstance();
    }

    // "name rot pos size orig offset rect" of a region image.
    std::string describeRegion(const std::string& _name)
    {
        Image* image = resourceToImageUnchecked(m_manager->getImage(_name, "any"));
        if (!image)
            return "<none>";
        if (!image->isSheetRegion())
            return "<plain>";
        const SpriteSheetFrame* frame = image->getSheetFrame();
        std::ostringstream out;
        auto pair = [&out](const velkp::Vector2<int>& _v) { out << " " << _v.getX() << "," << _v.getY(); };
        out << frame->getName() << " " << frame->getRotation();
        pair(frame->getPosition());
        pair(frame->getSize());
        pair(frame->getOriginalSize());
        pair(frame->getOffset());
        sf::IntRect rect = frame->getTextureRect();
        out << " [" << rect.left << "," << rect.top << "," << rect.width << "," << rect.height << "]";
        // The suffix spoils an exact comparison when the frame and the region image lead to
        // different pages, so each compared description checks that link as well.
        out << (frame->getImage().get() == image->getSheetImage() ? "" : " page?");
        return out.str();
    }

    // "name loops fixed [index:pause ...]" of an animation.
    std::string describeAnimation(const std::string& _name)
    {
        Animation* animation = m_manager->getAnimation(_name, "");
        if (!animation)
            return "<none>";
        // "walk -1 -1 [ 0:33 1:33 ]" reads as endless loops, no fixed pause, and frames 0 and 1 of
        // 33 ms each.
        std::ostringstream out;
        out << animation->getName() << " " << animation->getLoops() << " " << animation->getFixedPause() << " [";
        for (const auto& frame : animation->getFrames())
            out << " " << frame.first << ":" << frame.second->getPause();
        out << " ]";
        return out.str();
    }

    DataManager* m_manager = nullptr;
    TempDir m_dir;
};

// A region is made when its index line is reached, so "dangling", which has none, makes no region.
// Region c is malformed on purpose: a missing blank, a single number, an empty value and a letter
// in place of a number.
const char* const kSheet = "\n"
                           "ship.png\n"
                           "format: RGBA8888\n"
                           "filter: Linear,Linear\n"
                           "a\n"
                           "  rotate: true\n"
                           "  xy: 2, 4\n"
                           "  size: 10, 12\n"
                           "  orig: 16, 18\n"
                           "  offset: 1, 3\n"
                           "  index: -1\n"
                           "b\n"
                           "  rotate: false // not true\n"
                           "  xy: 20, 4\n"
                           "  size: 5, 6\n"
                           "  index: 3\n"
                           "c\n"
                           "  rotate:true\n"
                           "  size: 7\n"
                           "  xy:\n"
                           "  offset: x, 9\n"
                           "  orig: 4,\n"
                           "  index: -1\n"
                           "dangling\n"
                           "  xy: 1, 1\n";

// Puts a carriage return before each line feed, which gives the text the other line ending.
std::string withCarriageReturns(const std::string& _text)
{
    std::string out;
    for (char c : _text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

TEST_F(AtlasTest, SpriteSheetRegionsTakeTheirValuesInEitherLineEnding)
{
    for (bool crlf : {false, true}) {
        reset();
        m_dir.image("data/ship.png", 32, 32);
        std::string atlas = m_dir.write("data/ship.txt", crlf ? withCarriageReturns(kSheet) : kSheet);
        // For a sheet the name argument is not used: the regions take their names from the text,
        // and nothing is stored as "ignored".
        EXPECT_EQ(m_manager->loadImage("ignored", atlas, nullptr, false, "g"), 1) << crlf;
        EXPECT_EQ(describeRegion("ignored"), "<none>");

        Image* page = resourceToImageUnchecked(m_manager->getImage("ship.png", "g"));
        ASSERT_NE(page, nullptr) << crlf;
        // The page is looked for beside the sheet, not in the working directory.
        EXPECT_EQ(page->getPath(), m_dir.path("data/ship.png"));
        EXPECT_EQ(page->getSize(), sf::Vector2u(32, 32));
        EXPECT_EQ(page->getRegions().size(), 3u);
        // Rotation is given as -90, and the rectangle keeps the width and height as written,
        // without swapping them.
        EXPECT_EQ(describeRegion("a"), "a -90 2,4 10,12 16,18 1,3 [2,4,10,12]") << crlf;
        // Index 3 is added to the name, while -1 leaves a name as it is. b has no orig or offset
        // of its own and keeps those of a, 16,18 and 1,3: values carry over from one region to the
        // next.
        EXPECT_EQ(describeRegion("b3"), "b3 0 20,4 5,6 16,18 1,3 [20,4,5,6]") << crlf;
        // Each number is taken by itself, and an unreadable one keeps the value before it. Size
        // "7" gives 7,6 with b's height, offset "x, 9" gives 1,9, orig "4," gives 4,18, and the
        // empty xy stays 20,4. Without its blank, "rotate:true" does not turn the region.
        EXPECT_EQ(describeRegion("c"), "c 0 20,4 7,6 4,18 1,9 [20,4,7,6]") << crlf;
        EXPECT_EQ(describeRegion("dangling"), "<none>");
        // The page and its three regions.
        EXPECT_EQ(m_manager->getImageCount(), 4u);
        for (const char* name : {"ship.png", "a", "b3", "c"})
            EXPECT_EQ(m_manager->getInvGroupMapping().at(name), "g") << name;
    }
}

TEST_F(AtlasTest, UnloadingThePageTakesItsRegions)
{
    // The page's name and the sheet's file name both lead to the same page, and either takes the
    // regions along.
    for (const char* unloadBy : {"ship.png", "ship.txt"}) {
        reset();
        m_dir.image("ship.png", 32, 32);
        ASSERT_EQ(m_manager->loadImage("x", m_dir.write("ship.txt", kSheet), nullptr, false, "g"), 1);
        // Taken before the unload, so that one region is still held when the manager has dropped
        // its entries.
        ResourcePtr region = m_manager->getImage("a", "g");
        EXPECT_EQ(m_manager->unloadImage(unloadBy, nullptr, false), 1) << unloadBy;
        EXPECT_EQ(m_manager->getImageCount(), 0u) << unloadBy;
        EXPECT_TRUE(m_manager->getInvGroupMapping().empty()) << unloadBy;
        EXPECT_TRUE(m_manager->getGroupMapping().empty()) << unloadBy;
        // A held region keeps its frame and page.
        EXPECT_EQ(resourceToImage(region)->getSheetImage()->getSize(), sf::Vector2u(32, 32));
    }
}

TEST_F(AtlasTest, UnloadingEndsWhenRegionsAreNamedLikeAtlases)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> atlases;
        const char* unload;
        std::size_t left;
    };
    // An index of -1 leaves the region's name equal to an atlas file name, so unloading by name
    // could lead from page to region to atlas and round again. In the last case p.png goes with
    // its region "q.txt", which leaves q.png and its region "p.txt": 2 images.
    const Case cases[] = {
        {"a region named after its own atlas", {{"p.txt", "p.png\np.txt\n  index: -1\n"}}, "p.png", 0},
        {"the same, by the atlas name", {{"p.txt", "p.png\np.txt\n  index: -1\n"}}, "p.txt", 0},
        {"regions named after each other's atlas",
         {{"p.txt", "p.png\nq.txt\n  index: -1\n"}, {"q.txt", "q.png\np.txt\n  index: -1\n"}},
         "p.png",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        m_dir.image("p.png", 8, 8);
        m_dir.image("q.png", 8, 8);
        for (const auto& [file, text] : c.atlases)
            ASSERT_EQ(m_manager->loadImage("x", m_dir.write(file, text), nullptr, false, "g"), 1);
        EXPECT_EQ(m_manager->unloadImage(c.unload, nullptr, false), 1);
        EXPECT_EQ(m_manager->getImageCount(), c.left);
        // Regions go by their exact names: the other atlas keeps its page and region.
        if (c.left > 0) {
            EXPECT_EQ(describeRegion("q.txt"), "<none>");
            EXPECT_NE(describeRegion("p.txt"), "<none>");
            EXPECT_NE(m_manager->getImage("q.png", "g").get(), nullptr);
        }
    }
}

TEST_F(AtlasTest, RegionsWithoutPageOrWithATakenNameAreSkipped)
{
    m_dir.image("p.png", 16, 16);
    LogCapture log;
    // "early" comes before any page, "lost" follows a page that does not exist, and the second
    // "found" meets a name already taken. Each is skipped with a log line, and the load still
    // returns 1.
    std::string atlas = m_dir.write("orphans.txt", "early\n  index: -1\nmissing.png\nlost\n  index: 0\n"
                                                   "p.png\nfound\n  index: -1\nfound\n  index: -1\n");
    EXPECT_EQ(m_manager->loadImage("x", atlas, nullptr, false, "g"), 1);
    EXPECT_EQ(describeRegion("early"), "<none>");
    EXPECT_EQ(describeRegion("lost0"), "<none>");
    EXPECT_NE(describeRegion("found"), "<none>");
    EXPECT_NE(LogCapture::text().find("early"), std::string::npos);
    EXPECT_NE(LogCapture::text().find("lost0"), std::string::npos);
    EXPECT_NE(LogCapture::text().find("found"), std::string::npos);
    // Only p.png and "found" were stored.
    EXPECT_EQ(m_manager->getGroupMapping().count("g"), 2u);

    // Loading the same atlas again adds nothing and breaks nothing.
    EXPECT_EQ(m_manager->loadImage("x", atlas, nullptr, false, "g"), 1);
    Image* page = resourceToImage(m_manager->getImage("p.png", "g"));
    // The page must not list its region twice after the second load; the unload below then has to
    // bring the count down to zero.
    EXPECT_EQ(page->getRegions().size(), 1u);
    EXPECT_EQ(m_manager->unloadImage("p.png", nullptr, false), 1);
    EXPECT_EQ(m_manager->getImageCount(), 0u);
}

TEST_F(AtlasTest, SharedPageIsReusedAndMissingAtlasesFail)
{
    m_dir.image("p.png", 16, 16);
    ASSERT_EQ(m_manager->loadImage("x", m_dir.write("one.txt", "p.png\nr\n index: 1\n"), nullptr, false, "g"), 1);
    ResourcePtr page = m_manager->getImage("p.png", "g");
    // The second sheet, loaded into group "h", takes the page already there. The page stays in
    // group "g" and now carries both regions, r1 and s2.
    ASSERT_EQ(m_manager->loadImage("x", m_dir.write("two.txt", "p.png\ns\n index: 2\n"), nullptr, false, "h"), 1);
    EXPECT_EQ(m_manager->getImage("p.png", "h").get(), page.get());
    EXPECT_EQ(m_manager->getInvGroupMapping().at("p.png"), "g");
    EXPECT_EQ(resourceToImage(page)->getRegions().size(), 2u);

    LogCapture log;
    // A missing sheet fails without a log line, while a path that exists but is not a file is
    // reported.
    EXPECT_EQ(m_manager->loadImage("x", m_dir.path("none.txt"), nullptr, false, "g"), 0);
    EXPECT_TRUE(LogCapture::text().empty());
    std::filesystem::create_directories(m_dir.path("folder.txt"));
    EXPECT_EQ(m_manager->loadImage("x", m_dir.path("folder.txt"), nullptr, false, "g"), 0);
    EXPECT_EQ(LogCapture::text(), "Unable to load spritesheet " + m_dir.path("folder.txt") + " : not a regular file\n");
}

TEST_F(AtlasTest, SheetsAndPagesBehindBrokenLinksAreSkippedInOneLine)
{
    // Making a link does not require its target: "nowhere" is not created, and the loop links
    // point to themselves.
    std::filesystem::create_symlink(m_dir.path("nowhere"), m_dir.path("dangling.txt"));
    std::filesystem::create_symlink(m_dir.path("loop.txt"), m_dir.path("loop.txt"));
    std::filesystem::create_symlink(m_dir.path("nowhere"), m_dir.path("dangling.png"));
    std::filesystem::create_symlink(m_dir.path("loop.png"), m_dir.path("loop.png"));
    struct Case {
        const char* name;
        std::string sheet;
        std::string said;
    };
    // The first two cases break the sheet itself; in the other two a readable sheet names a broken
    // page.
    const Case cases[] = {
        {"sheet, dangling", m_dir.path("dangling.txt"),
         "Unable to load spritesheet " + m_dir.path("dangling.txt") + " : a link to nothing\n"},
        {"sheet, looping", m_dir.path("loop.txt"),
         "Unable to load spritesheet " + m_dir.path("loop.txt") + " : a link in a loop\n"},
        {"page, dangling", m_dir.write("a.txt", "dangling.png\nr\n index: 1\n"),
         "Unable to load image " + m_dir.path("dangling.png") + " : a link to nothing\n"},
        {"page, looping", m_dir.write("b.txt", "loop.png\ns\n index: 1\n"),
         "Unable to load image " + m_dir.path("loop.png") + " : a link in a loop\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        m_manager->loadImage("x", c.sheet, nullptr, false, "g");
        // rfind from position 0 matches only at the start of the log. Further lines may follow,
        // such as one for a region left without a page.
        EXPECT_EQ(LogCapture::text().rfind(c.said, 0), 0u) << LogCapture::text();
    }
    EXPECT_EQ(m_manager->getImageCount(), 0u);
}

TEST_F(AtlasTest, SheetNamingItselfAsPageIsReadOnce)
{
    // The name holds "png", so the line is taken as a page, and the page is again a sheet, this
    // very one. Without a check the reading would go on without end. Region r is left without a
    // page, so no image is stored.
    std::string atlas = m_dir.write("self.png.txt", "self.png.txt\nr\n index: -1\n");
    LogCapture log;
    EXPECT_EQ(m_manager->loadImage("x", atlas, nullptr, false, "g"), 1);
    EXPECT_EQ(m_manager->getImageCount(), 0u);
    EXPECT_NE(LogCapture::text().find("self.png.txt"), std::string::npos);
}

TEST_F(AtlasTest, ALoadLeftByAnExceptionLeavesTheNextLoadAsIfItHadNotHappened)
{
    m_dir.image("p.png", 8, 8);
    // This sheet's region has no page, so its log line comes while the outer sheet is still being
    // read; the throwing log leaves both loads from there.
    m_dir.write("inner.png.txt", "lost\n  index: 0\n");
    const std::string outer = m_dir.write("outer.png.txt", "inner.png.txt\np.png\nr_outer\n  index: -1\n");
    {
        resourcetest::ThrowingLog throwing("has no page");
        EXPECT_THROW(m_manager->loadImage("x", outer, nullptr, false, "g"), std::runtime_error);
    }
    // Both sheets read again, each once.
    LogCapture log;
    EXPECT_EQ(m_manager->loadImage("x", outer, nullptr, false, "g"), 1) << LogCapture::text();
    // One such line shows that the inner sheet was read again. The check below shows that the
    // outer one was not still held to be in the middle of its reading.
    EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "has no page"), 1) << LogCapture::text();
    EXPECT_EQ(LogCapture::text().find("names itself as a page"), std::string::npos) << LogCapture::text();
    EXPECT_NE(describeRegion("r_outer"), "<none>");
}

TEST_F(AtlasTest, SheetNamingItselfAsPageUnderOtherSpellingsIsReadOnce)
{
    // Makes the folder "sub", which "sub/../self.png.txt" needs to resolve on disk.
    m_dir.write("sub/keep", "");
    // Different texts for one and the same file: comparing the page lines as text would not notice
    // that they name the sheet itself.
    const std::vector<std::vector<std::string>> cases = {
        {"./self.png.txt"},
        {"./self.png.txt", "sub/../self.png.txt", "./sub/.././self.png.txt"},
    };
    for (const std::vector<std::string>& pages : cases) {
        SCOPED_TRACE(pages.size());
        reset();
        std::string text;
        for (const std::string& page : pages)
            text += page + "\n";
        std::string atlas = m_dir.write("self.png.txt", text + "r\n index: -1\n");
        LogCapture log;
        EXPECT_EQ(m_manager->loadImage("x", atlas, nullptr, false, "g"), 1);
        EXPECT_EQ(m_manager->getImageCount(), 0u);
        // One line for each spelling, no more: a repeated reading would multiply them. The message
        // is cut to 2000 characters for the same reason.
        ASSERT_EQ(tools::countOccurrences(LogCapture::text(), "names itself as a page"),
                  static_cast<int>(pages.size()))
            << LogCapture::text().substr(0, 2000);
    }
}

TEST_F(AtlasTest, AnimationAtlasLoopsAndPauses)
{
    struct Case {
        const char* what;
        std::string text;
        std::string walk;
        std::string jump;
    };
    // The index line completes a frame, so each block is one whole frame and can be put together
    // with others in any order.
    const std::string walk0 = "walk\n xy: 0, 0\n size: 4, 4\n index: 0\n";
    const std::string walk1 = "walk\n xy: 4, 0\n size: 4, 4\n index: 1\n";
    const std::string jump0 = "jump\n xy: 8, 0\n size: 4, 4\n index: 0\n";
    // A repeat outside a region counts for the animations begun after it: placed after walk's
    // first frame, 3 reaches jump but not walk. Inside a region it counts for that animation
    // alone, so jump stays at -1. A word such as "none" is no number and leaves the loops endless.
    const std::vector<Case> cases = {
        {"plain", "page.png\n" + walk0 + walk1 + jump0, "walk -1 -1 [ 0:33 1:33 ]", "jump -1 -1 [ 0:33 ]"},
        {"file repeat", "repeat: 2\npage.png\n" + walk0 + walk1 + jump0, "walk 2 -1 [ 0:33 1:33 ]",
         "jump 2 -1 [ 0:33 ]"},
        {"region repeat", "page.png\nwalk\n repeat: 2\n index: 0\n" + walk1 + jump0, "walk 2 -1 [ 0:33 1:33 ]",
         "jump -1 -1 [ 0:33 ]"},
        {"repeat after a frame", "page.png\n" + walk0 + "repeat: 3\n" + walk1 + jump0, "walk -1 -1 [ 0:33 1:33 ]",
         "jump 3 -1 [ 0:33 ]"},
        {"wrap word", "repeat: none\npage.png\n" + walk0 + jump0, "walk -1 -1 [ 0:33 ]", "jump -1 -1 [ 0:33 ]"},
        {"pause", "page.png\n" + walk0 + "walk\n pause: 50\n index: 1\n" + jump0, "walk -1 -1 [ 0:33 1:50 ]",
         "jump -1 -1 [ 0:33 ]"},
        {"fixed first", "page.png\nwalk\n pause: 80 fixed\n index: 0\nwalk\n pause: 40\n index: 1\n" + jump0,
         "walk -1 80 [ 0:80 1:80 ]", "jump -1 -1 [ 0:33 ]"},
        {"fixed later", "page.png\n" + walk0 + "walk\n pause: fixed 80\n pause: 80 fixed\n index: 1\n" + jump0,
         "walk -1 -1 [ 0:33 1:80 ]", "jump -1 -1 [ 0:33 ]"},
        {"carriage returns", withCarriageReturns("page.png\n" + walk0 + "walk\n pause: 50\n index: 1\n"),
         "walk -1 -1 [ 0:33 1:50 ]", "<none>"},
    };
    for (const Case& test : cases) {
        reset();
        m_dir.image("anims/page.png", 16, 16);
        std::string path = m_dir.write("anims/atlas", test.text);
        EXPECT_TRUE(m_manager->loadAnimation(path, "g")) << test.what;
        // The default pause is 33. "80 fixed" on the first frame holds for the whole animation, so
        // the second frame's 40 gives way to 80. On a later frame it sets that frame's pause only,
        // and the animation's fixed pause stays -1.
        EXPECT_EQ(describeAnimation("walk"), test.walk) << test.what;
        EXPECT_EQ(describeAnimation("jump"), test.jump) << test.what;
    }
}

TEST_F(AtlasTest, AnimationAtlasBookkeepingAndUnload)
{
    // A folder path reads its pages beside the folder.
    m_dir.image("anims/page.png", 16, 16);
    m_dir.write("anims/ship/infoAnim", "page.png\nwalk\n xy: 4, 0\n size: 4, 8\n rotate: true\n index: 0\n"
                                       "walk\n index: 1\njump\n index: 0\n");
    const std::string folder = m_dir.path("anims/ship");
    ASSERT_TRUE(m_manager->loadAnimation(folder, "g"));
    // One entry for each animation, in the order of first appearance, although walk has two
    // frames.
    EXPECT_EQ(m_manager->getFileGroupedAnims().at(folder), (std::list<std::string>{"walk", "jump"}));
    EXPECT_EQ(m_manager->getSheetAnims().at(folder), "page.png");
    Animation* walk = m_manager->getAnimation("walk", "g");
    ASSERT_NE(walk, nullptr);
    auto* frame = dynamic_cast<SpriteSheetAnimationFrame*>(walk->getFrames().at(0));
    ASSERT_NE(frame, nullptr);
    // The frame is turned by its rotation; its rectangle stays 4 by 8, as written.
    EXPECT_EQ(frame->getTextureRect(), sf::IntRect(4, 0, 4, 8));
    EXPECT_EQ(frame->getRotation(), -90.0f);
    EXPECT_EQ(frame->getIndex(), 0);
    ASSERT_NE(frame->getImage().get(), nullptr);
    EXPECT_EQ(frame->getImage().get(), m_manager->getImage("page.png", "g").get());

    // A second load adds no frame and keeps the bookkeeping.
    ASSERT_TRUE(m_manager->loadAnimation(folder, "g"));
    // Frames whose index is taken are not added again.
    EXPECT_EQ(walk->getFrames().size(), 2u);
    EXPECT_EQ(m_manager->getFileGroupedAnims().at(folder), (std::list<std::string>{"walk", "jump"}));
    EXPECT_NE(m_manager->getImage("page.png", "g").get(), nullptr);

    // Another file adding to walk: walk is not in its list and survives its unload.
    m_dir.write("anims/more", "page.png\nwalk\n index: 5\nrun\n index: 0\n");
    ASSERT_TRUE(m_manager->loadAnimation(m_dir.path("anims/more"), "g"));
    // The existing walk gains frame 5, next to 0 and 1.
    EXPECT_EQ(walk->getFrames().size(), 3u);
    EXPECT_EQ(m_manager->getFileGroupedAnims().at(m_dir.path("anims/more")), (std::list<std::string>{"run"}));
    // The page had been loaded by the folder's atlas, so it is not noted for this file, and
    // unloading this file leaves it in place.
    EXPECT_EQ(m_manager->getSheetAnims().count(m_dir.path("anims/more")), 0u);
    m_manager->unloadAnimation(m_dir.path("anims/more"));
    EXPECT_EQ(describeAnimation("run"), "<none>");
    EXPECT_EQ(m_manager->getAnimation("walk", "g"), walk);

    // The folder's list holds walk, so walk goes now, with the frame the other file added to it.
    m_manager->unloadAnimation(folder);
    m_manager->deleteUnloadedResources();
    EXPECT_EQ(m_manager->getAnimationCount(), 0u);
    EXPECT_EQ(m_manager->getImage("page.png", "g").get(), nullptr);
    EXPECT_TRUE(m_manager->getFileGroupedAnims().empty() || !m_manager->getFileGroupedAnims().count(folder));
    EXPECT_EQ(m_manager->getSheetAnims().count(folder), 0u);
}

TEST_F(AtlasTest, AnimationAtlasPathsFindTheirPages)
{
    struct Case {
        const char* path;
        const char* page;
    };
    // A folder path reads pages beside the folder; the infoAnim file's own path, inside it.
    const Case cases[] = {{"anims/ship", "anims/page.png"}, {"anims/ship/infoAnim", "anims/ship/page.png"}};
    for (const Case& test : cases) {
        reset();
        m_dir.write("anims/ship/infoAnim", "page.png\nwalk\n index: 0\n");
        // The files outlive reset(), so a page from the case before could be found in the wrong
        // place. Removing a file that is not there is no error.
        std::filesystem::remove(m_dir.path("anims/page.png"));
        std::filesystem::remove(m_dir.path("anims/ship/page.png"));
        m_dir.image(test.page, 4, 4);
        ASSERT_TRUE(m_manager->loadAnimation(m_dir.path(test.path), "g")) << test.path;
        Image* page = resourceToImageUnchecked(m_manager->getImage("page.png", "g"));
        ASSERT_NE(page, nullptr) << test.path;
        EXPECT_EQ(page->getPath(), m_dir.path(test.page));
    }
}

TEST_F(AtlasTest, AnimationAtlasWithoutItsPageStillMakesFrames)
{
    std::string path = m_dir.write("atlas", "gone.png\nwalk\n index: 0\nwalk\n index: 1\nrun\n index: 0\n");
    LogCapture log;
    ASSERT_TRUE(m_manager->loadAnimation(path, "g"));
    // Three frames lack their page, but only the first of them is reported.
    EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "frame 0 of walk has no page"), 1) << LogCapture::text();
    Animation* walk = m_manager->getAnimation("walk", "g");
    ASSERT_NE(walk, nullptr);
    // A page that is named but missing still gives frames, just without an image; frames before
    // any page line are dropped, as a later test shows.
    EXPECT_EQ(walk->getFrames().at(0)->getImage().get(), nullptr);
    // The page's name is noted even though no image came of it.
    EXPECT_EQ(m_manager->getSheetAnims().at(path), "gone.png");
}

TEST_F(AtlasTest, EachSheetOfAnIncludeTreeIsReadOncePerLoad)
{
    // Every sheet names its pages, then cuts one region of its own from p.png:
    // a sheet read twice in a load finds its region taken and says so.
    auto sheet = [&](const std::string& _name, const std::vector<std::string>& _pages) {
        std::string text;
        for (const std::string& page : _pages)
            text += page + "\n";
        // The region's name holds no "png", which would make it a page line.
        m_dir.write(_name, text + "p.png\nr_" + _name.substr(0, _name.find('.')) + "\n  index: -1\n");
    };
    struct Case {
        const char* what;
        int sheets;
        std::function<void()> build;
        int selfLines;
    };
    // Makes 21 sheets, f0 to f20, each naming the next in the spellings given; the last names no
    // further sheet. If each of two mentions were read anew, f20 would be read 2^20 times, over a
    // million.
    auto chain = [&](std::function<std::vector<std::string>(const std::string&)> _spell) {
        for (int i = 0; i <= 20; ++i)
            sheet("f" + std::to_string(i) + ".png.txt",
                  i < 20 ? _spell("f" + std::to_string(i + 1) + ".png.txt") : std::vector<std::string>{});
    };
    // In the ring f2 names f0, which is still being read, by 40 spellings: that gives the 40
    // lines. Repeated mentions of sheets that are already done are passed over without this line.
    const std::vector<Case> cases = {
        {"the same spelling twice, 20 deep", 21,
         [&] { chain([](const std::string& _next) { return std::vector{_next, _next}; }); }, 0},
        {"two spellings, 20 deep", 21,
         [&] { chain([](const std::string& _next) { return std::vector{_next, "./" + _next}; }); }, 0},
        {"a ring of three, 40 spellings a step", 3,
         [&] {
             const char* names[] = {"f0.png.txt", "f1.png.txt", "f2.png.txt"};
             for (int i = 0; i < 3; ++i) {
                 std::vector<std::string> spellings;
                 std::string prefix;
                 // The prefix grows at every step: "", "./", "./s/../", "./s/.././" and so on, all
                 // leading to the same file.
                 for (int k = 0; k < 40; ++k, prefix += k % 2 ? "./" : "s/../")
                     spellings.push_back(prefix + names[(i + 1) % 3]);
                 sheet(names[i], spellings);
             }
         },
         40},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        reset();
        // Drops the sheets of the case before. The file written next brings back the folder and
        // also makes "s", through which the spellings pass.
        std::filesystem::remove_all(m_dir.path());
        m_dir.write("s/keep", "");
        m_dir.image("p.png", 8, 8);
        test.build();
        // The second load goes to the same manager, so it shows that the record of sheets read
        // lasts for one load and not longer.
        for (int load = 1; load <= 2; ++load) {
            LogCapture log;
            EXPECT_EQ(m_manager->loadImage("x", m_dir.path("f0.png.txt"), nullptr, false, "g"), 1);
            // The second load reads each sheet again, once: its regions are there.
            ASSERT_EQ(tools::countOccurrences(LogCapture::text(), "is loaded already"), load == 1 ? 0 : test.sheets)
                << "load " << load;
            EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "names itself as a page"), test.selfLines);
            // One region for each sheet and the one page they share: 22 images for a chain, 4 for
            // the ring.
            EXPECT_EQ(m_manager->getImageCount(), static_cast<std::size_t>(test.sheets) + 1);
        }
    }
}

TEST_F(AtlasTest, AChainOf20000SheetsIsReadSixtyFourDeepAndCutInOneLine)
{
    // Each sheet names the next as its page, then cuts a region of its own.
    constexpr int kSheets = 20000;
    m_dir.image("p.png", 8, 8);
    for (int i = 0; i < kSheets; ++i)
        m_dir.write("s" + std::to_string(i) + ".png.txt",
                    "s" + std::to_string(i + 1) + ".png.txt\np.png\nr_" + std::to_string(i) + "\n  index: -1\n");
    LogCapture log;
    EXPECT_EQ(m_manager->loadImage("x", m_dir.path("s0.png.txt"), nullptr, false, "g"), 1);
    // The whole log is compared, so the cut gives one line and the sheets behind it give none. s0
    // to s63 are read; s64 is the first one refused.
    EXPECT_EQ(LogCapture::text(),
              "Spritesheet " + m_dir.path("s64.png.txt") + " is named as a page more than 64 sheets deep, skipped.\n");
    // The page and the regions of the sheets read.
    EXPECT_EQ(m_manager->getImageCount(), 65u);
    EXPECT_NE(describeRegion("r_63"), "<none>");
}

TEST_F(AtlasTest, AtlasFilesLargerThanAReaderTakesAreRefusedInOneLine)
{
    // Sparse: past the 64 MiB a reader takes, without taking the disk.
    for (const char* name : {"big.png.txt", "big"}) {
        const std::string path = m_dir.write(name, "x");
        // One byte more than the limit: 67,108,864 + 1. Resizing extends the file without writing
        // its contents.
        std::filesystem::resize_file(path, (std::uintmax_t(64) << 20) + 1);
    }
    LogCapture log;
    // Both readers have the same limit, each with its own wording and its own sign of failure: 0
    // here, false below.
    EXPECT_EQ(m_manager->loadImage("x", m_dir.path("big.png.txt"), nullptr, false, "g"), 0);
    EXPECT_FALSE(m_manager->loadAnimation(m_dir.path("big"), "g"));
    EXPECT_EQ(LogCapture::text(), "Unable to load spritesheet " + m_dir.path("big.png.txt") +
                                      " : larger than 64 MiB, too large to be read\nUnable to load animation " +
                                      m_dir.path("big") + " : larger than 64 MiB, too large to be read\n");
}

TEST_F(AtlasTest, AnimationAtlasFramesBeforeAnyPageLineAreSkippedInOneLine)
{
    struct Case {
        const char* what;
        std::string text;
        std::string walk;
        int lines; // "has no page"
    };
    // In the first case frames 0 and 1 are skipped with one line for both, and only frame 2 stays.
    // With no page line at all walk is not even created, though the load still returns true.
    const std::vector<Case> cases = {
        {"two frames before the page", "walk\n index: 0\nwalk\n index: 1\npage.png\nwalk\n index: 2\n",
         "walk -1 -1 [ 2:33 ]", 1},
        {"only frames before any page", "walk\n index: 0\nwalk\n index: 1\n", "<none>", 1},
        {"the page first", "page.png\nwalk\n index: 0\nwalk\n index: 1\n", "walk -1 -1 [ 0:33 1:33 ]", 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        reset();
        m_dir.image("page.png", 16, 16);
        const std::string path = m_dir.write("atlas", test.text);
        LogCapture log;
        ASSERT_TRUE(m_manager->loadAnimation(path, "g"));
        EXPECT_EQ(describeAnimation("walk"), test.walk);
        EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "has no page"), test.lines) << LogCapture::text();
        // No frame without its picture.
        if (Animation* walk = m_manager->getAnimation("walk", "g")) {
            for (const auto& frame : walk->getFrames())
                EXPECT_NE(frame.second->getImage().get(), nullptr) << frame.first;
        }
    }
}
