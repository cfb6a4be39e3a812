#include "velko/core/mapmanager.h"

#include "velko/environment/map.h"

namespace velko {

MapManager* MapManager::s_instance = nullptr;

MapManager* MapManager::getInstance()
{
    if (!s_instance)
        s_instance = new MapManager();
    return s_instance;
}

void MapManager::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

bool MapManager::registerMap(Map* _map)
{
    return _map && m_maps.emplace(_map->getId(), _map).second;
}

void MapManager::unregisterMap(const Map* _map)
{
    if (!_map)
        return;
    const auto found = m_maps.find(_map->getId());
    if (found != m_maps.end() && found->second == _map)
        m_maps.erase(found);
}

Map* MapManager::getMap(std::int32_t _id) const
{
    const auto found = m_maps.find(_id);
    return found == m_maps.end() ? nullptr : found->second;
}

} // namespace velko
