// The GUI manager's texture under Xvfb: what the tree draws and where, and
// the GUI pass of the engine's frame.
#include "velko/gui/guimanager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Window/Context.hpp>
#include <SFML/Window/Event.hpp>

#include "drawtesthelpers.h"
#include "guitesthelpers.h"
#include "velko/core/eventmanager.h"
#include "velko/core/game.h"
#include "velko/graphic/sprite.h"
#include "velko/gui/guisheet.h"
#include "velko/resources/datamanager.h"

namespace {

using guitest::expectProbes;
using guitest::guiPicture;
using guitest::PlainContainer;
using guitest::PlainElement;
using guitest::Vec;

const sf::Color kClear(0, 0, 0, 0);
const sf::Color kRed(255, 0, 0, 255);
const sf::Color kGreen(0, 255, 0, 255);
const sf::Color kBlue(0, 0, 255, 255);
const sf::Color kWhite(255, 255, 255, 255);

// Keeps one OpenGL context, and with it the driver, loaded until the process
// exits: the driver frees part of its memory only while it stays loaded.
class KeepDriverLoaded : public ::testing::Environment {
public:
    void SetUp() override
    {
        // With no display a context can't be opened, so none is made and the tests that need one
        // skip themselves. SetUp of a global environment runs once, before the first test.
        if (std::getenv("DISPLAY"))
            m_context = new sf::Context;
    }

private:
    // Not deleted anywhere, on purpose: deleting it could unload the driver while tests are still
    // to come.
    sf::Context* m_context = nullptr;
};
::testing::Environment* const g_keepDriver = ::testing::AddGlobalTestEnvironment(new KeepDriverLoaded);

// Draws a 10 x 10 white square at the element's top-left corner, straight
// into the GUI texture.
class CornerOption : public velko::GUIOption {
public:
    std::string getTypeName() const override { return "corner"; }
    // The square itself sits at (0, 0); the transform in _states moves it to the element. No
    // target is passed in, so the texture is fetched from the manager, which must already have
    // one.
    void draw(const velko::GUIElement*, sf::RenderStates _states) override
    {
        sf::RectangleShape square(sf::Vector2f(10.0f, 10.0f));
        square.setFillColor(kWhite);
        velko::GUIManager::getInstance()->getTexture()->draw(square, _states);
    }
};

// An element with a one-colour background stretched over it.
template <class T>
T* filled(const std::string& _name, const sf::Color& _color, const Vec& _size, const Vec& _position)
{
    // T needs a constructor taking name, size and position. The 4 x 4 image has a single colour,
    // so stretching it to the element's size can't blur or shift a probed pixel. The caller has to
    // give the returned element to a container, which then owns it.
    T* element = new T(_name, _size, _position);
    element->setBackground(new velko::Sprite(guitest::solidImage(_name, 4, 4, _color)));
    element->setStretchBackground(true);
    return element;
}

// Looks at alpha alone, so a fully transparent pixel of whatever colour counts as clear. An image
// without pixels is clear too.
bool isClear(const sf::Image& _image)
{
    for (unsigned y = 0; y < _image.getSize().y; ++y)
        for (unsigned x = 0; x < _image.getSize().x; ++x)
            if (_image.getPixel(x, y).a != 0)
                return false;
    return true;
}

// TEST_F takes the suite's name from the fixture, so the alias gives these tests a suite name of
// their own without deriving a class.
typedef guitest::GUIDrawTest GUIManagerTest;

TEST_F(GUIManagerTest, StretchedBackgroundsLandAtTheirPixelOffsets)
{
    velko::GUIManager* gui = velko::GUIManager::getInstance();
    ASSERT_NE(gui->getTexture(), nullptr);
    // The 200 x 120 game fits a 640 x 360 window at scale 3, the smaller of 640/200 and 360/120.
    // The texture covers that 600 x 360 image and not the 20 pixel bars beside it.
    EXPECT_EQ(gui->getTexture()->getSize(), sf::Vector2u(600, 360));

    // Right half of the top half, with a quarter of it in blue at its
    // bottom-right; a green quarter-width strip at the bottom left.
    auto* right = filled<PlainContainer>("right", kRed, Vec(0.5f, 0.5f), Vec(0.5f, 0.0f));
    // Must be off before the child is added. With automatic layout a lone child gets a cell of
    // side 1 at (0, 0), and the blue square would cover all of the red one.
    right->setAutoSize(false);
    right->setAutoPosition(false);
    right->addChild(filled<PlainElement>("corner", kBlue, Vec(0.5f, 0.5f), Vec(0.5f, 0.5f)));
    right->addOption<CornerOption>();
    gui->getRoot()->addChild(right);
    gui->getRoot()->addChild(filled<PlainElement>("left", kGreen, Vec(0.25f, 0.5f), Vec(0.0f, 0.5f)));
    guitest::drawGuiPass();
    EXPECT_FALSE(gui->isBlank());
    // The probes sit in pairs on both sides of the edges. The red area starts at 0.5 * 600 = 300
    // and ends at row 0.5 * 360 - 1 = 179; the blue one starts at 300 + 150 = 450 and row 90. The
    // white square lies over the red background, so the option is drawn after it.
    expectProbes(guiPicture(), {{299, 50, kClear},
                                {300, 0, kWhite},
                                {309, 9, kWhite},
                                {310, 10, kRed},
                                {599, 89, kRed},
                                {449, 100, kRed},
                                {450, 90, kBlue},
                                {599, 179, kBlue},
                                {599, 180, kClear},
                                {0, 180, kGreen},
                                {149, 359, kGreen},
                                {150, 300, kClear},
                                {0, 179, kClear}});

    // A hidden container hides what it holds.
    right->setVisible(0);
    // The pixels of the pass before must go as well, so the pass has to clear the texture. The
    // option's white square vanishes with its element, while the green sibling stays.
    guitest::drawGuiPass();
    expectProbes(guiPicture(), {{310, 10, kClear}, {300, 0, kClear}, {450, 90, kClear}, {0, 180, kGreen}});

    // The sprite shows the texture unscaled.
    sf::RenderTexture shown;
    ASSERT_TRUE(shown.create(600, 360));
    // A blue ground shows where the sprite is transparent: the clear pixels of the GUI texture
    // must let it through.
    shown.clear(kBlue);
    shown.draw(*gui->getSprite());
    shown.display();
    sf::Image picture;
    {
        LeakCheckPause pause;
        picture = shown.getTexture().copyToImage();
    }
    expectProbes(picture, {{0, 180, kGreen}, {149, 359, kGreen}, {150, 359, kBlue}, {400, 100, kBlue}});
}

TEST_F(GUIManagerTest, HiddenRootOrEmptyTreeLeavesTheTextureClear)
{
    velko::GUIManager* gui = velko::GUIManager::getInstance();
    velko::GUISheet* root = gui->getRoot();
    root->addChild(filled<PlainElement>("all", kRed, Vec(1.0f, 1.0f), Vec(0.0f, 0.0f)));
    guitest::drawGuiPass();
    EXPECT_EQ(guiPicture().getPixel(300, 180), kRed);

    // The first pass left the texture red, so this checks that a pass with nothing to draw still
    // wipes the old picture.
    root->setVisible(0);
    guitest::drawGuiPass();
    EXPECT_TRUE(gui->isBlank());
    EXPECT_TRUE(isClear(guiPicture()));

    root->setVisible(1);
    guitest::drawGuiPass();
    EXPECT_EQ(guiPicture().getPixel(300, 180), kRed);
    // Empties the root but keeps the sheet itself, so the pointer taken at the start stays usable
    // on the next line.
    gui->clearRoot();
    EXPECT_EQ(root->getChildCount(), 0u);
    guitest::drawGuiPass();
    EXPECT_TRUE(gui->isBlank());
    EXPECT_TRUE(isClear(guiPicture()));
}

// The engine's frames with the GUI pass: a 640 x 360 window showing a
// 200 x 120 game, on a fixed clock.
class GUIFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        namespace fs = std::filesystem;
        // The process id and the test's name keep test programs running side by side out of each
        // other's folder.
        m_dir = fs::temp_directory_path() / ("guiframe_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        std::ofstream(m_dir / "velko.cfg") << "<velko><graphic><screen width='640' height='360'/></graphic></velko>\n";
        std::ofstream(m_dir / "resources.cfg") << "<resources></resources>\n";
        // Set ahead of init(), as the configuration file written above gives the window's size but
        // not the game's.
        velko::SFMLManager::getInstance()->setGameResolution(200, 120, 32);
        // Counts from 1. Returning false ends the loop, so with a limit of 4 the hook runs for
        // frames 1 to 4. m_onFrame must be set before run(), since calling an empty std::function
        // throws.
        m_game.setUpdateHook([this] {
            ++m_frames;
            m_onFrame(m_frames);
            return m_frames < m_frameLimit;
        });
    }
    // Runs after a skipped SetUp too; m_dir is then still empty and there is nothing to remove.
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    void run(const std::function<void()>& _init)
    {
        // The hook holds _init by reference, so it may be called only while run() has not
        // returned.
        m_game.setInitHook([&_init] {
            velko::SFMLManager::getInstance()->setFixedFrameStep(1.0f / 60.0f);
            _init();
            return true;
        });
        // A failed assertion leaves run() alone, not the test that called it. The test then goes
        // on to its frame count, which fails because no frame has run.
        ASSERT_TRUE(m_game.init((m_dir / "velko.cfg").string(), (m_dir / "resources.cfg").string()));
        m_game.run();
        m_game.quit();
    }

