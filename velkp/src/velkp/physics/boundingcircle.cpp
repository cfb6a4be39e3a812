/*
 * Puts a float circle behind the bounding shape interface. The base constructor leaves the kind at
 * KindNone, so every constructor here ends with computeKind.
 */
#include "velkp/physics/boundingcircle.h"

namespace velkp {

BoundingCircle::BoundingCircle() : BoundingShape(new Circle<float>())
{
    computeKind();
}

BoundingCircle::BoundingCircle(float _radius) : BoundingShape(new Circle<float>(Point<float>(), _radius))
{
    computeKind();
}

BoundingCircle::BoundingCircle(const Point<float>& _center, float _radius)
    : BoundingShape(new Circle<float>(_center, _radius))
{
    computeKind();
}

// The circle is centred on the vector's end and passes through the origin: (3, 4) gives radius 5.
BoundingCircle::BoundingCircle(const Vector2<float>& _vector)
    : BoundingShape(new Circle<float>(Point<float>(_vector), _vector.length()))
{
    computeKind();
}

BoundingCircle::BoundingCircle(const GeomShape<float>& _shape) : BoundingShape(_shape.clone())
{
    computeKind();
}

std::ostream& BoundingCircle::write(std::ostream& _out) const
{
    _out << "\t\t\t\t\t\tBoundingCircle" << '\n';
    _out << "\t\t\t\t\t\t{" << '\n';
    writeBoundingShapeBody(_out);
    _out << '\n';
    return _out << "\t\t\t\t\t\t}" << '\n';
}

// Does nothing unless the shape held is a float circle.
void BoundingCircle::setRadius(float _radius)
{
    if (Circle<float>* circle = dynamic_cast<Circle<float>*>(m_shape.get()))
        circle->setWidth(_radius);
}

float BoundingCircle::getRadius() const
{
    return m_shape ? m_shape->getRadius() : 0.0f;
}

// A solid disc about its centre: mass 2 and radius 3 give 9. Without a shape the radius, and so
// the result, is 0.
float BoundingCircle::getInertia(float _mass) const
{
    const float radius = getRadius();
    return _mass * radius * radius / 2.0f;
}

} // namespace velkp
