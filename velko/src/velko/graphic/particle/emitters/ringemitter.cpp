#include "velko/graphic/particle/emitters/ringemitter.h"

namespace velko {

RingEmitter::RingEmitter() = default;

RingEmitter::~RingEmitter() = default;

RingEmitter* RingEmitter::clone() const
{
    return new RingEmitter(*this);
}

} // namespace velko
