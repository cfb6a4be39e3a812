/*
 * Boots the whole engine, lets the particle manager run four scripted effects and checks two
 * screenshots for colour and place. The init hook fixes the time step, probes the factories and
 * loads the systems; the update hook advances them and asks for the pictures. The hooks report
 * through local variables, which are checked after the game has quit. Pixels are then counted in
 * boxes around each effect, both for what must be there and for what must not.
 */
#include "particlepictures.h"

#include "velko/core/game.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/particle/basics/particlemanager.h"
#include "velko/graphic/particle/basics/particlesystem.h"
#include "velkp/maths/trigtable.h"
#include "utils/scriptmanager.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Left and top are included, right and bottom are not: a right of 1005 ends at x 1004. The box has
// to lie inside the image, as getPixel does not check its range.
struct Box {
    int left;
    int top;
    int right;
    int bottom;
};

// Counts the pixels of the box that pass the test (x and y are given too).
int countPixels(const sf::Image& _image, const Box& _box,
                const std::function<bool(const sf::Color&, int, int)>& _test)
{
    int count = 0;
    for (int y = _box.top; y < _box.bottom; ++y)
        for (int x = _box.left; x < _box.right; ++x)
            if (_test(_image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)), x, y))
                ++count;
    return count;
}

// One channel above 24 is enough, so faint traces do not count as drawn.
bool lit(const sf::Color& _colour)
{
    return _colour.r > 24 || _colour.g > 24 || _colour.b > 24;
}

float distance(int _x, int _y, float _cx, float _cy)
{
    return std::hypot(static_cast<float>(_x) - _cx, static_cast<float>(_y) - _cy);
}

// The engine runs four effects read from script files, held and updated by
// the particle manager, on a fixed frame step; screenshots at two frames.
class ParticleEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        m_dir = fs::temp_directory_path() / ("particleeffects_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        m_config = (m_dir / "velko.cfg").string();
        m_resources = (m_dir / "resources.cfg").string();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the game reads it.
        std::ofstream(m_config) << "<velko><graphic><screen width=\"1920\" height=\"1080\" /></graphic></velko>\n";
        std::ofstream(m_resources) << "<resources></resources>\n";
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    fs::path m_dir;
    std::string m_config;
    std::string m_resources;
};

