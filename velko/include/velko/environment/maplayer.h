#ifndef VELKO_ENVIRONMENT_MAPLAYER_H
#define VELKO_ENVIRONMENT_MAPLAYER_H

#include "utils/scriptable.h"
#include "velkp/maths/vector2.h"

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Transformable.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace velkp {
class PhysicGroup;
class PhysicObject;
}

namespace velko {

class Background;
class Entity;
class EntityGroup;
class Map;
class ParticleSystem;
class Shape;
class Sprite;
class Text;
class Zone;

// One layer of a map: the sprites, shapes, texts and background drawn at
// one depth of the world, with its physic groups and particle systems. Owns
// all of these and the entity groups it read; entities and entity groups
// added from code are only referred to. Any thread
// may queue sprite additions and removals; the rest is main thread only.
class MapLayer : public sf::Drawable, public sf::Transformable, public tools::Scriptable {
public:
    typedef std::map<std::int32_t, Sprite*> SpriteMap;
    typedef std::map<std::int32_t, Shape*> ShapeMap;
    typedef std::map<std::int32_t, Text*> TextMap;
    typedef std::map<std::int32_t, velkp::PhysicGroup*> PhysicGroupMap;
    typedef std::map<std::int32_t, EntityGroup*> EntityGroupMap;
    typedef std::map<std::int32_t, Entity*> EntityMap;
    typedef std::map<std::string, ParticleSystem*> ParticleSystemMap;
    typedef std::vector<sf::Drawable*> DrawList;

    MapLayer();
    MapLayer(std::int32_t _index, Map* _map);
    // Index, map, transform, script part and initialised flag; no children.
    MapLayer(const MapLayer& _other);
    MapLayer& operator=(const MapLayer& _other) = delete;
    ~MapLayer() override;

    MapLayer* clone() const override { return new MapLayer(*this); }
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;
    void addChild(const std::string& _name, tools::Scriptable* _child) override;

    std::int32_t getIndex() const { return m_index; }
    void setIndex(std::int32_t _index) { m_index = _index; }
    Map* getMap() const { return m_map; }
    void setMap(Map* _map) { m_map = _map; }
    Zone* getZone() const;
    bool isInitialised() const { return m_initialised; }

    Background* getBackground() const { return m_background; }
    const SpriteMap& getSprites() const { return m_sprites; }
    const ShapeMap& getShapes() const { return m_shapes; }
    const TextMap& getTexts() const { return m_texts; }
    const PhysicGroupMap& getPhysicGroups() const { return m_physicGroups; }
    const EntityGroupMap& getEntityGroups() const { return m_entityGroups; }
    const EntityMap& getEntities() const { return m_entities; }
    const ParticleSystemMap& getParticleSystems() const { return m_particleSystems; }
    const DrawList& getDrawList() const { return m_drawList; }

    // Each add stores the object under its key and answers whether it did;
    // an object not stored stays with the caller.
    bool addSprite(Sprite* _sprite, bool _inMapCoordinates);
    bool addShape(Shape* _shape, bool _shift);
    bool addText(Text* _text, bool _inMapCoordinates);
    void addEntity(Entity* _entity);
    void addEntityGroup(EntityGroup* _group);
    bool addPhysicGroup(velkp::PhysicGroup* _group);
    bool addParticleSystem(ParticleSystem* _system);
    // Takes _background; the previous one is deleted.
    void setBackground(Background* _background);

    // Hand the object back: out of its entry, the draw list and the links.
    void removeSprite(Sprite* _sprite);
    void removeShape(Shape* _shape);
    void removeText(Text* _text);
    // Drops the entry of an entity added with addEntity; not deleted.
    void removeEntity(Entity* _entity);
    // Drops the entry of a group being deleted.
    void forgetEntityGroup(const EntityGroup* _group);
    void removePhysicGroup(velkp::PhysicGroup* _group);
    void unregisterPhysicGroups();
    void removePhysicObject(velkp::PhysicObject* _object);
    void removeParticleSystem(ParticleSystem* _system);

    Sprite* getSprite(std::int32_t _id) const;
    Shape* getShape(std::int32_t _id) const;
    Text* getText(std::int32_t _id) const;
    velkp::PhysicGroup* getPhysicGroup(std::int32_t _id) const;
    ParticleSystem* getParticleSystem(const std::string& _name) const;
    // In the groups in id order (only group _groupId unless it is -1).
    velkp::PhysicObject* findPhysicObject(std::int32_t _objectId, std::int32_t _groupId = -1) const;

    void setSprites(const SpriteMap& _sprites);
    void setShapes(const ShapeMap& _shapes);
    void setTexts(const TextMap& _texts);
    void setPhysicGroups(const PhysicGroupMap& _groups);
    // Moves the sprites, shapes, texts and physic groups; an entity with a
    // body (of the sprites, the list or the groups) moves its body.
    void move(const velkp::Vector2<float>& _offset);

    // Thread safe. An entity queued for addition here leaves the queue of
    // another layer that had it: the last queued addition wins.
    void queueAddSprite(Sprite* _sprite);
    void queueRemoveSprite(Sprite* _sprite);
    // Drop _sprite's queued addition, its queued removal.
    void withdrawQueuedAddition(Sprite* _sprite);
    void withdrawQueuedRemoval(Sprite* _sprite);
    void applyPendingRemovals();
    void applyPendingAdditions();
    void applyPendingChanges();

