#ifndef VELKP_PHYSICS_PHYSICSCRIPT_H
#define VELKP_PHYSICS_PHYSICSCRIPT_H

#include "velkp/maths/vector2.h"

#include "utils/scriptable.h"

#include <istream>
#include <string>

// Helpers shared by the script forms of physics objects and bounding shapes:
// the line reader of their bodies and the guard on the numbers they accept.
namespace velkp {

// Reads a body line by line, one statement behind: nested objects go to
// _object's addChild under their type name, other lines, split at their first
// blank, to its setParameter. Stops after the first line that begins with "}";
// at the end of the input it keeps what was read and prints
// "Error while loading <_typeName> : unexpected end of file".
std::istream& readPhysicBody(std::istream& _in, tools::Scriptable& _object, const std::string& _typeName);

bool isFiniteVector(const Vector2<float>& _value);

// False, with one warning naming _what, for a value that is not a finite number.
bool acceptFinite(float _value, const char* _what);
bool acceptFinite(const Vector2<float>& _value, const char* _what);

// The first word of the value as a float; false for no number, and false
// with one warning naming _what for a value that is not finite.
bool readFiniteValue(const std::string& _value, float& _out, const char* _what);
// The same for a radius, also refused (with a warning) when negative.
bool readRadius(const std::string& _value, float& _out, const char* _what);
// The first word of the value as a whole decimal integer; a number that an
// int cannot hold, or no number, is refused with one warning naming _what.
bool readIdValue(const std::string& _value, int& _out, const char* _what);

// The first blank-separated word of a value.
std::string firstWord(const std::string& _value);

} // namespace velkp

#endif
