/*
 * Base object of the physics world: it holds an id, a group, an optional bounding shape, the
 * contacts found for it and the grid cell of its centre. The position is the centre of the shape,
 * so movement goes through the shape and then through updateGridCell, which keeps the manager's
 * grid in step with it. Contacts and the accumulated separation belong together and are emptied
 * together by clearContacts. Text reading arrives through setParameter and addChild, whose keys
 * match what writePhysicObjectBody prints. On destruction the object first tells its observers,
 * then leaves the manager, then releases the sensors that follow it.
 */
#include "velkp/physics/physicobject.h"

#include "velkp/physics/physicmanager.h"
#include "velkp/physics/physicscript.h"
#include "velkp/physics/sensor.h"

#include "utils/scriptmanager.h"
#include "utils/utils.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace velkp {

std::atomic<int> PhysicObject::s_idCounter(0);

// fetch_add returns the value before the increment, so the first id handed out is 0 and two
// threads cannot draw the same number.
int PhysicObject::takeId()
{
    return s_idCounter.fetch_add(1);
}

// Returns the requested id and moves the counter beyond it, so that later automatic ids do not
// collide with it. With the counter at 5, asking for 9 leaves it at 10, while asking for 2 leaves
// it at 6.
int PhysicObject::takeId(int _id)
{
    int current = s_idCounter.load();
    // A failed exchange reloads current with the counter's present value, so the next counter
    // value is worked out afresh on each try and the loop needs no body.
    while (!s_idCounter.compare_exchange_weak(current, current < _id ? _id + 1 : current + 1)) {
    }
    return _id;
}

PhysicObject::PhysicObject() : PhysicObject(Initial(), takeId())
{
}

PhysicObject::PhysicObject(int _id) : PhysicObject(Initial(), takeId(_id))
{
}

// The other constructors delegate here with an id already drawn. Group -1 means no group and cell
// (-1, -1) means no cell has been worked out yet.
PhysicObject::PhysicObject(Initial, int _id)
    : m_id(_id), m_groupId(-1), m_gridCell(-1, -1), m_previousGridCell(-1, -1), m_active(true), m_listener(nullptr),
      m_sourceObject(nullptr), m_intervalSize(0.0f), m_intervalCenter(0.0f), m_static(true),
      m_responseDisabled(false), m_fromSvg(false), m_callback(nullptr), m_occluderMode(0)
{
    setTypeName("PhysicObject");
}

// A copy is an object of its own: it draws a new id, clones the shape and the normal, and starts
// without a cell, contacts, followers or observers. The listener, callback and source object are
// shared with the original, because only their pointers are copied.
PhysicObject::PhysicObject(const PhysicObject& _other)
    : tools::Scriptable(), m_id(takeId()), m_groupId(_other.m_groupId), m_gridCell(-1, -1),
      m_previousGridCell(-1, -1), m_active(_other.m_active), m_listener(_other.m_listener),
      m_boundingShape(_other.m_boundingShape ? _other.m_boundingShape->clone() : nullptr),
      m_noCollisionNormal(_other.m_noCollisionNormal ? new Vector2<float>(*_other.m_noCollisionNormal) : nullptr),
      m_sourceObject(_other.m_sourceObject), m_intervalSize(_other.m_intervalSize),
      m_intervalCenter(_other.m_intervalCenter), m_static(_other.m_static),
      m_responseDisabled(_other.m_responseDisabled), m_fromSvg(_other.m_fromSvg),
      m_callback(_other.m_callback), m_occluderMode(_other.m_occluderMode)
{
    setTypeName("PhysicObject");
}

PhysicObject::~PhysicObject()
{
    // The list is swapped out before the calls, so an observer that unregisters itself from within
    // onObjectDeleted changes the empty member and not the vector being walked.
    std::vector<DeletionObserver*> observers;
    observers.swap(m_deletionObservers);
    for (DeletionObserver* observer : observers)
        observer->onObjectDeleted(this);
    // Exactly this object leaves its group, every grid cell and the
    // registry; only a world that exists is asked. An object the world does
    // not hold leaves its queues only (any thread may delete it); the grid,
    // the records and the registry are the stepping thread's.
    if (PhysicManager* world = PhysicManager::findInstance()) {
        if (m_inWorld && world->isStepping())
            PhysicManager::stopOnDeletion("a physics object of the world was deleted with delete");
        // Only the stepping thread may touch what the world holds.
        if (m_inWorld && !world->onSteppingThread())
            PhysicManager::stopOnDeletion("a physics object of the world was deleted with delete", true);
        world->forgetObject(this);
        if (m_inWorld)
            world->detachObject(this);
        if (m_registered)
            world->unregisterObject(this);
    }
    m_inWorld = false;
    // Sensors keep a plain pointer to the object they follow. It is cleared here, since it would
    // otherwise point to freed memory.
    std::vector<Sensor*> followers;
    followers.swap(m_followers);
    for (Sensor* sensor : followers)
        sensor->m_parent = nullptr;
}

