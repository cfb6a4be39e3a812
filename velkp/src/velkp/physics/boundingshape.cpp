/*
 * Owns one geometric shape, keeps an angle beside it, and fills both from script keys or child
 * objects. From the shape it derives a kind that tells the collision code which tests it may
 * enter, so replacing the shape or adding a point here ends in shapeChanged. Copies clone the
 * shape, which keeps two bounding shapes from changing each other's. Without a shape, calls that
 * need one do nothing or return a default.
 */
#include "velkp/physics/boundingshape.h"

#include "velkp/maths/shapes.h"
#include "velkp/physics/physicscript.h"

#include "utils/loghook.h"
#include "utils/utils.h"

#include <sstream>

namespace velkp {

namespace {

// A new empty float shape for the shape keys ("Rectangle float"), or null.
GeomShape<float>* makeEmptyShape(const std::string& _key)
{
    if (_key == "Rectangle")
        return new Rectangle<float>();
    if (_key == "Circle")
        return new Circle<float>();
    if (_key == "Segment")
        return new Segment<float>();
    if (_key == "Triangle")
        return new Triangle<float>();
    if (_key == "Convex")
        return new Convex<float>();
    return nullptr;
}

// Must list the same keys as makeEmptyShape: a key known only here would make setParameter replace
// the shape with null.
bool isShapeKey(const std::string& _key)
{
    return _key == "Rectangle" || _key == "Circle" || _key == "Segment" || _key == "Triangle" || _key == "Convex";
}

bool isShapeChild(const std::string& _name)
{
    static const char* const names[] = {"RectangleFloat", "RectangleInt", "CircleFloat", "CircleInt",
                                        "SegmentFloat",   "SegmentInt",   "TriangleFloat", "TriangleInt",
                                        "ConvexFloat",    "ConvexInt"};
    for (const char* name : names)
        if (_name == name)
            return true;
    return false;
}

} // namespace

BoundingShape::BoundingShape() : m_kind(KindNone), m_angle(0.0f) {}

// Takes ownership of _shape. The kind stays KindNone until computeKind runs, which the derived
// constructors see to.
BoundingShape::BoundingShape(GeomShape<float>* _shape) : m_shape(_shape), m_kind(KindNone), m_angle(0.0f)
{
}

BoundingShape::BoundingShape(GeomShape<float>* _shape, float _angle)
    : m_shape(_shape), m_kind(KindNone), m_angle(_angle)
{
}

BoundingShape::BoundingShape(const BoundingShape& _other)
    : tools::Scriptable(), m_shape(_other.m_shape ? _other.m_shape->clone() : nullptr), m_kind(_other.m_kind),
      m_angle(_other.m_angle)
{
}

BoundingShape& BoundingShape::operator=(const BoundingShape& _other)
{
    if (this != &_other) {
        m_shape.reset(_other.m_shape ? _other.m_shape->clone() : nullptr);
        m_angle = _other.m_angle;
        computeKind();
    }
    return *this;
}

BoundingShape::~BoundingShape() = default;

void BoundingShape::computeKind()
{
    int kind = KindNone;
    if (m_shape) {
        if (m_shape->isConvex())
            kind = m_shape->isCircle() ? KindNone : KindConvex;
        else if (m_shape->isCircle())
            kind = KindCircle;
    }
    // The kind is kept only if it is the one this object tests for, because collision code picks
    // its cast to BoundingConvex or BoundingCircle by it. A circle held where KindConvex is tested
    // gives KindNone, and so does a polygon with a single point.
    if (kind != getTestedKind() || (kind == KindConvex && m_shape->getPointCount() < 2))
        kind = KindNone;
    m_kind = kind;
}

void BoundingShape::shapeChanged()
{
    computeKind();
}

void BoundingShape::setShape(GeomShape<float>* _shape)
{
    m_shape.reset(_shape);
    shapeChanged();
}

void BoundingShape::scale(float _x, float _y)
{
    if (m_shape)
        m_shape->scale(Point<float>(_x, _y));
}

void BoundingShape::scale(const Point<float>& _factors)
{
    if (m_shape)
        m_shape->scale(_factors);
}

// An angle that is not finite is refused and the old one stays.
void BoundingShape::setAngle(float _degrees)
{
    if (acceptFinite(_degrees, "angle"))
        m_angle = _degrees;
}

Point<float> BoundingShape::getCenter() const
{
    if (!m_shape)
        return Point<float>();
    const PoundedPoint<float>& center = m_shape->getCenter();
    return Point<float>(center.x, center.y);
}

// Leaves _out untouched when there is no shape, where the other overload returns a default point.
void BoundingShape::getCenter(Point<float>& _out) const
{
    if (m_shape)
        _out = getCenter();
}

// Points into the shape held, so it must not be used after setShape or an assignment has replaced
// that shape.
PoundedPoint<float>* BoundingShape::getCenterPointer() const
{
    return m_shape ? &m_shape->getCenter() : nullptr;
}

void BoundingShape::setCenter(const Point<float>& _point)
{
    if (m_shape)
        m_shape->setCenter(PoundedPoint<float>(_point));
}

void BoundingShape::move(const Vector2<float>& _delta)
{
    if (m_shape)
        m_shape->move(_delta);
}

// Returns a clone that the caller may change without touching this shape. The pointer is empty for
// a shape that is not a float Convex, such as a circle.
tools::SharedPtr<Convex<float>> BoundingShape::getConvex() const
{
    if (!m_shape)
        return tools::SharedPtr<Convex<float>>();
    Convex<float>* convex = nullptr;
    if (dynamic_cast<const Convex<float>*>(m_shape.get()))
        convex = static_cast<Convex<float>*>(m_shape->clone());
    return tools::SharedPtr<Convex<float>>(convex);
}

// Works the angle into the clone's points; the shape held here stays unturned.
tools::SharedPtr<Convex<float>> BoundingShape::getRotatedShape() const
{
    tools::SharedPtr<Convex<float>> convex = getConvex();
    if (convex.get())
        convex->rotate(m_angle);
    return convex;
}

void BoundingShape::writeBoundingShapeBody(std::ostream& _out) const
{
    _out << "angle " << m_angle << '\n';
    if (m_shape)
        m_shape->write(_out);
}

std::ostream& BoundingShape::write(std::ostream& _out) const
{
    writeBoundingShapeBody(_out);
    return _out;
}

std::istream& BoundingShape::read(std::istream& _in)
{
    readPhysicBody(_in, *this, getTypeName().empty() ? std::string("BoundingShape") : getTypeName());
    // Computed once more after the whole body: a Convex starts without points and has a kind only
    // from its second one on.
    shapeChanged();
    if (m_kind == KindNone)
        tools::logWarning("Warning : %s holds no shape it can collide with, it takes no part in collisions.\n",
                          getTypeName().empty() ? "BoundingShape" : getTypeName().c_str());
    return _in;
}

// A shape child is taken over whatever its type: a float one becomes the shape, another is
// deleted. Either way the former shape is gone.
void BoundingShape::addChild(const std::string& _name, tools::Scriptable* _child)
{
    if (!isShapeChild(_name)) {
        tools::Scriptable::addChild(_name, _child);
        return;
    }
    // An Int shape is no float shape: the bounding shape then holds none.
    GeomShape<float>* shape = dynamic_cast<GeomShape<float>*>(_child);
    if (!shape)
        delete _child;
    setShape(shape);
}

// Keys act on the shape held at that moment, so "Circle float" has to come before its "radius 5",
// and a Convex before its points. pointList is accepted and ignored, which keeps it from reaching
// the base class.
void BoundingShape::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "angle") {
        float angle = 0.0f;
        if (readFiniteValue(_value, angle, "angle"))
            setAngle(angle);
    } else if (isShapeKey(_key)) {
        // Any other element type is ignored and the current shape stays.
        if (_value == "float" || _value == "Float")
            setShape(makeEmptyShape(_key));
    } else if (_key == "pointList") {
    } else if (_key == "poundedPoint" || _key == "point") {
        PoundedPoint<float> point;
        std::istringstream in(_value);
        const bool finite = point.readFinite(in);
        Convex<float>* convex = dynamic_cast<Convex<float>*>(m_shape.get());
        // A point that is not finite is dropped, as is one that arrives while the shape is no
        // polygon.
        if (convex && finite) {
            convex->addPoint(point);
            shapeChanged();
        }
    } else if (_key == "center") {
        PoundedPoint<float> point;
        std::istringstream in(_value);
        if (point.readFinite(in) && m_shape)
            m_shape->setCenter(point);
    } else if (_key == "radius") {
        float radius = 0.0f;
        Circle<float>* circle = dynamic_cast<Circle<float>*>(m_shape.get());
        if (circle && readRadius(_value, radius, "radius"))
            circle->setWidth(radius);
    } else {
        tools::Scriptable::setParameter(_key, _value);
    }
}

} // namespace velkp
