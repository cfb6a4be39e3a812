#ifndef VELKP_MATHS_VECTOR2_H
#define VELKP_MATHS_VECTOR2_H

#include <cmath>
#include <istream>
#include <ostream>
#include <type_traits>

namespace velkp {

template <typename T>
class Point;
template <typename T>
class RotationMatrix;

// Two-dimensional vector that caches its length and squared length (-1 when
// not computed). Every change goes through setX / setY, which reset the caches.
// The int instance computes in integer arithmetic; angles are in degrees.
template <typename T>
class Vector2 {
public:
    Vector2() : m_x(0), m_y(0) {}
    Vector2(T _x, T _y) : m_x(_x), m_y(_y) {}
    // Copies the components only: the copy computes its own length.
    Vector2(const Vector2& _other) : m_x(_other.m_x), m_y(_other.m_y) {}
    Vector2(const Point<T>& _point);
    Vector2(const Point<T>& _from, const Point<T>& _to);
    virtual ~Vector2() = default;

    // Copies the components and the caches.
    Vector2& operator=(const Vector2& _other)
    {
        m_x = _other.m_x;
        m_y = _other.m_y;
        m_length = _other.m_length;
        m_squaredLength = _other.m_squaredLength;
        return *this;
    }

    T getX() const { return m_x; }
    T getY() const { return m_y; }
    // Writing through these references leaves the caches as they are.
    T& getX() { return m_x; }
    T& getY() { return m_y; }

    void setX(T _x)
    {
        m_x = _x;
        resetCaches();
    }
    void setY(T _y)
    {
        m_y = _y;
        resetCaches();
    }

    Vector2& operator+=(const Vector2& _v)
    {
        setX(m_x + _v.m_x);
        setY(m_y + _v.m_y);
        return *this;
    }
    Vector2& operator-=(const Vector2& _v)
        requires std::is_floating_point_v<T>
    {
        setX(m_x - _v.m_x);
        setY(m_y - _v.m_y);
        return *this;
    }
    Vector2& operator*=(float _s)
        requires std::is_floating_point_v<T>
    {
        setX(m_x * _s);
        setY(m_y * _s);
        return *this;
    }
    // Component-wise.
    Vector2& operator*=(const Vector2& _v)
    {
        setX(m_x * _v.m_x);
        setY(m_y * _v.m_y);
        return *this;
    }

    Vector2 operator+(const Vector2& _v) const { return Vector2(m_x + _v.m_x, m_y + _v.m_y); }
    Vector2 operator-(const Vector2& _v) const { return Vector2(m_x - _v.m_x, m_y - _v.m_y); }
    Vector2 operator-() const { return Vector2(-m_x, -m_y); }

    // The int instance first truncates the factor to a whole number.
    Vector2 operator*(float _s) const
    {
        if constexpr (std::is_integral_v<T>) {
            T factor = static_cast<T>(_s);
            return Vector2(factor * m_x, factor * m_y);
        } else {
            return Vector2(m_x * _s, m_y * _s);
        }
    }
    // Component-wise.
    Vector2 operator*(const Vector2& _v) const
        requires std::is_floating_point_v<T>
    {
        return Vector2(m_x * _v.m_x, m_y * _v.m_y);
    }
    // No test for 0; the int instance truncates each quotient toward zero.
    Vector2 operator/(float _s) const
    {
        if constexpr (std::is_integral_v<T>)
            return Vector2(static_cast<T>(static_cast<float>(m_x) / _s), static_cast<T>(static_cast<float>(m_y) / _s));
        else
            return Vector2(m_x / _s, m_y / _s);
    }
    Vector2 divideComponents(const Vector2& _v) const
        requires std::is_floating_point_v<T>
    {
        return Vector2(m_x / _v.m_x, m_y / _v.m_y);
    }

    float dot(const Vector2& _v) const { return static_cast<float>(m_x * _v.m_x + m_y * _v.m_y); }
    // The z component of the three-dimensional cross product.
    float cross(const Vector2& _v) const { return static_cast<float>(m_x * _v.m_y - m_y * _v.m_x); }

    float squaredLength() const
    {
        if (m_squaredLength < 0.0f)
            m_squaredLength = static_cast<float>(m_x * m_x + m_y * m_y);
        return m_squaredLength;
    }
    float length() const
    {
        if (m_length < 0.0f)
            m_length = std::sqrt(squaredLength());
        return m_length;
    }

