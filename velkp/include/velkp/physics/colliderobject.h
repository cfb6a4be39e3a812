#ifndef VELKP_PHYSICS_COLLIDEROBJECT_H
#define VELKP_PHYSICS_COLLIDEROBJECT_H

#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/physicobject.h"

namespace velkp {

// Static scenery (walls, floors, the shapes of an SVG drawing): a mass of
// 1e9 that never turns, and the surface the response hands to bodies that
// touch it (bouncing coefficient, linear damping as their friction, normal
// type). Owns its bounding shape through the base.
class ColliderObject : public PhysicObject {
public:
    ColliderObject();
    // Takes ownership of the shape.
    explicit ColliderObject(BoundingConvex* _shape);
    // _extra is not used. Takes ownership of the shape.
    ColliderObject(BoundingShape* _shape, const Vector2<float>& _position, float _angle, float _extra,
                   float _bouncingCoef);
    ColliderObject(const ColliderObject& _other);
    ~ColliderObject() override = default;

    ColliderObject* clone() const override { return new ColliderObject(*this); }

    std::ostream& write(std::ostream& _out) const override;
    void setParameter(const std::string& _key, const std::string& _value) override;

    int getType() const override { return 3; }
    float getBoundingRadius() const override;
    int getCollisionNormalType() const override { return m_collisionNormalType; }
    float getMass() const override { return 1e9f; }
    float getInverseInertia() const override { return m_inverseInertia; }
    float getLinearDamping() const override { return m_linearDamping; }
    float getBouncingCoef() const override { return m_bouncingCoef; }
    void setCollisionNormalType(int _type) override { m_collisionNormalType = _type; }

    void setLinearDamping(float _damping);
    void setBouncingCoef(float _coef);

private:
    float m_bouncingCoef;
    float m_linearDamping;
    int m_collisionNormalType;
    float m_inverseInertia;
};

} // namespace velkp

#endif
