#ifndef GAME_FRONTEND_RUMBLE_H
#define GAME_FRONTEND_RUMBLE_H

#include <cstdint>
#include <functional>

// Where motor speeds go: (pad, left motor, right motor).
typedef std::function<void(int, std::uint16_t, std::uint16_t)> RumbleBackend;

// Replaces the backend (the Linux force-feedback one at start); an empty one
// sends nothing. Forgets the speeds last sent.
void rumbleSetBackend(RumbleBackend _backend);
// Sends the speeds to a pad when they differ from the last ones it was sent.
void rumbleSend(int _pad, std::uint16_t _left, std::uint16_t _right);

// Follows the pads that the joystick layer sees come and go, so that a pad
// plugged in later rumbles too (from the game's start).
void rumbleFollowPads();
// Stops following them and closes every pad's device (at quit).
void rumbleRelease();

// Pads connected without a gap from id 0.
int padCount();
// Stops every counted pad.
void rumbleStopAll();

// Axis positions X, Y, Z, R, U, PovX, PovY of joysticks 0 and 1.
struct PadAxesSnapshot {
    float axes[14];
};
void padAxesSnapshotHorizontal();
void padAxesSnapshotZc();
const PadAxesSnapshot& padAxesHorizontal();
const PadAxesSnapshot& padAxesZc();

// Sets the timer to 0.5 s and both motors to intensity x 65535.
void rumbleStart(int _pad, float _intensity, float* _timer);
// Counts the timer down by the frame time; stops the pad when it has run out.
void rumbleUpdate(int _pad, float* _timer);
// Zeroes the timer when given and stops both motors.
void rumbleStop(int _pad, float* _timer);

#endif
