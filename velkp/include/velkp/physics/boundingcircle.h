#ifndef VELKP_PHYSICS_BOUNDINGCIRCLE_H
#define VELKP_PHYSICS_BOUNDINGCIRCLE_H

#include "velkp/maths/circle.h"
#include "velkp/physics/boundingshape.h"

namespace velkp {

// A bounding circle; owns its circle like every bounding shape.
class BoundingCircle : public BoundingShape {
public:
    BoundingCircle();
    explicit BoundingCircle(float _radius);
    BoundingCircle(const Point<float>& _center, float _radius);
    // Centred on the vector, with its length as radius.
    explicit BoundingCircle(const Vector2<float>& _vector);
    // Holds a clone of the shape.
    explicit BoundingCircle(const GeomShape<float>& _shape);
    BoundingCircle(const BoundingCircle& _other) = default;
    BoundingCircle& operator=(const BoundingCircle& _other) = default;
    ~BoundingCircle() override = default;

    BoundingCircle* clone() const override { return new BoundingCircle(*this); }

    std::ostream& write(std::ostream& _out) const override;

    // Needs the held shape to be a circle.
    void setRadius(float _radius) override;
    float getRadius() const override;
    float getInertia(float _mass) const override;

protected:
    int getTestedKind() const override { return KindCircle; }
};

} // namespace velkp

#endif
