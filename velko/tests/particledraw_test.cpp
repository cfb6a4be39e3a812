/*
 * Renders scripted particle systems into an off-screen texture and judges the result by reading
 * pixels. The fixture opens a window with a 400 by 300 game picture and writes the particle images
 * to a temporary directory; load then turns a script file into a system, and frame advances it by
 * one step and returns the picture. Tests must start the system before the first frame. Without a
 * display they are skipped.
 */
#include "drawtesthelpers.h"
#include "particlepictures.h"
#include "particletesthelpers.h"

#include "velko/graphic/particle/basics/particlemanager.h"
#include "velko/resources/datamanager.h"
#include "velkp/maths/trigtable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The margin of 8 per channel lets nearly black pixels count as background.
bool isBlack(const sf::Color& _colour)
{
    return _colour.r < 8 && _colour.g < 8 && _colour.b < 8;
}

class ParticleDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip leaves SetUp early, but TearDown still runs, so it has to cope with a window
        // and directory that were not made.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        velkp::TrigTable::setFixedSeed(3);
        velkp::TrigTable::getInstance();
        LeakCheckPause pause;
        velko::SFMLManager* manager = velko::SFMLManager::getInstance();
        manager->setResolution(640, 360, false, 32);
        manager->setGameResolution(400, 300, 32);
        manager->createWindow();
        m_texture = manager->getRenderTexture();
        ASSERT_NE(m_texture, nullptr);

        // The process id keeps test runs at the same time out of each other's directory.
        m_dir = std::filesystem::temp_directory_path() / ("particledraw_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        ASSERT_TRUE(loadParticlePictures(m_dir));
    }
    void TearDown() override
    {
        // Reset by hand because members are destroyed after TearDown, which would be too late: the
        // script manager is to go before the other managers and the window.
        m_scripts.reset();
        velko::ParticleManager::release();
        velko::DataManager::releaseInstance();
        closeTestWindow();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // The caller owns the result. An object of another type is deleted and gives null, as does a
    // script that yields no object.
    std::unique_ptr<velko::ParticleSystem> load(const std::string& _file)
    {
        ScriptManager::getInstance()->init();
        velko::registerEngineScriptTypes(*ScriptManager::getInstance());
        tools::Scriptable* object =
            ScriptManager::getInstance()->loadScriptFile(std::string(ZMARA_TEST_DATA) + "/particles/" + _file);
        auto* system = dynamic_cast<velko::ParticleSystem*>(object);
        if (!system)
            delete object;
        return std::unique_ptr<velko::ParticleSystem>(system);
    }

    // One update drawn on black; the picture is kept beside the test output.
    sf::Image frame(velko::ParticleSystem& _system, float _dt, const std::string& _shot)
    {
        LeakCheckPause pause;
        // The order matters: clear wipes the last frame, update both advances and draws the
        // system, and display must finish the texture before it is copied.
        m_texture->clear(sf::Color::Black);
        _system.update(_dt);
        m_texture->display();
        sf::Image image = m_texture->getTexture().copyToImage();
        if (!_shot.empty())
            image.saveToFile(_shot);
        return image;
    }

    // Ties the script manager's end to a member, so it is destroyed even if TearDown does not
    // reset it.
    struct ScriptsGuard {
        ~ScriptsGuard() { ScriptManager::destroyInstance(); }
    };
    std::unique_ptr<ScriptsGuard> m_scripts = std::make_unique<ScriptsGuard>();
    sf::RenderTexture* m_texture = nullptr;
    std::filesystem::path m_dir;
};

TEST_F(ParticleDrawTest, SparksAtTheEmitterWithTheOldestOnTop)
{
    std::unique_ptr<velko::ParticleSystem> system = load("sparks.txt");
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->getEmitterCount(), 2);
    system->start();
    frame(*system, 0.05f, "");
    const sf::Image image = frame(*system, 0.05f, "particles_sparks.png");

    // The first spark lies over every smoke puff; the puff shows beyond it.
    const sf::Color spark = image.getPixel(108, 68);
    EXPECT_GT(spark.r, 200);
    EXPECT_GT(spark.g, 100);
    EXPECT_LT(spark.g, 180);
    EXPECT_LT(spark.b, 40);
    // Sixteen pixels right and down of the spark sample, where the picture must be a mid grey near
    // 128 and not orange.
    const sf::Color smoke = image.getPixel(124, 84);
    EXPECT_NEAR(smoke.r, 128, 12);
    EXPECT_NEAR(smoke.b, 128, 12);
    for (const sf::Vector2u outside : {sf::Vector2u(95, 60), sf::Vector2u(100, 55), sf::Vector2u(135, 70)})
        EXPECT_TRUE(isBlack(image.getPixel(outside.x, outside.y))) << outside.x << ", " << outside.y;
}

TEST_F(ParticleDrawTest, RainStaysInItsColumnFallsAndExpires)
{
    std::unique_ptr<velko::ParticleSystem> system = load("rain.txt");
    ASSERT_NE(system, nullptr);
    system->start();
    float lowest = 0.0f;
    for (int i = 0; i < 12; ++i) {
        const sf::Image image = frame(*system, 0.05f, i == 11 ? "particles_rain.png" : "");
        int lit = 0;
        for (unsigned y = 0; y < 300; ++y) {
            for (unsigned x = 0; x < 400; ++x) {
                const bool inside = x >= 100 && x < 304;
                if (!isBlack(image.getPixel(x, y))) {
                    ++lit;
                    EXPECT_TRUE(inside) << x << ", " << y << " in frame " << i;
                    // Stops at the first stray pixel, since one misplaced drop could otherwise
                    // report a failure for each pixel it covers.
                    if (!inside)
                        return;
                }
            }
        }
        // The first frame may be empty, because the drops are only just being born.
        if (i > 0) {
            EXPECT_GT(lit, 0) << i;
        }
        // y grows downwards, so the largest value is the deepest fall below y 150, taken over all
        // frames.
        for (std::uint32_t n = 0; n < system->getParticleCount(); ++n)
            lowest = std::max(lowest, system->getParticle(n)->m_position.getY() - 150.0f);
    }
    // Beyond the rectangle's reach: the drops fell.
    EXPECT_GT(lowest, 100.0f);
    // A quarter of a second at 200 per second: about 50 alive at a time.
    EXPECT_GT(system->getParticleCount(), 30u);
    // Twelve steps of 0.05 s at 200 per second create about 120 drops, so staying at 70 or below
    // shows that old ones expire.
    EXPECT_LE(system->getParticleCount(), 70u);
}

} // namespace