// No check for duplicates is made: a sensor added twice is listed twice, and removeFollower takes
// out one entry per call.
void PhysicObject::addFollower(Sensor* _sensor)
{
    m_followers.push_back(_sensor);
}

void PhysicObject::removeFollower(Sensor* _sensor)
{
    std::vector<Sensor*>::iterator found = std::find(m_followers.begin(), m_followers.end(), _sensor);
    if (found != m_followers.end())
        m_followers.erase(found);
}

// Null and already registered observers are ignored, so each observer is told once about the
// deletion.
void PhysicObject::addDeletionObserver(DeletionObserver* _observer)
{
    if (_observer && std::find(m_deletionObservers.begin(), m_deletionObservers.end(), _observer) ==
                         m_deletionObservers.end())
        m_deletionObservers.push_back(_observer);
}

void PhysicObject::removeDeletionObserver(DeletionObserver* _observer)
{
    std::vector<DeletionObserver*>::iterator found =
        std::find(m_deletionObservers.begin(), m_deletionObservers.end(), _observer);
    if (found != m_deletionObservers.end())
        m_deletionObservers.erase(found);
}

// The id is stored before the manager is called, so the object already carries its new group while
// addObject runs.
void PhysicObject::joinGroup(int _groupId)
{
    m_groupId = _groupId;
    PhysicManager::getInstance()->addObject(this, _groupId, true);
}

void PhysicObject::notifyCollision(PhysicObject* _other, int _info)
{
    if (m_listener)
        m_listener->onCollision(this, _other, _info);
    if (m_callback)
        m_callback(this, _other);
}

int PhysicObject::getBoundingKind() const
{
    return m_boundingShape ? m_boundingShape->getKind() : BoundingShape::KindNone;
}

// Without a shape _out is left as it was, so the caller should set it to null beforehand. The
// object keeps ownership of the shape it hands out.
void PhysicObject::getBoundingShape(BoundingShape*& _out) const
{
    if (m_boundingShape)
        _out = m_boundingShape.get();
}

Vector2<float> PhysicObject::getPosition() const
{
    if (!m_boundingShape)
        return Vector2<float>();
    return Vector2<float>(m_boundingShape->getCenter());
}

// Unlike the overload that returns a default vector, this one leaves _out untouched when there is
// no shape.
void PhysicObject::getPosition(Vector2<float>& _out) const
{
    if (m_boundingShape)
        _out = Vector2<float>(m_boundingShape->getCenter());
}

PoundedPoint<float>* PhysicObject::getCenterPointer() const
{
    return m_boundingShape ? m_boundingShape->getCenterPointer() : nullptr;
}

Vector2<float> PhysicObject::getNoCollisionNormal() const
{
    return m_noCollisionNormal ? *m_noCollisionNormal : Vector2<float>();
}

// Without a shape there is nowhere to keep a position, so the call has no effect; a vector refused
// by acceptFinite is dropped too. Passing false for _updateCell leaves the grid cell as it was
// until a later updateGridCell.
void PhysicObject::setPosition(const Vector2<float>& _position, bool _updateCell)
{
    if (!m_boundingShape || !acceptFinite(_position, "position"))
        return;
    m_boundingShape->setCenter(Point<float>(_position));
    if (_updateCell)
        updateGridCell();
}

// Takes ownership of _shape. A replacement is moved to the old centre, so the object stays in
// place: with the old centre at (3, 4), a new shape built around (0, 0) ends up at (3, 4). The
// first shape keeps its own centre.
void PhysicObject::setBoundingShape(BoundingShape* _shape)
{
    // Resetting the owning pointer to the shape it already holds would delete that shape, so the
    // same pointer is turned away here.
    if (!_shape || _shape == m_boundingShape.get())
        return;
    const bool replaced = m_boundingShape != nullptr;
    // The centre has to be copied before the reset, which destroys the old shape.
    const Point<float> center = replaced ? m_boundingShape->getCenter() : Point<float>();
    m_boundingShape.reset(_shape);
    if (replaced)
        m_boundingShape->setCenter(center);
}

