#ifndef VELKP_PHYSICS_SINTERSECTION_H
#define VELKP_PHYSICS_SINTERSECTION_H

#include "velkp/maths/vector2.h"

namespace velkp {

class PhysicObject;

// One collision found by the step: the pair (borrowed), when it touches
// (seconds from the current point of the step), the normal given to A and
// the one seen from B, the push that pulls overlapping shapes apart and the
// contact point. The world owns its records until the step ends.
struct SIntersection {
    static constexpr int KindCollision = 23;

    PhysicObject* objectA = nullptr;
    PhysicObject* objectB = nullptr;
    float timeOfImpact = 0.0f;
    Vector2<float> normal;
    Vector2<float> oppositeNormal;
    Vector2<float> separation;
    Vector2<float> contactPoint;
    int kind = KindCollision;
    // 1 when an interval test decided the pair.
    int info = 0;
};

} // namespace velkp

#endif
