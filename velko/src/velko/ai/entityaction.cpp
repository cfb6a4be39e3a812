#include "velko/ai/entityaction.h"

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
    m_entity = dynamic_cast<Entity*>(IdentifiableManager::getInstance()->findByName(m_entityName));
}

} // namespace velko
