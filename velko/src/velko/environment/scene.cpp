#include "velko/environment/scene.h"

namespace velko {

Scene::Scene() = default;

Scene::~Scene() = default;

Scene* Scene::clone() const
{
    return new Scene(*this);
}

} // namespace velko
