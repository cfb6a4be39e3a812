#ifndef VELKP_PHYSICS_SENSOR_H
#define VELKP_PHYSICS_SENSOR_H

#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/physicobject.h"

namespace velkp {

// A detection shape that follows a parent object at an offset turned by the
// parent's angle. The parent is borrowed: when it is deleted first, the
// sensor loses it. Owns its bounding shape through the base.
class Sensor : public PhysicObject {
public:
    Sensor();
    // Take ownership of the shape; its angle becomes the angle offset.
    explicit Sensor(BoundingShape* _shape);
    Sensor(BoundingShape* _shape, int _id);
    Sensor(BoundingShape* _shape, PhysicObject* _parent, const Vector2<float>& _offset);
    Sensor(const Sensor& _other);
    ~Sensor() override;

    Sensor* clone() const override { return new Sensor(*this); }

    std::ostream& write(std::ostream& _out) const override;
    void setParameter(const std::string& _key, const std::string& _value) override;

    int getType() const override { return 4; }
    float getBoundingRadius() const override;
    // The shape's centre plus the rotated offset.
    Vector2<float> getPosition() const override;
    void getPosition(Vector2<float>& _out) const override;
    void setBoundingShape(BoundingShape* _shape) override;
    void move(float _dt) override;
    // Snaps the shape to the parent's position and angle.
    void follow() override;
    bool isStatic() const override { return getStaticFlag(); }
    Vector2<float> getOffset() const override { return m_offset; }
    // The offset turned by the parent's angle.
    Vector2<float> getRotatedOffset() const override;
    bool isSensor() const override { return true; }

    // A parent makes the sensor non-static.
    void setParent(PhysicObject* _parent);
    PhysicObject* getParent() const { return m_parent; }
    void setOffset(const Vector2<float>& _offset);
    void setAngleOffset(float _degrees);
    float getAngleOffset() const { return m_angleOffset; }
    float getAngle() const { return getBoundingAngle(); }
    // Moves the shape without touching the grid.
    void moveShape(const Vector2<float>& _delta);
    // Takes a copy of the convex as its shape; the angle offset stays.
    void copyBoundingShape(const BoundingConvex& _shape);

private:
    friend class PhysicObject;

    PhysicObject* m_parent;
    Vector2<float> m_offset;
    float m_angleOffset;
};

} // namespace velkp

#endif
