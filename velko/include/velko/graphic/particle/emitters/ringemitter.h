#ifndef VELKO_GRAPHIC_PARTICLE_EMITTERS_RINGEMITTER_H
#define VELKO_GRAPHIC_PARTICLE_EMITTERS_RINGEMITTER_H

#include "utils/scriptable.h"

namespace velko {

// Emits particles on a ring.
class RingEmitter : public tools::Scriptable {
public:
    RingEmitter();
    RingEmitter(const RingEmitter& _other) = default;
    ~RingEmitter() override;

    RingEmitter* clone() const override;
};

} // namespace velko

#endif
