/*
 * Gives a physic object the values that its collision answers depend on: bounce, linear damping
 * and a collision normal type. Each can come from a script key, and keys not known here go on to
 * PhysicObject. The setters for bounce and damping refuse numbers that are not finite and keep the
 * old value.
 */
#include "velkp/physics/colliderobject.h"

#include "velkp/physics/nearzero.h"
#include "velkp/physics/physicscript.h"

#include "utils/utils.h"

namespace velkp {

// The collision response scales its change of linear velocity by one minus the damping, so the
// default 1 lets none of it through and 0.25 lets 75 percent. Bounce is multiplied with the other
// body's, so 0 on either side cancels it.
ColliderObject::ColliderObject() : m_bouncingCoef(1.0f), m_linearDamping(1.0f), m_collisionNormalType(1), m_inverseInertia(0.0f)
{
    setTypeName("ColliderObject");
}

ColliderObject::ColliderObject(BoundingConvex* _shape) : ColliderObject()
{
    if (_shape)
        setBoundingShape(_shape);
}

ColliderObject::ColliderObject(BoundingShape* _shape, const Vector2<float>& _position, float _angle, float /*_extra*/,
                               float _bouncingCoef)
    : ColliderObject()
{
    m_bouncingCoef = _bouncingCoef;
    // Position and angle are applied only with a shape, after it is set; with a null _shape both
    // are ignored.
    if (_shape) {
        setBoundingShape(_shape);
        setPosition(_position, true);
        setBoundingAngle(_angle);
    }
}

ColliderObject::ColliderObject(const ColliderObject& _other)
    : PhysicObject(_other), m_bouncingCoef(_other.m_bouncingCoef), m_linearDamping(_other.m_linearDamping),
      m_collisionNormalType(_other.m_collisionNormalType), m_inverseInertia(_other.m_inverseInertia)
{
    setTypeName("ColliderObject");
}

float ColliderObject::getBoundingRadius() const
{
    const BoundingShape* shape = getBoundingShape();
    return shape ? shape->getRadius() : 0.0f;
}

void ColliderObject::setLinearDamping(float _damping)
{
    if (acceptFinite(_damping, "linearDamping"))
        m_linearDamping = _damping;
}

void ColliderObject::setBouncingCoef(float _coef)
{
    if (acceptFinite(_coef, "bouncingCoef"))
        m_bouncingCoef = _coef;
}

std::ostream& ColliderObject::write(std::ostream& _out) const
{
    _out << "\t\t\t\t\tColliderObject" << '\n';
    _out << "\t\t\t\t\t{" << '\n';
    writePhysicObjectBody(_out);
    if (!nearZero(m_bouncingCoef))
        _out << "\t\t\t\t\t\tbouncingCoef " << m_bouncingCoef << '\n';
    if (!nearZero(m_linearDamping))
        _out << "\t\t\t\t\t\tlinearDamping " << m_linearDamping << '\n';
    // 1 is what the constructor sets, so leaving it out reads back the same.
    if (m_collisionNormalType != 1)
        _out << "\t\t\t\t\t\tcollisionNormalType " << m_collisionNormalType << '\n';
    return _out << "\t\t\t\t\t}" << '\n';
}

void ColliderObject::setParameter(const std::string& _key, const std::string& _value)
{
    float value = 0.0f;
    if (_key == "bouncingCoef") {
        if (readFiniteValue(_value, value, "bouncingCoef"))
            setBouncingCoef(value);
    } else if (_key == "linearDamping") {
        if (readFiniteValue(_value, value, "linearDamping"))
            setLinearDamping(value);
    } else if (_key == "collisionNormalType") {
        int type = 1;
        // Only the first word counts, and text that does not parse leaves the type unchanged.
        if (tools::fromString(type, firstWord(_value)))
            m_collisionNormalType = type;
    } else {
        PhysicObject::setParameter(_key, _value);
    }
}

} // namespace velkp
