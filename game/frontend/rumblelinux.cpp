/*
 * Drives pad motors through the kernel's force-feedback interface. A joystick number is turned
 * into an event device through sysfs, the device is opened if it reports rumble support, and the
 * descriptor is cached per pad together with the id of its uploaded effect. Sending speeds uploads
 * or updates that effect and then plays it, while zero speeds stop it. A connection change drops
 * the cached entry, which is the only way short of closing everything that a failed open gets
 * tried again.
 */
#include "frontend/rumblelinux.h"

#include "utils/loghook.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

struct RumblePad {
    int fd = -1;
    int effectId = -1;
};

std::map<int, RumblePad> g_pads;
RumbleDeviceOpener g_opener;

bool canRumble(int _fd)
{
    // Holds FF_MAX + 1 bits rounded up to whole words. With 64-bit words that makes 2, and
    // FF_RUMBLE, which is 80, is bit 16 of word 1.
    unsigned long bits[(FF_MAX + 8 * sizeof(unsigned long)) / (8 * sizeof(unsigned long))] = {};
    if (ioctl(_fd, EVIOCGBIT(EV_FF, sizeof(bits)), bits) < 0)
        return false;
    const std::size_t perWord = 8 * sizeof(unsigned long);
    return (bits[FF_RUMBLE / perWord] >> (FF_RUMBLE % perWord)) & 1ul;
}

// The joystick's event device when it can rumble, -1 otherwise.
int openDevice(int _pad)
{
    const std::string folder = "/sys/class/input/js" + std::to_string(_pad) + "/device";
    const std::string event = rumbleLinuxEventName(folder);
    if (event.empty())
        return -1;
    const std::string device = "/dev/input/" + event;
    const int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!canRumble(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Opened on first use; a pad without a device stays so until the joystick
// layer reports it again.
RumblePad& padFor(int _pad)
{
    auto found = g_pads.find(_pad);
    if (found == g_pads.end()) {
        RumblePad pad;
        // A failed open is stored as -1 too, so later sends return early without searching the
        // folder again.
        pad.fd = g_opener ? g_opener(_pad) : openDevice(_pad);
        found = g_pads.emplace(_pad, pad).first;
    }
    return found->second;
}

void closePad(RumblePad& _pad)
{
    if (_pad.fd < 0)
        return;
    // The effect has to be removed while the descriptor is still open.
    if (_pad.effectId >= 0)
        ioctl(_pad.fd, EVIOCRMFF, _pad.effectId);
    ::close(_pad.fd);
    _pad.fd = -1;
}

bool play(int _fd, int _effectId, int _value)
{
    input_event event;
    std::memset(&event, 0, sizeof(event));
    event.type = EV_FF;
    event.code = static_cast<unsigned short>(_effectId);
    event.value = _value;
    return ::write(_fd, &event, sizeof(event)) == static_cast<ssize_t>(sizeof(event));
}

} // namespace

std::string rumbleLinuxEventName(const std::string& _sysfsDeviceFolder)
{
    DIR* dir = ::opendir(_sysfsDeviceFolder.c_str());
    if (!dir)
        return std::string();
    std::vector<std::string> events;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // At least one digit must follow the prefix, so a bare "event" is refused.
        if (name.size() > 5 && name.compare(0, 5, "event") == 0 &&
            std::all_of(name.begin() + 5, name.end(), [](char _c) { return _c >= '0' && _c <= '9'; }))
            events.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order, so sorting makes the choice repeatable. It compares text:
    // "event10" comes before "event5".
    std::sort(events.begin(), events.end());
    return events.empty() ? std::string() : events.front();
}

void rumbleLinuxSend(int _pad, std::uint16_t _left, std::uint16_t _right)
{
    RumblePad& pad = padFor(_pad);
    if (pad.fd < 0)
        return;
    if (_left == 0 && _right == 0) {
        if (pad.effectId >= 0)
            play(pad.fd, pad.effectId, 0);
        return;
    }
    ff_effect effect;
    std::memset(&effect, 0, sizeof(effect));
    effect.type = FF_RUMBLE;
    // With -1 the kernel allocates an effect and writes its id back; a known id updates that
    // effect in place, so a pad keeps to one effect slot.
    effect.id = static_cast<short>(pad.effectId);
    effect.u.rumble.strong_magnitude = _left;
    effect.u.rumble.weak_magnitude = _right;
    // No length is set here; the pulse ends when the caller sends zero speeds.
    effect.replay.length = 0;
    if (ioctl(pad.fd, EVIOCSFF, &effect) < 0) {
        tools::logWarning("Rumble: pad %d refused its effect\n", _pad);
        return;
    }
    pad.effectId = effect.id;
    play(pad.fd, pad.effectId, 1);
}

void rumbleLinuxPadChanged(int _pad, bool _connected)
{
    auto found = g_pads.find(_pad);
    if (found != g_pads.end()) {
        closePad(found->second);
        g_pads.erase(found);
    }
    // A pad that came is opened at once, even if it was absent at first use.
    if (_connected)
        padFor(_pad);
}

bool rumbleLinuxIsOpen(int _pad)
{
    auto found = g_pads.find(_pad);
    return found != g_pads.end() && found->second.fd >= 0;
}

void rumbleLinuxSetOpener(RumbleDeviceOpener _opener)
{
    g_opener = std::move(_opener);
}

void rumbleLinuxClose()
{
    for (auto& entry : g_pads)
        closePad(entry.second);
    g_pads.clear();
}
