/*
 * Answers the shape interface from two values, the centre kept by the base class and a radius.
 * Text enters key by key through setParameter, which handles the radius and passes other keys to
 * the base, and write produces the same radius key. Only that text path refuses a negative radius;
 * the constructor, the setters and scale store what they are given, so their callers keep it at
 * zero or more.
 */
#ifndef VELKP_MATHS_CIRCLE_H
#define VELKP_MATHS_CIRCLE_H

#include "velkp/maths/geomshape.h"
#include "velkp/maths/rectangle.h"

#include <ostream>
#include <string>

namespace velkp {

// A centre and a radius. Its size (width, height, bounding box side) is the
// radius, not the diameter.
template <typename T>
class Circle : public GeomShape<T> {
public:
    Circle() = default;
    Circle(const Circle& _other) = default;
    Circle(const Point<T>& _center, const T& _radius) : GeomShape<T>(PoundedPoint<T>(_center)), m_radius(_radius) {}
    Circle& operator=(const Circle& _other) = default;
    ~Circle() override = default;

    // The caller owns the new object and must delete it.
    Circle* clone() const override { return new Circle(*this); }

    std::ostream& write(std::ostream& _out) const override
    {
        _out << "\t\t\t\t\t\t\t" << "Circle" << typeName<T>() << '\n';
        _out << "\t\t\t\t\t\t\t" << "{" << '\n';
        _out << "\t\t\t\t\t\t\t\t" << "radius " << m_radius << '\n';
        this->writeCenterLine(_out);
        return _out << "\t\t\t\t\t\t\t" << "}" << '\n';
    }
    void addChild(const std::string& _name, tools::Scriptable* _child) override
    {
        GeomShape<T>::addChild(_name, _child);
    }
    void setParameter(const std::string& _key, const std::string& _value) override
    {
        if (_key == "radius") {
            T radius;
            // A floating radius is parsed as a float and then converted to T. Both branches return
            // on failure before m_radius is touched, so a bad line keeps the old radius.
            if constexpr (std::is_floating_point_v<T>) {
                float value = 0.0f;
                if (!detail::readFiniteFloat(_value, value, "radius"))
                    return;
                radius = value;
            } else if (!tools::fromString(radius, _value)) {
                return;
            }
            if (radius < 0) {
                tools::logWarning("Warning : radius %s is negative, the value is ignored.\n", _value.c_str());
                return;
            }
            m_radius = radius;
        } else {
            GeomShape<T>::setParameter(_key, _value);
        }
    }

    // Strictly inside.
    bool contains(const Point<T>& _point) const override
    {
        // Comparing squares avoids a square root. With radius 5, a point 3 across and 4 down gives
        // 25 < 25, so the rim is outside.
        return this->m_center.squaredDistance(_point) < static_cast<float>(m_radius * m_radius);
    }
    bool isCircle() const override { return true; }
    // A square of side r around the centre.
    Rectangle<T> getBoundingBox() const override
    {
        Rectangle<T> box(m_radius, m_radius);
        box.setCenter(this->m_center);
        return box;
    }
    T getRadius() const override { return m_radius; }
    void getSize(T& _width, T& _height) const override
    {
        _width = m_radius;
        _height = m_radius;
    }
    T getWidth() const override { return m_radius; }
    T getHeight() const override { return m_radius; }
    // The larger side wins: setSize(3, 7) gives radius 7, and getSize then reports 7 by 7. Calling
    // setWidth and then setHeight differs, as the last call decides.
    void setSize(const T& _width, const T& _height) override { m_radius = _width > _height ? _width : _height; }
    void setWidth(const T& _width) override { m_radius = _width; }
    void setHeight(const T& _height) override { m_radius = _height; }
    Circle& move(const Vector2<T>& _offset) override
    {
        this->m_center += _offset;
        return *this;
    }
    Circle& scale(const Point<T>& _factors) override
    {
        // One factor must serve both axes for the shape to stay a circle: radius 4 scaled by (2,
        // 3) becomes 12.
        m_radius = m_radius * (_factors.x > _factors.y ? _factors.x : _factors.y);
        return *this;
    }

private:
    // At zero the strict comparison in contains refuses every point, the centre included.
    T m_radius = 0;
};

} // namespace velkp

#endif
