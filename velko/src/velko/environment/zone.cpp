#include "velko/environment/zone.h"

namespace velko {

Zone::Zone() = default;

Zone::~Zone() = default;

Zone* Zone::clone() const
{
    return new Zone(*this);
}

} // namespace velko