TEST_F(ParticleEffectsTest, FourScriptedEffectsDrawWhereTheirShapesSay)
{
    const char* const files[] = {"fire.txt", "storm.txt", "burst.txt", "snow.txt"};
    // At 60 steps per second these frames lie at 0.5 s and 0.75 s of simulated time.
    const int kEarly = 30;
    const int kLate = 45;
    const std::string early = (m_dir / "early.bmp").string();
    const std::string late = (m_dir / "late.bmp").string();
    // Starts at -1 so that a hook that did not run cannot pass for one that found every factory.
    int factoriesMissing = -1;
    int systemsHeld = 0;
    int frames = 0;

    // Declared after the variables its hooks capture by reference, so the game is destroyed before
    // them.
    velko::Game game;
    game.setInitHook([&] {
        // A fixed step ties the picture to the frame number and not to the speed of the machine.
        velko::SFMLManager::getInstance()->setFixedFrameStep(1.0f / 60.0f);
        velkp::TrigTable::setFixedSeed(21);
        velko::ParticleManager* manager = velko::ParticleManager::getInstance();
        // The engine's start-up registered the ten factories.
        factoriesMissing = 0;
        for (const char* word : {"Point", "Rectangle", "Circle", "Ring"}) {
            velko::ParticleEmitter* emitter = manager->createEmitter(word, nullptr);
            factoriesMissing += emitter ? 0 : 1;
            manager->destroyEmitter(emitter);
        }
        for (const char* word : {"LinearForce", "DirectionRandomizer", "ColourFader", "Rotator", "Scaler",
                                 "Physicalize"}) {
            velko::ParticleAffector* affector = manager->createAffector(word, nullptr);
            factoriesMissing += affector ? 0 : 1;
            manager->destroyAffector(affector);
        }
        if (!loadParticlePictures(m_dir))
            return false;
        for (const char* file : files) {
            tools::Scriptable* object =
                ScriptManager::getInstance()->loadScriptFile(std::string(ZMARA_TEST_DATA) + "/particles/" + file);
            auto* system = dynamic_cast<velko::ParticleSystem*>(object);
            if (!system) {
                delete object;
                return false;
            }
            // From here on the manager holds the system, and the test does not delete it.
            manager->addSystem(system);
            system->start();
        }
        systemsHeld = static_cast<int>(manager->getSystems().size());
        return true;
    });
    game.setUpdateHook([&] {
        ++frames;
        velko::ParticleManager::getInstance()->update();
        if (frames == kEarly)
            game.requestScreenshot(early, 1920, 1080);
        if (frames == kLate)
            game.requestScreenshot(late, 1920, 1080);
        // Frame 45 still returns true, so the loop gets one more frame after the last screenshot
        // request before it ends at 46.
        return frames <= kLate;
    });
    ASSERT_TRUE(game.init(m_config, m_resources));
    game.run();
    game.quit();
    EXPECT_EQ(factoriesMissing, 0);
    ASSERT_EQ(systemsHeld, 4);

    sf::Image first;
    sf::Image second;
    ASSERT_TRUE(first.loadFromFile(early));
    ASSERT_TRUE(second.loadFromFile(late));
    ASSERT_EQ(second.getSize(), sf::Vector2u(1920, 1080));

    // Fire: young yellow-orange and old red sparks above the emitter at
    // (300, 800), nothing below it.
    const Box aboveFire{220, 600, 400, 816};
    const int young = countPixels(second, aboveFire, [](const sf::Color& _c, int, int) {
        return _c.r > 200 && _c.g > 110 && _c.b < 60;
    });
    const int old = countPixels(second, aboveFire, [](const sf::Color& _c, int, int) {
        return _c.r > 200 && _c.g < 60 && _c.b < 60;
    });
    EXPECT_GT(young, 50);
    EXPECT_GT(old, 50);
    EXPECT_EQ(countPixels(second, Box{150, 830, 450, 1080}, [](const sf::Color& _c, int, int) { return lit(_c); }),
              0);

    // Rain: blue drops only in the column of x 800 to 1004 (a drop is 4
    // wide), and the lowest one lower in the later frame.
    const auto blue = [](const sf::Color& _c) { return _c.b > 150 && _c.r < 100; };
    int lowest[2] = {0, 0};
    const sf::Image* shots[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(countPixels(*shots[i], Box{600, 0, 1200, 1080},
                              [&](const sf::Color& _c, int _x, int) { return blue(_c) && (_x < 800 || _x > 1004); }),
                  0);
        // The test passed in also records the largest y of a blue pixel as it counts, so lowest[i]
        // is filled in only once this call has run.
        EXPECT_GT(countPixels(*shots[i], Box{800, 0, 1005, 1080}, [&](const sf::Color& _c, int, int _y) {
                      if (blue(_c) && _y > lowest[i])
                          lowest[i] = _y;
                      return blue(_c);
                  }),
                  100);
    }
    // The shots are 15 frames or 0.25 s apart, so 30 pixels asks for a fall of over 120 pixels per
    // second.
    EXPECT_GT(lowest[1], lowest[0] + 30);

    // Burst: sparks 50 to 100 units around (1500, 300) (drawn from their
    // corner, grown to 22 pixels), none at the centre.
    const Box burstBox{1250, 50, 1750, 550};
    const auto spark = [](const sf::Color& _c) { return _c.r > 200 && _c.g > 80 && _c.b < 60; };
    EXPECT_GT(countPixels(second, burstBox, [&](const sf::Color& _c, int, int) { return spark(_c); }), 100);
    // The inner circle is centred 8 pixels right and down because sparks hang from their corner.
    // One 50 units up and left starts near (1465, 265) and ends near (1487, 287), just over 30
    // from (1508, 308). Outwards, 100 units plus the 31-pixel diagonal of a 22-pixel spark stays
    // below 140.
    EXPECT_EQ(countPixels(second, burstBox,
                          [&](const sf::Color& _c, int _x, int _y) {
                              return lit(_c) && (distance(_x, _y, 1508.0f, 308.0f) < 30.0f ||
                                                 distance(_x, _y, 1500.0f, 300.0f) > 140.0f);
                          }),
              0);

    // Snow: grey flakes within the circle's reach around (1500, 800).
    const Box snowBox{1250, 580, 1750, 1080};
    // Equal channels tell the grey flakes from coloured sparks.
    EXPECT_GT(countPixels(second, snowBox,
                          [](const sf::Color& _c, int, int) { return lit(_c) && _c.r == _c.g && _c.g == _c.b; }),
              100);
    EXPECT_EQ(countPixels(second, snowBox,
                          [](const sf::Color& _c, int _x, int _y) {
                              return lit(_c) && distance(_x, _y, 1500.0f, 800.0f) > 130.0f;
                          }),
              0);
}

} // namespace
