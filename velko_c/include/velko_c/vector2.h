/*
 * Offers two families of free functions over velkp::Vector2, one for int components and one for
 * float. The float family is defined inline and forwards to the members and operators of Vector2,
 * so the arithmetic and its edge cases are decided there. Arguments taken by value leave the
 * caller's vector alone, while the setters, length queries, null and unit tests and normalizing
 * take a pointer because they work on the caller's own object.
 */
#ifndef VELKO_C_VECTOR2_H
#define VELKO_C_VECTOR2_H

#include "velkp/maths/vector2.h"

// Functions taking a pointer work on the caller's vector (and its cached
// lengths); the others take and return copies.

// Integer vectors, with components, factors and results as floats; a float
// becomes a component by truncation toward zero.
velkp::Vector2<int> vector2iCreate(float _x, float _y);
float vector2iGetX(velkp::Vector2<int> _vector);
float vector2iGetY(velkp::Vector2<int> _vector);
// Following the truncation rule above, setting 2.7 stores 2 and setting -2.7 stores -2.
void vector2iSetX(velkp::Vector2<int>* _vector, float _x);
void vector2iSetY(velkp::Vector2<int>* _vector, float _y);
void vector2iSet(velkp::Vector2<int>* _vector, float _x, float _y);
// Takes a pointer so that a length cached by the call stays with the caller's vector.
float vector2iLength(velkp::Vector2<int>* _vector);
float vector2iSquaredLength(velkp::Vector2<int>* _vector);
int vector2iIsNull(velkp::Vector2<int>* _vector);
int vector2iIsNullSquared(velkp::Vector2<int>* _vector);
int vector2iIsUnit(velkp::Vector2<int>* _vector);
int vector2iIsUnitSquared(velkp::Vector2<int>* _vector);
velkp::Vector2<int> vector2iAdd(velkp::Vector2<int> _a, velkp::Vector2<int> _b);
velkp::Vector2<int> vector2iSub(velkp::Vector2<int> _a, velkp::Vector2<int> _b);
velkp::Vector2<int> vector2iMul(velkp::Vector2<int> _vector, float _factor);
// A zero factor ends the program.
velkp::Vector2<int> vector2iDiv(velkp::Vector2<int> _vector, float _factor);
velkp::Vector2<int> vector2iRotate(velkp::Vector2<int> _vector, float _angle);
velkp::Vector2<int> vector2iRotateAround(velkp::Vector2<int> _vector, velkp::Vector2<int> _pivot, float _angle);
float vector2iNormalize(velkp::Vector2<int>* _vector);
float vector2iDot(velkp::Vector2<int> _a, velkp::Vector2<int> _b);
float vector2iCross(velkp::Vector2<int> _a, velkp::Vector2<int> _b);
float vector2iPerpDot(velkp::Vector2<int> _a, velkp::Vector2<int> _b);
float vector2iAngle(velkp::Vector2<int> _a, velkp::Vector2<int> _b);
velkp::Vector2<int> vector2iPerpendicular(velkp::Vector2<int> _vector);
velkp::Vector2<int> vector2iNormal(velkp::Vector2<int> _vector);

// Float vectors, defined here so that calls compile to the arithmetic itself.
inline velkp::Vector2<float> vector2fCreate(float _x, float _y)
{
    return velkp::Vector2<float>(_x, _y);
}

// The result leads from the first point to the second: (1, 2) and (4, 6) give (3, 4). Swapping the
// arguments reverses it.
inline velkp::Vector2<float> vector2fFromPoints(velkp::Vector2<float> _a, velkp::Vector2<float> _b)
{
    return _b - _a;
}

inline float vector2fGetX(velkp::Vector2<float> _vector)
{
    return _vector.getX();
}

inline float vector2fGetY(velkp::Vector2<float> _vector)
{
    return _vector.getY();
}

inline void vector2fSetX(velkp::Vector2<float>* _vector, float _x)
{
    _vector->setX(_x);
}

inline void vector2fSetY(velkp::Vector2<float>* _vector, float _y)
{
    _vector->setY(_y);
}

