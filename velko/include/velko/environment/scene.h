#ifndef VELKO_ENVIRONMENT_SCENE_H
#define VELKO_ENVIRONMENT_SCENE_H

#include "utils/scriptable.h"

namespace velko {

// A scene made of zones.
class Scene : public tools::Scriptable {
public:
    Scene();
    Scene(const Scene& _other) = default;
    ~Scene() override;

    Scene* clone() const override;
};

} // namespace velko

#endif
