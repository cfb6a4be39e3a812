#ifndef VELKO_C_INPUT_H
#define VELKO_C_INPUT_H

#include "velkp/maths/vector2.h"

// Key, button and axis-direction states: -1 no record, 0 released this
// frame, 1 pressed this frame, 2 held. The first keyboard and mouse.
velkp::Vector2<float> mouseGetPosition();
int mouseGetLeftButton();
int mouseGetRightButton();
velkp::Vector2<float> mouseGetMovement();

int keyboardGetKey(int _key);
int keyboardGetLeft();
int keyboardGetRight();
int keyboardGetUp();
int keyboardGetDown();
int keyboardGetSpace();
// The character typed this frame, 0 when none.
char keyboardGetLastChar();

// An absent joystick reads 0, 0, -1 and 0.0.
int joystickIsConnected(int _joystick);
unsigned joystickGetButtonCount(int _joystick);
int joystickHasAxis(int _joystick, int _axis);
int joystickGetButtonState(int _joystick, int _key);
float joystickGetAxis(int _joystick, int _axis);
// Valid for the rest of the run.
const char* joystickGetKeyName(int _key);
const char* joystickGetAxisName(int _axis);

#endif
