#include "velko/environment/entitygroup.h"

namespace velko {

EntityGroup::EntityGroup() = default;

EntityGroup::~EntityGroup() = default;

EntityGroup* EntityGroup::clone() const
{
    return new EntityGroup(*this);
}

} // namespace velko
