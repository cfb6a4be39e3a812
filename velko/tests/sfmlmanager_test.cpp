/*
 * Checks the manager's default settings, viewport, resolution choice, clock, fades and camera
 * registry against worked values. The fixture takes the singleton before a test and destroys it
 * afterwards, so settings changed by one test do not reach the next. The resolution cases pass in
 * their own mode list and desktop mode, which makes the results independent of the machine. The
 * fixed-step tests drive time through tick(), so their expected numbers do not depend on how fast
 * the test runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "velko/core/sfmlmanager.h"
#include "velko/environment/camera.h"

// Everything here runs without a display: no window is created.
namespace {

class SFMLManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager = velko::SFMLManager::getInstance(); }
    void TearDown() override { velko::SFMLManager::destroyInstance(); }
    velko::SFMLManager* manager = nullptr;
};

TEST_F(SFMLManagerTest, InitialSettings)
{
    EXPECT_EQ(manager->getTitle(), "VelkO");
    EXPECT_EQ(manager->getWindow(), nullptr);
    EXPECT_EQ(manager->getRenderTexture(), nullptr);
    EXPECT_EQ(manager->getStyle(), 7u);
    EXPECT_FALSE(manager->isFullscreen());
    EXPECT_EQ(manager->getWidth(), 1920u);
    EXPECT_EQ(manager->getHeight(), 1080u);
    EXPECT_EQ(manager->getVideoMode().bitsPerPixel, 32u);
    EXPECT_EQ(manager->getGameResolution().getX(), 1920);
    EXPECT_EQ(manager->getContextSettings().majorVersion, 2u);
    EXPECT_EQ(manager->getContextSettings().minorVersion, 0u);
    EXPECT_EQ(manager->getFramerateLimit(), 60u);
    EXPECT_FLOAT_EQ(manager->getSoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(manager->getMusicVolume(), 1.0f);
    EXPECT_EQ(manager->getTintColor(), sf::Color(255, 255, 255, 255));
    EXPECT_FALSE(manager->isFading());
    EXPECT_EQ(manager->getCurrentCamera(), nullptr);
    // With no window open the new title is taken over. Once a window exists the title stays as it
    // was, which the window tests check.
    manager->setTitle("Z-Mara");
    EXPECT_EQ(manager->getTitle(), "Z-Mara");
}

TEST_F(SFMLManagerTest, ViewportLetterboxesTheGameImage)
{
    // The scale is the smaller of width / gameWidth and height / gameHeight, and the space left
    // over is split evenly. For 1280x1024 and a 1920x1080 game that is min(0.667, 0.948) = 0.667.
    // The image is then 720 pixels high, 304 remain, and y is 152.
    const struct {
        unsigned width, height, gameWidth, gameHeight;
        float x, y, scale;
    } cases[] = {
        {1920, 1080, 1920, 1080, 0.0f, 0.0f, 1.0f},
        {2560, 1080, 1920, 1080, 320.0f, 0.0f, 1.0f},
        {1280, 1024, 1920, 1080, 0.0f, 152.0f, 2.0f / 3.0f},
        {960, 540, 1920, 1080, 0.0f, 0.0f, 0.5f},
        {1920, 1200, 1280, 720, 0.0f, 60.0f, 1.5f},
    };
    // The desktop is larger than each size in the table, so the windowed requests are taken as
    // they stand.
    const std::vector<sf::VideoMode> modes = {sf::VideoMode(3840, 2160, 32)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ASSERT_TRUE(manager->setResolution(c.width, c.height, false, 32, modes, sf::VideoMode(3840, 2160, 32)));
        manager->setGameResolution(c.gameWidth, c.gameHeight, 32);
        const sf::FloatRect viewport = manager->getViewport();
        EXPECT_FLOAT_EQ(viewport.left, c.x);
        EXPECT_FLOAT_EQ(viewport.top, c.y);
        // The viewport's width and height hold the scale factor, while left and top are in pixels.
        EXPECT_FLOAT_EQ(viewport.width, c.scale);
        EXPECT_FLOAT_EQ(viewport.height, c.scale);
    }
}

TEST_F(SFMLManagerTest, ResolutionChoice)
{
    const std::vector<sf::VideoMode> modes = {sf::VideoMode(2560, 1440, 32), sf::VideoMode(1920, 1080, 32),
                                              sf::VideoMode(1280, 720, 16)};
    const sf::VideoMode desktop(2560, 1440, 24);
    // A fullscreen size has to be in the list, and the listed depth wins: 1920x1080 at 24 bits
    // gives the 32-bit mode. An unlisted fullscreen size returns false and falls back to the first
    // mode. A windowed size may be unlisted, but if either side exceeds the desktop (3000 > 2560,
    // or 2000 > 1440) the desktop mode is used, its 24 bits included, and the call still returns
    // true.
    const struct {
        unsigned width, height;
        bool fullscreen;
        unsigned bpp;
        bool accepted;
        sf::VideoMode result;
    } cases[] = {
        {1920, 1080, true, 32, true, sf::VideoMode(1920, 1080, 32)},
        {1920, 1080, true, 24, true, sf::VideoMode(1920, 1080, 32)},
        {1280, 720, true, 16, true, sf::VideoMode(1280, 720, 16)},
        {1000, 700, true, 32, false, sf::VideoMode(2560, 1440, 32)},
        {1000, 700, false, 32, true, sf::VideoMode(1000, 700, 32)},
        {3000, 1000, false, 32, true, sf::VideoMode(2560, 1440, 24)},
        {1000, 2000, false, 32, true, sf::VideoMode(2560, 1440, 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(manager->setResolution(c.width, c.height, c.fullscreen, c.bpp, modes, desktop), c.accepted);
        EXPECT_EQ(manager->getVideoMode(), c.result);
        // The fullscreen flag is taken over even in the case that returns false.
        EXPECT_EQ(manager->isFullscreen(), c.fullscreen);
    }

    // Without display modes nothing changes.
    const sf::VideoMode before = manager->getVideoMode();
    // The last case left windowed mode, so a fullscreen flag set before the empty list is noticed
    // would show up here.
    EXPECT_FALSE(manager->setResolution(800, 600, true, 32, {}, desktop));
    EXPECT_EQ(manager->getVideoMode(), before);
    EXPECT_FALSE(manager->isFullscreen());
}

TEST_F(SFMLManagerTest, FixedFrameStepDrivesTheClock)
{
    manager->setFixedFrameStep(0.25f);
    manager->startClock();
    const float start = manager->getStartTime();
    manager->tick();
    manager->tick();
    EXPECT_FLOAT_EQ(manager->getFrameTime(), 0.25f);
    // The previous time trails the current one by one step, so after two ticks it is at start +
    // 0.25 and the current time at start + 0.5.
    EXPECT_FLOAT_EQ(manager->getPreviousTime(), start + 0.25f);
    EXPECT_FLOAT_EQ(manager->getCurrentTime(), start + 0.5f);
}

TEST_F(SFMLManagerTest, ElapsedTimeIsTheSumOfTheFixedStepsAndTheClockWithout)
{
    const float before = manager->getElapsedTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Without a fixed step the real clock counts. The bound is 5 ms under the sleep to leave room
    // for rounding.
    EXPECT_GE(manager->getElapsedTime(), before + 0.025f);

    // This tick brings the current time up to the real clock, and the fixed steps then count on
    // from that value.
    manager->tick();
    const float start = manager->getCurrentTime();
    manager->setFixedFrameStep(0.25f);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // With a fixed step set, sleeping adds nothing; the two ticks below add 0.25 each.
    EXPECT_FLOAT_EQ(manager->getElapsedTime(), start);
    manager->tick();
    manager->tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FLOAT_EQ(manager->getElapsedTime(), start + 0.5f);
}

TEST_F(SFMLManagerTest, FadeAdvancesAtMostSixteenMillisecondsPerFrame)
{
    // A step of 33 ms is above the 16 ms cap, so each frame adds 16 ms to the fade: 1.0 / 0.016 =
    // 62.5, which makes 63 frames. Uncapped, about 30 would do.
    manager->setFixedFrameStep(1.0f / 30.0f);
    manager->setTintColor(velko::Color(0, 0, 0, 255));
    manager->fadeTo(velko::Color(255, 255, 255, 255), 1.0f);
    EXPECT_TRUE(manager->isFading());
    int frames = 0;
    // The limit of 1000 ends the loop if the tint does not reach white.
    while (manager->getTintColor() != sf::Color::White && frames < 1000) {
        manager->tick();
        ++frames;
    }
    EXPECT_EQ(frames, 63);
    // The frame that reaches the target colour still counts as fading; the tick after it ends the
    // fade.
    EXPECT_TRUE(manager->isFading());
    manager->tick();
    EXPECT_FALSE(manager->isFading());
    EXPECT_EQ(manager->getTintColor(), sf::Color::White);

    // A new fade replaces a running one and starts from the current tint.
    manager->fadeTo(velko::Color(0, 0, 0, 255), 10.0f);
    manager->fadeTo(velko::Color(255, 0, 0, 255), 0.032f);
    manager->tick();
    // One frame is 16 of 32 ms, so green and blue are halfway from 255 to 0: 127.5, cut to 127.
    EXPECT_EQ(manager->getTintColor(), sf::Color(255, 127, 127, 255));
    manager->tick();
    EXPECT_EQ(manager->getTintColor(), sf::Color::Red);
}

TEST_F(SFMLManagerTest, CamerasByName)
{
    velko::Camera a, b, c, replacement;
    manager->addCamera("a", &a);
    manager->addCamera("b", &b);
    // A name that is already taken keeps its first camera; the second add has no effect.
    manager->addCamera("a", &replacement);
    EXPECT_EQ(manager->getCamera("a"), &a);
    EXPECT_EQ(manager->getCamera("none"), nullptr);
    EXPECT_EQ(manager->setCurrentCamera("none"), nullptr);
    EXPECT_EQ(manager->getCurrentCamera(), nullptr);

    EXPECT_EQ(manager->setCurrentCamera("b"), &b);
    manager->removeCamera("a");
    EXPECT_EQ(manager->getCurrentCamera(), &b);
    // Removing the current camera with at most one left: none is current.
    manager->removeCamera("b");
    EXPECT_EQ(manager->getCurrentCamera(), nullptr);

    // With two or more left, the first by name becomes current.
    manager->addCamera("z", &a);
    manager->addCamera("m", &b);
    manager->addCamera("x", &c);
    manager->setCurrentCamera("x");
    // The cameras left are "m" and "z", and "m" sorts first, so b becomes current although it was
    // added after a.
    manager->removeCamera("x");
    EXPECT_EQ(manager->getCurrentCamera(), &b);

    // Without a render texture setCamera only makes the camera current.
    manager->setCamera(&replacement);
    EXPECT_EQ(manager->getCurrentCamera(), &replacement);
    EXPECT_EQ(manager->getCamera("DefaultCamera"), nullptr);
}

} // namespace
