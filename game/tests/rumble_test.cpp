#include "frontend/rumble.h"
#include "frontend/rumblelinux.h"

#include "velko/core/sfmlmanager.h"
#include "velko_c/windowmanager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

typedef std::tuple<int, int, int> Sent;

class RumbleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rumbleSetBackend([this](int _pad, std::uint16_t _left, std::uint16_t _right) {
            m_sent.emplace_back(_pad, _left, _right);
        });
    }
    void TearDown() override { rumbleSetBackend(RumbleBackend()); }

    std::vector<Sent> m_sent;
};

TEST_F(RumbleTest, StartSetsHalfASecondAndBothMotors)
{
    struct Case {
        float intensity;
        int speed;
    };
    const Case cases[] = {{0.5f, 32767}, {1.0f, 65535}, {0.25f, 16383}, {1.5f, 32766}, {0.0f, 0}};
    int pad = 0;
    for (const Case& c : cases) {
        float timer = 3.0f;
        m_sent.clear();
        rumbleStart(pad, c.intensity, &timer);
        EXPECT_EQ(timer, 0.5f) << c.intensity;
        if (c.speed == 0)
            EXPECT_TRUE(m_sent.empty()) << c.intensity;
        else
            EXPECT_EQ(m_sent, (std::vector<Sent>{Sent(pad, c.speed, c.speed)})) << c.intensity;
        ++pad;
    }
}

TEST_F(RumbleTest, SendsOnlyChangesPerPad)
{
    float timerA = 0.0f;
    float timerB = 0.0f;
    rumbleStop(0, &timerA); // idle pad: nothing to change
    rumbleStart(0, 0.5f, &timerA);
    rumbleStart(0, 0.5f, &timerA);
    rumbleStart(1, 0.5f, &timerB);
    rumbleStop(0, &timerA);
    rumbleStop(0, &timerA);
    rumbleStop(1, nullptr);
    EXPECT_EQ(timerA, 0.0f);
    EXPECT_EQ(timerB, 0.5f);
    EXPECT_EQ(m_sent, (std::vector<Sent>{Sent(0, 32767, 32767), Sent(1, 32767, 32767), Sent(0, 0, 0),
                                         Sent(1, 0, 0)}));
}

TEST_F(RumbleTest, UpdateCountsDownByTheFrameTimeThenStops)
{
    velko::SFMLManager* manager = velko::SFMLManager::getInstance();
    manager->setFixedFrameStep(0.2f);
    manager->startClock();
    manager->tick();
    ASSERT_FLOAT_EQ(windowGetFrameTime(), 0.2f);

    float timer = 0.0f;
    rumbleStart(2, 0.5f, &timer);
    rumbleUpdate(2, &timer);
    EXPECT_FLOAT_EQ(timer, 0.3f);
    rumbleUpdate(2, &timer);
    EXPECT_NEAR(timer, 0.1f, 1e-6f);
    EXPECT_EQ(m_sent.size(), 1u);
    rumbleUpdate(2, &timer);
    EXPECT_EQ(timer, 0.0f);
    rumbleUpdate(2, &timer);
    EXPECT_EQ(timer, 0.0f);
    EXPECT_EQ(m_sent, (std::vector<Sent>{Sent(2, 32767, 32767), Sent(2, 0, 0)}));
    velko::SFMLManager::destroyInstance();
}

TEST_F(RumbleTest, NoPadMeansNothingToStop)
{
    EXPECT_EQ(padCount(), 0);
    rumbleStart(0, 0.5f, nullptr);
    m_sent.clear();
    rumbleStopAll();
    EXPECT_TRUE(m_sent.empty());
}

TEST(RumbleLinuxTest, FindsTheEventDeviceOfAJoystick)
{
    char pattern[] = "/tmp/zmara_rumble_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path root(pattern);
    EXPECT_EQ(rumbleLinuxEventName((root / "missing").string()), "");
    std::filesystem::create_directories(root / "input");
    std::filesystem::create_directories(root / "js0");
    EXPECT_EQ(rumbleLinuxEventName(root.string()), "");
    std::filesystem::create_directories(root / "event12");
    std::filesystem::create_directories(root / "event3");
    std::filesystem::create_directories(root / "eventx");
    EXPECT_EQ(rumbleLinuxEventName(root.string()), "event12");
    std::filesystem::remove_all(root);
}

} // namespace
