#ifndef VELKO_ENVIRONMENT_ENTITYGROUP_H
#define VELKO_ENVIRONMENT_ENTITYGROUP_H

#include "utils/scriptable.h"

namespace velko {

// A group of entities handled together.
class EntityGroup : public tools::Scriptable {
public:
    EntityGroup();
    EntityGroup(const EntityGroup& _other) = default;
    ~EntityGroup() override;

    EntityGroup* clone() const override;
};

} // namespace velko

#endif
