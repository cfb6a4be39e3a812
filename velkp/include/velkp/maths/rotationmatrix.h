#ifndef VELKP_MATHS_ROTATIONMATRIX_H
#define VELKP_MATHS_ROTATIONMATRIX_H

#include "velkp/maths/trigtable.h"
#include "velkp/maths/vector2.h"

#include <type_traits>

namespace velkp {

// 2x2 rotation matrix (cos, -sin, sin, cos) of an angle in whole degrees.
// The int instance holds the table's values truncated to whole numbers.
template <typename T>
class RotationMatrix {
public:
    explicit RotationMatrix(const T& _angle) { setAngle(_angle); }

    void setAngle(const T& _angle)
    {
        const TrigTable& table = TrigTable::getInstance();
        float c = table.cos(static_cast<float>(_angle));
        float s = table.sin(static_cast<float>(_angle));
        m_m0 = static_cast<T>(c);
        m_m1 = -static_cast<T>(s);
        m_m2 = static_cast<T>(s);
        m_m3 = static_cast<T>(c);
    }

    Vector2<T> operator*(const Vector2<T>& _v) const
    {
        return Vector2<T>(m_m0 * _v.getX() + m_m1 * _v.getY(), m_m2 * _v.getX() + m_m3 * _v.getY());
    }
    Vector2<T> operator*(const Point<T>& _p) const
    {
        return Vector2<T>(m_m0 * _p.x + m_m1 * _p.y, m_m2 * _p.x + m_m3 * _p.y);
    }

private:
    T m_m0;
    T m_m1;
    T m_m2;
    T m_m3;
};

} // namespace velkp

#endif
