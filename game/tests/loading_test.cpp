/*
 * Tests the loading screen in two ways: as a thread that draws while the main thread loads, and as
 * single steps on the main thread, where the sprites can be inspected. The first way turns on the
 * window's context, which one thread at a time can hold: begin gives it to the thread and end must
 * bring it back. Begin also raises a global flag that end leaves raised, so the tests reset it
 * themselves. A last test runs the thread without a window and measures its processor time to show
 * that it sleeps.
 */
#include "frontend/loading.h"
#include "frontend/statemachine.h"
#include "filetestdir.h"

#include "velko/core/inputmanager.h"
#include "velko/core/sfmlmanager.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Mutex.hpp>

#include <algorithm>
#include <chrono>
#include <pthread.h>
#include <thread>
#include <time.h>

namespace {

class LoadingScreenTest : public FileTestDir {
protected:
    void SetUp() override
    {
        FileTestDir::SetUp();
        // Saving an image does not create folders, so they must exist before the first picture.
        // This call makes the parent Loading folder as well.
        std::filesystem::create_directories(path("data/Sprites/Loading/Texte"));
        // The picture sizes decide the origins checked later, which are half of them: (960, 540)
        // here, (100, 50) for the spinners and (150, 20) for the captions.
        picture("data/Sprites/Loading/Load_BG.png", 1920, 1080);
        for (int i = 0; i < 3; ++i) {
            picture("data/Sprites/Loading/Load_0" + std::to_string(i) + ".png", 200, 100);
            picture("data/Sprites/Loading/Texte/Frame" + std::to_string(i) + ".png", 300, 40);
        }
        velko::SFMLManager* manager = velko::SFMLManager::getInstance();
        ASSERT_TRUE(manager->setResolution(640, 360, false, 32));
        manager->setGameResolution(640, 360, 32);
        manager->createWindow();
        ASSERT_NE(manager->getWindow(), nullptr);
        loadingSetFlag(0);
    }

    void TearDown() override
    {
        loadingScreenFree();
        velko::SFMLManager::destroyInstance();
        FileTestDir::TearDown();
    }

    void picture(const std::string& _relative, unsigned _width, unsigned _height)
    {
        sf::Image image;
        image.create(_width, _height, sf::Color(30, 90, 200));
        ASSERT_TRUE(image.saveToFile(path(_relative).string()));
    }

