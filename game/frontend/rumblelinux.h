#ifndef GAME_FRONTEND_RUMBLELINUX_H
#define GAME_FRONTEND_RUMBLELINUX_H

#include <cstdint>
#include <functional>
#include <string>

// Linux force feedback (evdev rumble) for the pads, by joystick number; a pad
// whose event device cannot rumble is left alone.
void rumbleLinuxSend(int _pad, std::uint16_t _left, std::uint16_t _right);
// The joystick layer saw the pad come or go: its device is closed, and
// opened again when it came.
void rumbleLinuxPadChanged(int _pad, bool _connected);
bool rumbleLinuxIsOpen(int _pad);
// Closes the event devices opened so far.
void rumbleLinuxClose();

// Opens a pad's force-feedback device: a descriptor, or -1 when it has none.
typedef std::function<int(int)> RumbleDeviceOpener;
// Test seam: replaces the look-up of the joystick's event device (an empty
// function restores it).
void rumbleLinuxSetOpener(RumbleDeviceOpener _opener);

// The event device ("event5") listed in a joystick's sysfs device folder, or
// an empty string.
std::string rumbleLinuxEventName(const std::string& _sysfsDeviceFolder);

#endif
