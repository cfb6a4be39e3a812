#ifndef VELKO_CORE_MAPMANAGER_H
#define VELKO_CORE_MAPMANAGER_H

#include <cstdint>
#include <map>

namespace velko {

class Map;

// Scenes, zones and maps, with their streaming. So far the running flag and
// the registry of maps by id (the maps stay with whoever made them).
class MapManager {
public:
    static MapManager* getInstance();
    static void destroyInstance();

    // While false, the graphics of the map layers do not step.
    bool isRunning() const { return m_running; }
    void setRunning(bool _running) { m_running = _running; }
    // Scenes load their resource groups while they are read.
    bool isLoadingResourcesAtOnce() const { return m_loadingResourcesAtOnce; }
    void setLoadingResourcesAtOnce(bool _atOnce) { m_loadingResourcesAtOnce = _atOnce; }

    // False when the id is taken.
    bool registerMap(Map* _map);
    // Drops the entry of _map's id when it holds _map.
    void unregisterMap(const Map* _map);
    Map* getMap(std::int32_t _id) const;

private:
    MapManager() = default;
    virtual ~MapManager() = default;
    MapManager(const MapManager&) = delete;
    MapManager& operator=(const MapManager&) = delete;

    static MapManager* s_instance;
    bool m_running = true;
    bool m_loadingResourcesAtOnce = true;
    std::map<std::int32_t, Map*> m_maps;
};

} // namespace velko

#endif