    // Valid only between createWindow() in SetUp and destroyInstance() in TearDown, as it
    // dereferences the manager's pointer unchecked.
    static sf::RenderWindow& window() { return *velko::SFMLManager::getInstance()->getWindow(); }
};

TEST_F(LoadingScreenTest, ThreadRunsUntilDoneAndHandsTheContextBack)
{
    // With 0 the end is asked for while the thread may still be starting; with 100 ms it has had
    // time to draw.
    for (int pause : {0, 100}) {
        SCOPED_TRACE(pause);
        loadingScreenBegin();
        EXPECT_EQ(loadingGetFlag(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        loadingScreenEnd();

        EXPECT_EQ(loadingGetFlag(), 1);
        // Activating fails while another thread holds the context, so success here shows that the
        // loading thread let go of it.
        ASSERT_TRUE(window().setActive(true));
        window().clear(sf::Color::Red);
        window().display();
        loadingSetFlag(0);
    }
}

TEST_F(LoadingScreenTest, VerticalLevelShowsItsLoadingScreenAndHandsTheWindowBack)
{
    stateTableReset();
    changeState(StateVertical, stateHandlers(StateVertical).init);
    // Still raised after the level's init, just as after loadingScreenEnd() in the test above.
    EXPECT_EQ(loadingGetFlag(), 1);
    ASSERT_TRUE(window().setActive(true));
    // A frame of the level reads the input devices.
    velko::InputManager::getInstance()->init();
    stateHandlers(StateVertical).update();
    EXPECT_EQ(getState(), StateVertical);
    stateHandlers(StateVertical).exit();
    velko::InputManager::destroyInstance();
    stateTableReset();
}

TEST_F(LoadingScreenTest, StepLaysOutTheSprites)
{
    loadingLoad();
    // Read from the window rather than taken as 640 by 360, so the expected values follow the size
    // it really got.
    const float width = static_cast<float>(window().getSize().x);
    const float height = static_cast<float>(window().getSize().y);
    const float scale = std::min(width / 1920.0f, height / 1080.0f);

    loadingStep();
    loadingStep();
    const sf::Sprite* background = loadingBackgroundSprite();
    ASSERT_NE(background, nullptr);
    // The background is stretched on each axis by itself to fill the window, while the spinners
    // and the caption use the smaller ratio and keep their proportions. At 640 by 360 both ratios
    // are 1/3.
    EXPECT_FLOAT_EQ(background->getScale().x, width / 1920.0f);
    EXPECT_FLOAT_EQ(background->getScale().y, height / 1080.0f);
    EXPECT_EQ(background->getPosition(), sf::Vector2f(width / 2.0f, height / 2.0f));
    EXPECT_EQ(background->getOrigin(), sf::Vector2f(960.0f, 540.0f));

    // Angles after two steps: -1 degree a step gives -2, which SFML reports as 358, and +2 a step
    // gives 4.
    const float rotations[] = {358.0f, 4.0f, 358.0f};
    for (int i = 0; i < 3; ++i) {
        const sf::Sprite* spinner = loadingSpinnerSprite(i);
        ASSERT_NE(spinner, nullptr);
        EXPECT_FLOAT_EQ(spinner->getScale().x, scale * 0.1f) << i;
        // The margin of 100 pixels is not scaled with the window: at 640 by 360 the spinners sit
        // at (540, 260).
        EXPECT_EQ(spinner->getPosition(), sf::Vector2f(width - 100.0f, height - 100.0f)) << i;
        EXPECT_EQ(spinner->getOrigin(), sf::Vector2f(100.0f, 50.0f)) << i;
        EXPECT_FLOAT_EQ(spinner->getRotation(), rotations[i]) << i;
    }
    const sf::Sprite* caption = loadingCaptionSprite();
    ASSERT_NE(caption, nullptr);
    EXPECT_FLOAT_EQ(caption->getScale().x, scale);
    EXPECT_EQ(caption->getPosition(), sf::Vector2f(width / 2.0f + 8.0f, height - 100.0f));
    EXPECT_EQ(caption->getOrigin(), sf::Vector2f(150.0f, 20.0f));
}

TEST_F(LoadingScreenTest, CaptionChangesEveryTwentyOneSteps)
{
    loadingLoad();
    // Run down whatever countdown is left, then one step changes the caption.
    const int start = loadingGetCaptionIndex();
    const int left = static_cast<int>(loadingGetCaptionCountdown());
    for (int i = 0; i < left; ++i)
        loadingStep();
    EXPECT_EQ(loadingGetCaptionIndex(), start);
    loadingStep();
    const int next = (start + 1) % 3;
    EXPECT_EQ(loadingGetCaptionIndex(), next);
    EXPECT_FLOAT_EQ(loadingGetCaptionCountdown(), 20.0f);
    // From 20, twenty steps bring the countdown to 0 with the caption unchanged; the twenty-first
    // changes it and sets 20 again.
    for (int i = 0; i < 20; ++i)
        loadingStep();
    EXPECT_EQ(loadingGetCaptionIndex(), next);
    loadingStep();
    EXPECT_EQ(loadingGetCaptionIndex(), (next + 1) % 3);

    // A later loading screen goes on from here.
    loadingLoad();
    EXPECT_EQ(loadingGetCaptionIndex(), (next + 1) % 3);
    EXPECT_FLOAT_EQ(loadingGetCaptionCountdown(), 20.0f);
}

TEST_F(LoadingScreenTest, MissingImagesSkipTheScaling)
{
    std::filesystem::remove_all(path("data/Sprites/Loading"));
    testing::internal::CaptureStdout();
    loadingLoad();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Load_BG.png"), std::string::npos) << out;
    loadingStep();
    const sf::Sprite* background = loadingBackgroundSprite();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getScale(), sf::Vector2f(1.0f, 1.0f));
    // The bare factor of 0.1, without the window's ratio: with the pictures present it would be
    // 0.1 / 3 at 640 by 360.
    EXPECT_FLOAT_EQ(loadingSpinnerSprite(0)->getScale().x, 0.1f);
}

// The processor time a thread has used, in seconds.
double threadSeconds(std::thread& _thread)
{
    clockid_t clock;
    timespec used{};
    // This clock runs only while the thread itself is executing, so sleeping costs nothing. The
    // thread must not have been joined yet, as its handle is gone afterwards.
    if (pthread_getcpuclockid(_thread.native_handle(), &clock) != 0 || clock_gettime(clock, &used) != 0)
        return -1.0;
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

class LoadingWithoutWindowTest : public FileTestDir {};

TEST_F(LoadingWithoutWindowTest, ThreadWaitsForTheEndInsteadOfSpinning)
{
    // Drops a manager left by an earlier test, window included, so that the new instance has none.
    velko::SFMLManager::destroyInstance();
    ASSERT_EQ(velko::SFMLManager::getInstance()->getWindow(), nullptr);
    // Raised by hand because the thread is started directly and not through loadingScreenBegin().
    loadingSetFlag(1);
    std::thread thread(loadingThreadMain);
    // Let the thread get past its start (making its textures' context is
    // slow under the sanitizers): it has settled once three samples 100 ms
    // apart show it used no time (a spinning one never does; 30 s at most).
    double before = threadSeconds(thread);
    for (int i = 0, quiet = 0; i < 300 && quiet < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const double now = threadSeconds(thread);
        quiet = now - before < 0.001 ? quiet + 1 : 0;
        before = now;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Taken before the thread is told to finish, so its closing work is not counted.
    const double used = threadSeconds(thread) - before;
    // Must come before join(), which would otherwise wait forever. The checks come after the join
    // because a test that returned early with the thread still joinable would end the whole
    // program.
    loadingSetDone();
    thread.join();
    loadingScreenFree();
    velko::SFMLManager::destroyInstance();

    // If the clock cannot be read, each sample is -1 and the differences are 0, which looks like a
    // quiet thread; this check is what catches it.
    EXPECT_GE(before, 0.0);
    // A spinning thread takes a good share of that second even on a busy machine.
    EXPECT_LT(used, 0.1);
    EXPECT_EQ(loadingGetFlag(), 1);
    loadingSetFlag(0);
}

} // namespace
