#ifndef VELKP_PHYSICS_PHYSICOBJECT_H
#define VELKP_PHYSICS_PHYSICOBJECT_H

#include "velkp/maths/point.h"
#include "velkp/maths/vector2.h"
#include "velkp/physics/boundingshape.h"
#include "velkp/physics/collisionlistener.h"
#include "velkp/physics/deletionobserver.h"
#include "velkp/physics/supportcollision.h"

#include "utils/scriptable.h"

#include <atomic>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace velkp {

class Sensor;

// Base of every body of the physics world: id and group id, active flag, the
// owned bounding shape (its centre is the body's position), the contacts of
// the current step, the one-way normal, the collision hooks and the grid
// cell. The group that holds an object owns it; listener, callback, source
// object and the objects named in contacts are borrowed.
class PhysicObject : public tools::Scriptable {
public:
    typedef void (*CollisionCallback)(PhysicObject* _self, PhysicObject* _other);

    // Takes the next id of the process-wide counter.
    PhysicObject();
    // Uses _id; the counter never falls behind it.
    explicit PhysicObject(int _id);
    // A new id, a clone of the shape and normal; no contacts, no group
    // membership, no grid cell.
    PhysicObject(const PhysicObject& _other);
    PhysicObject& operator=(const PhysicObject&) = delete;
    // Leaves its group when that is one of the world's (a member of another
    // group is released by that group's owner first); frees the sensors that
    // follow it.
    ~PhysicObject() override;

    PhysicObject* clone() const override = 0;

    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;
    void addChild(const std::string& _name, tools::Scriptable* _child) override;
    void setParameter(const std::string& _key, const std::string& _value) override;

    virtual void notifyCollision(PhysicObject* _other, int _info);
    // 1 base, 2 dynamic, 3 collider, 4 sensor.
    virtual int getType() const { return 1; }
    virtual int getBoundingKind() const;
    virtual float getBoundingRadius() const { return 0.0f; }
    virtual void getBoundingShape(BoundingShape*& _out) const;
    virtual bool isActive() const { return m_active; }
    virtual bool queryFlag() const { return false; }
    virtual float getMaxSpeed() const { return 0.0f; }
    virtual Vector2<float> getLinearVelocity() const { return Vector2<float>(); }
    virtual void getLinearVelocity(Vector2<float>& _out) const { _out = Vector2<float>(); }
    virtual Vector2<float>* getLinearVelocityPointer() { return nullptr; }
    virtual Vector2<float> getPosition() const;
    virtual void getPosition(Vector2<float>& _out) const;
    virtual PoundedPoint<float>* getCenterPointer() const;
    virtual int getCollisionNormalType() const { return 1; }
    virtual bool appliesSupportReaction() const { return false; }
    virtual Vector2<float> getForce() const { return Vector2<float>(); }
    virtual Vector2<float> getSupportNormal() const { return Vector2<float>(); }
    virtual float getMass() const { return 1.0f; }
    virtual float getInverseInertia() const { return 0.0f; }
    virtual float getAngularVelocity() const { return 0.0f; }
    virtual float getLinearDamping() const { return 1.0f; }
    virtual float getBouncingCoef() const { return 0.0f; }
    virtual float getEnvironmentResistance() const { return 0.0f; }
    virtual Vector2<float> getNoCollisionNormal() const;
    virtual float getAngularDamping() const { return 1.0f; }
    virtual void setId(int _id) { m_id = _id; }
    virtual void setActive(bool _active) { m_active = _active; }
    virtual void setLinearVelocity(const Vector2<float>& /*_velocity*/) {}
    virtual void setAngularVelocity(float /*_value*/, bool /*_inRadians*/) {}
    // Moves the shape's centre there (nothing without a shape).
    virtual void setPosition(const Vector2<float>& _position, bool _updateCell);
    // Takes ownership; the new shape is placed where the old one was.
    virtual void setBoundingShape(BoundingShape* _shape);
    virtual bool usesIntervalTest() const { return false; }
    // Whether the closed intervals overlap; _time becomes 0 when they do.
    virtual bool testIntervalOverlap(const PhysicObject& _other, float& _time) const;
    virtual void setCollisionNormalType(int /*_type*/) {}
    virtual void setApplySupportReaction(bool /*_apply*/) {}
    virtual void applyForceAtPoint(const Vector2<float>& /*_point*/, const Vector2<float>& /*_force*/) {}
    virtual void clipAgainstContacts(Vector2<float>& /*_velocity*/) const {}
    virtual void setSupportNormal(const Vector2<float>& /*_normal*/) {}
    virtual void setFriction(float /*_friction*/) {}
    virtual void setEnvironmentResistance(float /*_resistance*/) {}
    virtual void setNoCollisionNormal(const Vector2<float>& _normal);
    virtual bool appliesGravity() const { return false; }
    virtual bool isGravityApplied() const { return false; }
    virtual bool hasNoCollisionNormal() const { return m_noCollisionNormal != nullptr; }
    virtual void applyForce(const Vector2<float>& /*_force*/) {}
    virtual void endStep() {}
    virtual void refresh() {}
    virtual void move(float /*_dt*/) {}
    virtual void applyGravity(const Vector2<float>& /*_gravity*/, float /*_scale*/) {}
    virtual void integrate(float /*_dt*/) {}
    virtual void follow() {}
    virtual void scale(float _x, float _y);
    virtual void scale(const Vector2<float>& _factors);
    // Overwrites the record of the same other object, or appends one.
    virtual void addContact(PhysicObject* _other, const Vector2<float>& _normal, const Vector2<float>& _point,
                            const Vector2<float>& _penetration, const Vector2<float>& _ownVelocity,
                            const Vector2<float>& _otherVelocity, float _time);
    virtual void setStatic(bool _static) { m_static = _static; }
    // True in the base whatever the flag says.
    virtual bool isStatic() const { return true; }
    virtual Vector2<float> getOffset() const { return Vector2<float>(); }
    virtual Vector2<float> getRotatedOffset() const { return Vector2<float>(); }
    virtual void onContact(PhysicObject* /*_other*/, int /*_info*/) {}
    virtual bool isSensor() const { return false; }

