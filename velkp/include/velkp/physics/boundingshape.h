#ifndef VELKP_PHYSICS_BOUNDINGSHAPE_H
#define VELKP_PHYSICS_BOUNDINGSHAPE_H

#include "velkp/maths/convex.h"
#include "velkp/maths/geomshape.h"
#include "velkp/maths/point.h"
#include "velkp/maths/vector2.h"

#include "utils/scriptable.h"
#include "utils/sharedptr.h"

#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace velkp {

// The collision outline of a physics object: one geometric shape (owned, its
// centre is the object's position), an angle in degrees and the kind that
// picks the narrow-phase test (1 convex, 2 circle, 0 none: never tested).
// The object that holds a bounding shape owns it.
class BoundingShape : public tools::Scriptable {
public:
    static constexpr int KindNone = 0;
    static constexpr int KindConvex = 1;
    static constexpr int KindCircle = 2;

    BoundingShape();
    // Takes ownership of the shape.
    explicit BoundingShape(GeomShape<float>* _shape);
    BoundingShape(GeomShape<float>* _shape, float _angle);
    BoundingShape(const BoundingShape& _other);
    BoundingShape& operator=(const BoundingShape& _other);
    ~BoundingShape() override;

    BoundingShape* clone() const override = 0;

    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;
    void addChild(const std::string& _name, tools::Scriptable* _child) override;
    void setParameter(const std::string& _key, const std::string& _value) override;

    // Replaces (and deletes) the held shape; takes ownership of the new one.
    virtual void setShape(GeomShape<float>* _shape);
    virtual void setRadius(float _radius) = 0;
    virtual float getRadius() const = 0;
    virtual float getInertia(float _mass) const = 0;
    virtual void scale(float _x, float _y);
    virtual void scale(const Point<float>& _factors);

    GeomShape<float>* getShape() const { return m_shape.get(); }
    int getKind() const { return m_kind; }
    void setKind(int _kind) { m_kind = _kind; }
    // The kind of the held shape, 0 when it is not one this class can test.
    void computeKind();

    float getAngle() const { return m_angle; }
    void setAngle(float _degrees);

    Point<float> getCenter() const;
    void getCenter(Point<float>& _out) const;
    PoundedPoint<float>* getCenterPointer() const;
    // The centre becomes _point with weight 1.
    void setCenter(const Point<float>& _point);
    void move(const Vector2<float>& _delta);

    // A clone of the shape as a convex (null inside when it is not one);
    // empty without a shape.
    tools::SharedPtr<Convex<float>> getConvex() const;
    // The same clone turned by the angle about its centre.
    tools::SharedPtr<Convex<float>> getRotatedShape() const;

protected:
    // The kind this class tests: 1 for convexes, 2 for circles.
    virtual int getTestedKind() const = 0;
    // Writes "angle" and the shape's block.
    void writeBoundingShapeBody(std::ostream& _out) const;
    // Called whenever the held shape changes: recomputes the kind.
    virtual void shapeChanged();

    std::unique_ptr<GeomShape<float>> m_shape;
    int m_kind;
    float m_angle;
};

} // namespace velkp

#endif
