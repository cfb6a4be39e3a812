/*
 * Checks rumble on two levels: the motor speeds passed to a replaceable backend, and the opening
 * and closing of force-feedback devices on Linux. RumbleTest records what the backend receives,
 * PadEventsTest adds pads connected by injected events, and PadDevices hands out /dev/null
 * descriptors in place of real devices. The backend and the opener are shared hooks that capture a
 * test object, so both are replaced before that object goes away.
 */
#include "frontend/rumble.h"
#include "frontend/rumblelinux.h"

#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko_c/windowmanager.h"

#include "inputevents.h"

#include <SFML/Window/Event.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using inputevents::inputStep;
using inputevents::padAxis;
using inputevents::padConnected;

typedef std::tuple<int, int, int> Sent;

class RumbleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder writes into this fixture, so it must not stay installed after the test;
        // TearDown puts an empty backend in its place.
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
    // The speed is the intensity times 65535, cut to a whole number and kept in 16 bits: 0.25
    // gives 16383.75, so 16383, and 1.5 gives 98302, which wraps to 98302 - 65536 = 32766.
    const Case cases[] = {{0.5f, 32767}, {1.0f, 65535}, {0.25f, 16383}, {1.5f, 32766}, {0.0f, 0}};
    int pad = 0;
    for (const Case& c : cases) {
        // A leftover value shows that a start replaces the remaining time instead of adding to it.
        float timer = 3.0f;
        m_sent.clear();
        rumbleStart(pad, c.intensity, &timer);
        EXPECT_EQ(timer, 0.5f) << c.intensity;
        if (c.speed == 0)
            EXPECT_TRUE(m_sent.empty()) << c.intensity;
        else
            EXPECT_EQ(m_sent, (std::vector<Sent>{Sent(pad, c.speed, c.speed)})) << c.intensity;
        // The zero case needs an idle pad: on a pad still running, zero would be a change and be
        // sent as a stop.
        ++pad;
    }
}

TEST_F(RumbleTest, SendsOnlyChangesPerPad)
{
    float timerA = 0.0f;
    float timerB = 0.0f;
    rumbleStop(0, &timerA); // idle pad: nothing to change
    rumbleStart(0, 0.5f, &timerA);
    // Pad 0 already runs at this speed, so nothing is sent; pad 1 has its own remembered speed and
    // does get its message.
    rumbleStart(0, 0.5f, &timerA);
    rumbleStart(1, 0.5f, &timerB);
    rumbleStop(0, &timerA);
    rumbleStop(0, &timerA);
    // A null timer is accepted: the motors stop, and timerB keeps its 0.5 because nobody passed it
    // in.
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
    // The timer has gone 0.5, 0.3, 0.1; another 0.2 would take it below zero, so it is held at 0
    // and the stop is sent. The update after that finds 0 and sends nothing.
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
    // Forgets the start's own message, so that anything recorded from here on comes from the stop.
    m_sent.clear();
    rumbleStopAll();
    EXPECT_TRUE(m_sent.empty());
}

// Pads made by injected events through the engine's input step, no window.
class PadEventsTest : public RumbleTest {
protected:
    void SetUp() override
    {
        RumbleTest::SetUp();
        velko::InputManager::getInstance()->init();
    }
    void TearDown() override
    {
        // Connected pads and axis positions live in these singletons and would otherwise carry
        // over into the next test.
        velko::InputManager::destroyInstance();
        velko::EventManager::destroyInstance();
        velko::SFMLManager::destroyInstance();
        RumbleTest::TearDown();
    }
};

TEST_F(PadEventsTest, PadsCountFromIdZeroWithoutAGap)
{
    // Pad 1 alone counts as none because id 0 is missing; once pad 0 joins, both count.
    inputStep({padConnected(1)});
    EXPECT_EQ(padCount(), 0);
    rumbleStopAll();
    EXPECT_TRUE(m_sent.empty());
    inputStep({padConnected(0)});
    EXPECT_EQ(padCount(), 2);
    rumbleStart(0, 0.5f, nullptr);
    rumbleStart(1, 0.5f, nullptr);
    m_sent.clear();
    rumbleStopAll();
    EXPECT_EQ(m_sent, (std::vector<Sent>{{0, 0, 0}, {1, 0, 0}}));
}

TEST_F(PadEventsTest, SnapshotsHoldBothPadsInTheGameLayout)
{
    inputStep({padConnected(0), padConnected(1)});
    // Linux reports the hat's up at -100 and the triggers resting at -100.
    inputStep({padAxis(0, sf::Joystick::X, -60.0f), padAxis(0, sf::Joystick::PovY, -100.0f),
        padAxis(0, sf::Joystick::Z, -100.0f), padAxis(1, sf::Joystick::Y, 40.0f), padAxis(1, sf::Joystick::U, 25.0f)});
    padAxesSnapshotHorizontal();
    const PadAxesSnapshot& horizontal = padAxesHorizontal();
    // X, Y, Z, R, U, PovX, PovY of pad 0, then of pad 1.
    const float expected[14] = {-60, 0, 0, 0, 0, 0, 100, 0, 40, 0, 0, 25, 0, 0};
    // Each pad takes seven entries, so pad 1's Y is at 7 + 1 = 8 and its U at 7 + 4 = 11. The
    // hat's -100 becomes 100 at index 6, and the resting trigger's -100 becomes 0 at index 2.
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(horizontal.axes[i], expected[i]) << i;

    // Each level's snapshot is taken on its own.
    inputStep({padAxis(0, sf::Joystick::X, 10.0f)});
    // An input step alone leaves a snapshot as it was; only taking it again picks up the new
    // position.
    EXPECT_EQ(padAxesHorizontal().axes[0], -60.0f);
    padAxesSnapshotZc();
    EXPECT_EQ(padAxesZc().axes[0], 10.0f);
    EXPECT_EQ(padAxesHorizontal().axes[0], -60.0f);
}

