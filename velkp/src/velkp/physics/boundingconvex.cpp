/*
 * Wraps a polygon for the collision tests, turning points kept relative to its centre into world
 * points and those into the axes to test along. It also caches the distance of the farthest point
 * from the centre, so the methods here that add, clear, scale, translate or rotate points compute
 * it again. Work that needs a polygon goes through getConvexShape, which gives null for other
 * shapes.
 */
#include "velkp/physics/boundingconvex.h"

#include "velkp/maths/rectangle.h"
#include "velkp/maths/rotationmatrix.h"
#include "velkp/physics/physicscript.h"

#include "utils/loghook.h"
#include "utils/utils.h"

#include <cmath>

namespace velkp {

namespace {

// _points must hold at least _count entries. The caller owns the returned polygon; a count of 0
// gives one without points.
Convex<float>* convexOf(const Vector2<float>* _points, int _count)
{
    std::vector<Point<float>> points;
    for (int i = 0; i < _count; ++i)
        points.emplace_back(_points[i].getX(), _points[i].getY());
    return new Convex<float>(points);
}

} // namespace

BoundingConvex::BoundingConvex() : BoundingShape(new Convex<float>()), m_circleRadius(0.0f)
{
    computeKind();
}

BoundingConvex::BoundingConvex(const Vector2<float> _points[4]) : BoundingShape(convexOf(_points, 4)), m_circleRadius(0.0f)
{
    shapeChanged();
}

BoundingConvex::BoundingConvex(const Vector2<float>* _points, int _count)
    : BoundingShape(convexOf(_points, _count > 0 ? _count : 0)), m_circleRadius(0.0f)
{
    shapeChanged();
}

// A segment centred on the origin: length 10 gives the points (-5, 0) and (5, 0).
BoundingConvex::BoundingConvex(float _length) : BoundingShape(new Convex<float>()), m_circleRadius(0.0f)
{
    Convex<float>* convex = getConvexShape();
    convex->addPoint(Point<float>(-_length / 2.0f, 0.0f));
    convex->addPoint(Point<float>(_length / 2.0f, 0.0f));
    convex->getCenter().pound = 2.0f;
    shapeChanged();
}

BoundingConvex::BoundingConvex(float _width, float _height)
    : BoundingShape(new Rectangle<float>(_width, _height)), m_circleRadius(0.0f)
{
    shapeChanged();
}

BoundingConvex::BoundingConvex(const GeomShape<float>& _shape) : BoundingShape(_shape.clone()), m_circleRadius(0.0f)
{
    shapeChanged();
}

// A null _shape is allowed: the kind is then KindNone and the circle radius 0.
BoundingConvex::BoundingConvex(const GeomShape<float>* _shape)
    : BoundingShape(_shape ? _shape->clone() : nullptr), m_circleRadius(0.0f)
{
    shapeChanged();
}

BoundingConvex::BoundingConvex(const BoundingConvex& _other) : BoundingShape(_other), m_circleRadius(_other.m_circleRadius)
{
}

BoundingConvex& BoundingConvex::operator=(const BoundingConvex& _other)
{
    BoundingShape::operator=(_other);
    // Copied rather than computed, so a radius given by a script survives assignment, as it does
    // in the copy constructor.
    m_circleRadius = _other.m_circleRadius;
    return *this;
}

Convex<float>* BoundingConvex::getConvexShape() const
{
    // Only convexes answer isConvex, and every narrow test asks: cheaper
    // than a dynamic cast.
    GeomShape<float>* shape = m_shape.get();
    return shape && shape->isConvex() ? static_cast<Convex<float>*>(shape) : nullptr;
}

void BoundingConvex::shapeChanged()
{
    computeKind();
    computeCircleRadius();
}

// Takes ownership of _shape, and null leaves no shape. A shape that fails the convexity test is
// still kept; it only draws a warning.
void BoundingConvex::setShape(GeomShape<float>* _shape)
{
    m_shape.reset(_shape);
    bool convex = true;
    if (const Convex<float>* polygon = getConvexShape()) {
        const std::vector<PoundedPoint<float>>& points = polygon->getPointList();
        // The points themselves are tested here, since getConvexShape has already found the
        // shape's own isConvex true.
        convex = GeomShape<float>::isConvex(std::vector<Point<float>>(points.begin(), points.end()));
    } else if (m_shape) {
        convex = m_shape->isConvex();
    }
    if (!convex)
        tools::logWarning("Warning : the geometric shape isn't convex!");
    shapeChanged();
}

void BoundingConvex::addPoint(const PoundedPoint<float>& _point)
{
    if (Convex<float>* convex = getConvexShape()) {
        convex->addPoint(_point);
        shapeChanged();
    }
}

// Points are measured from (0, 0), the centre in their own frame: (3, 4) and (-1, 0) give 5.
// Without a shape or points the radius is 0.
void BoundingConvex::computeCircleRadius()
{
    float radius = 0.0f;
    if (m_shape) {
        const int count = m_shape->getPointCount();
        for (int i = 0; i < count; ++i) {
            const PoundedPoint<float>& point = m_shape->getPoint(i);
            const float length = std::sqrt(point.x * point.x + point.y * point.y);
            if (length > radius)
                radius = length;
        }
    }
    m_circleRadius = radius;
}

float BoundingConvex::getInertia(float _mass) const
{
    const Convex<float>* convex = getConvexShape();
    const int count = convex ? convex->getPointCount() : 0;
    auto point = [convex](int _i) {
        const PoundedPoint<float>& p = convex->getPointList()[static_cast<std::size_t>(_i)];
        return Vector2<float>(p.x, p.y);
    };
    if (count == 2) {
        // A thin rod about its middle: length 10 and mass 3 give 3 * 25 / 3 = 25.
        const float half = (point(1) - point(0)).length() / 2.0f;
        return _mass * half * half / 3.0f;
    }
    if (count == 3) {
        const Vector2<float> a = point(0);
        const Vector2<float> b = point(1);
        const Vector2<float> c = point(2);
        // A triangle turning about (0, 0) of the points' frame, wherever its corners lie around
        // it.
        return _mass * (a.dot(a) + a.dot(b) + a.dot(c) + b.dot(c) + b.dot(b) + c.dot(c)) / 6.0f;
    }
    if (count == 4) {
        float width = 0.0f;
        float height = 0.0f;
        // Four points count as a box of the size getSize reports: 4 by 2 with mass 3 gives 3 * 20
        // / 12 = 5.
        getSize(width, height);
        return _mass * (width * width + height * height) / 12.0f;
    }
    // A fan of triangles from the centre, (0, 0) in the points' frame.
    const Vector2<float> d;
    float weighted = 0.0f;
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        const Vector2<float> c = point(i);
        const Vector2<float> b = point((i + 1) % count);
        const float a = std::fabs((b - c).cross(d - c)) / 2.0f;
        // The triangle formula again, weighted by area: the division by the total area below
        // shares the mass out in proportion.
        weighted += (c.dot(c) + c.dot(b) + c.dot(d) + b.dot(d) + b.dot(b) + d.dot(d)) * a;
        area += a;
    }
    // No points, or points all in line with the centre, give no area, and the division would be 0
    // by 0.
    if (area == 0.0f)
        return 0.0f;
    return weighted * _mass / (6.0f * area);
}

