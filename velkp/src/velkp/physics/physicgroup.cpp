#include "velkp/physics/physicgroup.h"

#include "velkp/physics/physicmanager.h"
#include "velkp/physics/physicobject.h"

#include <climits>

namespace velkp {

PhysicGroup::PhysicGroup() : PhysicGroup(-1) {}

PhysicGroup::PhysicGroup(int _id) : m_id(_id), m_selfTesting(false), m_selfColliding(false)
{
    setTypeName("PhysicGroup");
}

PhysicGroup::PhysicGroup(const PhysicGroup& _other)
    : tools::Scriptable(), m_interactingGroups(_other.m_interactingGroups), m_id(_other.m_id),
      m_selfTesting(_other.m_selfTesting), m_selfColliding(_other.m_selfColliding)
{
    setTypeName("PhysicGroup");
    for (const ObjectMap::value_type& entry : _other.m_objects) {
        PhysicObject* copy = entry.second->clone();
        m_objects.emplace_hint(m_objects.end(), entry.first, copy);
        m_keys[copy] = entry.first;
    }
}

PhysicGroup::~PhysicGroup()
{
    if (m_inWorld) {
        PhysicManager* world = PhysicManager::findInstance();
        if (world && world->isStepping())
            PhysicManager::stopOnDeletion("a physics group of the world was deleted with delete");
        // Between steps it leaves the world first, as a deleted member
        // leaves its group.
        if (world)
            world->forgetGroup(this);
    }
    m_interactingGroups.clear();
    ObjectMap objects;
    objects.swap(m_objects);
    m_keys.clear();
    // A member with an outside owner is released: its owner deletes it. A
    // deleted member keeps its group id: its destructor names the world's
    // member of that id in a removal queued for it.
    for (ObjectMap::value_type& entry : objects) {
        if (m_inWorld)
            entry.second->m_inWorld = false;
        if (entry.second->hasOutsideOwner())
            entry.second->setGroupId(-1);
        else
            delete entry.second;
    }
}

int PhysicGroup::takeFreeKey() const
{
    const int largest = m_objects.rbegin()->first;
    if (largest < INT_MAX)
        return largest + 1;
    // No key above the largest: the first gap from the smallest one, or,
    // when the keys run without a gap up to the largest int, the key below
    // the smallest.
    long long key = m_objects.begin()->first;
    for (const ObjectMap::value_type& entry : m_objects) {
        if (entry.first != key)
            return static_cast<int>(key);
        ++key;
    }
    return m_objects.begin()->first - 1;
}

bool PhysicGroup::addObject(PhysicObject* _object)
{
    if (!_object)
        return false;
    if (holds(_object))
        return true;
    if (m_inWorld) {
        // One world group holds a body at a time.
        if (_object->isInWorld())
            return false;
        // While the world steps, its walks keep their members: the change
        // waits for the step to end.
        PhysicManager* world = PhysicManager::getInstance();
        if (world->isStepping()) {
            world->queueAfterStep([this, _object] { addObject(_object); }, {_object, this});
            return true;
        }
    }
    int id = _object->getId();
    if (m_objects.count(id) != 0) {
        id = takeFreeKey();
        _object->setId(id);
    }
    m_objects[id] = _object;
    m_keys[_object] = id;
    _object->setGroupId(m_id);
    // Only a group of the world marks its members and lists them in the
    // world's grid (a map layer's own group does not).
    if (m_inWorld) {
        _object->m_inWorld = true;
        PhysicManager::getInstance()->insertInGrid(_object);
    }
    return true;
}

void PhysicGroup::setInWorld(bool _inWorld)
{
    m_inWorld = _inWorld;
    // Contacts are the world's step state: one out of the world would keep
    // naming objects that the world may delete.
    for (ObjectMap::value_type& entry : m_objects) {
        entry.second->m_inWorld = _inWorld;
        if (!_inWorld)
            entry.second->clearContacts();
    }
    if (!_inWorld)
        if (PhysicManager* world = PhysicManager::findInstance())
            world->forgetOutsideWorld();
}

void PhysicGroup::erase(ObjectMap::iterator _entry, bool _forget)
{
    // A member that leaves a world group leaves the world's grid with it.
    if (m_inWorld) {
        _entry->second->m_inWorld = false;
        _entry->second->clearContacts();
        PhysicManager::getInstance()->removeFromGrid(_entry->second);
    }
    m_keys.erase(_entry->second);
    m_objects.erase(_entry);
    if (m_inWorld && _forget)
        PhysicManager::getInstance()->forgetOutsideWorld();
}

bool PhysicGroup::removeObject(PhysicObject* _object, bool _delete)
{
    if (!_object)
        return false;
    ObjectMap::iterator entry = m_objects.find(_object->getId());
    if (entry == m_objects.end()) {
        // A member whose key is not its id (a copied group's clone).
        std::unordered_map<const PhysicObject*, int>::const_iterator key = m_keys.find(_object);
        if (key == m_keys.end())
            return false;
        entry = m_objects.find(key->second);
    }
    PhysicObject* member = entry->second;
    if (m_inWorld) {
        PhysicManager* world = PhysicManager::getInstance();
        if (world->isStepping()) {
            world->queueAfterStep([this, member, _delete] { removeObject(member, _delete); }, {member, this});
            return true;
        }
    }
    erase(entry, !_delete);
    if (_delete) {
        member->setGroupId(-1);
        delete member;
    }
    return true;
}

bool PhysicGroup::releaseMember(PhysicObject* _object)
{
    std::unordered_map<const PhysicObject*, int>::const_iterator key = m_keys.find(_object);
    if (key == m_keys.end())
        return false;
    if (m_inWorld) {
        PhysicManager* world = PhysicManager::getInstance();
        if (world->isStepping()) {
            world->queueAfterStep([this, _object] { releaseMember(_object); }, {_object, this});
            return true;
        }
    }
    erase(m_objects.find(key->second));
    return true;
}

PhysicObject* PhysicGroup::getObject(int _id) const
{
    ObjectMap::const_iterator found = m_objects.find(_id);
    return found == m_objects.end() ? nullptr : found->second;
}

void PhysicGroup::setId(int _id)
{
    if (_id == m_id)
        return;
    m_id = _id;
    for (ObjectMap::value_type& entry : m_objects)
        entry.second->setGroupId(_id);
}

void PhysicGroup::translate(Vector2<float> _offset)
{
    for (ObjectMap::value_type& entry : m_objects)
        entry.second->translate(_offset);
}

void PhysicGroup::move(float _dt)
{
    for (ObjectMap::value_type& entry : m_objects)
        if (entry.second->isActive())
            entry.second->move(_dt);
}

bool PhysicGroup::addInteractingGroup(int _groupId, bool _collide)
{
    for (const std::pair<int, bool>& entry : m_interactingGroups)
        if (entry.first == _groupId)
            return false;
    m_interactingGroups.emplace_back(_groupId, _collide);
    return true;
}

bool PhysicGroup::removeInteractingGroup(int _groupId)
{
    for (InteractionList::iterator it = m_interactingGroups.begin(); it != m_interactingGroups.end(); ++it) {
        if (it->first == _groupId) {
            m_interactingGroups.erase(it);
            return true;
        }
    }
    return false;
}

bool PhysicGroup::isInteractingWith(int _groupId) const
{
    for (const std::pair<int, bool>& entry : m_interactingGroups)
        if (entry.first == _groupId || (m_selfTesting && _groupId == m_id))
            return true;
    return false;
}

bool PhysicGroup::isCollidingWith(int _groupId) const
{
    for (const std::pair<int, bool>& entry : m_interactingGroups)
        if (entry.first == _groupId)
            return entry.second;
    return false;
}

} // namespace velkp
