/*
 * A sensor is a physics object that rides on another one. Setting a parent registers the sensor as
 * its follower, and follow() then copies the parent's position into the sensor and sets its angle
 * to the parent's plus m_angleOffset. The offset from the parent is never stored in the position:
 * getPosition() turns it by the parent's angle and adds it on each read.
 */
#include "velkp/physics/sensor.h"

#include "velkp/maths/rotationmatrix.h"
#include "velkp/physics/physicscript.h"

#include <sstream>

namespace velkp {

Sensor::Sensor() : m_parent(nullptr), m_angleOffset(0.0f)
{
    setTypeName("Sensor");
}

Sensor::Sensor(BoundingShape* _shape) : Sensor()
{
    if (_shape)
        setBoundingShape(_shape);
}

Sensor::Sensor(BoundingShape* _shape, int _id) : PhysicObject(_id), m_parent(nullptr), m_angleOffset(0.0f)
{
    setTypeName("Sensor");
    if (_shape)
        setBoundingShape(_shape);
}

Sensor::Sensor(BoundingShape* _shape, PhysicObject* _parent, const Vector2<float>& _offset) : Sensor()
{
    m_offset = _offset;
    setParent(_parent);
    if (_shape)
        setBoundingShape(_shape);
}

// The copy has to register itself with the parent, because its destructor will unregister it under
// its own address.
Sensor::Sensor(const Sensor& _other)
    : PhysicObject(_other), m_parent(nullptr), m_offset(_other.m_offset), m_angleOffset(_other.m_angleOffset)
{
    setTypeName("Sensor");
    if (_other.m_parent) {
        m_parent = _other.m_parent;
        m_parent->addFollower(this);
    }
}

Sensor::~Sensor()
{
    if (m_parent)
        m_parent->removeFollower(this);
}

void Sensor::setParent(PhysicObject* _parent)
{
    // Leaving the old parent first also keeps the sensor from being listed twice when the same
    // parent is set again. Null just detaches.
    if (m_parent)
        m_parent->removeFollower(this);
    m_parent = _parent;
    if (m_parent) {
        m_parent->addFollower(this);
        setStatic(false);
    }
}

void Sensor::setOffset(const Vector2<float>& _offset)
{
    if (acceptFinite(_offset, "offset"))
        m_offset = _offset;
}

void Sensor::setAngleOffset(float _degrees)
{
    if (!acceptFinite(_degrees, "angle offset"))
        return;
    m_angleOffset = _degrees;
    // With an offset of 30 and a parent at 90 degrees, the shape is set to 120 at once, without
    // waiting for follow().
    if (getBoundingShape())
        setBoundingAngle(m_angleOffset + (m_parent ? m_parent->getBoundingAngle() : 0.0f));
}

float Sensor::getBoundingRadius() const
{
    const BoundingShape* shape = getBoundingShape();
    return shape ? shape->getRadius() : 0.0f;
}

Vector2<float> Sensor::getPosition() const
{
    return PhysicObject::getPosition() + getRotatedOffset();
}

void Sensor::getPosition(Vector2<float>& _out) const
{
    _out = getPosition();
}

void Sensor::setBoundingShape(BoundingShape* _shape)
{
    PhysicObject::setBoundingShape(_shape);
    // The angle the shape already has becomes the offset, so later calls to follow() keep it
    // relative to the parent.
    if (getBoundingShape())
        m_angleOffset = getBoundingShape()->getAngle();
}

void Sensor::move(float /*_dt*/)
{
    follow();
}

void Sensor::follow()
{
    if (!m_parent || !getBoundingShape())
        return;
    // Passes the parent's position without the offset, since getPosition() would otherwise count
    // it twice.
    setPosition(m_parent->getPosition(), true);
    setBoundingAngle(m_angleOffset + m_parent->getBoundingAngle());
}

Vector2<float> Sensor::getRotatedOffset() const
{
    if (m_parent) {
        const float angle = m_parent->getBoundingAngle();
        if (angle <= -0.0001f || 0.0001f <= angle)
            return RotationMatrix<float>(angle) * m_offset;
    }
    return m_offset;
}

void Sensor::moveShape(const Vector2<float>& _delta)
{
    if (getBoundingShape() && acceptFinite(_delta, "translation"))
        getBoundingShape()->move(_delta);
}

void Sensor::copyBoundingShape(const BoundingConvex& _shape)
{
    // Calls the base version so that m_angleOffset stays as it is; the override would replace it
    // with the angle of the copied shape.
    PhysicObject::setBoundingShape(new BoundingConvex(_shape));
}

std::ostream& Sensor::write(std::ostream& _out) const
{
    _out << "\t\t\t\t\tSensor" << '\n';
    _out << "\t\t\t\t\t{" << '\n';
    writePhysicObjectBody(_out);
    // The test is on the squared length, so offsets up to 0.01 long are not written: (0.005, 0)
    // gives 0.000025.
    if (m_offset.squaredLength() > 0.0001f) {
        _out << "\t\t\t\t\t\toffset ";
        writeVector2(_out, m_offset) << '\n';
    }
    return _out << "\t\t\t\t\t}" << '\n';
}

void Sensor::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "offset") {
        Vector2<float> offset = m_offset;
        std::istringstream in(_value);
        readVector2(in, offset);
        // Goes through setOffset() so that a value that isn't finite leaves m_offset alone.
        setOffset(offset);
    } else {
        PhysicObject::setParameter(_key, _value);
    }
}

} // namespace velkp
