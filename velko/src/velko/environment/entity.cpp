#include "velko/environment/entity.h"

namespace velko {

Entity::Entity() = default;

Entity::~Entity() = default;

Entity* Entity::clone() const
{
    return new Entity(*this);
}

} // namespace velko
