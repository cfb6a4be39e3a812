#ifndef VELKO_GRAPHIC_PARTICLE_EMITTERS_CIRCLEEMITTER_H
#define VELKO_GRAPHIC_PARTICLE_EMITTERS_CIRCLEEMITTER_H

#include "utils/scriptable.h"

namespace velko {

// Emits particles inside a circle.
class CircleEmitter : public tools::Scriptable {
public:
    CircleEmitter();
    CircleEmitter(const CircleEmitter& _other) = default;
    ~CircleEmitter() override;

    CircleEmitter* clone() const override;
};

} // namespace velko

#endif