void BoundingConvex::scale(float _x, float _y)
{
    BoundingShape::scale(_x, _y);
    computeCircleRadius();
}

void BoundingConvex::scale(const Point<float>& _factors)
{
    BoundingShape::scale(_factors);
    computeCircleRadius();
}

// Appends to _out without clearing it. Points are turned by m_angle first and shifted by the
// centre after, so the shape turns about its centre.
void BoundingConvex::getWorldPoints(std::vector<Vector2<float>>& _out) const
{
    const Convex<float>* convex = getConvexShape();
    if (!convex)
        return;
    const RotationMatrix<float> rotation(m_angle);
    const PoundedPoint<float>& center = convex->getCenter();
    const Vector2<float> offset(center.x, center.y);
    for (const PoundedPoint<float>& point : convex->getPointList())
        _out.push_back(rotation * point + offset);
}

void BoundingConvex::getAxes(std::vector<Vector2<float>>& _axes) const
{
    std::vector<Vector2<float>> worldPoints;
    getAxes(_axes, worldPoints);
}

void BoundingConvex::getAxes(std::vector<Vector2<float>>& _axes, std::vector<Vector2<float>>& _worldPoints) const
{
    // _worldPoints may already hold other points, so this shape's own are counted from here.
    const std::size_t first = _worldPoints.size();
    getWorldPoints(_worldPoints);
    const std::size_t count = _worldPoints.size() - first;
    // The unit normal of the edge from point _i to the next, the last edge closing back to the
    // first point. An edge along (1, 0) gives (0, -1).
    auto edgeAxis = [&](std::size_t _i) {
        const Vector2<float>& from = _worldPoints[first + _i];
        const Vector2<float>& to = _worldPoints[first + (_i + 1 == count ? 0 : _i + 1)];
        Vector2<float> edge = to - from;
        edge.normalize();
        return Vector2<float>(edge.getY(), -edge.getX());
    };
    // Collinear points make a segment: it needs its direction as well.
    bool segment = true;
    Vector2<float> firstAxis;
    for (std::size_t i = 0; i < count && segment; ++i) {
        const Vector2<float> axis = edgeAxis(i);
        if (axis.getX() == 0.0f && axis.getY() == 0.0f)
            continue;
        if (firstAxis.getX() == 0.0f && firstAxis.getY() == 0.0f)
            firstAxis = axis;
        else if (std::fabs(firstAxis.cross(axis)) >= 0.0001f)
            segment = false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Vector2<float> axis = edgeAxis(i);
        // A zero-length edge has no normal.
        if (axis.getX() == 0.0f && axis.getY() == 0.0f)
            continue;
        bool parallel = false;
        for (const Vector2<float>& known : _axes) {
            // Opposite directions count as parallel too, so a rectangle adds two axes, not four.
            // Axes that the caller already had in _axes are compared as well.
            if (std::fabs(known.cross(axis)) < 0.0001f) {
                parallel = true;
                break;
            }
        }
        if (parallel)
            continue;
        _axes.push_back(axis);
        // For the points (0, 0) and (4, 0) the normal is (0, -1) and this adds (-1, 0), which can
        // separate shapes lying end to end.
        if (segment)
            _axes.emplace_back(axis.getY(), -axis.getX());
    }
}

