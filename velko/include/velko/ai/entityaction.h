#ifndef VELKO_AI_ENTITYACTION_H
#define VELKO_AI_ENTITYACTION_H

#include "velko/ai/action.h"

#include <istream>
#include <string>

namespace velko {

class Entity;

// An action on one entity, named in the script and looked up in the
// identity registry when the action begins. The entity is not owned: its
// layer or its maker owns it.
class EntityAction : public Action {
public:
    EntityAction();
    explicit EntityAction(const std::string& _entityName);
    explicit EntityAction(Entity* _entity);
    EntityAction(const EntityAction& _other) = default;
    EntityAction& operator=(const EntityAction& _other) = default;
    ~EntityAction() override;

    // With a name and no entity bound yet: the entity registered under the
    // name, null when none is or the object found is no entity. A bound
    // entity is never looked up again.
    void begin() override;

    // An entity already bound stays bound.
    void setEntityName(const std::string& _name) { m_entityName = _name; }
    const std::string& getEntityName() const { return m_entityName; }
    void setEntity(Entity* _entity) { m_entity = _entity; }
    Entity* getEntity() const { return m_entity; }

protected:
    // After begin: false, with one warning naming the entity, when no
    // entity is bound.
    bool checkEntity(const char* _className) const;
    // Reads the name after the key "entityName"; false, reading nothing,
    // for another key.
    bool readEntityName(std::istream& _in, const std::string& _key);

private:
    std::string m_entityName;
    Entity* m_entity;
};

} // namespace velko

#endif
