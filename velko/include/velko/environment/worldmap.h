#ifndef VELKO_ENVIRONMENT_WORLDMAP_H
#define VELKO_ENVIRONMENT_WORLDMAP_H

#include "utils/scriptable.h"

#include <cstdint>
#include <istream>
#include <map>
#include <ostream>
#include <string>

namespace velko {

class Map;
class Scene;

// The whole world in one file: every scene with its file, its zones and, for
// each map, its id, file, position, size and warp-zone targets. The map
// manager asks it for maps it has not registered. Its scenes, zones and maps
// are its own, apart from the manager's; clear deletes them (the destructor
// does not).
class WorldMap : public tools::Scriptable {
public:
    typedef std::map<std::string, Scene*> SceneMap;
    typedef std::map<std::int32_t, Map*> MapIndex;

    WorldMap() = default;
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;
    ~WorldMap() override = default;

    // An empty world map: nothing is copied.
    WorldMap* clone() const override { return new WorldMap(); }
    virtual Map* makeMap(std::int32_t _id);
    virtual std::ostream& writeExtra(std::ostream& _out) const { return _out; }
    virtual void readExtra(const std::string&) {}

    // False, with one line, when the file cannot be read.
    bool load(const std::string& _file);
    // An empty file name is "worldMap"; false when nothing was written.
    bool save(const std::string& _directory, const std::string& _file) const;
    // Holds the scene of a scene file under the file's name (the first
    // one stays); a scene not held is deleted.
    void loadScene(const std::string& _file);
    void indexMaps();
    Map* getMap(std::int32_t _id) const;
    const MapIndex& getMaps() const { return m_maps; }
    const SceneMap& getScenes() const { return m_scenes; }
    void clear();
    void print() const;

private:
    // Words of a "Scene" block up to its "}".
    void readScene(std::istream& _in, Scene* _scene);
    void readZone(std::istream& _in, Scene* _scene);
    void readMap(std::istream& _in, Map* _map);

    SceneMap m_scenes;
    MapIndex m_maps;
};

} // namespace velko

#endif
