/*
 * Offers integer vector operations to callers that work in floats: coordinates and angles are cut
 * to int on the way in, and components are widened to float on the way out. Functions that take
 * vectors by value leave the caller's vector alone and return the result, while the setters and
 * vector2iNormalize work on the caller's vector through a pointer.
 */
#include "velko_c/vector2.h"

#include "velko/check.h"

namespace {

const char* const kVectorFile = "velko_c/src/velkp/maths/vector2";

typedef velkp::Vector2<int> Vi;

int truncated(float _value)
{
    // Cuts toward zero: 2.9 becomes 2 and -2.9 becomes -2. The value must fit in an int, or the
    // conversion is undefined.
    return static_cast<int>(_value);
}

} // namespace

Vi vector2iCreate(float _x, float _y)
{
    return Vi(truncated(_x), truncated(_y));
}

float vector2iGetX(Vi _vector)
{
    return static_cast<float>(_vector.getX());
}

float vector2iGetY(Vi _vector)
{
    return static_cast<float>(_vector.getY());
}

void vector2iSetX(Vi* _vector, float _x)
{
    _vector->setX(truncated(_x));
}

void vector2iSetY(Vi* _vector, float _y)
{
    _vector->setY(truncated(_y));
}

void vector2iSet(Vi* _vector, float _x, float _y)
{
    _vector->setX(truncated(_x));
    _vector->setY(truncated(_y));
}

float vector2iLength(Vi* _vector)
{
    return _vector->length();
}

float vector2iSquaredLength(Vi* _vector)
{
    return _vector->squaredLength();
}

int vector2iIsNull(Vi* _vector)
{
    return _vector->isNullByLength() ? 1 : 0;
}

int vector2iIsNullSquared(Vi* _vector)
{
    return _vector->isNull() ? 1 : 0;
}

int vector2iIsUnit(Vi* _vector)
{
    return _vector->isNormalizedByLength() ? 1 : 0;
}

int vector2iIsUnitSquared(Vi* _vector)
{
    return _vector->isNormalized() ? 1 : 0;
}

Vi vector2iAdd(Vi _a, Vi _b)
{
    return _a + _b;
}

Vi vector2iSub(Vi _a, Vi _b)
{
    return _a - _b;
}

Vi vector2iMul(Vi _vector, float _factor)
{
    return _vector * _factor;
}

Vi vector2iDiv(Vi _vector, float _factor)
{
    // Only an exact zero is caught; a tiny factor passes.
    VELKO_C_CHECK(_factor != 0.0f, kVectorFile);
    return _vector / _factor;
}

Vi vector2iRotate(Vi _vector, float _angle)
{
    // The angle loses its fraction first: 45.9 turns by 45, and 0.9 does not turn at all.
    return _vector.getRotated(truncated(_angle));
}

Vi vector2iRotateAround(Vi _vector, Vi _pivot, float _angle)
{
    return _vector.getRotatedAround(_pivot, truncated(_angle));
}

float vector2iNormalize(Vi* _vector)
{
    return _vector->normalize();
}

float vector2iDot(Vi _a, Vi _b)
{
    return _a.dot(_b);
}

float vector2iCross(Vi _a, Vi _b)
{
    return _a.cross(_b);
}

float vector2iPerpDot(Vi _a, Vi _b)
{
    // Calls the same member as vector2iCross, so both give equal results.
    return _a.cross(_b);
}

float vector2iAngle(Vi _a, Vi _b)
{
    return _a.getAngleBetween(_b);
}

Vi vector2iPerpendicular(Vi _vector)
{
    return _vector.getNormal();
}

Vi vector2iNormal(Vi _vector)
{
    return _vector.getUnitNormal();
}