// Pads whose force-feedback device is a stand-in (/dev/null) while plugged in.
class PadDevices {
public:
    PadDevices()
    {
        rumbleLinuxSetOpener([this](int _pad) {
            // Refused attempts are recorded too, which lets the tests count retries.
            opened.push_back(_pad);
            if (std::find(plugged.begin(), plugged.end(), _pad) == plugged.end())
                return -1;
            const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
            // The system may hand out a closed descriptor's number again; a set keeps such a
            // number from being counted twice.
            devices.insert(fd);
            return fd;
        });
    }
    ~PadDevices()
    {
        // Closes the devices first, then removes the opener, which refers to this object.
        rumbleLinuxClose();
        rumbleLinuxSetOpener(RumbleDeviceOpener());
    }
    // The descriptors handed out that are still open.
    int openDevices() const
    {
        // Asks the system itself: F_GETFD fails on a descriptor that has been closed.
        return static_cast<int>(std::count_if(devices.begin(), devices.end(), [](int _fd) {
            return ::fcntl(_fd, F_GETFD) != -1;
        }));
    }

    std::vector<int> plugged;
    std::vector<int> opened;
    std::set<int> devices;
};

TEST(RumbleLinuxTest, APadAbsentAtFirstUseOpensWhenItComes)
{
    PadDevices pads;
    rumbleLinuxSend(0, 100, 100);
    rumbleLinuxSend(0, 0, 0);
    // Two sends but one attempt: after a failed open, sending does not try again. Only the pad
    // change below does.
    EXPECT_EQ(pads.opened, std::vector<int>{0});
    EXPECT_FALSE(rumbleLinuxIsOpen(0));

    pads.plugged = {0};
    rumbleLinuxPadChanged(0, true);
    EXPECT_EQ(pads.opened, (std::vector<int>{0, 0}));
    EXPECT_TRUE(rumbleLinuxIsOpen(0));
    EXPECT_EQ(pads.openDevices(), 1);

    // Unplugged: closed; plugged again: a new device.
    pads.plugged.clear();
    rumbleLinuxPadChanged(0, false);
    EXPECT_FALSE(rumbleLinuxIsOpen(0));
    EXPECT_EQ(pads.openDevices(), 0);
    pads.plugged = {0, 1};
    rumbleLinuxPadChanged(0, true);
    rumbleLinuxPadChanged(1, true);
    EXPECT_EQ(pads.openDevices(), 2);
    rumbleLinuxClose();
    EXPECT_FALSE(rumbleLinuxIsOpen(0));
    EXPECT_FALSE(rumbleLinuxIsOpen(1));
    EXPECT_EQ(pads.openDevices(), 0);
}

TEST_F(PadEventsTest, PadsThatComeAndGoReachTheirDevicesWhileFollowed)
{
    PadDevices pads;
    pads.plugged = {0};
    rumbleFollowPads();
    inputStep({padConnected(0)});
    EXPECT_TRUE(rumbleLinuxIsOpen(0));
    rumbleStart(0, 0.5f, nullptr);
    // Unplugging closes the device and forgets the pad's speed without sending a stop, so no zero
    // entry appears between the two pulses.
    inputStep({padConnected(0, false)});
    EXPECT_FALSE(rumbleLinuxIsOpen(0));
    // Back again, the pad starts from stopped motors: the same pulse is sent.
    inputStep({padConnected(0)});
    EXPECT_TRUE(rumbleLinuxIsOpen(0));
    rumbleStart(0, 0.5f, nullptr);
    EXPECT_EQ(m_sent, (std::vector<Sent>{{0, 32767, 32767}, {0, 32767, 32767}}));

    rumbleRelease();
    EXPECT_EQ(pads.openDevices(), 0);
    // After the release pads are no longer followed, so connecting pad 1 must not even cause an
    // attempt.
    pads.opened.clear();
    inputStep({padConnected(1)});
    EXPECT_TRUE(pads.opened.empty());
}

TEST(RumbleLinuxTest, FindsTheEventDeviceOfAJoystick)
{
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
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
    // In text order event12 comes before event3, although 3 is the smaller number; eventx has no
    // number and must not be picked.
    EXPECT_EQ(rumbleLinuxEventName(root.string()), "event12");
    std::filesystem::remove_all(root);
}

} // namespace
