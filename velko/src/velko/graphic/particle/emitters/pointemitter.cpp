#include "velko/graphic/particle/emitters/pointemitter.h"

namespace velko {

PointEmitter::PointEmitter() = default;

PointEmitter::~PointEmitter() = default;

PointEmitter* PointEmitter::clone() const
{
    return new PointEmitter(*this);
}

} // namespace velko
