#ifndef VELKO_ENVIRONMENT_ENTITYGROUP_H
#define VELKO_ENVIRONMENT_ENTITYGROUP_H

#include "utils/scriptable.h"
#include "velkp/maths/vector2.h"

#include <SFML/Graphics/Transformable.hpp>

#include <cstdint>
#include <istream>
#include <map>
#include <ostream>
#include <string>

namespace velkp {
class PhysicGroup;
class PhysicObject;
}

namespace velko {

class Entity;
class MapLayer;

// Entities of a layer kept by id and moved together, with the physic group
// of their bodies. Deletes neither (only removeEntity deletes an entity);
// the physic group goes to the layer that reads the group. The layer that
// holds the group (not owned) steps its entities.
class EntityGroup : public tools::Scriptable {
public:
    typedef std::map<std::int32_t, Entity*> EntityMap;

    EntityGroup();
    explicit EntityGroup(std::int32_t _id);
    // A fresh id; a copy of the physic group and clones of the entities.
    EntityGroup(const EntityGroup& _other);
    EntityGroup& operator=(const EntityGroup& _other) = delete;
    ~EntityGroup() override;

    EntityGroup* clone() const override { return new EntityGroup(*this); }
    // Writes nothing: a layer does not write its entity groups.
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;
    void addChild(const std::string& _name, tools::Scriptable* _child) override;
    // "position" moves every entity; other keys are dropped.
    void setParameter(const std::string& _key, const std::string& _value) override;
    virtual void activateEntities();
    virtual void prepareDraw();

    std::int32_t getId() const { return m_id; }
    void setId(std::int32_t _id) { m_id = _id; }

    // False, without change, when an entity of that id is stored.
    bool addEntity(Entity* _entity);
    // Deletes the stored entity of _entity's id.
    bool removeEntity(Entity* _entity);
    // Drops the entry of _entity without deleting it (its destructor).
    void forgetEntity(Entity* _entity);
    // Hands _entity back to the caller: out of the entries and its body out
    // of the physic group; the world lets the body go at the entity's next
    // placement. False when the group does not hold it.
    bool releaseEntity(Entity* _entity);
    Entity* getEntity(std::int32_t _id) const;
    const EntityMap& getEntities() const { return m_entities; }
    void addPhysicObject(velkp::PhysicObject* _object);
    velkp::PhysicGroup* getPhysicGroup() const { return m_physicGroup; }
    // The layer that took the physic group deletes it.
    void forgetPhysicGroup() { m_physicGroup = nullptr; }

    MapLayer* getLayer() const { return m_layer; }
    void setLayer(MapLayer* _layer);

    void moveEntities(const velkp::Vector2<float>& _offset);
    void setEntitiesParent(sf::Transformable* _parent);

    // The number of groups made so far in the process.
    static std::int32_t getCreatedCount() { return s_counter; }

private:
    static std::int32_t s_counter;

    std::int32_t m_id;
    EntityMap m_entities;
    velkp::PhysicGroup* m_physicGroup;
    MapLayer* m_layer = nullptr;
};

// Deletes _group's entities, its physic group when _withPhysicGroup (when
// no layer holds it), then _group.
void deleteEntityGroup(EntityGroup* _group, bool _withPhysicGroup);

// Reads "Entity" blocks up to "}", skipping every other word.
std::istream& readEntityGroup(std::istream& _in, EntityGroup& _group);

} // namespace velko

#endif
