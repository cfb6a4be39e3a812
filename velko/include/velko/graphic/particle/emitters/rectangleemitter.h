#ifndef VELKO_GRAPHIC_PARTICLE_EMITTERS_RECTANGLEEMITTER_H
#define VELKO_GRAPHIC_PARTICLE_EMITTERS_RECTANGLEEMITTER_H

#include "utils/scriptable.h"

namespace velko {

// Emits particles inside a rectangle.
class RectangleEmitter : public tools::Scriptable {
public:
    RectangleEmitter();
    RectangleEmitter(const RectangleEmitter& _other) = default;
    ~RectangleEmitter() override;

    RectangleEmitter* clone() const override;
};

} // namespace velko

#endif
