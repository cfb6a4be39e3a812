#include "velko/environment/map.h"

namespace velko {

Map::WarpZone::WarpZone() = default;

Map::WarpZone::~WarpZone() = default;

Map::WarpZone* Map::WarpZone::clone() const
{
    return new WarpZone(*this);
}

Map::Map() = default;

Map::~Map() = default;

Map* Map::clone() const
{
    return new Map(*this);
}

} // namespace velko
