#include "velko/environment/zone.h"

#include "velko/environment/zonelayerparallax.h"

namespace velko {

Zone::Zone() = default;

Zone::Zone(const Zone& _other) : tools::Scriptable(_other)
{
    for (const auto& [index, parallax] : _other.m_parallaxes)
        m_parallaxes[index].reset(parallax->clone());
}

Zone::~Zone() = default;

Zone* Zone::clone() const
{
    return new Zone(*this);
}

void Zone::addParallax(ZoneLayerParallax* _parallax)
{
    if (_parallax)
        m_parallaxes[_parallax->getLayerIndex()].reset(_parallax);
}

ZoneLayerParallax* Zone::findParallax(int _layerIndex) const
{
    const auto found = m_parallaxes.find(_layerIndex);
    return found == m_parallaxes.end() ? nullptr : found->second.get();
}

} // namespace velko
