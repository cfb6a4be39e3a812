/*
 * Keeps a set of entities filed by id and gathers their bodies in one physic group, made when the
 * first body arrives. Joining, leaving or a change of layer only queues a placement request;
 * Entity::placeBodies later moves the bodies in or out of the world. Destroying a group leaves its
 * entities alive, while deleteEntityGroup destroys them with it. Entities call back into their
 * group from their own destructor, so the order of erasing, deleting and leaving matters
 * throughout.
 */
#include "velko/environment/entitygroup.h"

#include "utils/loghook.h"
#include "velko/environment/entity.h"
#include "velko/environment/maplayer.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"

#include <sstream>

namespace velko {

std::int32_t EntityGroup::s_counter = 0;

namespace {

// Map key: the low 32 bits of the entity's id, so an id of 4294967301 (2^32 + 5) is filed under 5.
// Two ids that differ only in their high bits share a key.
std::int32_t lowId(const Entity* _entity)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(_entity->getId()));
}

} // namespace

EntityGroup::EntityGroup() : m_id(s_counter++), m_physicGroup(nullptr) {}

EntityGroup::EntityGroup(std::int32_t _id) : m_id(_id), m_physicGroup(nullptr)
{
    // One step whatever id was given: with the counter at 3, a group built with id 10 leaves 4 for
    // the next automatic id.
    ++s_counter;
}

EntityGroup::EntityGroup(const EntityGroup& _other)
    : tools::Scriptable(_other), m_id(s_counter++),
      m_physicGroup(_other.m_physicGroup ? new velkp::PhysicGroup(*_other.m_physicGroup) : nullptr)
{
    // The clones' bodies are new objects: they join the copied physic group
    // in place of the clones of the source bodies that it already holds.
    for (const EntityMap::value_type& entry : _other.m_entities) {
        Entity* entity = entry.second->clone();
        // The copied group files the copy of a source body under the source
        // body's key.
        if (const velkp::DynamicObject* source = entry.second->getPhysicObject()) {
            if (m_physicGroup) {
                const velkp::PhysicGroup& sourceGroup = *_other.m_physicGroup;
                for (const auto& object : sourceGroup.getObjects())
                    if (object.second == source) {
                        if (velkp::PhysicObject* copied = m_physicGroup->getObject(object.first))
                            m_physicGroup->removeObject(copied, true);
                        break;
                    }
            }
        }
        entity->setEntityGroup(this);
        // Filed directly, without the duplicate test and placement request of addEntity.
        m_entities[lowId(entity)] = entity;
        if (entity->getPhysicObject())
            addPhysicObject(entity->getPhysicObject());
    }
}

EntityGroup::~EntityGroup()
{
    if (m_layer)
        m_layer->forgetEntityGroup(this);
    // Clears each entity's pointer to this group, so a later ~Entity does not call forgetEntity on
    // a destroyed object. The physic group is not deleted here.
    for (EntityMap::value_type& entry : m_entities)
        entry.second->leaveEntityGroup();
}

void EntityGroup::setLayer(MapLayer* _layer)
{
    if (_layer == m_layer)
        return;
    m_layer = _layer;
    // An entity without a layer of its own takes the group's as home, so this change can decide
    // whether its body belongs in the world.
    for (EntityMap::value_type& entry : m_entities)
        entry.second->requestPlacement();
}

std::ostream& EntityGroup::write(std::ostream& _out) const
{
    return _out;
}

std::istream& EntityGroup::read(std::istream& _in)
{
    return readEntityGroup(_in, *this);
}

void EntityGroup::addChild(const std::string&, tools::Scriptable* _child)
{
    if (Entity* entity = dynamic_cast<Entity*>(_child))
        addEntity(entity);
}

void EntityGroup::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key != "position")
        return;
    std::istringstream in(_value);
    velkp::Vector2<float> offset;
    velkp::readVector2(in, offset);
    // The value is an offset, not a destination: (3, 4) applied twice shifts the entities by (6,
    // 8).
    moveEntities(offset);
}

void EntityGroup::activateEntities()
{
    for (EntityMap::value_type& entry : m_entities)
        entry.second->onActivate();
}

void EntityGroup::prepareDraw() {}

