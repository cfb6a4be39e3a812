#ifndef VELKO_CORE_MAPMANAGER_H
#define VELKO_CORE_MAPMANAGER_H

namespace velko {

// Scenes, zones and maps, with their streaming.
class MapManager {
public:
    static MapManager* getInstance();
    static void destroyInstance();

private:
    MapManager() = default;
    virtual ~MapManager() = default;
    MapManager(const MapManager&) = delete;
    MapManager& operator=(const MapManager&) = delete;

    static MapManager* s_instance;
};

} // namespace velko

#endif
