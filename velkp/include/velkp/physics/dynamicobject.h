#ifndef VELKP_PHYSICS_DYNAMICOBJECT_H
#define VELKP_PHYSICS_DYNAMICOBJECT_H

#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/physicobject.h"

namespace velkp {

// The moving body: a velocity limited by a max speed, the force and torque of
// the current step, mass and inertia, an angular velocity that turns the
// bounding shape, damping, gravity and the support reaction that keeps it
// resting on a surface. Owns its bounding shape through the base.
class DynamicObject : public PhysicObject {
public:
    static constexpr float MaxSpeedLimit = 1000000.0f;
    // A new object's max speed: above the limit, so no limit at all.
    static constexpr float kDefaultMaxSpeed = 1e9f;

    DynamicObject();
    explicit DynamicObject(int _id);
    // Takes ownership of the shape.
    explicit DynamicObject(BoundingConvex* _shape);
    // Velocity, max speed and bouncing coefficient are stored as given;
    // _extra is not used. Takes ownership of the shape.
    DynamicObject(BoundingShape* _shape, const Vector2<float>& _position, const Vector2<float>& _velocity,
                  float _maxSpeed, float _extra, float _bouncingCoef);
    DynamicObject(const DynamicObject& _other);
    ~DynamicObject() override;

    DynamicObject* clone() const override { return new DynamicObject(*this); }

    std::ostream& write(std::ostream& _out) const override;
    void setParameter(const std::string& _key, const std::string& _value) override;

    int getType() const override { return 2; }
    float getBoundingRadius() const override;
    float getMaxSpeed() const override { return m_maxSpeed; }
    Vector2<float> getLinearVelocity() const override { return m_linearVelocity; }
    void getLinearVelocity(Vector2<float>& _out) const override { _out = m_linearVelocity; }
    Vector2<float>* getLinearVelocityPointer() override { return &m_linearVelocity; }
    int getCollisionNormalType() const override { return m_collisionNormalType; }
    bool appliesSupportReaction() const override { return m_applySupportReaction; }
    Vector2<float> getForce() const override { return m_force; }
    Vector2<float> getSupportNormal() const override { return m_supportNormal; }
    float getMass() const override { return m_mass; }
    float getInverseInertia() const override { return m_inverseInertia; }
    float getAngularVelocity() const override { return m_angularVelocity; }
    float getLinearDamping() const override { return m_linearDamping; }
    float getBouncingCoef() const override { return m_bouncingCoef; }
    float getEnvironmentResistance() const override { return m_environmentResistance; }
    float getAngularDamping() const override { return m_angularDamping; }
    // Clamped to the max speed.
    void setLinearVelocity(const Vector2<float>& _velocity) override;
    // Clamped to the max angular speed; |value| below 0.01 becomes 0.
    void setAngularVelocity(float _value, bool _inRadians) override;
    // Also derives the inverse inertia from the new shape.
    void setBoundingShape(BoundingShape* _shape) override;
    void setCollisionNormalType(int _type) override { m_collisionNormalType = _type; }
    void setApplySupportReaction(bool _apply) override { m_applySupportReaction = _apply; }
    void applyForceAtPoint(const Vector2<float>& _point, const Vector2<float>& _force) override;
    // Takes out of the velocity what points into a touched surface.
    void clipAgainstContacts(Vector2<float>& _velocity) const override;
    void setSupportNormal(const Vector2<float>& _normal) override { m_supportNormal = _normal; }
    void setFriction(float _friction) override;
    void setEnvironmentResistance(float _resistance) override;
    bool appliesGravity() const override { return m_applyGravity; }
    bool isGravityApplied() const override { return m_gravityApplied; }
    void applyForce(const Vector2<float>& _force) override;
    void endStep() override;
    void move(float _dt) override;
    void applyGravity(const Vector2<float>& _gravity, float _scale) override;
    void integrate(float _dt) override;
    // True when the max speed is 0.
    bool isStatic() const override;

    // Refuses a mass that is not positive and finite.
    void setMass(float _mass);
    // Values above 1000000 are stored as 1000000.
    void setMaxSpeed(float _speed);
    void addVelocity(const Vector2<float>& _velocity);
    void addAngularVelocity(float _value, bool _inRadians);
    void setTorque(float _value, bool _fromRadians);
    float getTorque() const { return m_torque; }
    void setForce(const Vector2<float>& _force);
    float getMaxAngularSpeed() const { return m_maxAngularSpeed; }
    // Only for bodies made in code: scripts have no key for it.
    void setMaxAngularSpeed(float _speed);
    float getFriction() const { return m_friction; }
    void setBouncingCoef(float _coef);
    void setLinearDamping(float _damping);
    void setApplyGravity(bool _apply) { m_applyGravity = _apply; }
    void setSupportThreshold(float _threshold);
    float getSupportThreshold() const { return m_supportThreshold; }

private:
    void applyAngularVelocity(float _candidate);

    Vector2<float> m_linearVelocity;
    Vector2<float> m_force;
    float m_maxSpeed;
    float m_maxAngularSpeed;
    float m_angularVelocity;
    float m_torque;
    float m_bouncingCoef;
    float m_environmentResistance;
    float m_mass;
    float m_inverseMass;
    float m_inverseInertia;
    float m_linearDamping;
    float m_angularDamping;
    bool m_applySupportReaction;
    Vector2<float> m_supportNormal;
    float m_friction;
    bool m_frictionLocked;
    bool m_applyGravity;
    bool m_gravityApplied;
    int m_collisionNormalType;
    float m_supportThreshold;
};

} // namespace velkp

#endif
