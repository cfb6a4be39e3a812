#ifndef VELKO_CORE_MAPMANAGER_H
#define VELKO_CORE_MAPMANAGER_H

namespace velko {

// Scenes, zones and maps, with their streaming.
class MapManager {
public:
    static MapManager* getInstance();
    static void destroyInstance();

    // While false, the graphics of the map layers do not step.
    bool isRunning() const { return m_running; }
    void setRunning(bool _running) { m_running = _running; }

private:
    MapManager() = default;
    virtual ~MapManager() = default;
    MapManager(const MapManager&) = delete;
    MapManager& operator=(const MapManager&) = delete;

    static MapManager* s_instance;
    bool m_running = true;
};

} // namespace velko

#endif
