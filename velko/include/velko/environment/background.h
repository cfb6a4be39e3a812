#ifndef VELKO_ENVIRONMENT_BACKGROUND_H
#define VELKO_ENVIRONMENT_BACKGROUND_H

#include "utils/scriptable.h"

namespace velko {

// A drawable background of a scene.
class Background : public tools::Scriptable {
public:
    Background();
    Background(const Background& _other) = default;
    ~Background() override;

    Background* clone() const override;
};

} // namespace velko

#endif