// Compares two intervals given by centre and full size. Centre 10 with size 4 covers 8 to 12,
// centre 13 with size 2 covers 12 to 14; they touch at 12, which counts as overlap. _time is
// written only on overlap.
bool PhysicObject::testIntervalOverlap(const PhysicObject& _other, float& _time) const
{
    const float half = m_intervalSize / 2.0f;
    const float otherHalf = _other.m_intervalSize / 2.0f;
    const bool overlap = m_intervalCenter - half <= _other.m_intervalCenter + otherHalf &&
                         _other.m_intervalCenter - otherHalf <= m_intervalCenter + half;
    if (overlap)
        _time = 0.0f;
    return overlap;
}

void PhysicObject::setNoCollisionNormal(const Vector2<float>& _normal)
{
    if (acceptFinite(_normal, "noCollisionNormal"))
        m_noCollisionNormal.reset(new Vector2<float>(_normal));
}

void PhysicObject::scale(float _x, float _y)
{
    if (m_boundingShape)
        m_boundingShape->scale(_x, _y);
}

void PhysicObject::scale(const Vector2<float>& _factors)
{
    if (m_boundingShape)
        m_boundingShape->scale(Point<float>(_factors));
}

float PhysicObject::getBoundingAngle() const
{
    return m_boundingShape ? m_boundingShape->getAngle() : 0.0f;
}

void PhysicObject::setBoundingAngle(float _degrees)
{
    if (m_boundingShape)
        m_boundingShape->setAngle(_degrees);
}

void PhysicObject::translate(const Vector2<float>& _delta)
{
    if (!m_boundingShape || !acceptFinite(_delta, "translation"))
        return;
    m_boundingShape->move(_delta);
    updateGridCell();
}

// Keeps at most one record per other object. A repeated contact overwrites the earlier record in
// its place, so the indexes used with getContact do not shift.
void PhysicObject::addContact(PhysicObject* _other, const Vector2<float>& _normal, const Vector2<float>& _point,
                              const Vector2<float>& _penetration, const Vector2<float>& _ownVelocity,
                              const Vector2<float>& _otherVelocity, float _time)
{
    SupportCollision record;
    record.ownVelocity = _ownVelocity;
    record.otherVelocity = _otherVelocity;
    record.normal = _normal;
    record.contactPoint = _point;
    record.penetration = _penetration;
    record.other = _other;
    record.timeOfImpact = _time;
    for (SupportCollision& contact : m_contacts) {
        if (contact.other == _other) {
            contact = record;
            return;
        }
    }
    m_contacts.push_back(record);
}

// An index out of range yields a default record instead of an error. The negative test must come
// before the cast to an unsigned type.
SupportCollision PhysicObject::getContact(int _index) const
{
    if (_index < 0 || _index >= getContactCount())
        return SupportCollision();
    return m_contacts[static_cast<std::size_t>(_index)];
}

// Returns copies, and compares against the group the other object has now, not the one it had when
// the contact was recorded.
std::vector<SupportCollision> PhysicObject::getContactsWithGroup(int _groupId) const
{
    std::vector<SupportCollision> found;
    for (const SupportCollision& contact : m_contacts)
        if (contact.other && contact.other->getGroupId() == _groupId)
            found.push_back(contact);
    return found;
}

bool PhysicObject::hasContact(const PhysicObject* _other) const
{
    for (const SupportCollision& contact : m_contacts)
        if (contact.other == _other)
            return true;
    return false;
}

bool PhysicObject::removeContact(const PhysicObject* _other)
{
    for (std::vector<SupportCollision>::iterator it = m_contacts.begin(); it != m_contacts.end(); ++it) {
        if (it->other == _other) {
            // Erasing invalidates the iterator, so the method leaves at once; addContact keeps no
            // second record for the same object.
            m_contacts.erase(it);
            return true;
        }
    }
    return false;
}

// The separation is reset along with the contacts, so that pushes from an earlier round do not
// reduce the next ones in addSeparation.
void PhysicObject::clearContacts()
{
    m_contacts.clear();
    m_separation = Vector2<float>();
}

// Returns only the part of a push not yet covered by earlier ones, so several contacts pushing the
// same way do not add up. After a total of (3, 0), a push of (5, 0) gives (2, 0); a further push
// of (2, 0) gives nothing. A push at right angles or against the total is applied in full.
Vector2<float> PhysicObject::addSeparation(const Vector2<float>& _push)
{
    Vector2<float> direction(_push);
    const float length = direction.normalize();
    const float applied = m_separation.dot(direction);
    Vector2<float> result(_push);
    if (0.0f < applied && applied < length)
        result = direction * (length - applied);
    else if (length <= applied)
        result = Vector2<float>();
    m_separation += result;
    return result;
}