// On false the group has not taken the entity, and the caller still owns it.
bool EntityGroup::addEntity(Entity* _entity)
{
    if (!_entity || m_entities.count(lowId(_entity)) != 0)
        return false;
    m_entities[lowId(_entity)] = _entity;
    _entity->setEntityGroup(this);
    if (_entity->getPhysicObject())
        addPhysicObject(_entity->getPhysicObject());
    _entity->requestPlacement();
    return true;
}

bool EntityGroup::removeEntity(Entity* _entity)
{
    if (!_entity)
        return false;
    EntityMap::iterator found = m_entities.find(lowId(_entity));
    if (found == m_entities.end())
        return false;
    Entity* stored = found->second;
    // Erased before the delete because ~Entity calls forgetEntity, which would otherwise erase the
    // same entry and leave this iterator invalid.
    m_entities.erase(found);
    delete stored;
    return true;
}

void EntityGroup::forgetEntity(Entity* _entity)
{
    EntityMap::iterator found = m_entities.find(lowId(_entity));
    // The pointer must match too: an entity refused as a duplicate still names this group when it
    // is deleted, and must not evict the one filed under its key.
    if (found != m_entities.end() && found->second == _entity)
        m_entities.erase(found);
}

// Unlike removeEntity, hands the entity back alive.
bool EntityGroup::releaseEntity(Entity* _entity)
{
    if (!_entity)
        return false;
    EntityMap::iterator found = m_entities.find(lowId(_entity));
    if (found == m_entities.end() || found->second != _entity)
        return false;
    m_entities.erase(found);
    // The physic group is the layer's, never the world's: a step in course
    // does not see it.
    if (velkp::DynamicObject* body = _entity->getPhysicObject())
        if (m_physicGroup)
            m_physicGroup->releaseMember(body);
    _entity->leaveEntityGroup();
    return true;
}

Entity* EntityGroup::getEntity(std::int32_t _id) const
{
    if (_id < 0)
        return nullptr;
    EntityMap::const_iterator found = m_entities.find(_id);
    return found == m_entities.end() ? nullptr : found->second;
}

void EntityGroup::addPhysicObject(velkp::PhysicObject* _object)
{
    // A group without bodies has no physic group, hence the null tests elsewhere.
    if (!m_physicGroup)
        m_physicGroup = new velkp::PhysicGroup(m_id);
    m_physicGroup->addObject(_object);
}

void EntityGroup::moveEntities(const velkp::Vector2<float>& _offset)
{
    for (EntityMap::value_type& entry : m_entities)
        entry.second->move(_offset);
}

void EntityGroup::setEntitiesParent(sf::Transformable* _parent)
{
    for (EntityMap::value_type& entry : m_entities)
        entry.second->setParent(_parent);
}

void deleteEntityGroup(EntityGroup* _group, bool _withPhysicGroup)
{
    if (!_group)
        return;
    velkp::PhysicGroup* bodies = _group->getPhysicGroup();
    // A copy, since removeEntity erases from the group's own map during the loop.
    const EntityGroup::EntityMap entities = _group->getEntities();
    for (const EntityGroup::EntityMap::value_type& entry : entities)
        _group->removeEntity(entry.second);
    delete _group;
    // Deleted last: each ~Entity first releases its body from this physic group.
    if (_withPhysicGroup)
        delete bodies;
}

std::istream& readEntityGroup(std::istream& _in, EntityGroup& _group)
{
    std::string word;
    while (word != "}") {
        if (!(_in >> word)) {
            tools::reportUnexpectedEnd("EntityGroup");
            break;
        }
        // Other words, the group's opening brace included, are skipped. readEntity consumes the
        // closing brace of each entity, so the "}" seen here ends the group.
        if (word != "Entity")
            continue;
        std::string unused;
        std::string brace;
        if (!(_in >> unused >> brace)) {
            tools::reportUnexpectedEnd("EntityGroup");
            break;
        }
        Entity* entity = new Entity();
        entity->setEntityGroup(&_group);
        if (brace == "{")
            readEntity(_in, *entity);
        else
            tools::logError("Error while loading Entity %llu : invalid syntax near Entity, '{' missing\n",
                            static_cast<unsigned long long>(entity->getId()));
        // A body that was read joins the physic group here, as setPhysicObject passes on only one
        // that replaces a member.
        if (!_group.addEntity(entity))
            delete entity;
    }
    return _in;
}

} // namespace velko
