#ifndef VELKO_CORE_MAPMANAGER_H
#define VELKO_CORE_MAPMANAGER_H

#include "velko/core/eventobservable.h"
#include "velko/environment/scenechange.h"
#include "velko/environment/streamingmap.h"
#include "velkp/maths/vector2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace velko {

class Entity;
class Map;
class MapLayer;
class Scene;
class WorldMap;
class Zone;

// The world that scene files describe: maps by id and by name and scenes by
// name (owned), the current map and the moves between maps and scenes, the
// per-frame update and drawing of the active maps' layers. Raises the scene
// change events on itself. The world map is not owned. Main thread only.
class MapManager : public EventObservable {
public:
    typedef std::map<std::int32_t, Map*> MapTable;
    typedef std::map<std::string, Map*> MapNameTable;
    typedef std::map<std::string, Scene*> SceneTable;

    static MapManager* getInstance();
    static void destroyInstance();
    // The instance, or null when none exists; never creates one.
    static MapManager* findInstance() { return s_instance; }

    // Registry. An id or a name already registered keeps its first map.
    void registerMap(Map* _map);
    void registerMaps(const std::vector<Map*>& _maps);
    void unregisterMap(std::int32_t _id);
    // Only the entries that hold _map itself.
    void unregisterMap(const Map* _map);
    Map* getMap(std::int32_t _id) const;
    MapNameTable getMapsByName() const { return m_mapsByName; }
    Map* getCurrentMap() const { return m_currentMap; }
    Map* getPreviousMap() const { return m_previousMap; }
    // True when the map is registered, in a registered scene, current,
    // previous, active or streamed: deleting it would leave a pointer here.
    bool holdsMap(const Map* _map) const;
    // Takes a scene that has zones, with its zones' maps; a scene of the
    // same name is unloaded first.
    void registerScene(Scene* _scene);
    void unregisterScene(const Scene* _scene);
    Scene* getScene(const std::string& _name) const;
    SceneTable getScenes() const { return m_scenes; }
    void setWorldMap(WorldMap* _worldMap) { m_worldMap = _worldMap; }
    WorldMap* getWorldMap() const { return m_worldMap; }

    bool loadScene(const std::string& _file);
    void unloadScene(const std::string& _name);
    Map* reloadMap(const std::string& _file, std::int32_t _id);

    // Moves between maps; a null entity is the current map's tracked entity,
    // a negative layer the entity's own.
    void setCurrentMap(Map* _map);
    void moveToMap(Map* _target, Entity* _entity, std::int32_t _layer, bool _deferred,
                   const velkp::Vector2<float>* _position);
    void goToMap(std::int32_t _id, Entity* _entity, std::int32_t _layer, bool _deferred,
                 const velkp::Vector2<float>* _position);
    void followWarpZone(std::int32_t _direction, Entity* _entity, std::int32_t _layer);
    // Carried out by the next update (the position is copied).
    void requestGoToMap(std::int32_t _id, const velkp::Vector2<float>* _position);
    bool hasCurrentMapChanged() const { return m_mapChanged; }

    // Once per frame, by whoever drives the world.
    void update();
    void pause() { m_running = false; }
    void resume() { m_running = true; }
    // While false, the graphics of the map layers do not step.
    bool isRunning() const { return m_running; }

    void preloadMap(std::int32_t _id, bool _withNeighbours, bool _loadBackgroundImages, bool _initialise);
    // Waits for the background work, then releases every initialised map.
    void flush();
    void clear();
    void clearScenes();

    void setLoadingResourcesAtOnce(bool _atOnce) { m_loadingResourcesAtOnce = _atOnce; }
    bool isLoadingResourcesAtOnce() const { return m_loadingResourcesAtOnce; }
    void setBackgroundFlags(std::int32_t _flags) { m_backgroundFlags = _flags; }
    void addBackgroundFlags(std::int32_t _flags) { m_backgroundFlags |= _flags; }
    bool hasBackgroundFlag(std::int32_t _mask) const { return (m_backgroundFlags & _mask) != 0; }
    void setParallaxTarget(Entity* _entity);
    // An entity being deleted: no map known here tracks it any more, and
    // the parallax follows none.
    void forgetEntity(const Entity* _entity);
    void setParallaxTargetPosition(const velkp::Vector2<float>& _position) { m_parallaxTargetPosition = _position; }
    // Neighbourhood levels and kinds (1 horizontal, 2 vertical, 4 diagonal)
    // of the active maps and of streaming.
    void setStreamingDepth(std::int32_t _depth) { m_streamingDepth = _depth; }
    std::int32_t getStreamingDepth() const { return m_streamingDepth; }
    void setDirectionFlags(std::int32_t _flags) { m_directionFlags = _flags; }
    std::int32_t getDirectionFlags() const { return m_directionFlags; }
    void setHoldVector(const velkp::Vector2<float>& _hold) { m_holdVector = _hold; }
    void setStreamingFocus(Entity* _entity) { m_streamingFocus = _entity; }
    // After a change of the current map: initialises the neighbour maps in
    // reach and releases those that fell out of it, at once or through the
    // map background queue (background flags 4 and 8). Nothing while _hold.
    void updateStreaming(bool _hold);
    // The map queue makes its worker and starts it; stopping waits for it.
    void startBackgroundLoading();
    void stopBackgroundLoading();
    const std::map<std::int32_t, StreamingMap>& getStreamingTable() const { return m_streamingTable; }
    // The maps update drew in the last frame.
    const std::vector<Map*>& getActiveMaps() const { return m_activeMaps; }

