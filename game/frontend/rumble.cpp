/*
 * Turns timed rumble requests into motor speeds and hands them to a replaceable backend, but only
 * when a pad's speeds change. Start, update and stop work on a timer that the caller owns and
 * reach the backend through rumbleSend, which remembers what each pad was last sent. That memory
 * is dropped when a pad comes or goes, when the backend is replaced and on release, so that a
 * stale entry cannot hold back a needed send. Joystick axis positions are also recorded here, in
 * two separate snapshots.
 */
#include "frontend/rumble.h"

#include "frontend/rumblelinux.h"

#include "velko/core/eventmanager.h"
#include "velko/core/eventobserver.h"
#include "velko_c/input.h"
#include "velko_c/windowmanager.h"

#include <SFML/Window/Joystick.hpp>

#include <map>
#include <utility>

namespace {

RumbleBackend g_backend = rumbleLinuxSend;
std::map<int, std::pair<std::uint16_t, std::uint16_t>> g_lastSent;

const float kPulseSeconds = 0.5f;

PadAxesSnapshot g_axesHorizontal{};
PadAxesSnapshot g_axesZc{};

// Hands the pads that come and go to the force-feedback devices.
class PadFollower : public velko::EventObserver {
public:
    void onWindowEvent(const velko::WindowEvent& _event) override
    {
        const int pad = static_cast<int>(_event.joystickConnect.joystickId);
        const bool connected = _event.type == velko::WindowEvent::JoystickConnected;
        // A pad that comes back starts from stopped motors.
        g_lastSent.erase(pad);
        rumbleLinuxPadChanged(pad, connected);
    }
};

PadFollower g_follower;
bool g_following = false;
constexpr int kPadEvents[] = {velko::WindowEvent::JoystickConnected, velko::WindowEvent::JoystickDisconnected};

// The recorded positions, in the layout the levels expect (all axes 0 at
// rest), not the platform's raw ones.
void snapshot(PadAxesSnapshot& _snapshot)
{
    // V is left out, so a pad fills 7 floats: joystick 1 starts at index 7 and its PovX lands at 7
    // + 5 = 12.
    const int axes[] = {sf::Joystick::X, sf::Joystick::Y,    sf::Joystick::Z,   sf::Joystick::R,
                        sf::Joystick::U, sf::Joystick::PovX, sf::Joystick::PovY};
    for (int pad = 0; pad < 2; ++pad)
        for (int i = 0; i < 7; ++i)
            _snapshot.axes[pad * 7 + i] = joystickGetAxis(pad, axes[i]);
}

} // namespace

void rumbleFollowPads()
{
    velko::EventManager* events = velko::EventManager::getInstance();
    for (int type : kPadEvents) {
        // Removing first keeps a repeated call from registering the follower twice for one event.
        events->removeObserver(type, &g_follower);
        events->addObserver(type, &g_follower);
    }
    g_following = true;
}

void rumbleRelease()
{
    if (g_following)
        for (int type : kPadEvents)
            velko::EventManager::getInstance()->removeObserver(type, &g_follower);
    g_following = false;
    rumbleLinuxClose();
    g_lastSent.clear();
}

void rumbleSetBackend(RumbleBackend _backend)
{
    g_backend = std::move(_backend);
    g_lastSent.clear();
}

void rumbleSend(int _pad, std::uint16_t _left, std::uint16_t _right)
{
    const std::pair<std::uint16_t, std::uint16_t> speeds(_left, _right);
    // A pad without an entry counts as stopped, so a first send of (0, 0) never reaches the
    // backend.
    auto found = g_lastSent.find(_pad);
    const std::pair<std::uint16_t, std::uint16_t> last =
        found != g_lastSent.end() ? found->second : std::pair<std::uint16_t, std::uint16_t>(0, 0);
    if (speeds == last)
        return;
    g_lastSent[_pad] = speeds;
    if (g_backend)
        g_backend(_pad, _left, _right);
}

void rumbleStart(int _pad, float _intensity, float* _timer)
{
    if (_timer)
        *_timer = kPulseSeconds;
    // Truncated toward zero and kept to its low 16 bits.
    const long long speed = static_cast<long long>(_intensity * 65535.0f);
    // An intensity of 0.5 gives 32767; 1.5 gives 98302, which wraps to 32766.
    const std::uint16_t motor = static_cast<std::uint16_t>(speed & 0xFFFF);
    rumbleSend(_pad, motor, motor);
}

void rumbleStop(int _pad, float* _timer)
{
    if (_timer)
        *_timer = 0.0f;
    rumbleSend(_pad, 0, 0);
}

void rumbleUpdate(int _pad, float* _timer)
{
    if (!_timer)
        return;
    if (*_timer > 0.0f)
        *_timer -= windowGetFrameTime();
    // This also holds on the frames after the pulse has ended; rumbleSend drops the repeated
    // zeros, so the backend gets the stop once.
    if (*_timer <= 0.0f)
        rumbleStop(_pad, _timer);
}

int padCount()
{
    int count = 0;
    // Pads 0 and 2 without pad 1 count as 1, and rumbleStopAll then reaches pad 0 alone.
    while (count < static_cast<int>(sf::Joystick::Count) && joystickIsConnected(count))
        ++count;
    return count;
}

void rumbleStopAll()
{
    for (int i = 0; i < padCount(); ++i)
        rumbleStop(i, nullptr);
}

void padAxesSnapshotHorizontal()
{
    snapshot(g_axesHorizontal);
}

void padAxesSnapshotZc()
{
    snapshot(g_axesZc);
}

const PadAxesSnapshot& padAxesHorizontal()
{
    return g_axesHorizontal;
}

const PadAxesSnapshot& padAxesZc()
{
    return g_axesZc;
}
