#ifndef VELKO_ENVIRONMENT_MAP_H
#define VELKO_ENVIRONMENT_MAP_H

#include "utils/scriptable.h"
#include "velko/core/eventobservable.h"
#include "velkp/maths/segment.h"
#include "velkp/maths/vector2.h"

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Transformable.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velkp {
class PhysicObject;
}

namespace velko {

class Background;
class Entity;
class MapLayer;
class Shape;
class Sprite;
class Text;
class Zone;

// Sides of a map: 1 top (y = 0), 2 right (x = width), 4 bottom (y = height),
// 8 left (x = 0); corners are their sums.
enum MapDirection : std::int32_t { MapTop = 1, MapRight = 2, MapBottom = 4, MapLeft = 8 };

// One rectangular piece of the world: its layers (owned, highest index
// first), its size, its place in the world (the transform) and its links to
// the neighbouring maps, as an adjacency table and as warp zones. The zone
// and the tracked entity are not owned.
class Map : public sf::Drawable, public sf::Transformable, public EventObservable, public tools::Scriptable {
public:
    // A line of a map that leads to the neighbour of one side when the
    // tracked position crosses it. Owns its limit.
    class WarpZone : public tools::Scriptable {
    public:
        WarpZone();
        WarpZone(std::int32_t _target, std::int32_t _direction, velkp::Segment<float>* _limit, bool _invNormal);
        WarpZone(const WarpZone& _other);
        WarpZone& operator=(const WarpZone& _other);
        ~WarpZone() override;

        WarpZone* clone() const override { return new WarpZone(*this); }
        void copyFrom(const WarpZone& _other) { *this = _other; }
        std::ostream& write(std::ostream& _out) const override;
        std::istream& read(std::istream& _in) override;
        // The header's word after "WarpZone" is the target.
        void setParameter(const std::string& _key, const std::string& _value) override;

        // Whether _position is beyond the limit (strictly).
        bool isCrossed(const velkp::Vector2<float>& _position) const;

        std::int32_t getTarget() const { return m_target; }
        void setTarget(std::int32_t _target) { m_target = _target; }
        std::int32_t getDirection() const { return m_direction; }
        void setDirection(std::int32_t _direction) { m_direction = _direction; }
        velkp::Segment<float>* getLimit() const { return m_limit.get(); }
        // Takes _limit.
        void setLimit(velkp::Segment<float>* _limit) { m_limit.reset(_limit); }
        bool isInvNormal() const { return m_invNormal; }
        void setInvNormal(bool _inv) { m_invNormal = _inv; }
        bool isActive() const { return m_active; }
        void setActive(bool _active) { m_active = _active; }

    private:
        std::int32_t m_target;
        std::int32_t m_direction;
        std::unique_ptr<velkp::Segment<float>> m_limit;
        bool m_invNormal;
        bool m_active;
    };

    typedef std::vector<MapLayer*> LayerList;
    typedef std::map<std::int32_t, std::int32_t> AdjacencyMap;
    typedef std::map<std::int32_t, WarpZone> WarpZoneMap;

    Map();
    explicit Map(std::int32_t _id);
    // Transform, script part, id, size and file path; nothing else.
    Map(const Map& _other);
    Map& operator=(const Map& _other) = delete;
    ~Map() override;

    Map* clone() const override { return new Map(*this); }
    std::ostream& write(std::ostream& _out) const override { return writeMap(_out); }
    std::istream& read(std::istream& _in) override { return readMap(_in); }
    std::ostream& writeMap(std::ostream& _out) const;
    std::istream& readMap(std::istream& _in);
    // "MapLayer" and "WarpZone" children are filed; anything else is deleted.
    void addChild(const std::string& _name, tools::Scriptable* _child) override;
    // "id" and "Map" (the name); other keys are ignored.
    void setParameter(const std::string& _key, const std::string& _value) override;
    // Hooks of the world map's file: nothing here.
    virtual std::ostream& writeExtra(std::ostream& _out) const { return _out; }
    virtual void readExtra(const std::string&, std::istream&) {}
    // Called by the map manager when the map becomes current.
    virtual void onEnter(Map*) {}

    // Queues clones of the layers' physic objects into the world, then
    // initialises the layers and arms the warp zones.
    void init();
    virtual void deinit();
    virtual void updateLayers();
    void reset();
    bool isInitialised() const { return m_initialised.load(std::memory_order_acquire); }
    // Positive and unique to this map object: the key of its background
    // requests. A copy takes a new one.
    std::int32_t getSerial() const { return m_serial; }

    void drawAll();
    void drawLayersAbove(std::int32_t _index, sf::RenderTarget& _target);
    void drawLayersBelow(std::int32_t _index, sf::RenderTarget& _target);
    void drawBackgroundsAbove(std::int32_t _index, sf::RenderTarget& _target);
    void drawBackgroundsBelow(std::int32_t _index, sf::RenderTarget& _target);