inline void vector2fSet(velkp::Vector2<float>* _vector, float _x, float _y)
{
    _vector->setX(_x);
    _vector->setY(_y);
}

// A by-value parameter would leave any cached length in a copy that is thrown away on return,
// hence the pointer.
inline float vector2fLength(velkp::Vector2<float>* _vector)
{
    return _vector->length();
}

inline float vector2fSquaredLength(velkp::Vector2<float>* _vector)
{
    return _vector->squaredLength();
}

// The names cross over here: this one calls isNullByLength(), while the variant ending in Squared
// calls the member with the plain name, isNull(). Keep the pairs straight when changing either.
// The bool becomes 1 or 0 for callers expecting an int.
inline int vector2fIsNull(velkp::Vector2<float>* _vector)
{
    return _vector->isNullByLength() ? 1 : 0;
}

inline int vector2fIsNullSquared(velkp::Vector2<float>* _vector)
{
    return _vector->isNull() ? 1 : 0;
}

// Same pairing as the null tests: this one goes through the ByLength member, and the Squared
// variant through isNormalized().
inline int vector2fIsUnit(velkp::Vector2<float>* _vector)
{
    return _vector->isNormalizedByLength() ? 1 : 0;
}

inline int vector2fIsUnitSquared(velkp::Vector2<float>* _vector)
{
    return _vector->isNormalized() ? 1 : 0;
}

inline velkp::Vector2<float> vector2fAdd(velkp::Vector2<float> _a, velkp::Vector2<float> _b)
{
    return _a + _b;
}

inline velkp::Vector2<float> vector2fSub(velkp::Vector2<float> _a, velkp::Vector2<float> _b)
{
    return _a - _b;
}

inline velkp::Vector2<float> vector2fMul(velkp::Vector2<float> _vector, float _factor)
{
    return _vector * _factor;
}

// No test of the factor is made here, so what a zero does is left to the division operator of
// Vector2.
inline velkp::Vector2<float> vector2fDiv(velkp::Vector2<float> _vector, float _factor)
{
    return _vector / _factor;
}

// The rotated vector is a new value and the argument stays as it was. The angle is handed on
// unconverted, in the unit getRotated() expects.
inline velkp::Vector2<float> vector2fRotate(velkp::Vector2<float> _vector, float _angle)
{
    return _vector.getRotated(_angle);
}

inline velkp::Vector2<float> vector2fRotateAround(velkp::Vector2<float> _vector, velkp::Vector2<float> _pivot, float _angle)
{
    return _vector.getRotatedAround(_pivot, _angle);
}

// Changes the caller's vector in place and passes on the float that normalize() returns. It does
// not give back a vector, unlike the other operations that produce one.
inline float vector2fNormalize(velkp::Vector2<float>* _vector)
{
    return _vector->normalize();
}

inline float vector2fDot(velkp::Vector2<float> _a, velkp::Vector2<float> _b)
{
    return _a.dot(_b);
}

// Argument order matters, because swapping the two vectors flips the sign of a cross product.
inline float vector2fCross(velkp::Vector2<float> _a, velkp::Vector2<float> _b)
{
    return _a.cross(_b);
}

// Forwards to the same cross() as vector2fCross, so both give equal results and a change to that
// member reaches both.
inline float vector2fPerpDot(velkp::Vector2<float> _a, velkp::Vector2<float> _b)
{
    return _a.cross(_b);
}

inline float vector2fAngle(velkp::Vector2<float> _a, velkp::Vector2<float> _b)
{
    return _a.getAngleBetween(_b);
}

// Mind the names: this function calls getNormal(), while vector2fNormal calls getUnitNormal(). Use
// the latter when unit length is wanted.
inline velkp::Vector2<float> vector2fPerpendicular(velkp::Vector2<float> _vector)
{
    return _vector.getNormal();
}

inline velkp::Vector2<float> vector2fNormal(velkp::Vector2<float> _vector)
{
    return _vector.getUnitNormal();
}

#endif
