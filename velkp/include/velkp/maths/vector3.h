/*
 * Holds a vector of three components, with basic arithmetic and a text form that can be written
 * and read back. Lengths are computed on demand: length() builds on squaredLength(), and both keep
 * their result until a setter discards it. The compound operators, normalize() and the stream
 * reader change components through those setters, so the next length request computes afresh.
 */
#ifndef VELKP_MATHS_VECTOR3_H
#define VELKP_MATHS_VECTOR3_H

#include "velkp/maths/scripttext.h"
#include "utils/utils.h"

#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <string>

namespace velkp {

// Three-dimensional vector caching its length and squared length (-1 when
// not computed); every change goes through the setters, which reset them.
template <typename T>
class Vector3 {
public:
    Vector3() : m_x(0), m_y(0), m_z(0) {}
    Vector3(T _x, T _y, T _z) : m_x(_x), m_y(_y), m_z(_z) {}
    // Copies the components only.
    Vector3(const Vector3& _other) : m_x(_other.m_x), m_y(_other.m_y), m_z(_other.m_z) {}
    Vector3& operator=(const Vector3& _other)
    {
        m_x = _other.m_x;
        m_y = _other.m_y;
        m_z = _other.m_z;
        // Assignment replaces the components directly, so the caches must come along; the old ones
        // would describe the previous vector.
        m_length = _other.m_length;
        m_squaredLength = _other.m_squaredLength;
        return *this;
    }

    T getX() const { return m_x; }
    T getY() const { return m_y; }
    T getZ() const { return m_z; }
    // Writing through this reference leaves the caches as they are.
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
    void setZ(T _z)
    {
        m_z = _z;
        resetCaches();
    }

    // Adding a vector to itself is fine, since each component reads only its own counterpart.
    Vector3& operator+=(const Vector3& _v)
    {
        setX(m_x + _v.m_x);
        setY(m_y + _v.m_y);
        setZ(m_z + _v.m_z);
        return *this;
    }
    Vector3& operator-=(const Vector3& _v)
    {
        setX(m_x - _v.m_x);
        setY(m_y - _v.m_y);
        setZ(m_z - _v.m_z);
        return *this;
    }
    Vector3 operator+(const Vector3& _v) const { return Vector3(m_x + _v.m_x, m_y + _v.m_y, m_z + _v.m_z); }
    Vector3 operator-(const Vector3& _v) const { return Vector3(m_x - _v.m_x, m_y - _v.m_y, m_z - _v.m_z); }
    Vector3 operator*(T _s) const { return Vector3(_s * m_x, _s * m_y, _s * m_z); }
    Vector3& operator*=(T _s)
    {
        setX(m_x * _s);
        setY(m_y * _s);
        setZ(m_z * _s);
        return *this;
    }
    bool operator!=(const Vector3& _v) const { return m_x != _v.m_x || m_y != _v.m_y || m_z != _v.m_z; }
    // Order matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping the two flips the
    // sign.
    Vector3 crossProduct(const Vector3& _o) const
    {
        return Vector3(m_y * _o.m_z - m_z * _o.m_y, m_z * _o.m_x - m_x * _o.m_z, m_x * _o.m_y - m_y * _o.m_x);
    }
    // Divides by the length when it is not 0; returns the length.
    float normalize()
    {
        // Taken once before the setters run, because setX clears the caches and a later length()
        // would mix new and old components.
        const float len = length();
        if (len != 0.0f) {
            setX(static_cast<T>(m_x / len));
            setY(static_cast<T>(m_y / len));
            setZ(static_cast<T>(m_z / len));
        }
        return len;
    }

    float squaredLength() const
    {
        // The sum is formed in T before the cast. For (2, 3, 6) it is 49, from which length() gets
        // 7. A stored 0 counts as computed.
        if (m_squaredLength < 0.0f)
            m_squaredLength = static_cast<float>(m_x * m_x + m_y * m_y + m_z * m_z);
        return m_squaredLength;
    }
    float length() const
    {
        if (m_length < 0.0f)
            m_length = std::sqrt(squaredLength());
        return m_length;
    }
    bool isNull() const
    {
        // Uses a tolerance, unlike normalize(), which leaves only a length of exactly 0 alone.
        float len = length();
        return -0.0001f < len && len < 0.0001f;
    }

private:
    void resetCaches()
    {
        m_length = -1.0f;
        m_squaredLength = -1.0f;
    }

    T m_x;
    T m_y;
    T m_z;
    mutable float m_length = -1.0f;
    mutable float m_squaredLength = -1.0f;
};

// "{ x 1 y 0.5 z -2 }"
template <typename T>
std::ostream& writeVector3(std::ostream& _out, const Vector3<T>& _v)
{
    // Digits follow the stream's precision; with the default of six, 0.1234567 is written as
    // 0.123457.
    return _out << "{ x " << _v.getX() << " y " << _v.getY() << " z " << _v.getZ() << " }";
}

// Keys in any order, missing ones keep their value, text that is not a
// number gives 0. Stops at the end of the input with a warning.
template <typename T>
std::istream& operator>>(std::istream& _in, Vector3<T>& _v)
{
    std::string token;
    while (token != "}") {
        if (!detail::readToken(_in, token)) {
            detail::warnUnfinished(_in, "Vector3");
            break;
        }
        // Skips the opening brace and unknown words; a closing brace also passes here and ends the
        // loop at its condition.
        if (token != "x" && token != "y" && token != "z")
            continue;
        std::string value;
        if (!detail::readToken(_in, value)) {
            detail::warnUnfinished(_in, "Vector3");
            break;
        }
        // atof reads the leading number, so "12abc" gives 12.
        T number = tools::convertNumber<T>(std::atof(value.c_str()));
        if (token == "x")
            _v.setX(number);
        else if (token == "y")
            _v.setY(number);
        else
            _v.setZ(number);
    }
    return _in;
}

} // namespace velkp

#endif
