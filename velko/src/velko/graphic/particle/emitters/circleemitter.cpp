#include "velko/graphic/particle/emitters/circleemitter.h"

namespace velko {

CircleEmitter::CircleEmitter() = default;

CircleEmitter::~CircleEmitter() = default;

CircleEmitter* CircleEmitter::clone() const
{
    return new CircleEmitter(*this);
}

} // namespace velko