    velko::Game m_game;
    std::filesystem::path m_dir;
    int m_frames = 0;
    int m_frameLimit = 4;
    std::function<void(int)> m_onFrame;
};

TEST_F(GUIFrameTest, ElementCoversTheRightHalfOfTheLetterboxedImageAndFollowsAResize)
{
    // Filled by the init hook and read from the frame callback, so it is set before the first
    // frame. The tree owns the element; the pointer is not used once run() has returned.
    PlainElement* half = nullptr;
    m_onFrame = [&](int _frame) {
        velko::GUIManager* gui = velko::GUIManager::getInstance();
        if (_frame == 2) {
            // Drawn by the first frame.
            EXPECT_FLOAT_EQ(half->getAbsolutePosition().getX(), 320.0f);
            // Absolute positions are in window pixels and include the left bar: 20 + 300 = 320,
            // and the right edge is 320 + 300 = 620. The probes below use texture pixels, where
            // the same edge is at 300.
            EXPECT_FLOAT_EQ(half->getAbsolutePosition().getX() + half->getAbsoluteSize().getX(), 620.0f);
            EXPECT_EQ(gui->getTexture()->getSize(), sf::Vector2u(600, 360));
            expectProbes(guiPicture(), {{299, 180, kClear}, {300, 0, kRed}, {599, 359, kRed}});
            // Injected in frame 2, so the check waits until frame 4, when the resized tree has
            // been drawn once.
            sf::Event event;
            event.type = sf::Event::Resized;
            event.size.width = 1280;
            event.size.height = 720;
            velko::EventManager::getInstance()->injectEvent(event);
        } else if (_frame == 4) {
            // Resized in the third frame: scale 6, offset (40, 0).
            EXPECT_FLOAT_EQ(half->getAbsolutePosition().getX(), 640.0f);
            EXPECT_FLOAT_EQ(half->getAbsoluteSize().getX(), 600.0f);
            // The offset inside the texture is 0.5 * 1200 = 600; the window position above adds
            // the 40 pixel bar.
            EXPECT_FLOAT_EQ(half->getPosition().x, 600.0f);
            EXPECT_EQ(gui->getTexture()->getSize(), sf::Vector2u(1200, 720));
            expectProbes(guiPicture(), {{599, 360, kClear}, {600, 0, kRed}, {1199, 719, kRed}});
        }
    };
    run([&half] {
        half = filled<PlainElement>("half", kRed, Vec(0.5f, 1.0f), Vec(0.5f, 0.0f));
        velko::GUIManager::getInstance()->getRoot()->addChild(half);
    });
    EXPECT_EQ(m_frames, 4);
}

TEST_F(GUIFrameTest, EmptyTreeKeepsTheTextureClearFrameAfterFrame)
{
    m_frameLimit = 3;
    m_onFrame = [](int) {
        velko::GUIManager* gui = velko::GUIManager::getInstance();
        // Checked in each frame and not just at the end, so a single frame that leaves something
        // in the texture is caught.
        EXPECT_TRUE(gui->isBlank());
        EXPECT_TRUE(isClear(guiPicture()));
    };
    run([] {});
    EXPECT_EQ(m_frames, 3);
}

} // namespace
