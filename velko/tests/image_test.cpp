/*
 * Tests loading images from disk, their script form, and regions cut out of a sheet image. A
 * region refers to its sheet but owns the frame that describes its rectangle. Regions can be
 * listed both in their sheet and in the data manager, so the later tests destroy one side and
 * check that the other has let go. The fixture supplies a temporary directory for the files and
 * releases the manager after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "resourcetesthelpers.h"
#include "velko/graphic/animation/basics/spritesheetframe.h"
#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"

#include <SFML/System/Err.hpp>

using namespace velko;
using resourcetest::LogCapture;
using resourcetest::TempDir;

namespace {

class ImageTest : public ::testing::Test {
protected:
    // Runs after the test's locals are gone, so a sheet can still unload its regions through the
    // manager, and no image carries over to the next test.
    void TearDown() override { DataManager::releaseInstance(); }
    TempDir m_dir;
};

SpriteSheetFrame* makeFrame(const std::string& _name)
{
    SpriteSheetFrame* frame = new SpriteSheetFrame();
    frame->setName(_name);
    frame->setPosition(velkp::Vector2<int>(4, 8));
    frame->setSize(velkp::Vector2<int>(16, 32));
    // Comes after position and size, from which the rectangle is built: (4, 8) and (16, 32) give
    // the rectangle 4, 8, 16, 32.
    frame->updateTextureRect();
    return frame;
}

// A region that records its name when it is destroyed.
class TrackedRegion : public Image {
public:
    TrackedRegion(Image* _sheet, SpriteSheetFrame* _frame, std::vector<std::string>* _log)
        : Image(_sheet, _frame), m_log(_log)
    {
    }
    // This body runs before the base part is destroyed, so the name can still be read.
    ~TrackedRegion() override { m_log->push_back(getName()); }

private:
    // Not owned; the vector must outlive the region, because the destructor writes to it.
    std::vector<std::string>* m_log;
};

} // namespace

// Texture-making: run under a display.
TEST_F(ImageTest, ThrottledLoadReadsPngOnlyWhileTheWholeLoadReadsMore)
{
    struct Case {
        const char* file;
        bool throttled;
        bool whole;
    };
    // The throttled loader takes only the png. For the other two it returns false and leaves the
    // size at 0, yet still records the path.
    const Case cases[] = {{"a.png", true, true}, {"b.jpg", false, true}, {"c.bmp", false, true}};
    for (const Case& test : cases) {
        std::string path = m_dir.image(test.file, 5, 3);
        Image throttled;
        EXPECT_EQ(throttled.loadThrottled(path, 0.0167f, 0.033f), test.throttled) << test.file;
        EXPECT_EQ(throttled.getPath(), path);
        EXPECT_EQ(throttled.getSize().x, test.throttled ? 5u : 0u) << test.file;
        Image whole;
        EXPECT_EQ(whole.loadFromFile(path), test.whole) << test.file;
        EXPECT_EQ(whole.getPath(), path);
        EXPECT_EQ(whole.getSize(), sf::Vector2u(5, 3)) << test.file;
    }
}

TEST_F(ImageTest, ThrottledLoadKeepsTheTriedPathOfAMissingFile)
{
    // Starts with another path, so the check below proves that a failed load replaces it.
    Image image("ship", "old.png");
    std::string missing = m_dir.path("missing.png");
    EXPECT_FALSE(image.loadThrottled(missing, 0.0167f, 0.033f));
    EXPECT_EQ(image.getPath(), missing);
    EXPECT_EQ(image.getSize(), sf::Vector2u(0, 0));
    EXPECT_FALSE(image.loadThrottled(m_dir.write("text.png", "not a png"), 0.0167f, 0.033f));
    EXPECT_EQ(image.getSize(), sf::Vector2u(0, 0));
}

TEST_F(ImageTest, WholeLoadOfAMissingOrBrokenFileFailsAndNamesIt)
{
    // A file that is absent, one with the wrong content and one that is cut short. The explicit
    // length 16 is needed because the literal contains zero bytes, which would otherwise end the
    // string early.
    const std::string cases[] = {m_dir.path("missing.png"), m_dir.write("text.png", "not a png"),
                                 m_dir.write("cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16))};
    for (const std::string& path : cases) {
        std::ostringstream errors;
        // The SFML error stream is global. Its old buffer goes back before any check runs, because
        // errors dies at the end of each pass and the stream would be left pointing at it.
        std::streambuf* previous = sf::err().rdbuf(errors.rdbuf());
        Image image("ship", "old.png");
        const bool loaded = image.loadFromFile(path);
        sf::err().rdbuf(previous);
        EXPECT_FALSE(loaded) << path;
        EXPECT_EQ(image.getPath(), path);
        EXPECT_EQ(image.getSize(), sf::Vector2u(0, 0)) << path;
        EXPECT_FALSE(image.getCoverage().isKnown()) << path;
        EXPECT_NE(errors.str().find("Failed to load image \"" + path + "\""), std::string::npos) << errors.str();
    }
}

TEST_F(ImageTest, ScriptBodyIsNameAndPath)
{
    Image image("ship", "data/ship.png");
    std::ostringstream out;
    image.write(out);
    EXPECT_EQ(out.str(), "ship data/ship.png\n");

    Image read;
    // The text becomes the body, a closing brace and one more word. Finding "next" afterwards
    // shows that read also consumed the brace.
    std::istringstream in(out.str() + "}\nnext");
    read.read(in);
    EXPECT_EQ(read.getName(), "ship");
    EXPECT_EQ(read.getPath(), "data/ship.png");
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "next");

    Image extra;
    // One word after the path is taken whatever it is: here "more" is swallowed and the brace
    // stays in the stream.
    std::istringstream four("ship data/ship.png more }");
    extra.read(four);
    EXPECT_EQ(extra.getPath(), "data/ship.png");
    four >> rest;
    EXPECT_EQ(rest, "}");
}

TEST_F(ImageTest, ChildrenAndKeysAreIgnoredSilently)
{
    LogCapture log;
    Image image;
    // An unknown key is neither recorded nor logged, and the child below is not marked as rejected
    // either.
    image.setParameter("color", "red");
    Image child;
    image.addChild("Image", &child);
    EXPECT_TRUE(image.getUnknownParameters().empty());
    EXPECT_TRUE(LogCapture::text().empty());
    EXPECT_FALSE(tools::Scriptable::takeRejectedChild(&child));
}

TEST_F(ImageTest, RegionFlagsNeedBothSheetAndFrame)
{
    Image sheet("sheet", "sheet.png");
    Image plain("plain", "plain.png");
    EXPECT_FALSE(plain.isSheetRegion());
    Image noFrame(&sheet, nullptr);
    EXPECT_FALSE(noFrame.isSheetRegion());
    // The name comes from the frame, so it is set even without a sheet.
    Image noSheet(nullptr, makeFrame("n"));
    EXPECT_FALSE(noSheet.isSheetRegion());
    EXPECT_EQ(noSheet.getName(), "n");
    Image region(&sheet, makeFrame("r"));
    EXPECT_TRUE(region.isSheetRegion());
    EXPECT_EQ(region.getName(), "r");
    EXPECT_EQ(region.getPath(), "");
    EXPECT_EQ(region.getSize(), sf::Vector2u(0, 0));
}

TEST_F(ImageTest, CloneStartsUnnamedAndOwnsItsOwnFrame)
{
    Image sheet("sheet", "sheet.png");
    // Held by pointer so that it can be destroyed before its copy. The clone shares the sheet but
    // gets a new frame with equal contents.
    auto region = std::make_unique<Image>(&sheet, makeFrame("r"));
    std::unique_ptr<Image> copy(region->clone());
    EXPECT_EQ(copy->getName(), "");
    EXPECT_EQ(copy->getPath(), "");
    EXPECT_EQ(copy->getSheetImage(), &sheet);
    ASSERT_NE(copy->getSheetFrame(), nullptr);
    EXPECT_NE(copy->getSheetFrame(), region->getSheetFrame());
    EXPECT_EQ(copy->getSheetFrame()->getName(), "r");
    EXPECT_EQ(copy->getSheetFrame()->getTextureRect(), sf::IntRect(4, 8, 16, 32));
    // Each deletes its own frame: no double deletion.
    region.reset();
    EXPECT_EQ(copy->getSheetFrame()->getName(), "r");
}

TEST_F(ImageTest, DestroyedSheetUnloadsItsRegionsInListOrder)
{
    DataManager* manager = DataManager::getInstance();
    std::vector<std::string> destroyed;
    auto sheet = std::make_unique<Image>("sheet", "sheet.png");
    // The names are out of alphabetical order, so the result tells list order from name order.
    for (const char* name : {"b", "a", "c"}) {
        Image* region = new TrackedRegion(sheet.get(), makeFrame(name), &destroyed);
        sheet->addRegion(region);
        manager->addImage(name, region);
    }
    // Belongs to no sheet, so it is the one image left when the count drops from 4 to 1.
    manager->addImage("keep", new Image("keep", "keep.png"));
    EXPECT_EQ(manager->getImageCount(), 4u);
    sheet.reset();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(manager->getImageCount(), 1u);
}

TEST_F(ImageTest, RegionUnloadedByItsOwnNameLeavesItsSheet)
{
    DataManager* manager = DataManager::getInstance();
    Image sheet("sheet", "sheet.png");
    for (const char* name : {"a", "b"}) {
        Image* region = new Image(&sheet, makeFrame(name));
        sheet.addRegion(region);
        manager->addImage(name, region);
    }
    // Unloading through the manager must also take the region off the sheet's list, or the sheet
    // would keep a pointer to a deleted image.
    EXPECT_EQ(manager->unloadImage("a", nullptr, false), 1);
    ASSERT_EQ(sheet.getRegions().size(), 1u);
    EXPECT_EQ(sheet.getRegions().front()->getName(), "b");
    // Unloads the remaining region from the manager as well as emptying the list.
    sheet.releaseRegions();
    EXPECT_TRUE(sheet.getRegions().empty());
    EXPECT_EQ(manager->getImageCount(), 0u);
}