    std::vector<std::int32_t> expandDirections(std::int32_t _mask) const;
    static std::int32_t complementDirections(std::int32_t _mask) { return _mask ^ 15; }

    bool savePack(const std::string& _file, const std::string& _mode) const;
    void saveScenes(const std::string& _directory) const;

private:
    MapManager() = default;
    ~MapManager() override;
    MapManager(const MapManager&) = delete;
    MapManager& operator=(const MapManager&) = delete;

    struct PendingGoTo {
        std::int32_t id = -1;
        std::unique_ptr<velkp::Vector2<float>> position;
    };
    // What a move into another scene found.
    struct SceneSwitch {
        Scene* left = nullptr;
        Scene* entered = nullptr;
        std::string enteredFile;
        bool resourcesReleased = false;
        SceneChange record;
    };

    // A tracked move's change: 130 on the current map, then the new one.
    void changeCurrentMap(Map* _target);
    void buildActiveList();
    // No current, previous or seen map, no current zone, no active maps.
    void forgetCurrentMaps();
    // Updates the active maps' layers and draws them by index, highest
    // first, from lists kept between frames.
    void drawActiveLayers();
    // The layers of the initialised active maps, in map order, and sorted by
    // index into the draw order.
    void rebuildDrawOrder();
    // Cancels the map queue's requests and serves it (and, when asked, the
    // resource queue) until neither has work left.
    void drainBackgroundQueues(bool _withResources);
    // Releases the map as it leaves: unregistered, forgotten, deinitialised.
    void dropMap(Map* _map);
    // The map queue forgets the work on the scene's maps before they go.
    void forgetQueuedWork(const Scene* _scene) const;
    // Deletes the scene's zones and the maps no other copy of them holds,
    // each map released first; a map another scene still lists stays.
    void deleteZones(Scene* _scene);
    // The maps listed by the other registered scenes' zones.
    std::set<const Map*> mapsOutside(const Scene* _scene) const;
    // Every map held by the registry or by a registered scene's zones, once.
    std::vector<Map*> ownedMaps() const;
    bool belongsToScene(const Map* _map, const std::string& _name) const;
    // Looks the target up in the world map; fills the scene switch.
    Map* findInWorldMap(std::int32_t _id, SceneSwitch& _switch) const;
    void leaveScene(SceneSwitch& _switch);
    // Loads the entered scene; its map of _id, or null (the left scene is
    // then brought back and 181 raised).
    Map* enterScene(std::int32_t _id, SceneSwitch& _switch);
    void finishSceneSwitch(SceneSwitch& _switch);
    void raiseSceneChange(int _type, SceneChange& _record);

    static MapManager* s_instance;

    MapTable m_maps;
    std::map<std::int32_t, StreamingMap> m_streamingTable;
    MapNameTable m_mapsByName;
    SceneTable m_scenes;
    WorldMap* m_worldMap = nullptr;
    Map* m_currentMap = nullptr;
    Map* m_previousMap = nullptr;
    PendingGoTo m_pendingGoTo;
    bool m_mapChanged = false;
    std::int32_t m_streamingDepth = 0;
    std::int32_t m_directionFlags = 0;
    velkp::Vector2<float> m_holdVector;
    Entity* m_streamingFocus = nullptr;
    bool m_running = true;
    bool m_loadingResourcesAtOnce = true;
    std::int32_t m_backgroundFlags = 0;
    Entity* m_parallaxTarget = nullptr;
    velkp::Vector2<float> m_parallaxTargetPosition;
    Zone* m_currentZone = nullptr;
    std::vector<Map*> m_activeMaps;
    Map* m_seenMap = nullptr;
    // What the draw order was built from: each layer with its index.
    struct DrawnLayer {
        const MapLayer* layer;
        std::int32_t index;
    };
    std::vector<DrawnLayer> m_drawnLayers;
    std::vector<MapLayer*> m_drawOrder;
};

} // namespace velko

#endif
