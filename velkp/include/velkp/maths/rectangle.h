/*
 * Builds an axis-aligned rectangle as a four-point polygon on top of Convex, and adds its own size
 * query, script header and left and top edges. Size is not stored but worked out from the corner
 * list on each getSize call, so every constructor must add its corners in the same order around
 * the outline.
 */
#ifndef VELKP_MATHS_RECTANGLE_H
#define VELKP_MATHS_RECTANGLE_H

#include "velkp/maths/check.h"
#include "velkp/maths/convex.h"

#include <ostream>

namespace velkp {

// Four corners in polygon order.
template <typename T>
class Rectangle : public Convex<T> {
public:
    Rectangle() = default;
    Rectangle(const Rectangle& _other) = default;
    // Corners at +-width/2, +-height/2 around a centre (0, 0) of weight 4.
    Rectangle(const T& _width, const T& _height)
    {
        addCorners(_width, _height);
        this->m_center.pound = 4;
        // The qualified call bypasses this class's override, which answers true without looking at
        // the points.
        VELKP_CHECK(Convex<T>::isRectangle(), "");
    }
    // The same corners around the given position.
    Rectangle(const Vector2<T>& _position, const Vector2<T>& _size)
    {
        addCorners(_size.getX(), _size.getY());
        // The corners stay centred on zero; only the centre carries the position.
        this->m_center = PoundedPoint<T>(_position.getX(), _position.getY(), 4);
    }
    // World corners from (x, y) to (x + width, y + height); the centre stays
    // at (0, 0).
    Rectangle(const T& _x, const T& _y, const T& _width, const T& _height)
    {
        this->addPoint(Point<T>(_x, _y));
        this->addPoint(Point<T>(_x + _width, _y));
        this->addPoint(Point<T>(_x + _width, _y + _height));
        this->addPoint(Point<T>(_x, _y + _height));
        this->computeBarycenter();
    }
    Rectangle& operator=(const Rectangle& _other) = default;
    ~Rectangle() override = default;

    Rectangle* clone() const override { return new Rectangle(*this); }

    std::ostream& write(std::ostream& _out) const override
    {
        // For float the header reads "RectangleFloat".
        _out << "\t\t\t\t\t\t\t\t" << "Rectangle" << typeName<T>() << '\n';
        _out << "\t\t\t\t\t\t\t\t" << "{" << '\n';
        this->writeBody(_out);
        return _out << "\t\t\t\t\t\t\t\t" << "}" << '\n';
    }

    bool isRectangle() const override { return true; }
    // Extents between opposite corners.
    void getSize(T& _width, T& _height) const override
    {
        // Corner 2 is read below, so a shorter list reports 0 by 0.
        if (this->m_pointList.size() < 3) {
            _width = 0;
            _height = 0;
            return;
        }
        // Corners 0 and 2 are diagonal: (-2, -1) and (2, 1) give 4 by 2. These are side lengths
        // only while the sides are parallel to the axes.
        T width = this->m_pointList[2].x - this->m_pointList[0].x;
        T height = this->m_pointList[2].y - this->m_pointList[0].y;
        // A negative width mirrors the corners, so the sign is dropped.
        _width = width < 0 ? -width : width;
        _height = height < 0 ? -height : height;
    }

    T getLeft() const { return this->m_center.x - this->getWidth() / 2; }
    T getTop() const { return this->m_center.y - this->getHeight() / 2; }

private:
    void addCorners(const T& _width, const T& _height)
    {
        // With an integral T the halves truncate: width 5 puts corners at -2 and 2.
        const T halfWidth = _width / 2;
        const T halfHeight = _height / 2;
        this->addPoint(Point<T>(-halfWidth, -halfHeight));
        this->addPoint(Point<T>(halfWidth, -halfHeight));
        this->addPoint(Point<T>(halfWidth, halfHeight));
        this->addPoint(Point<T>(-halfWidth, halfHeight));
    }
};

} // namespace velkp

#endif
