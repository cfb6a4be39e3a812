#ifndef VELKP_PHYSICS_COLLISIONLISTENER_H
#define VELKP_PHYSICS_COLLISIONLISTENER_H

namespace velkp {

class PhysicObject;

// Told of every collision of the objects it listens to; an object borrows
// its listener.
class CollisionListener {
public:
    virtual ~CollisionListener() = default;
    virtual void onCollision(PhysicObject* _self, PhysicObject* _other, int _info) = 0;
};

} // namespace velkp

#endif
