#include "velko/environment/maplayer.h"

namespace velko {

MapLayer::MapLayer() = default;

MapLayer::~MapLayer() = default;

MapLayer* MapLayer::clone() const
{
    return new MapLayer(*this);
}

} // namespace velko