    // Main thread: the sprites and entities read on the map worker take the
    // images and animations they name.
    void resolveDeferredGraphics();

    void init();
    void deinit();
    // Takes out what asked to leave, steps sprites, entities (of the entity
    // list and of the entity groups) and texts, applies the queues, then
    // the entities' body placements.
    void update();

    void drawLayerBackground(sf::RenderTarget& _target, bool _placeAtOffset) const;
    // The draw list by depth at the layer's offset, the texts above it, then
    // the particle systems advance by the frame time.
    void drawContents(sf::RenderTarget& _target, bool _shift);
    void drawBackground(sf::RenderTarget& _target) const;
    void drawAll(sf::RenderTarget& _target) const;
    void drawSprites(sf::RenderTarget& _target) const;
    void drawShapes(sf::RenderTarget& _target) const;
    void drawTexts(sf::RenderTarget& _target) const;
    void drawEntities(sf::RenderTarget& _target) const;
    void drawPhysicObjects(sf::RenderTarget& _target) const;
    void drawEntityGroups(sf::RenderTarget& _target) const;
    void sortDrawList();
    void withdrawParticleSystems();

    Sprite* getSpriteAt(const velkp::Vector2<float>& _point) const;
    Text* getTextAt(const velkp::Vector2<float>& _point) const;
    Shape* getShapeAt(const velkp::Vector2<float>& _point) const;
    velkp::PhysicObject* getPhysicObjectAt(const velkp::Vector2<float>& _point) const;

    static bool compareLayers(const MapLayer* _first, const MapLayer* _second);
    static bool compareLayersDescending(const MapLayer* _first, const MapLayer* _second);
    static bool compareDepth(const sf::Drawable* _first, const sf::Drawable* _second);

protected:
    void draw(sf::RenderTarget& _target, sf::RenderStates _states) const override;

private:
    // The map position plus the zone's parallax offset of this layer.
    velkp::Vector2<float> drawOffset() const;
    void takeOffDrawList(const sf::Drawable* _drawable);
    // Stores, moves when asked (only with a map), lists and links a graphic.
    template <typename T>
    bool fileGraphic(std::map<std::int32_t, T*>& _map, T* _graphic, bool _move, const velkp::Vector2<float>& _offset);
    template <typename T>
    void removeGraphic(std::map<std::int32_t, T*>& _map, T* _graphic);
    void drawShifted(sf::RenderTarget& _target, sf::Drawable* _drawable, bool _shift,
                     const velkp::Vector2<float>& _offset) const;
    // Takes out a graphic that asked to leave; false when it stays.
    template <typename T>
    bool takeOutRequested(std::map<std::int32_t, T*>& _map, typename std::map<std::int32_t, T*>::iterator& _it,
                          bool _callDeactivate);
    // Reads a block entry's header words and its "{"; false, with the error
    // line, when the brace is missing.
    bool readEntryBrace(std::istream& _in, const std::string& _type, bool _wordAllowed, std::string& _word);
    void readDrawableProperties(std::istream& _in, std::string& _word);
    // A pending unknown line of the properties reader.
    void fileUnknownLine(const std::string& _line);
    void reportDuplicate(std::uint64_t _id) const;
    void reportMissingBrace(const std::string& _type) const;
    // Files a group read in the layer's block with its bodies' physic group.
    void fileEntityGroup(EntityGroup* _group);
    // Asks every entity of the layer for its body's placement.
    void requestPlacements();
    // An entity that outlives the layer keeps its world position and no
    // longer refers to the layer's map.
    void releaseFromMap(Entity* _entity) const;

    std::int32_t m_index;
    Map* m_map;
    DrawList m_drawList;
    Background* m_background;
    SpriteMap m_sprites;
    ShapeMap m_shapes;
    TextMap m_texts;
    PhysicGroupMap m_physicGroups;
    EntityGroupMap m_entityGroups;
    // The groups the layer read: it deletes them with their entities.
    std::vector<EntityGroup*> m_readGroups;
    ParticleSystemMap m_particleSystems;
    EntityMap m_entities;
    // The entities update steps, kept to allocate nothing in a steady frame,
    // with their keys in the entity list or in a group (by the group's id):
    // one that a step took out or deleted is found gone, not read.
    struct SteppingEntity {
        Entity* entity;
        std::int32_t key;
        bool listed;
        std::int32_t group;
    };
    bool isStillStepped(const SteppingEntity& _stepping) const;
    std::vector<SteppingEntity> m_stepping;
    std::map<std::int32_t, Sprite*> m_pendingAdditions;
    std::mutex m_additionsMutex;
    std::map<std::int32_t, Sprite*> m_pendingRemovals;
    std::mutex m_removalsMutex;
    bool m_initialised;
};

// Frees _entity of what holds it beside its own layer's sprites: its entity
// group (its body leaves the group's physic group) and the entity lists of
// its parent map's layers. Whoever takes it next is then its only owner.
void detachEntity(Entity* _entity);

// Writes the position, scale, origin and rotation of a transformable, the
// colour of a sprite and the blend mode of a graphic, _indent tabs each.
void writeDrawableProperties(std::ostream& _out, const sf::Drawable* _target, int _indent);

} // namespace velko

#endif