// Works out the cell of the centre and tells the manager when it changes. It does nothing without
// a manager, without a group, with a negative cell count or with a position that is not finite.
void PhysicObject::updateGridCell()
{
    PhysicManager* world = PhysicManager::findInstance();
    if (!world || m_groupId == -1)
        return;
    const Vector2<int> count = world->getGridCellCount();
    if (count.getX() < 0 || count.getY() < 0)
        return;
    const Vector2<float> size = world->getGridCellSize();
    const Vector2<float> position = getPosition();
    if (!std::isfinite(position.getX()) || !std::isfinite(position.getY()))
        return;
    // A static object is met only from the moving ones' side: it is listed
    // again in every cell its shape now overlaps, not only in its centre's.
    const bool relisted = isStatic() && world->isInWorld(this);
    if (relisted) {
        // The old cell is put back after the relisting, so the comparison further down and
        // m_previousGridCell work with the cell held before this call.
        const Vector2<int> before = m_gridCell;
        world->removeFromGrid(this);
        world->insertInGrid(this);
        m_gridCell = before;
    }
    // The world origin lies in the middle of the grid, hence the shift by half its width. With 10
    // cells of size 50, position 60 gives (250 + 60) / 50 = 6.2, so column 6.
    const float x = std::trunc((size.getX() * (count.getX() / 2.0f) + position.getX()) / size.getX());
    const float y = std::trunc((size.getY() * (count.getY() / 2.0f) + position.getY()) / size.getY());
    // Written as a negated range test so that NaN, for which every comparison is false, is
    // rejected as well. It runs on floats because converting an out-of-range float to int is
    // undefined.
    if (!(0.0f <= x && x < static_cast<float>(count.getX()) && 0.0f <= y && y < static_cast<float>(count.getY())))
        return;
    const Vector2<int> cell(static_cast<int>(x), static_cast<int>(y));
    if (cell.getX() != m_gridCell.getX() || cell.getY() != m_gridCell.getY()) {
        // The cell is kept for every object (a query may start from it); only
        // objects of the world are listed in the grid.
        if (!relisted && world->isInWorld(this))
            world->moveInGrid(cell, this);
        // Both members change only after moveInGrid, which therefore runs while m_gridCell still
        // names the cell being left.
        m_previousGridCell = m_gridCell;
        m_gridCell = cell;
    }
}

void PhysicObject::writePhysicObjectBody(std::ostream& _out) const
{
    _out << "physicObjectId " << m_id << '\n';
    _out << "\t\t\t\t\t\tisActive " << (m_active ? 1 : 0) << '\n';
    if (m_boundingShape)
        m_boundingShape->write(_out);
    if (m_noCollisionNormal) {
        _out << "\t\t\t\t\t\tnoCollisionNormal ";
        writeVector2(_out, *m_noCollisionNormal) << '\n';
    }
}

std::ostream& PhysicObject::write(std::ostream& _out) const
{
    _out << "PhysicObject" << '\n' << "{" << '\n';
    writePhysicObjectBody(_out);
    return _out << "}" << '\n';
}

std::istream& PhysicObject::read(std::istream& _in)
{
    return readPhysicBody(_in, *this, getTypeName());
}

// A shape child becomes the bounding shape and is owned from then on. A child with a shape name
// but another type falls through to the base class.
void PhysicObject::addChild(const std::string& _name, tools::Scriptable* _child)
{
    if (_name == "BoundingShape" || _name == "BoundingCircle" || _name == "BoundingConvex") {
        if (BoundingShape* shape = dynamic_cast<BoundingShape*>(_child)) {
            setBoundingShape(shape);
            return;
        }
    }
    tools::Scriptable::addChild(_name, _child);
}

void PhysicObject::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "isActive") {
        // Only the exact text "1" activates the object; any other value deactivates it.
        setActive(_value == "1");
    } else if (_key == "noCollisionNormal") {
        Vector2<float> normal = getNoCollisionNormal();
        std::istringstream in(_value);
        readVector2(in, normal);
        setNoCollisionNormal(normal);
    } else if (_key == "userData") {
        std::istringstream in(_value);
        std::string type;
        in >> type;
        // The first word names the type and the rest of the stream goes to the new object's read.
        // The object is destroyed at the end of this block.
        if (!type.empty()) {
            // Read for its effects only; an unknown type is ignored.
            std::unique_ptr<tools::Scriptable> data(ScriptManager::getInstance()->createUserObject(type));
            if (data)
                data->read(in);
        }
    } else if (_key == "PhysicGroupId") {
        // Only the id is handled here; the manager is not called, as it is in joinGroup.
        readIdValue(_value, m_groupId, "PhysicGroupId");
    } else if (_key == "physicObjectId") {
        readIdValue(_value, m_id, "physicObjectId");
    } else {
        tools::Scriptable::setParameter(_key, _value);
    }
}

} // namespace velkp