    int getId() const { return m_id; }
    int getGroupId() const { return m_groupId; }
    void setGroupId(int _groupId) { m_groupId = _groupId; }
    // Stores the group id and adds the object to that group of the world.
    void joinGroup(int _groupId);
    // True while a group the world holds holds the object (marked only by
    // such a group and by the world when it takes or hands back a group).
    bool isInWorld() const { return m_inWorld; }

    bool getStaticFlag() const { return m_static; }
    bool isResponseDisabled() const { return m_responseDisabled; }
    void setResponseDisabled(bool _disabled) { m_responseDisabled = _disabled; }
    bool isFromSvg() const { return m_fromSvg; }
    void setFromSvg(bool _fromSvg) { m_fromSvg = _fromSvg; }
    void* getSourceObject() const { return m_sourceObject; }
    void setSourceObject(void* _source) { m_sourceObject = _source; }
    void setListener(CollisionListener* _listener) { m_listener = _listener; }
    void setCallback(CollisionCallback _callback) { m_callback = _callback; }
    float getIntervalSize() const { return m_intervalSize; }
    void setIntervalSize(float _size) { m_intervalSize = _size; }
    float getIntervalCenter() const { return m_intervalCenter; }
    void setIntervalCenter(float _center) { m_intervalCenter = _center; }
    // Marked by an owner outside the world (a particle, an entity): deleting
    // its group or clearing the world releases it instead of deleting it.
    bool hasOutsideOwner() const { return m_outsideOwner; }
    void setOutsideOwner(bool _outside) { m_outsideOwner = _outside; }
    // How lights use the object as an occluder (0 to 3).
    int getOccluderMode() const { return m_occluderMode; }
    void setOccluderMode(int _mode) { m_occluderMode = _mode; }
    // Observers told of this object's deletion (borrowed; each listed once).
    void addDeletionObserver(DeletionObserver* _observer);
    void removeDeletionObserver(DeletionObserver* _observer);
    // Held by the world's registry (set and cleared by the registry).
    bool isRegistered() const { return m_registered; }
    void setRegistered(bool _registered) { m_registered = _registered; }

    BoundingShape* getBoundingShape() const { return m_boundingShape.get(); }
    void deleteBoundingShape() { m_boundingShape.reset(); }
    // The bounding shape's angle in degrees, 0 without a shape.
    float getBoundingAngle() const;
    void setBoundingAngle(float _degrees);
    void translate(const Vector2<float>& _delta);

    SupportCollision getContact(int _index) const;
    int getContactCount() const { return static_cast<int>(m_contacts.size()); }
    std::vector<SupportCollision> getContactsWithGroup(int _groupId) const;
    bool hasContact(const PhysicObject* _other) const;
    bool removeContact(const PhysicObject* _other);
    // Empties the contacts and resets the separation.
    void clearContacts();
    // The part of a position correction not yet applied along its direction
    // in this step; added to the step's separation.
    Vector2<float> addSeparation(const Vector2<float>& _push);
    Vector2<float> getSeparation() const { return m_separation; }

    Vector2<int> getGridCell() const { return m_gridCell; }
    void setGridCell(const Vector2<int>& _cell) { m_gridCell = _cell; }
    Vector2<int> getPreviousGridCell() const { return m_previousGridCell; }
    // Moves the object to the grid cell of its position, when the world has
    // a grid and the object a group.
    void updateGridCell();

protected:
    // "physicObjectId", "isActive", the bounding shape and the one-way normal.
    void writePhysicObjectBody(std::ostream& _out) const;

private:
    friend class Sensor;
    friend class PhysicGroup;
    friend class PhysicManager;
    struct Initial {};
    PhysicObject(Initial, int _id);
    static int takeId();
    static int takeId(int _id);
    void addFollower(Sensor* _sensor);
    void removeFollower(Sensor* _sensor);

    static std::atomic<int> s_idCounter;

    int m_id;
    int m_groupId;
    Vector2<int> m_gridCell;
    Vector2<int> m_previousGridCell;
    bool m_active;
    std::vector<SupportCollision> m_contacts;
    CollisionListener* m_listener;
    std::unique_ptr<BoundingShape> m_boundingShape;
    std::unique_ptr<Vector2<float>> m_noCollisionNormal;
    void* m_sourceObject;
    float m_intervalSize;
    float m_intervalCenter;
    bool m_static;
    bool m_responseDisabled;
    bool m_fromSvg;
    bool m_inWorld = false;
    Vector2<float> m_separation;
    CollisionCallback m_callback;
    int m_occluderMode;
    bool m_outsideOwner = false;
    bool m_registered = false;
    std::vector<DeletionObserver*> m_deletionObservers;
    // Sensors whose parent this is; told when it goes.
    std::vector<Sensor*> m_followers;
    // The world's grid detection: the moving objects visited before this one
    // that tested it in the pass numbered m_metPass.
    std::vector<const PhysicObject*> m_metEarlier;
    unsigned m_metPass = 0;
};

} // namespace velkp

#endif
