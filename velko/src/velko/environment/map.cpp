#include "velko/environment/map.h"

namespace velko {

Map::WarpZone::WarpZone() = default;

Map::WarpZone::~WarpZone() = default;

Map::WarpZone* Map::WarpZone::clone() const
{
    return new WarpZone(*this);
}

Map::Map() = default;

Map::Map(const Map& _other)
    : sf::Drawable(), sf::Transformable(_other), EventObservable(), tools::Scriptable(_other), m_zone(_other.m_zone),
      m_trackedEntity(_other.m_trackedEntity)
{
}

Map::~Map() = default;

Map* Map::clone() const
{
    return new Map(*this);
}

void Map::draw(sf::RenderTarget&, sf::RenderStates) const {}

} // namespace velko