// Without a shape both outputs keep what the caller put in them, so set them beforehand.
void BoundingConvex::getSize(float& _width, float& _height) const
{
    if (m_shape)
        m_shape->getSize(_width, _height);
}

void BoundingConvex::translatePoints(const Vector2<float>& _delta)
{
    if (Convex<float>* convex = getConvexShape())
        convex->translatePoints(_delta);
    computeCircleRadius();
}

// The turn goes into the shape itself and leaves m_angle alone; getWorldPoints still applies that
// angle on top.
void BoundingConvex::rotateShape(const Vector2<float>& _pivot, float _angle)
{
    if (m_shape)
        m_shape->rotate(_angle, _pivot);
    computeCircleRadius();
}

void BoundingConvex::clearPoints()
{
    if (Convex<float>* convex = getConvexShape()) {
        convex->clearPoints();
        // Fewer than two points make the kind KindNone until enough are added again.
        shapeChanged();
    }
}

std::ostream& BoundingConvex::write(std::ostream& _out) const
{
    _out << "\t\t\t\t\t\tBoundingConvex" << '\n';
    _out << "\t\t\t\t\t\t{" << '\n';
    writeBoundingShapeBody(_out);
    _out << "\t\t\t\t\t\t\t\tcircleRadius " << m_circleRadius << '\n';
    return _out << "\t\t\t\t\t\t}" << '\n';
}

void BoundingConvex::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "circleRadius") {
        float radius = 0.0f;
        // Replaces the computed radius until the next computeCircleRadius. A value that readRadius
        // refuses leaves it as it was.
        if (readRadius(_value, radius, "circleRadius"))
            m_circleRadius = radius;
    } else {
        BoundingShape::setParameter(_key, _value);
    }
}

} // namespace velkp
