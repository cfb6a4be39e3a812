#include "frontend/rumble.h"

#include "frontend/rumblelinux.h"

#include <map>
#include <utility>

namespace {

RumbleBackend g_backend = rumbleLinuxSend;
std::map<int, std::pair<std::uint16_t, std::uint16_t>> g_lastSent;

const float kPulseSeconds = 0.5f;

} // namespace

void rumbleSetBackend(RumbleBackend _backend)
{
    g_backend = std::move(_backend);
    g_lastSent.clear();
}

void rumbleSend(int _pad, std::uint16_t _left, std::uint16_t _right)
{
    const std::pair<std::uint16_t, std::uint16_t> speeds(_left, _right);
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
    const std::uint16_t motor = static_cast<std::uint16_t>(speed & 0xFFFF);
    rumbleSend(_pad, motor, motor);
}

void rumbleStop(int _pad, float* _timer)
{
    if (_timer)
        *_timer = 0.0f;
    rumbleSend(_pad, 0, 0);
}
