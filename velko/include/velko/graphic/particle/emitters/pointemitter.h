#ifndef VELKO_GRAPHIC_PARTICLE_EMITTERS_POINTEMITTER_H
#define VELKO_GRAPHIC_PARTICLE_EMITTERS_POINTEMITTER_H

#include "utils/scriptable.h"

namespace velko {

// Emits particles from a point.
class PointEmitter : public tools::Scriptable {
public:
    PointEmitter();
    PointEmitter(const PointEmitter& _other) = default;
    ~PointEmitter() override;

    PointEmitter* clone() const override;
};

} // namespace velko

#endif
