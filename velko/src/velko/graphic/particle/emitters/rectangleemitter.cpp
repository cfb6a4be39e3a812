#include "velko/graphic/particle/emitters/rectangleemitter.h"

namespace velko {

RectangleEmitter::RectangleEmitter() = default;

RectangleEmitter::~RectangleEmitter() = default;

RectangleEmitter* RectangleEmitter::clone() const
{
    return new RectangleEmitter(*this);
}

} // namespace velko