    // Takes _layer: before the first layer whose index is not greater.
    void addLayer(MapLayer* _layer);
    MapLayer* appendLayer();
    MapLayer* makeLayer(std::int32_t _index);
    MapLayer* getLayer(std::int32_t _index, bool _make);
    // Hands _layer back.
    void removeLayer(MapLayer* _layer);
    std::size_t getLayerCount() const { return m_layers.size(); }
    const LayerList& getLayers() const { return m_layers; }
    MapLayer* addEntityLayer(Entity* _entity);
    void sortLayers();

    Sprite* getSprite(std::int32_t _id) const;
    Shape* getShape(std::int32_t _id) const;
    Text* getText(std::int32_t _id) const;
    Sprite* getSpriteAt(const velkp::Vector2<float>& _point) const;
    std::vector<Sprite*> getSpritesAt(const velkp::Vector2<float>& _point) const;
    velkp::PhysicObject* findPhysicObject(std::int32_t _objectId, std::int32_t _groupId) const;
    MapLayer* getLayerOfPhysicObject(const velkp::PhysicObject* _object) const;
    std::vector<velkp::PhysicObject*> getPhysicObjects(std::int32_t _groupId) const;
    Background* getLayerBackground(std::size_t _n) const;

    void setNeighbour(std::int32_t _direction, const Map* _map);
    void setNeighbourId(std::int32_t _direction, std::int32_t _id) { m_adjacency[_direction] = _id; }
    Map* getNeighbour(std::int32_t _direction) const;
    std::map<std::int32_t, Map*> getNeighbours(std::int32_t _mask) const;
    std::map<std::int32_t, Map*> getNeighbours() const;
    const AdjacencyMap& getAdjacency() const { return m_adjacency; }
    std::int32_t getDirectionOf(const Map* _map) const;

    void addWarpZone(const WarpZone& _zone);
    // Takes _limit (a clone is kept).
    void setWarpZone(velkp::Segment<float>* _limit, std::int32_t _direction, bool _invNormal, std::int32_t _target);
    void removeWarpZone(std::int32_t _direction) { m_warpZones.erase(_direction); }
    WarpZone* getWarpZone(std::int32_t _direction);
    WarpZoneMap getWarpZones() const { return m_warpZones; }
    void clearWarpZoneTarget(std::int32_t _direction);
    void swapWarpZones(std::int32_t _first, std::int32_t _second);
    void buildBorderWarpZones();
    // The direction of the armed zone crossed by the tracked entity (or by
    // _object), or -1.
    std::int32_t checkWarpZones();
    std::int32_t checkWarpZones(const sf::Transformable* _object);

    void setSize(float _x, float _y) { m_size = velkp::Vector2<float>(_x, _y); }
    void setSize(const velkp::Vector2<float>& _size) { m_size = _size; }
    const velkp::Vector2<float>& getSize() const { return m_size; }
    // Moves every layer by (_x, _y) itself, then places the map there.
    void setPosition(float _x, float _y);
    using sf::Transformable::getPosition;
    // Stores the entity and adds it to the layer of that index.
    void setTrackedEntity(Entity* _entity, std::int32_t _layerIndex, bool _inMapCoordinates);
    Entity* getTrackedEntity() const { return m_trackedEntity; }
    std::int32_t getTrackedLayerIndex() const { return m_trackedLayerIndex; }
    void setName(const std::string& _name) { m_name = _name; }
    const std::string& getName() const { return m_name; }
    void setFilePath(const std::string& _path) { m_filePath = _path; }
    const std::string& getFilePath() const { return m_filePath; }
    std::int32_t getId() const { return m_id; }
    void setId(std::int32_t _id) { m_id = _id; }
    Zone* getZone() const { return m_zone; }
    void setZone(Zone* _zone) { m_zone = _zone; }

    // Writes the map file; with an empty file name, the map's name (refused
    // when it could leave the folder). False when nothing was written.
    bool save(const std::string& _directory, const std::string& _fileName);
    bool loadFromFile(const std::string& _path);

protected:
    void draw(sf::RenderTarget& _target, sf::RenderStates _states) const override;
    virtual void onInit() {}

private:
    // The map's property lines up to "}"; other lines and objects go to
    // setParameter and addChild.
    void readDrawableProperties(std::istream& _in, std::string& _word);
    void readLayers(std::istream& _in);
    void readAdjacency(std::istream& _in);

    std::int32_t m_id;
    LayerList m_layers;
    AdjacencyMap m_adjacency;
    WarpZoneMap m_warpZones;
    velkp::Vector2<float> m_size;
    std::string m_name;
    std::string m_filePath;
    Entity* m_trackedEntity;
    std::int32_t m_trackedLayerIndex;
    std::atomic<bool> m_initialised;
    Zone* m_zone;
    const std::int32_t m_serial;
};

// Whether a file name taken from a name read in a file stays in its folder.
bool isSafeFileName(const std::string& _name);

// Where an editor file goes: _directory (made when missing) and the file
// name, or _name when it is empty; empty, with one error line, when _name
// would choose a path outside the folder.
std::string editorFilePath(const std::string& _directory, const std::string& _fileName, const std::string& _name,
                           const char* _type);

// The seven comment lines and the empty line that open an editor file.
std::string editorBanner(const std::string& _title);

} // namespace velko

#endif
