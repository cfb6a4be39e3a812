#ifndef VELKP_MATHS_SEGMENT_H
#define VELKP_MATHS_SEGMENT_H

#include "velkp/maths/convex.h"

#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <type_traits>

namespace velkp {

// Two end points; the distance tests measure against the infinite line
// through them.
template <typename T>
class Segment : public Convex<T> {
public:
    Segment() = default;
    Segment(const Segment& _other) = default;
    Segment(const Point<T>& _from, const Point<T>& _to)
    {
        this->addPoint(_from);
        this->addPoint(_to);
    }
    Segment& operator=(const Segment& _other) = default;
    ~Segment() override = default;

    Segment* clone() const override { return new Segment(*this); }

    std::ostream& write(std::ostream& _out) const override
    {
        _out << "\t\t\t\t\t\t\t\t" << "Segment" << typeName<T>() << '\n';
        _out << "\t\t\t\t\t\t\t\t" << "{" << '\n';
        this->writeBody(_out);
        return _out << "\t\t\t\t\t\t\t\t" << "}" << '\n';
    }
    // Segments read their body with the token reader.
    std::istream& read(std::istream& _in) override { return _in >> static_cast<Convex<T>&>(*this); }

    // Within about 3.162 of the line, also beyond the end points.
    bool contains(const Point<T>& _point) const override { return isNear(_point, 10.0f); }
    bool isSegment() const override { return true; }
    // Points and centre; the normal is not copied.
    Segment& assign(const GeomShape<T>& _other) override
    {
        if (&_other == this)
            return *this;
        this->clearPoints();
        Convex<T>::assign(_other);
        return *this;
    }

    virtual float getDistance(const Point<T>& _point) const { return std::sqrt(getSquaredDistance(_point)); }

    // Squared distance from the point to the line through the segment;
    // infinite without two end points.
    float getSquaredDistance(const Point<T>& _point) const
    {
        if (!hasEnds())
            return std::numeric_limits<float>::infinity();
        Vector2<T> v(origin().x - _point.x, origin().y - _point.y);
        float t = v.dot(direction());
        float tt = t * t;
        if constexpr (std::is_integral_v<T>)
            tt = std::trunc(tt);
        return std::fabs(v.dot(v) - tt);
    }
    bool isNear(const Point<T>& _point, float _tolerance) const { return getSquaredDistance(_point) < _tolerance; }
    // From the point to the foot of its perpendicular on the line; zero
    // without two end points.
    Vector2<T> getPerpendicular(const Point<T>& _point) const
    {
        if (!hasEnds())
            return Vector2<T>();
        const Point<T> a = origin();
        const Vector2<T> d = direction();
        Vector2<T> foot = Vector2<T>(a.x, a.y) + d * Vector2<T>(_point.x - a.x, _point.y - a.y).dot(d);
        return foot - Vector2<T>(_point.x, _point.y);
    }
    // _side is +1 or -1; a point on the line is on neither side.
    bool isOnSide(const Point<T>& _point, int _side) const
    {
        if (!hasEnds())
            return false;
        const Point<T>& p0 = this->m_pointList[0];
        const Point<T>& p1 = this->m_pointList[1];
        Vector2<T> normal = Vector2<T>(p0.x - p1.x, p0.y - p1.y).getNormal();
        return getPerpendicular(_point).dot(normal * static_cast<float>(_side)) > 0;
    }
    // The point of the segment nearest to _point, in world coordinates; the
    // first end point when both coincide, the centre without two end points.
    Point<T> getClosestPoint(const Point<T>& _point) const
    {
        if (this->m_pointList.size() < 2)
            return Point<T>(this->m_center.x, this->m_center.y);
        const Point<T> e0 = origin();
        const Point<T>& p1 = this->m_pointList[1];
        const Vector2<T> edge(this->m_center.x + p1.x - e0.x, this->m_center.y + p1.y - e0.y);
        const float squared = edge.dot(edge);
        if (squared == 0.0f)
            return e0;
        float t = Vector2<T>(_point.x - e0.x, _point.y - e0.y).dot(edge) / squared;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return Point<T>(static_cast<T>(e0.x + edge.getX() * t), static_cast<T>(e0.y + edge.getY() * t));
    }
    void setNormal(const Vector2<T>& _normal) { m_normal = _normal; }
    const Vector2<T>& getNormal() const { return m_normal; }

private:
    // A segment read from an empty block has fewer points.
    bool hasEnds() const { return this->m_pointList.size() >= 2; }
    // First end point in world coordinates.
    Point<T> origin() const
    {
        const Point<T>& p0 = this->m_pointList[0];
        return Point<T>(this->m_center.x + p0.x, this->m_center.y + p0.y);
    }
    // From the second end point to the first, normalised.
    Vector2<T> direction() const
    {
        const Point<T>& p0 = this->m_pointList[0];
        const Point<T>& p1 = this->m_pointList[1];
        Vector2<T> d(p0.x - p1.x, p0.y - p1.y);
        d.normalize();
        return d;
    }

    Vector2<T> m_normal;
};

} // namespace velkp

#endif
