#ifndef VELKP_PHYSICS_BOUNDINGCONVEX_H
#define VELKP_PHYSICS_BOUNDINGCONVEX_H

#include "velkp/physics/boundingshape.h"

#include <vector>

namespace velkp {

// A bounding polygon (also a rectangle, a triangle or a segment) with the
// radius of the circle about its centre that holds it at any angle, and its
// world points and separating axes. Owns its convex like every bounding shape.
class BoundingConvex : public BoundingShape {
public:
    // An empty convex: kind 0 until it holds two points.
    BoundingConvex();
    // The points as given, weight 1, around the centre (0, 0).
    explicit BoundingConvex(const Vector2<float> _points[4]);
    BoundingConvex(const Vector2<float>* _points, int _count);
    // A segment of that length along x, centred on (0, 0).
    explicit BoundingConvex(float _length);
    // A rectangle of that size centred on (0, 0).
    BoundingConvex(float _width, float _height);
    // Holds a clone of the shape.
    explicit BoundingConvex(const GeomShape<float>& _shape);
    explicit BoundingConvex(const GeomShape<float>* _shape);
    BoundingConvex(const BoundingConvex& _other);
    BoundingConvex& operator=(const BoundingConvex& _other);
    ~BoundingConvex() override = default;

    BoundingConvex* clone() const override { return new BoundingConvex(*this); }

    std::ostream& write(std::ostream& _out) const override;
    void setParameter(const std::string& _key, const std::string& _value) override;

    void setShape(GeomShape<float>* _shape) override;
    void setRadius(float _radius) override { m_circleRadius = _radius; }
    float getRadius() const override { return m_circleRadius; }
    float getInertia(float _mass) const override;
    void scale(float _x, float _y) override;
    void scale(const Point<float>& _factors) override;

    // Appends one weighted point and recomputes the kind and the radius.
    void addPoint(const PoundedPoint<float>& _point);
    void computeCircleRadius();
    // Appends the points turned by the angle and placed at the centre.
    void getWorldPoints(std::vector<Vector2<float>>& _out) const;
    // Appends the unit edge normals not parallel to an axis already in _axes
    // (a segment adds its direction too).
    void getAxes(std::vector<Vector2<float>>& _axes) const;
    void getAxes(std::vector<Vector2<float>>& _axes, std::vector<Vector2<float>>& _worldPoints) const;
    void getSize(float& _width, float& _height) const;
    void translatePoints(const Vector2<float>& _delta);
    void rotateShape(const Vector2<float>& _pivot, float _angle);
    void clearPoints();

    // The held shape as a convex, null when it is not one.
    Convex<float>* getConvexShape() const;

protected:
    int getTestedKind() const override { return KindConvex; }
    void shapeChanged() override;

private:
    float m_circleRadius;
};

} // namespace velkp

#endif