    // Returns the length before normalising; a zero vector stays as it is.
    float normalize()
    {
        float len = length();
        if (len == 0.0f)
            return 0.0f;
        if constexpr (std::is_integral_v<T>) {
            T divisor = static_cast<T>(len);
            setX(m_x / divisor);
            setY(m_y / divisor);
        } else {
            setX(snapToZero(m_x / len));
            setY(snapToZero(m_y / len));
        }
        m_length = 1.0f;
        m_squaredLength = 1.0f;
        return len;
    }

    bool isNull() const { return squaredLength() <= 0.0001f; }
    bool isNullByLength() const { return length() <= 0.0001f; }
    bool isNormalized() const
    {
        float squared = squaredLength();
        return 0.9999f < squared && squared < 1.0001f;
    }
    bool isNormalizedByLength() const
    {
        float len = length();
        return 0.9999f < len && len < 1.0001f;
    }

    // (y, -x): a quarter turn counter-clockwise on a screen whose y grows downwards.
    Vector2 getNormal() const { return Vector2(m_y, -m_x); }
    Vector2 getUnitNormal() const
    {
        Vector2 normal(m_y, -m_x);
        normal.normalize();
        return normal;
    }

    // Whole degrees, through the trigonometry table.
    Vector2 getRotated(const T& _angle) const;
    Vector2 getRotatedAround(const Vector2& _pivot, const T& _angle) const
    {
        return (*this - _pivot).getRotated(_angle) + _pivot;
    }

    // Unsigned angle in degrees between the two vectors.
    float getAngleBetween(const Vector2& _v) const
    {
        Vector2 self(*this);
        Vector2 other(_v);
        float c = self.dot(other) / (other.length() * self.length());
        // Rounding may push the cosine of unit vectors just past 1.
        if (c > 1.0f)
            c = 1.0f;
        else if (c < -1.0f)
            c = -1.0f;
        return std::acos(c) * 180.0f / 3.14159f;
    }

private:
    static float snapToZero(float _value) { return (-0.0001f < _value && _value < 0.0001f) ? 0.0f : _value; }
    void resetCaches()
    {
        m_length = -1.0f;
        m_squaredLength = -1.0f;
    }

    T m_x;
    T m_y;
    mutable float m_length = -1.0f;
    mutable float m_squaredLength = -1.0f;
};

template <typename T>
    requires std::is_floating_point_v<T>
Vector2<T> operator*(float _s, const Vector2<T>& _v)
{
    return Vector2<T>(_s * _v.getX(), _s * _v.getY());
}

// A pair of flags read from script text.
template <>
class Vector2<bool> {
public:
    Vector2() : m_x(false), m_y(false) {}
    virtual ~Vector2() = default;

    bool& x() { return m_x; }
    bool& y() { return m_y; }
    bool x() const { return m_x; }
    bool y() const { return m_y; }

    void setX(bool _x)
    {
        m_x = _x;
        m_length = -1.0f;
        m_squaredLength = -1.0f;
    }
    void setY(bool _y)
    {
        m_y = _y;
        m_length = -1.0f;
        m_squaredLength = -1.0f;
    }

private:
    bool m_x;
    bool m_y;
    float m_length = -1.0f;
    float m_squaredLength = -1.0f;
};

// Reads "{ x 1 y 0 }": keys in any order, values "0" or "1". Stops at the end
// of the input or at a value that is not a flag, with a warning.
std::istream& readVector2Bool(std::istream& _in, Vector2<bool>& _vector);

// "{ x X y Y }", with no line end.
std::ostream& writeVector2(std::ostream& _out, const Vector2<float>& _vector);
// Reads "x" and "y" entries until a lone "}" (or the end of the input).
std::istream& readVector2(std::istream& _in, Vector2<float>& _vector);

} // namespace velkp

#include "velkp/maths/point.h"
#include "velkp/maths/rotationmatrix.h"

namespace velkp {

template <typename T>
Vector2<T>::Vector2(const Point<T>& _point) : m_x(_point[0]), m_y(_point[1])
{
}

template <typename T>
Vector2<T>::Vector2(const Point<T>& _from, const Point<T>& _to) : m_x(_to.x - _from.x), m_y(_to.y - _from.y)
{
}

template <typename T>
Vector2<T> Vector2<T>::getRotated(const T& _angle) const
{
    return RotationMatrix<T>(_angle) * *this;
}

} // namespace velkp

#endif
