/*
 * Simulates a body that moves under forces. Callers gather force and torque in accumulators,
 * integrate turns them into linear and angular velocity, and move turns those velocities into a
 * new position and angle. integrate clears the torque itself, but the force and the gravity flag
 * last until endStep, so endStep has to follow each step or the same force counts again. Velocity
 * gains pass through setters that apply the speed caps and refuse non-finite values. Mass and
 * bounding shape together determine the cached inverses that integrate multiplies by. write and
 * setParameter share their keys, so a written body can be read back.
 */
#include "velkp/physics/dynamicobject.h"

#include "velkp/physics/nearzero.h"
#include "velkp/physics/physicmanager.h"
#include "velkp/physics/physicscript.h"

#include "utils/loghook.h"
#include "utils/utils.h"

#include <cmath>
#include <sstream>

namespace velkp {

namespace {

// Angular velocity is held in radians and the bounding angle in degrees, so this constant converts
// in both directions.
constexpr float kPi = 3.14159f;

// A value that is not a finite number (nan, inf, 1e39) is refused with one
// warning.
bool readFloat(const std::string& _value, float& _out, const char* _what)
{
    return readFiniteValue(_value, _out, _what);
}

} // namespace

DynamicObject::DynamicObject() : DynamicObject(nullptr, Vector2<float>(), Vector2<float>(), kDefaultMaxSpeed, 0.0f, 0.0f)
{
}

// The angular cap starts at 0 and applyAngularVelocity clamps to it, so a new body does not turn
// until setMaxAngularSpeed raises the cap.
DynamicObject::DynamicObject(int _id)
    : PhysicObject(_id), m_maxSpeed(kDefaultMaxSpeed), m_maxAngularSpeed(0.0f), m_angularVelocity(0.0f), m_torque(0.0f),
      m_bouncingCoef(0.0f), m_environmentResistance(0.0f), m_mass(1.0f), m_inverseMass(1.0f), m_inverseInertia(1e9f),
      m_linearDamping(0.0f), m_angularDamping(0.0f), m_applySupportReaction(false), m_friction(0.0f),
      m_frictionLocked(false), m_applyGravity(false), m_gravityApplied(false), m_collisionNormalType(1),
      m_supportThreshold(-0.05f)
{
    setTypeName("DynamicObject");
    setStatic(false);
    setMass(1.0f);
}

DynamicObject::DynamicObject(BoundingConvex* _shape) : DynamicObject()
{
    if (_shape)
        setBoundingShape(_shape);
}

// The velocity is stored as given, without the clamp of setLinearVelocity; the cap first acts at
// the next velocity change. The position is applied only when there is a shape.
DynamicObject::DynamicObject(BoundingShape* _shape, const Vector2<float>& _position, const Vector2<float>& _velocity,
                             float _maxSpeed, float /*_extra*/, float _bouncingCoef)
    : m_linearVelocity(_velocity), m_maxSpeed(_maxSpeed), m_maxAngularSpeed(0.0f), m_angularVelocity(0.0f),
      m_torque(0.0f), m_bouncingCoef(_bouncingCoef), m_environmentResistance(0.0f), m_mass(1.0f),
      m_inverseMass(1.0f), m_inverseInertia(1e9f), m_linearDamping(0.0f), m_angularDamping(0.0f),
      m_applySupportReaction(false), m_friction(0.0f), m_frictionLocked(false), m_applyGravity(false),
      m_gravityApplied(false), m_collisionNormalType(1), m_supportThreshold(-0.05f)
{
    setTypeName("DynamicObject");
    setStatic(false);
    if (_shape) {
        setBoundingShape(_shape);
        setPosition(_position, true);
    }
    setMass(1.0f);
}

DynamicObject::DynamicObject(const DynamicObject& _other)
    : PhysicObject(_other), m_linearVelocity(_other.m_linearVelocity), m_force(_other.m_force),
      m_maxSpeed(_other.m_maxSpeed), m_maxAngularSpeed(_other.m_maxAngularSpeed),
      m_angularVelocity(_other.m_angularVelocity), m_torque(_other.m_torque), m_bouncingCoef(_other.m_bouncingCoef),
      m_environmentResistance(_other.m_environmentResistance), m_mass(_other.m_mass),
      m_inverseMass(_other.m_inverseMass), m_inverseInertia(_other.m_inverseInertia),
      m_linearDamping(_other.m_linearDamping), m_angularDamping(_other.m_angularDamping),
      m_applySupportReaction(_other.m_applySupportReaction), m_supportNormal(_other.m_supportNormal),
      m_friction(_other.m_friction), m_frictionLocked(_other.m_frictionLocked), m_applyGravity(_other.m_applyGravity),
      m_gravityApplied(_other.m_gravityApplied), m_collisionNormalType(_other.m_collisionNormalType),
      m_supportThreshold(_other.m_supportThreshold)
{
    setTypeName("DynamicObject");
    // Derives both inverses again from the mass and the shape this copy holds, so the inverse
    // inertia copied above is not relied on.
    setMass(_other.m_mass);
}

DynamicObject::~DynamicObject()
{
    clearContacts();
}

// Keeps mass, inverse mass and inverse inertia in step: a mass of 4 gives an inverse mass of 0.25.
// A refused value leaves all three as they were. An inverse inertia of 0 means that torque has no
// effect, since integrate multiplies by it.
void DynamicObject::setMass(float _mass)
{
    // The negated comparison also refuses nan, for which every ordering test is false.
    if (!(_mass > 0.0f) || !std::isfinite(_mass)) {
        tools::logWarning("Warning : a mass must be a positive finite number, the value is ignored.\n");
        return;
    }
    m_mass = _mass;
    m_inverseMass = 1.0f / _mass;
    const BoundingShape* shape = getBoundingShape();
    if (!shape) {
        // Without a shape a huge inverse stands in, so even a small torque changes the angular
        // velocity strongly, up to its cap.
        m_inverseInertia = 1e9f;
        return;
    }
    // A shape without extent has no usable inertia: it does not turn.
    const float inertia = shape->getInertia(_mass);
    m_inverseInertia = (inertia != 0.0f && std::isfinite(inertia)) ? 1.0f / inertia : 0.0f;
    // A tiny but nonzero inertia can overflow when inverted, and an infinite factor would make the
    // torque term in integrate non-finite.
    if (!std::isfinite(m_inverseInertia))
        m_inverseInertia = 0.0f;
}

// Inertia depends on the shape, so the unchanged mass goes through setMass again. Without that,
// the inverse inertia would still describe the old shape.
void DynamicObject::setBoundingShape(BoundingShape* _shape)
{
    PhysicObject::setBoundingShape(_shape);
    setMass(m_mass);
}

// The current velocity is left alone: a lowered cap slows a fast body only at its next
// setLinearVelocity or addVelocity call.
void DynamicObject::setMaxSpeed(float _speed)
{
    if (!acceptFinite(_speed, "maxSpeed"))
        return;
    m_maxSpeed = _speed > MaxSpeedLimit ? MaxSpeedLimit : _speed;
}

void DynamicObject::setMaxAngularSpeed(float _speed)
{
    if (acceptFinite(_speed, "max angular speed"))
        m_maxAngularSpeed = _speed;
}

float DynamicObject::getBoundingRadius() const
{
    const BoundingShape* shape = getBoundingShape();
    return shape ? shape->getRadius() : 0.0f;
}

// Shortens a velocity that exceeds the cap and keeps its direction. With a cap of 5, (6, 8) has
// the squared length 100, the scale is 5 / 10 = 0.5 and (3, 4) is stored. A non-finite input
// leaves the old velocity in place.
void DynamicObject::setLinearVelocity(const Vector2<float>& _velocity)
{
    if (!acceptFinite(_velocity, "linearVelocity"))
        return;
    // In double: the squared length of a huge velocity overflows a float,
    // never a double, and the squares of floats are exact there. The root
    // is only needed to clamp.
    const double x = _velocity.getX();
    const double y = _velocity.getY();
    const double squared = x * x + y * y;
    const double maxSpeed = m_maxSpeed;
    // The second test keeps a zero vector away from the division below even when the cap is 0.
    if (squared < maxSpeed * maxSpeed || !(squared > 0.0)) {
        m_linearVelocity = _velocity;
        return;
    }
    const double scale = maxSpeed / std::sqrt(squared);
    // As a normalised direction: components within 0.0001 of zero are zero
    // (compared squared, against the squared length).
    const auto along = [&](double _component) {
        return _component * _component < 1e-8 * squared ? 0.0f : static_cast<float>(_component * scale);
    };
    m_linearVelocity = Vector2<float>(along(x), along(y));
}

// Goes through the setter so that the sum, not just the increment, is held to the cap.
void DynamicObject::addVelocity(const Vector2<float>& _velocity)
{
    setLinearVelocity(m_linearVelocity + _velocity);
}

void DynamicObject::applyAngularVelocity(float _candidate)
{
    if (std::fabs(_candidate) > m_maxAngularSpeed)
        _candidate = _candidate > 0.0f ? m_maxAngularSpeed : -m_maxAngularSpeed;
    else if (-0.01f < _candidate && _candidate < 0.01f)
        _candidate = 0.0f;
    m_angularVelocity = _candidate;
}

void DynamicObject::setAngularVelocity(float _value, bool _inRadians)
{
    if (!acceptFinite(_value, "angular velocity"))
        return;
    applyAngularVelocity(_inRadians ? _value : _value * kPi / 180.0f);
}

void DynamicObject::addAngularVelocity(float _value, bool _inRadians)
{
    if (!acceptFinite(_value, "angular velocity"))
        return;
    applyAngularVelocity(m_angularVelocity + (_inRadians ? _value : _value * kPi / 180.0f));
}

void DynamicObject::setTorque(float _value, bool _fromRadians)
{
    if (acceptFinite(_value, "torque"))
        m_torque = _fromRadians ? _value * 180.0f / kPi : _value;
}

void DynamicObject::setForce(const Vector2<float>& _force)
{
    if (acceptFinite(_force, "force"))
        m_force = _force;
}

void DynamicObject::applyForce(const Vector2<float>& _force)
{
    if (acceptFinite(_force, "force"))
        m_force += _force;
}

// Both arguments are checked before either accumulator changes, so a refused call has no partial
// effect. The torque has the opposite sign of the usual x * Fy - y * Fx: a force (0, 2) applied 3
// to the right of the position gives 0 * 0 - 3 * 2 = -6.
void DynamicObject::applyForceAtPoint(const Vector2<float>& _point, const Vector2<float>& _force)
{
    if (!acceptFinite(_force, "force") || !acceptFinite(_point, "point"))
        return;
    const Vector2<float> r = _point - getPosition();
    m_force += _force;
    m_torque += r.getY() * _force.getX() - r.getX() * _force.getY();
}

// Removes the part of the velocity that runs into each contact surface, taking the normals as unit
// vectors that point away from the surface. For the normal (0, 1), the velocity (3, -2) has d = -2
// and becomes (3, 0). Only the caller's vector changes, not the body's own velocity.
void DynamicObject::clipAgainstContacts(Vector2<float>& _velocity) const
{
    for (int i = 0; i < getContactCount(); ++i) {
        const Vector2<float> normal = getContact(i).normal;
        const float d = normal.dot(_velocity);
        if (d < 0.0f)
            _velocity = _velocity - normal * d;
    }
    // In a corner narrower than a right angle, clipping against one surface
    // turns the velocity into the other: two static surfaces hold the body.
    const float speed = _velocity.length();
    // Take static surfaces with normals (0, 1) and (0.8, -0.6) and the velocity (-1, 0). The first
    // pass leaves (-0.36, -0.48), whose speed is 0.6. It runs into the first surface at -0.48,
    // well past the tolerance of -0.0006, so the body stops. The tolerance grows with speed so
    // that rounding does not stop a sliding body.
    for (int i = 0; i < getContactCount(); ++i) {
        const SupportCollision contact = getContact(i);
        Vector2<float> normal = contact.normal;
        if (contact.other && contact.other->isStatic() && normal.normalize() > 0.0f &&
            normal.dot(_velocity) < -0.001f * speed) {
            _velocity = Vector2<float>();
            return;
        }
    }
}

void DynamicObject::setFriction(float _friction)
{
    if (!m_frictionLocked && acceptFinite(_friction, "friction"))
        m_friction = _friction;
}

void DynamicObject::setEnvironmentResistance(float _resistance)
{
    if (acceptFinite(_resistance, "environmentResistance"))
        m_environmentResistance = _resistance;
}

void DynamicObject::setBouncingCoef(float _coef)
{
    if (acceptFinite(_coef, "bouncingCoef"))
        m_bouncingCoef = _coef;
}

void DynamicObject::setLinearDamping(float _damping)
{
    if (acceptFinite(_damping, "linearDamping"))
        m_linearDamping = _damping;
}

void DynamicObject::setSupportThreshold(float _threshold)
{
    if (acceptFinite(_threshold, "support threshold"))
        m_supportThreshold = _threshold;
}

// Drops only what was gathered for this step; the velocities carry over to the next one.
void DynamicObject::endStep()
{
    m_force = Vector2<float>();
    m_gravityApplied = false;
    m_torque = 0.0f;
}

void DynamicObject::applyGravity(const Vector2<float>& _gravity, float _scale)
{
    const float m = _scale * m_mass;
    const Vector2<float> weight = _gravity * m;
    applyForce(weight);
    m_gravityApplied = true;
    if (!m_applySupportReaction)
        return;
    const float s = m_supportNormal.squaredLength();
    // With a null support normal this shift is zero, so it can stand before the test for one.
    setPosition(getPosition() - m_supportNormal * 0.001f, true);
    if (-0.0001f < s && s < 0.0001f)
        return;
    Vector2<float> e = m_supportNormal;
    if (m_collisionNormalType == 2) {
        PhysicManager* world = PhysicManager::findInstance();
        const Vector2<float> gravity = world ? world->getGravity() : Vector2<float>();
        e = gravity.dot(m_supportNormal) >= 0.0f ? gravity * -1.0f : gravity;
    }
    const Vector2<float> reaction = e * (_scale * m_mass);
    const Vector2<float> net = weight + reaction;
    // Only a direction that runs far enough against gravity carries the body. With the default
    // threshold of -0.05, gravity (0, -10) and e = (0, 1) give -10 and go on, while a wall with e
    // = (1, 0) gives 0 and leaves just the weight.
    if (!(_gravity.dot(e) < m_supportThreshold))
        return;
    const Vector2<float> point = getContact(0).contactPoint;
    applyForceAtPoint(point, reaction);
    // The speed along the surface, negated so that the force below opposes sliding. When e is the
    // support normal, its perpendicular enters both here and in the force, so its orientation
    // cancels out. For a unit normal, friction 0.5, mass 3 and a sliding speed of 2 give 0.5 * -2
    // * 3 = -3.
    const float t = -(e.getNormal().dot(m_linearVelocity));
    if (!m_linearVelocity.isNull())
        applyForceAtPoint(point, m_supportNormal.getNormal() * (m_friction * t) * m_mass);
    applyForceAtPoint(point, -net * m_friction);
}

// A force of (10, 0) on a mass of 2 over a step of 0.1 adds (0.5, 0) to the velocity. It has to
// run before endStep, which empties the force.
void DynamicObject::integrate(float _dt)
{
    if (m_force.length() >= 0.0001f) {
        if (nearZero(m_force.getX()))
            m_force.setX(0.0f);
        if (nearZero(m_force.getY()))
            m_force.setY(0.0f);
        addVelocity(m_force * (_dt * m_inverseMass));
    }
    // Resistance, like the angular damping below, is a fraction removed per call and is not scaled
    // by _dt: 0.1 takes a speed of 10 to 9 whatever the step length. Changing the step rate
    // therefore changes how quickly bodies slow down.
    if (!nearZero(m_environmentResistance))
        addVelocity(-m_linearVelocity * m_environmentResistance);
    addAngularVelocity(-m_angularVelocity * m_angularDamping, true);
    if (!nearZero(m_torque))
        addAngularVelocity(m_torque * _dt * m_inverseInertia, true);
    if (m_linearVelocity.isNull())
        m_linearVelocity = Vector2<float>();
    setTorque(0.0f, false);
}

// Translates first, so that updateGridCell works from the new position. The turn is converted to
// degrees: 1 radian per unit of time over a step of 0.5 adds about 28.6.
void DynamicObject::move(float _dt)
{
    float angle = getBoundingAngle();
    if (getBoundingShape())
        translate(m_linearVelocity * _dt);
    if (!nearZero(m_angularVelocity))
        angle = angle + m_angularVelocity * _dt * 180.0f / kPi;
    if (-0.001f < angle && angle < 0.001f)
        angle = 0.0f;
    if (!m_linearVelocity.isNull())
        updateGridCell();
    setBoundingAngle(angle);
    refresh();
}

// The speed cap alone decides this, so setMaxSpeed(0) makes a body static.
bool DynamicObject::isStatic() const
{
    return nearZero(m_maxSpeed);
}

// Values close to their defaults are left out, as are speeds up to 0.01, since that test uses the
// squared length. linearVelocity precedes maxSpeed: when setParameter receives them in this order,
// a new body's velocity meets the default cap and not the stored one.
std::ostream& DynamicObject::write(std::ostream& _out) const
{
    _out << "\t\t\t\t\tDynamicObject" << '\n';
    _out << "\t\t\t\t\t{" << '\n';
    writePhysicObjectBody(_out);
    if (m_linearVelocity.squaredLength() > 0.0001f) {
        _out << "\t\t\t\t\t\tlinearVelocity ";
        writeVector2(_out, m_linearVelocity) << '\n';
    }
    // The default is above what the setter keeps, so it is left out: reading
    // gives it back unchanged.
    if (m_maxSpeed != kDefaultMaxSpeed)
        _out << "\t\t\t\t\t\tmaxSpeed " << m_maxSpeed << '\n';
    if (!nearZero(1.0f - m_mass))
        _out << "\t\t\t\t\t\tmass " << m_mass << '\n';
    if (!nearZero(m_bouncingCoef))
        _out << "\t\t\t\t\t\tbouncingCoef " << m_bouncingCoef << '\n';
    if (!nearZero(m_linearDamping))
        _out << "\t\t\t\t\t\tlinearDamping " << m_linearDamping << '\n';
    if (!nearZero(m_environmentResistance))
        _out << "\t\t\t\t\t\tenvironmentResistance " << m_environmentResistance << '\n';
    if (m_applyGravity)
        _out << "\t\t\t\t\t\tapplyGravity 1" << '\n';
    if (m_applySupportReaction)
        _out << "\t\t\t\t\t\tapplySupportReaction 1" << '\n';
    return _out << "\t\t\t\t\t}" << '\n';
}

// A number that cannot be read leaves its field as it was, and a key not handled here is passed to
// the base class.
void DynamicObject::setParameter(const std::string& _key, const std::string& _value)
{
    float value = 0.0f;
    if (_key == "maxSpeed") {
        if (readFloat(_value, value, "maxSpeed"))
            setMaxSpeed(value);
    } else if (_key == "linearVelocity") {
        // Seeded with the current velocity, so a component that readVector2 does not write keeps
        // its value.
        Vector2<float> velocity = m_linearVelocity;
        std::istringstream in(_value);
        readVector2(in, velocity);
        setLinearVelocity(velocity);
    } else if (_key == "mass") {
        if (readFloat(_value, value, "mass"))
            setMass(value);
    } else if (_key == "bouncingCoef") {
        // Can be stored directly, because readFloat has already refused non-finite values, which
        // is all the setter checks.
        if (readFloat(_value, value, "bouncingCoef"))
            m_bouncingCoef = value;
    } else if (_key == "linearDamping") {
        if (readFloat(_value, value, "linearDamping"))
            m_linearDamping = value;
    } else if (_key == "environmentResistance") {
        if (readFloat(_value, value, "environmentResistance"))
            setEnvironmentResistance(value);
    } else if (_key == "applyGravity") {
        // Only the exact text 1 switches the flag on; other text, such as true, switches it off.
        m_applyGravity = _value == "1";
    } else if (_key == "applySupportReaction") {
        setApplySupportReaction(_value == "1");
    } else {
        PhysicObject::setParameter(_key, _value);
    }
}

} // namespace velkp
