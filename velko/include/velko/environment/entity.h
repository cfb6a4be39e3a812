#ifndef VELKO_ENVIRONMENT_ENTITY_H
#define VELKO_ENVIRONMENT_ENTITY_H

#include "utils/scriptable.h"

namespace velko {

// An object of a map layer.
class Entity : public tools::Scriptable {
public:
    Entity();
    Entity(const Entity& _other) = default;
    ~Entity() override;

    Entity* clone() const override;
};

} // namespace velko

#endif
