#ifndef GAME_FRONTEND_RUMBLELINUX_H
#define GAME_FRONTEND_RUMBLELINUX_H

#include <cstdint>
#include <string>

// Linux force feedback (evdev rumble) for the pads, by joystick number; a pad
// whose event device cannot rumble is left alone.
void rumbleLinuxSend(int _pad, std::uint16_t _left, std::uint16_t _right);
// Closes the event devices opened so far.
void rumbleLinuxClose();

// The event device ("event5") listed in a joystick's sysfs device folder, or
// an empty string.
std::string rumbleLinuxEventName(const std::string& _sysfsDeviceFolder);

#endif
