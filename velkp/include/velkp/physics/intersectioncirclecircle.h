#ifndef VELKP_PHYSICS_INTERSECTIONCIRCLECIRCLE_H
#define VELKP_PHYSICS_INTERSECTIONCIRCLECIRCLE_H

#include "velkp/maths/vector2.h"
#include "velkp/physics/boundingshape.h"

namespace velkp {

// Swept test of two circles moving at constant velocities over one step; the
// normal points from A's centre toward B's. Borrows both shapes for one test.
class IntersectionCircleCircle {
public:
    IntersectionCircleCircle() = default;
    IntersectionCircleCircle(const BoundingShape* _shapeA, const BoundingShape* _shapeB,
                             const Vector2<float>& _velocityA, const Vector2<float>& _velocityB, float _timeStep);
    virtual ~IntersectionCircleCircle() = default;

    void init(const BoundingShape* _shapeA, const BoundingShape* _shapeB, Vector2<float> _velocityA,
              Vector2<float> _velocityB, float _timeStep);
    // True when the circles touch strictly inside the step or overlap at its start.
    bool test();
    bool isNormalReversed() const;
    // The unit vector along _between; a fixed one when it is zero.
    static Vector2<float> directionBetween(const Vector2<float>& _between);

    Vector2<float> m_normal;
    Vector2<float> m_contactPoint;
    float m_timeOfImpact = -1.0f;
    Vector2<float> m_separation;

private:
    const BoundingShape* m_shapeA = nullptr;
    const BoundingShape* m_shapeB = nullptr;
    Vector2<float> m_relativeVelocity;
    Vector2<float> m_velocityA;
    float m_timeStep = 0.0f;
};

} // namespace velkp

#endif
