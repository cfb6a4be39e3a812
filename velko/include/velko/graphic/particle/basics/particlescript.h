#ifndef VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLESCRIPT_H
#define VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLESCRIPT_H

#include <cstdint>
#include <istream>
#include <string>

#include "utils/scriptable.h"
#include "velkp/maths/vector3.h"

// The block reader shared by particle systems, emitters and affectors, and
// the bounded number conversions of their random draws.
namespace velko {

// What a block reader passes to addChild as the name of a nested object.
enum class ParticleChildName { HeaderLine, TypeName };

// Splits a statement: with a "{", the key is the text before the character
// that precedes it and the value runs from the "{" on; otherwise the key is
// the first word and the value the trimmed rest.
void splitParticleStatement(const std::string& _statement, std::string& _key, std::string& _value);

// Reads a block body up to its "}" one statement behind: nested objects go to
// _object's addChild (a child it did not keep is deleted), nested blocks of
// unknown type are skipped, other statements go split to setParameter. At
// the end of the input it keeps what was read and prints
// "Error while loading <_typeName> : unexpected end of file".
std::istream& readParticleBlock(std::istream& _in, tools::Scriptable& _object, const std::string& _typeName,
                                ParticleChildName _naming);

// Values of emitter and affector keys. A value that is no number leaves the
// target as it is, without a word; a number that is not finite, beyond a
// billion either way, or (for the non-negative readers) below 0 is refused
// with one warning naming _key, and the target is kept.
bool readBoundedNumber(const std::string& _value, float& _target, const std::string& _key);
bool readNonNegative(const std::string& _value, float& _target, const std::string& _key);
// A "{ x .. y .. z .. }" block read from (0, 0, 0); refused whole when a
// coordinate is not finite or beyond a billion.
bool readBoundedVector3(const std::string& _value, velkp::Vector3<float>& _target, const std::string& _key);

// The shortest text that reads back to the same float.
std::string formatFloat(float _value);
// "{ x X y Y z Z }" with each number as formatFloat writes it.
std::string formatVector3(const velkp::Vector3<float>& _vector);

// int(_value x 100) with the product taken in double precision; values
// beyond a billion are held there, NaN gives 0.
std::int64_t toHundredths(float _value);
// _low + rand() mod (|_high - _low| + 1).
std::int64_t drawFrom(std::int64_t _low, std::int64_t _high);
// (rand() mod 201 - 100) / 100: from -1.00 to 1.00 in hundredths.
float unitDraw();
// A whole number of _value read in double precision, held within a billion.
std::int64_t truncateBounded(double _value);

} // namespace velko

#endif
