/*
 * Ties an action to an entity, given by pointer or looked up by name when the action begins. A
 * subclass calls checkEntity() before using the entity, since the lookup can come back empty.
 */
#include "velko/ai/entityaction.h"

#include "utils/loghook.h"
#include "velko/core/identifiablemanager.h"
#include "velko/environment/entity.h"

namespace velko {

EntityAction::EntityAction() : m_entity(nullptr) {}

EntityAction::EntityAction(const std::string& _entityName) : m_entityName(_entityName), m_entity(nullptr) {}

EntityAction::EntityAction(Entity* _entity) : m_entity(_entity) {}

EntityAction::~EntityAction() = default;

void EntityAction::begin()
{
    if (m_entityName.empty() || m_entity)
        return;
    // An object of that name that is not an Entity also gives null, and the lookup is tried again
    // at the next begin().
    m_entity = dynamic_cast<Entity*>(IdentifiableManager::getInstance()->findByName(m_entityName));
}

bool EntityAction::readEntityName(std::istream& _in, const std::string& _key)
{
    if (_key != "entityName")
        return false;
    std::string name;
    if (_in >> name)
        m_entityName = name;
    return true;
}

bool EntityAction::checkEntity(const char* _className) const
{
    if (m_entity)
        return true;
    tools::logWarning("%s : no entity named \"%s\", the action does nothing\n", _className, m_entityName.c_str());
    return false;
}

} // namespace velko
