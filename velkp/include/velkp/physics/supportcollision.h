#ifndef VELKP_PHYSICS_SUPPORTCOLLISION_H
#define VELKP_PHYSICS_SUPPORTCOLLISION_H

#include "velkp/maths/vector2.h"

namespace velkp {

class PhysicObject;

// One contact of a physics object in the current step: the velocities of
// both sides, the normal from the other object toward this one, the point,
// the penetration and the time of impact. The other object is borrowed.
struct SupportCollision {
    Vector2<float> ownVelocity;
    Vector2<float> otherVelocity;
    Vector2<float> normal;
    Vector2<float> contactPoint;
    Vector2<float> penetration;
    PhysicObject* other = nullptr;
    float timeOfImpact = 0.0f;
};

} // namespace velkp

#endif
