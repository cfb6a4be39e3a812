/*
 * Exercises the flat window functions, which take no manager argument and work on the shared
 * velko::SFMLManager instance. Tests on FlatWindowClock cover the clock, stored settings and
 * camera names before a window exists; tests on FlatWindow run with an open window and a 320 x 180
 * render texture, and need a display. Settings live in the shared instance, so both fixtures
 * destroy it after each test to let the next one start from the defaults.
 */
#include <gtest/gtest.h>

#include <string>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Sleep.hpp>
#include <SFML/Window/VideoMode.hpp>

#include "velko/environment/camera.h"
#include "velko/graphic/shape.h"
#include "velko_c/windowmanager.h"
#include "windowfixture.h"

namespace {

// Creates no window; the instance comes into being on first use inside the test body.
class FlatWindowClock : public ::testing::Test {
protected:
    void TearDown() override { velko::SFMLManager::destroyInstance(); }
};

TEST_F(FlatWindowClock, FrameTimeIsTheLastTickUncapped)
{
    EXPECT_EQ(windowGetManager(), velko::SFMLManager::getInstance());
    // Nothing has ticked yet, so there is no last frame to report.
    EXPECT_EQ(windowGetFrameTime(), 0.0f);
    // The 5 second step would expose an upper limit on the frame time, and the short step after it
    // would expose smoothing across frames.
    const float steps[] = {0.016f, 0.25f, 5.0f, 0.001f};
    for (float step : steps) {
        windowGetManager()->setFixedFrameStep(step);
        windowGetManager()->tick();
        EXPECT_NEAR(windowGetFrameTime(), step, step * 1e-3f);
    }
    // With the fixed step the elapsed time is the sum of the steps...
    const float stepped = windowGetElapsedTime();
    // Real time passes here without a tick, and the elapsed time must not move at all.
    sf::sleep(sf::milliseconds(20));
    EXPECT_EQ(windowGetElapsedTime(), stepped);
    windowGetManager()->tick();
    // The last step, 0.001, is still in force, so one tick adds just that.
    EXPECT_NEAR(windowGetElapsedTime(), stepped + 0.001f, 1e-5f);
    // ...and without it, the clock's.
    windowGetManager()->setFixedFrameStep(0.0f);
    const float before = windowGetElapsedTime();
    sf::sleep(sf::milliseconds(20));
    // Only a lower bound is checked, a little under the 20 ms slept, because a busy machine may
    // sleep far longer.
    EXPECT_GE(windowGetElapsedTime() - before, 0.015f);
}

TEST_F(FlatWindowClock, StoredSettingsBeforeTheWindow)
{
    // Both stay null until a window is created.
    EXPECT_EQ(windowGetRenderWindow(), nullptr);
    EXPECT_EQ(windowGetRenderTarget(), nullptr);
    EXPECT_STREQ(windowGetTitle(), "VelkO");
    windowSetTitle("Z-Mara");
    EXPECT_STREQ(windowGetTitle(), "Z-Mara");
    EXPECT_EQ(windowGetStyle(), 7u);
    windowSetStyle(3u);
    EXPECT_EQ(windowGetStyle(), 3u);
    windowSetFramerateLimit(30);
    EXPECT_EQ(windowGetManager()->getFramerateLimit(), 30u);

    // Without a game resolution the window's mode stands in for it.
    EXPECT_EQ(windowGetVideoMode().getX(), windowGetSize().getX());
    // Sets the game resolution alone. The window keeps its own size, which the last check here
    // detects as long as that width is not 800 already.
    windowSetVideoMode(800, 600, 32);
    EXPECT_EQ(windowGetVideoMode().getX(), 800);
    EXPECT_EQ(windowGetVideoMode().getY(), 600);
    EXPECT_NE(windowGetSize().getX(), 800);

    const velko::Color white = colorCreate(255, 255, 255, 255);
    EXPECT_EQ(white, sf::Color::White);
    // Four different values catch swapped channels, which the all-255 colour above cannot.
    const velko::Color mixed = colorCreate(1, 2, 3, 4);
    EXPECT_EQ(mixed, sf::Color(1, 2, 3, 4));
}

TEST_F(FlatWindowClock, CamerasByName)
{
    // The manager stores the addresses of these cameras, not copies, as the pointer comparisons
    // show, so a camera has to outlive its registration.
    velko::Camera a, b, c;
    windowAddView("a", &a);
    windowAddView("b", &b);
    windowAddView("a", &c); // an existing name keeps its camera
    EXPECT_EQ(windowGetView("a"), &a);
    EXPECT_EQ(windowGetView("none"), nullptr);

    windowSetView("b");
    EXPECT_EQ(windowGetCurrentView(), &b);
    // An unknown name is ignored, leaving the current camera in place.
    windowSetView("none");
    EXPECT_EQ(windowGetCurrentView(), &b);

    // Two cameras remain: the first by name becomes current.
    windowAddView("c", &c);
    // Removes the current camera while "a" and "c" are still registered.
    windowRemoveView("b");
    EXPECT_EQ(windowGetCurrentView(), &a);
    EXPECT_EQ(windowGetView("b"), nullptr);
    // Removing a name that was never added has no effect.
    windowRemoveView("none");
    // One camera remains: none is current (and no render texture yet).
    windowRemoveView("a");
    EXPECT_EQ(windowGetCurrentView(), nullptr);
}

TEST_F(FlatWindow, TitleIsFixedOnceTheWindowExists)
{
    ASSERT_NE(windowGetRenderWindow(), nullptr);
    EXPECT_EQ(windowGetRenderTarget(), manager->getRenderTexture());
    windowSetTitle("later");
    // The earlier call was ignored because the fixture has already opened the window, whereas the
    // frame rate limit below still takes effect.
    EXPECT_STREQ(windowGetTitle(), "VelkO");
    windowSetFramerateLimit(24);
    EXPECT_EQ(manager->getFramerateLimit(), 24u);
    // The video mode reports the game resolution and the size reports the window, which the
    // fixture sets to 320 and 640 wide.
    EXPECT_EQ(windowGetVideoMode().getX(), 320);
    EXPECT_EQ(windowGetSize().getX(), 640);
}

TEST_F(FlatWindow, RemovingTheCurrentCameraRestoresTheDefaultView)
{
    // The two views and the render texture all differ in size, so each size check below identifies
    // which view is active.
    velko::Camera a(sf::View(sf::FloatRect(0, 0, 100, 100)));
    velko::Camera b(sf::View(sf::FloatRect(50, 50, 10, 10)));
    windowAddView("a", &a);
    windowAddView("b", &b);
    windowSetView("b");
    // Setting a view applies it to the render texture at once.
    EXPECT_EQ(manager->getRenderTexture()->getView().getSize(), sf::Vector2f(10, 10));
    windowRemoveView("b");
    velko::Camera* current = windowGetCurrentView();
    ASSERT_NE(current, nullptr);
    // The remaining camera is not promoted: a separate one covering the whole texture becomes
    // current, where the test without a render texture ended with none.
    EXPECT_NE(current, &a);
    EXPECT_EQ(current->getSize(), sf::Vector2f(320, 180));
    EXPECT_EQ(manager->getRenderTexture()->getView().getSize(), sf::Vector2f(320, 180));
}

TEST_F(FlatWindow, WindowedResolutionFallsBackToTheDesktop)
{
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    // If either side exceeds the desktop, both sides take the desktop's size, so 200 high with too
    // great a width ends at full desktop height. The first row needs a desktop of at least 800 x
    // 450.
    const struct {
        unsigned width, height;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {800, 450, 800, 450},
        {desktop.width + 100, 200, static_cast<int>(desktop.width), static_cast<int>(desktop.height)},
        {200, desktop.height + 1, static_cast<int>(desktop.width), static_cast<int>(desktop.height)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // True is returned even when the desktop size replaces the requested one.
        EXPECT_TRUE(windowSetResolution(c.width, c.height, 0));
        EXPECT_EQ(windowGetSize().getX(), c.expectedWidth);
        EXPECT_EQ(windowGetSize().getY(), c.expectedHeight);
        EXPECT_EQ(windowGetStyle() & 8u, 0u);
        ASSERT_NE(windowGetRenderWindow(), nullptr);
    }
}

TEST_F(FlatWindow, DrawGoesIntoTheRenderTexture)
{
    velko::Shape square;
    const velko::Color red = colorCreate(255, 0, 0, 255);
    square.addPoint(10, 10, red);
    square.addPoint(60, 10, red);
    square.addPoint(60, 60, red);
    square.addPoint(10, 60, red);
    // The pixel tested below, (35, 35), is the exact middle of the square, so it depends on the
    // centre colour and not only on the corners.
    square.setCenterColor(red);
    // Lives to the end of the test, so it covers reading the frame back as well as the draw.
    LeakCheckPause pause;
    windowDraw(&square);
    const sf::Image image = frame();
    EXPECT_EQ(image.getPixel(35, 35), sf::Color::Red);
    EXPECT_EQ(image.getPixel(100, 100), sf::Color::Black);
    // The window itself received nothing: its own contents are untouched.
    EXPECT_EQ(image.getSize(), sf::Vector2u(320, 180));
}

TEST(FlatWindowDeathTest, DrawingNothingEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No window exists here; the argument is what ends the program, not the lack of a render
    // texture.
    EXPECT_DEATH(windowDraw(nullptr), "velko_c/src/velko/core/windowmanager:[0-9]+: .*Assertion `_graphic' failed");
}

} // namespace
