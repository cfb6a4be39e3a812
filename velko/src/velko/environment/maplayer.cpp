#include "velko/environment/maplayer.h"

#include "utils/loghook.h"
#include "utils/scriptmanager.h"
#include "utils/utils.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/background.h"
#include "velko/environment/entity.h"
#include "velko/environment/entitygroup.h"
#include "velko/environment/map.h"
#include "velko/environment/zone.h"
#include "velko/environment/zonelayerparallax.h"
#include "velko/graphic/particle/basics/particlemanager.h"
#include "velko/graphic/particle/basics/particlesystem.h"
#include "velko/graphic/shape.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"
#include "velkp/physics/boundingshape.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"
#include "velkp/physics/physicobject.h"

#include <SFML/Graphics/RenderTarget.hpp>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace velko {

namespace {

// Words that head an entry of the layer's own read loop.
bool isEntryWord(const std::string& _word)
{
    return _word == "Background" || _word == "Sprite" || _word == "Shape" || _word == "Text" ||
           _word == "EntityGroup" || _word == "PhysicGroup";
}

// The line's first word as the layer's reader splits it, at any blank.
std::string leadingWord(const std::string& _line)
{
    return std::string(_line.begin(), std::find_if(_line.begin(), _line.end(), tools::isBlank));
}

bool isPropertyWord(const std::string& _word)
{
    return _word == "position" || _word == "scale" || _word == "origin" || _word == "rotation" || _word == "color" ||
           _word == "blendMode";
}

std::int32_t lowId(std::uint64_t _id)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(_id));
}

// Takes _sprite's entry out of a queue (an entry of its id that is another
// sprite's stays).
void eraseQueued(std::map<std::int32_t, Sprite*>& _queue, const Sprite* _sprite)
{
    const std::map<std::int32_t, Sprite*>::iterator found = _queue.find(lowId(_sprite->getId()));
    if (found != _queue.end() && found->second == _sprite)
        _queue.erase(found);
}

// The next entry of _queue after _after (from its start when empty), taken
// out, if its id is at most _last; null otherwise. Under the queue's lock.
Sprite* takeNextQueued(std::map<std::int32_t, Sprite*>& _queue, std::optional<std::int32_t>& _after,
                       std::int32_t _last)
{
    const std::map<std::int32_t, Sprite*>::iterator next = _after ? _queue.upper_bound(*_after) : _queue.begin();
    if (next == _queue.end() || next->first > _last)
        return nullptr;
    _after = next->first;
    Sprite* sprite = next->second;
    _queue.erase(next);
    return sprite;
}

velkp::Vector2<float> positionOf(const sf::Transformable* _transformable)
{
    return _transformable ? velkp::Vector2<float>(_transformable->getPosition().x, _transformable->getPosition().y)
                          : velkp::Vector2<float>();
}

// The first graphic of _map whose bounds contain _point, in id order;
// _recentre puts the bounds' centre on the graphic's own position.
template <typename T>
T* graphicAt(const std::map<std::int32_t, T*>& _map, const velkp::Vector2<float>& _point, bool _recentre)
{
    for (const auto& entry : _map) {
        tools::SharedPtr<velkp::Convex<float>> bounds = entry.second->getBounds();
        if (!bounds.get())
            continue;
        if (_recentre)
            bounds->setCenter(velkp::PoundedPoint<float>(entry.second->sf::Transformable::getPosition().x,
                                                         entry.second->sf::Transformable::getPosition().y, 1.0f));
        if (bounds->contains(velkp::Point<float>(_point)))
            return entry.second;
    }
    return nullptr;
}

template <typename T>
void drawEach(sf::RenderTarget& _target, const std::map<std::int32_t, T*>& _map)
{
    for (const auto& entry : _map)
        _target.draw(*entry.second);
}

} // namespace

MapLayer::MapLayer() : MapLayer(0, nullptr) {}

MapLayer::MapLayer(std::int32_t _index, Map* _map)
    : m_index(_index), m_map(_map), m_background(nullptr), m_initialised(false)
{
}

MapLayer::MapLayer(const MapLayer& _other)
    : sf::Drawable(), sf::Transformable(_other), tools::Scriptable(_other), m_index(_other.m_index),
      m_map(_other.m_map), m_background(nullptr), m_initialised(_other.m_initialised)
{
}

MapLayer::~MapLayer()
{
    // Still started (taken out of a started map): the world's copies of
    // its walls go with it, as its map's end would take them.
    if (velkp::PhysicManager* world = velkp::PhysicManager::findInstance(); world && m_initialised)
        for (const PhysicGroupMap::value_type& group : m_physicGroups)
            for (const auto& object : group.second->getObjects())
                if (!object.second->hasOutsideOwner())
                    world->queueRemoveObject(object.second, true);
    applyPendingChanges();
    delete m_background;
    m_background = nullptr;
    // A graphic asked to leave without deletion belongs to someone else.
    // Taken out of the entries first: an entity being deleted leaves its
    // layer's sprites itself.
    auto deleteOwned = [](auto& _map) {
        auto owned = std::move(_map);
        _map.clear();
        for (auto& entry : owned)
            if (!entry.second->isRemoveRequested() || entry.second->isDeleteOnRemove())
                delete entry.second;
    };
    // A sprite asked to leave without deletion stays with its owner, out of
    // the layer and the map.
    for (auto& entry : m_sprites)
        if (entry.second->isRemoveRequested() && !entry.second->isDeleteOnRemove()) {
            entry.second->setLayer(nullptr);
            if (Entity* entity = dynamic_cast<Entity*>(entry.second)) {
                releaseFromMap(entity);
                entity->requestPlacement();
            }
        }
    deleteOwned(m_sprites);
    deleteOwned(m_shapes);
    deleteOwned(m_texts);
    // Before the physic groups that hold their entities' bodies; each group
    // leaves the layer's entries as it goes.
    std::vector<EntityGroup*> readGroups;
    readGroups.swap(m_readGroups);
    for (EntityGroup* group : readGroups)
        deleteEntityGroup(group, false);
    // The groups and entities it does not delete are stepped by no layer
    // and placed in no map (the map may go with the layer), and the physic
    // groups it deletes are no group's any more.
    for (EntityGroupMap::value_type& entry : m_entityGroups) {
        if (entry.second->getLayer() == this) {
            for (const EntityGroup::EntityMap::value_type& member : entry.second->getEntities())
                releaseFromMap(member.second);
            entry.second->setLayer(nullptr);
        }
        const velkp::PhysicGroup* bodies = entry.second->getPhysicGroup();
        if (bodies && getPhysicGroup(bodies->getId()) == bodies)
            entry.second->forgetPhysicGroup();
    }
    for (EntityMap::value_type& entry : m_entities)
        if (entry.second->getListLayer() == this) {
            entry.second->setListLayer(nullptr);
            releaseFromMap(entry.second);
            entry.second->requestPlacement();
        }
    for (PhysicGroupMap::value_type& entry : m_physicGroups)
        delete entry.second;
    m_physicGroups.clear();
    for (ParticleSystemMap::value_type& entry : m_particleSystems)
        delete entry.second;
    m_particleSystems.clear();
    m_entityGroups.clear();
    m_entities.clear();
    m_drawList.clear();
}

Zone* MapLayer::getZone() const
{
    return m_map ? m_map->getZone() : nullptr;
}

velkp::Vector2<float> MapLayer::drawOffset() const
{
    velkp::Vector2<float> offset = positionOf(m_map);
    if (Zone* zone = getZone())
        if (ZoneLayerParallax* parallax = zone->findParallax(m_index))
            offset += parallax->getCurrentOffset();
    return offset;
}

void MapLayer::takeOffDrawList(const sf::Drawable* _drawable)
{
    m_drawList.erase(std::remove(m_drawList.begin(), m_drawList.end(), _drawable), m_drawList.end());
}

void MapLayer::reportMissingBrace(const std::string& _type) const
{
    tools::logError("Error while loading Layer %d : invalid syntax near %s, '{' missing\n", m_index, _type.c_str());
}

void MapLayer::reportDuplicate(std::uint64_t _id) const
{
    tools::logError("Error while loading Layer %d : duplicate id %llu\n", m_index,
                    static_cast<unsigned long long>(_id));
}

// Adding.

template <typename T>
bool MapLayer::fileGraphic(std::map<std::int32_t, T*>& _map, T* _graphic, bool _move,
                           const velkp::Vector2<float>& _offset)
{
    if (!_graphic || _map.count(lowId(_graphic->getId())) != 0)
        return false;
    _map[lowId(_graphic->getId())] = _graphic;
    if (m_map && _move)
        _graphic->move(_offset);
    m_drawList.push_back(_graphic);
    _graphic->setParent(m_map);
    _graphic->setLayer(this);
    return true;
}

bool MapLayer::addSprite(Sprite* _sprite, bool _inMapCoordinates)
{
    // One layer files an entity: one filed elsewhere (queued here after it
    // landed there) leaves that layer first, where its body is.
    Entity* moved = dynamic_cast<Entity*>(_sprite);
    if (MapLayer* other = moved ? moved->getLayer() : nullptr;
        other && other != this && m_sprites.count(lowId(moved->getId())) == 0) {
        const velkp::Vector2<float> world = moved->getBodyPosition(PositionWorld);
        other->removeSprite(moved);
        moved->setPosition(world, PositionWorld);
    }
    if (!fileGraphic(m_sprites, _sprite, !_inMapCoordinates, -positionOf(m_map)))
        return false;
    if (Entity* entity = moved) {
        // Filed again after its removal was queued here: it stays.
        withdrawQueuedRemoval(entity);
        entity->requestPlacement();
    }
    return true;
}

bool MapLayer::addShape(Shape* _shape, bool _shift)
{
    return fileGraphic(m_shapes, _shape, _shift, positionOf(m_map) + positionOf(this));
}

bool MapLayer::addText(Text* _text, bool _inMapCoordinates)
{
    return fileGraphic(m_texts, _text, !_inMapCoordinates, positionOf(m_map) - positionOf(this));
}

void MapLayer::addEntity(Entity* _entity)
{
    if (!_entity)
        return;
    m_entities[lowId(_entity->getId())] = _entity;
    // As a member: at its place in its map's coordinates, the map as its
    // parent adding the map's offset.
    if (m_map && !_entity->getParent())
        _entity->move(positionOf(this));
    m_drawList.push_back(_entity);
    _entity->setParent(m_map);
    _entity->setListLayer(this);
    _entity->requestPlacement();
}

void MapLayer::addEntityGroup(EntityGroup* _group)
{
    if (!_group)
        return;
    m_entityGroups[_group->getId()] = _group;
    // A member stands at its place in its map's coordinates, the map as its
    // parent adding the map's offset. One of no map yet (read, or made from
    // a template) moves by the layer's own offset alone: it then stands
    // where the layer's physic groups put its body.
    if (m_map)
        for (const EntityGroup::EntityMap::value_type& member : _group->getEntities())
            if (!member.second->getParent())
                member.second->move(positionOf(this));
    _group->setEntitiesParent(m_map);
    _group->setLayer(this);
}

bool MapLayer::addPhysicGroup(velkp::PhysicGroup* _group)
{
    if (!_group || m_physicGroups.count(_group->getId()) != 0)
        return false;
    m_physicGroups[_group->getId()] = _group;
    if (m_map)
        _group->translate(positionOf(m_map) + positionOf(this));
    if (m_initialised) {
        velkp::PhysicGroup* copy = new velkp::PhysicGroup(*_group);
        // An entity's body is not copied: the entity puts the body itself
        // into the world.
        for (const auto& object : _group->getObjects())
            if (object.second->hasOutsideOwner())
                if (velkp::PhysicObject* clone = copy->getObject(object.first))
                    copy->removeObject(clone, true);
        if (!velkp::PhysicManager::getInstance()->addGroup(copy))
            delete copy;
    }
    return true;
}

bool MapLayer::addParticleSystem(ParticleSystem* _system)
{
    if (!_system || m_particleSystems.count(_system->getName()) != 0)
        return false;
    m_particleSystems[_system->getName()] = _system;
    _system->setLayer(this);
    return true;
}

void MapLayer::setBackground(Background* _background)
{
    if (m_background != _background)
        delete m_background;
    m_background = _background;
    if (m_background) {
        m_background->setParent(m_map);
        m_background->setLayer(this);
    }
}

// Removing.

template <typename T>
void MapLayer::removeGraphic(std::map<std::int32_t, T*>& _map, T* _graphic)
{
    if (!_graphic)
        return;
    const typename std::map<std::int32_t, T*>::iterator found = _map.find(lowId(_graphic->getId()));
    if (found != _map.end() && found->second == _graphic)
        _map.erase(found);
    // A graphic that another layer took since keeps its links (a removal
    // queued here before a move elsewhere).
    if (_graphic->getLayer() == this || !_graphic->getLayer()) {
        _graphic->setParent(nullptr);
        _graphic->setLayer(nullptr);
    }
    takeOffDrawList(_graphic);
}

void MapLayer::removeSprite(Sprite* _sprite)
{
    removeGraphic(m_sprites, _sprite);
    if (Entity* entity = dynamic_cast<Entity*>(_sprite))
        entity->requestPlacement();
}

void MapLayer::removeShape(Shape* _shape)
{
    removeGraphic(m_shapes, _shape);
}

void MapLayer::removeText(Text* _text)
{
    removeGraphic(m_texts, _text);
}

void MapLayer::removeEntity(Entity* _entity)
{
    if (!_entity)
        return;
    const EntityMap::iterator found = m_entities.find(lowId(_entity->getId()));
    if (found == m_entities.end() || found->second != _entity)
        return;
    m_entities.erase(found);
    takeOffDrawList(_entity);
    if (_entity->getListLayer() == this)
        _entity->setListLayer(nullptr);
    _entity->requestPlacement();
}

void MapLayer::forgetEntityGroup(const EntityGroup* _group)
{
    const EntityGroupMap::iterator found = m_entityGroups.find(_group->getId());
    if (found != m_entityGroups.end() && found->second == _group)
        m_entityGroups.erase(found);
    // A read group deleted by someone else is not deleted again.
    m_readGroups.erase(std::remove(m_readGroups.begin(), m_readGroups.end(), _group), m_readGroups.end());
}

void detachEntity(Entity* _entity)
{
    if (!_entity)
        return;
    // The last move wins: an addition an earlier one queued goes (a queued
    // removal stays: it takes the entity out of a layer it is leaving).
    if (MapLayer* queued = _entity->getQueuedLayer())
        queued->withdrawQueuedAddition(_entity);
    if (EntityGroup* group = _entity->getEntityGroup())
        group->releaseEntity(_entity);
    if (Map* home = dynamic_cast<Map*>(_entity->getParent()))
        for (MapLayer* layer : home->getLayers())
            layer->removeEntity(_entity);
}

void MapLayer::removePhysicGroup(velkp::PhysicGroup* _group)
{
    if (_group)
        m_physicGroups.erase(_group->getId());
}

void MapLayer::unregisterPhysicGroups()
{
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    for (PhysicGroupMap::value_type& entry : m_physicGroups)
        world->removeGroup(entry.first);
}

void MapLayer::removePhysicObject(velkp::PhysicObject* _object)
{
    if (!_object)
        return;
    if (velkp::PhysicGroup* group = getPhysicGroup(_object->getGroupId()))
        group->removeObject(_object, false);
}

void MapLayer::removeParticleSystem(ParticleSystem* _system)
{
    if (_system)
        m_particleSystems.erase(_system->getName());
}

// Lookups.

Sprite* MapLayer::getSprite(std::int32_t _id) const
{
    const SpriteMap::const_iterator found = m_sprites.find(_id);
    return found == m_sprites.end() ? nullptr : found->second;
}

Shape* MapLayer::getShape(std::int32_t _id) const
{
    const ShapeMap::const_iterator found = m_shapes.find(_id);
    return found == m_shapes.end() ? nullptr : found->second;
}

Text* MapLayer::getText(std::int32_t _id) const
{
    const TextMap::const_iterator found = m_texts.find(_id);
    return found == m_texts.end() ? nullptr : found->second;
}

velkp::PhysicGroup* MapLayer::getPhysicGroup(std::int32_t _id) const
{
    const PhysicGroupMap::const_iterator found = m_physicGroups.find(_id);
    return found == m_physicGroups.end() ? nullptr : found->second;
}

ParticleSystem* MapLayer::getParticleSystem(const std::string& _name) const
{
    const ParticleSystemMap::const_iterator found = m_particleSystems.find(_name);
    return found == m_particleSystems.end() ? nullptr : found->second;
}

velkp::PhysicObject* MapLayer::findPhysicObject(std::int32_t _objectId, std::int32_t _groupId) const
{
    for (const PhysicGroupMap::value_type& entry : m_physicGroups) {
        if (_groupId != -1 && entry.first != _groupId)
            continue;
        if (velkp::PhysicObject* object = entry.second->getObject(_objectId))
            return object;
    }
    return nullptr;
}

// Replacing and moving.

void MapLayer::setSprites(const SpriteMap& _sprites)
{
    m_sprites = _sprites;
    for (SpriteMap::value_type& entry : m_sprites)
        entry.second->move(positionOf(this));
}

void MapLayer::setShapes(const ShapeMap& _shapes)
{
    m_shapes = _shapes;
    for (ShapeMap::value_type& entry : m_shapes)
        entry.second->move(positionOf(this));
}

void MapLayer::setTexts(const TextMap& _texts)
{
    m_texts = _texts;
    for (TextMap::value_type& entry : m_texts)
        entry.second->move(positionOf(this));
}

void MapLayer::setPhysicGroups(const PhysicGroupMap& _groups)
{
    m_physicGroups = _groups;
    for (PhysicGroupMap::value_type& entry : m_physicGroups)
        for (const auto& object : entry.second->getObjects())
            object.second->translate(positionOf(this));
}

void MapLayer::move(const velkp::Vector2<float>& _offset)
{
    // An entity with a body moves its body (and its sprite with it), in the
    // world or not; a body of the physic groups moves with its group.
    auto moveBody = [this, &_offset](Entity* _entity) {
        const velkp::PhysicObject* body = _entity->getPhysicObject();
        if (!body)
            return false;
        for (const PhysicGroupMap::value_type& entry : m_physicGroups)
            if (entry.second->holds(body))
                return false;
        _entity->setPosition(_entity->getBodyPosition(PositionWorld) + _offset, PositionWorld);
        return true;
    };
    for (SpriteMap::value_type& entry : m_sprites) {
        Entity* entity = dynamic_cast<Entity*>(entry.second);
        if (!entity || !moveBody(entity))
            entry.second->move(_offset);
    }
    for (EntityMap::value_type& entry : m_entities)
        moveBody(entry.second);
    // A member whose body no physic group of the layer holds (its group
    // filed alone) moves as the others; one also listed moved above.
    for (EntityGroupMap::value_type& group : m_entityGroups)
        for (const EntityGroup::EntityMap::value_type& member : group.second->getEntities()) {
            const EntityMap::const_iterator listed = m_entities.find(lowId(member.second->getId()));
            if (listed == m_entities.end() || listed->second != member.second)
                moveBody(member.second);
        }
    for (ShapeMap::value_type& entry : m_shapes)
        entry.second->move(_offset);
    for (TextMap::value_type& entry : m_texts)
        entry.second->move(_offset);
    for (PhysicGroupMap::value_type& entry : m_physicGroups)
        entry.second->translate(_offset);
}

// Queues.

void MapLayer::queueAddSprite(Sprite* _sprite)
{
    if (!_sprite)
        return;
    // An entity's queued layer and the queue it names change together,
    // under the queue's lock: a layer applying or withdrawing it meanwhile
    // sees both or neither, and keeps no entry the entity does not name.
    Entity* entity = dynamic_cast<Entity*>(_sprite);
    MapLayer* previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_additionsMutex);
        if (entity)
            previous = entity->exchangeQueuedLayer(this);
        m_pendingAdditions.emplace(lowId(_sprite->getId()), _sprite);
    }
    if (previous && previous != this)
        previous->withdrawQueuedAddition(entity);
    // Into a started layer, it lands at its next placement.
    if (entity)
        entity->requestPlacement();
}

void MapLayer::withdrawQueuedRemoval(Sprite* _sprite)
{
    if (!_sprite)
        return;
    std::lock_guard<std::mutex> lock(m_removalsMutex);
    eraseQueued(m_pendingRemovals, _sprite);
    if (Entity* entity = dynamic_cast<Entity*>(_sprite))
        entity->takeQueuedRemoval(this);
}

void MapLayer::withdrawQueuedAddition(Sprite* _sprite)
{
    if (!_sprite)
        return;
    std::lock_guard<std::mutex> lock(m_additionsMutex);
    eraseQueued(m_pendingAdditions, _sprite);
    if (Entity* entity = dynamic_cast<Entity*>(_sprite))
        entity->takeQueuedLayer(this);
}

void MapLayer::queueRemoveSprite(Sprite* _sprite)
{
    if (!_sprite)
        return;
    std::lock_guard<std::mutex> lock(m_removalsMutex);
    if (Entity* entity = dynamic_cast<Entity*>(_sprite))
        entity->noteQueuedRemoval(this);
    m_pendingRemovals.emplace(lowId(_sprite->getId()), _sprite);
}

// Both take their entries one at a time under the queue's lock, in id order
// up to the last id queued when they start (later ones wait for the next
// call): an entry withdrawn meanwhile (by a nested landing, a hook, a
// deletion, another thread) is not read.
void MapLayer::applyPendingRemovals()
{
    std::int32_t last = 0;
    {
        std::lock_guard<std::mutex> lock(m_removalsMutex);
        if (m_pendingRemovals.empty())
            return;
        last = m_pendingRemovals.rbegin()->first;
    }
    bool landsHere = false;
    std::optional<std::int32_t> after;
    for (;;) {
        Sprite* sprite = nullptr;
        Entity* entity = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_removalsMutex);
            sprite = takeNextQueued(m_pendingRemovals, after, last);
            if (!sprite)
                break;
            // An entity's note goes with its entry.
            entity = dynamic_cast<Entity*>(sprite);
            if (entity && !entity->takeQueuedRemoval(this))
                continue;
        }
        // An entity keeps its body's place.
        const velkp::Vector2<float> world =
            entity ? entity->getBodyPosition(PositionWorld) : sprite->getPosition(PositionWorld);
        removeSprite(sprite);
        sprite->setPosition(world, PositionWorld);
        // A deferred move lands whole: into the layer it joins as it
        // leaves this one (this one too, once its removals are out),
        // whether or not that layer is updated this frame.
        if (entity)
            if (MapLayer* joined = entity->getQueuedLayer()) {
                if (joined != this)
                    joined->applyPendingAdditions();
                else
                    landsHere = true;
            }
    }
    if (landsHere)
        applyPendingAdditions();
}

void MapLayer::applyPendingAdditions()
{
    std::int32_t last = 0;
    {
        std::lock_guard<std::mutex> lock(m_additionsMutex);
        if (m_pendingAdditions.empty())
            return;
        last = m_pendingAdditions.rbegin()->first;
    }
    std::optional<std::int32_t> after;
    for (;;) {
        Sprite* sprite = nullptr;
        Entity* entity = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_additionsMutex);
            sprite = takeNextQueued(m_pendingAdditions, after, last);
            if (!sprite)
                break;
            // Queued elsewhere since (another thread is withdrawing it
            // from here): the later move wins.
            entity = dynamic_cast<Entity*>(sprite);
            if (entity && !entity->takeQueuedLayer(this))
                continue;
        }
        if (entity) {
            // Out of the layers it is leaving first (this one too), whether
            // or not they are updated this frame.
            const std::vector<MapLayer*> leaving = entity->getQueuedRemovals();
            for (MapLayer* layer : leaving)
                layer->applyPendingRemovals();
            // Still filed here (its removal is being applied outside): it
            // stays.
            if (entity->getLayer() == this)
                withdrawQueuedRemoval(entity);
        }
        addSprite(sprite, false);
        if (m_initialised)
            sprite->activate();
    }
}

void MapLayer::applyPendingChanges()
{
    applyPendingRemovals();
    applyPendingAdditions();
}

// Life cycle.

void MapLayer::resolveDeferredGraphics()
{
    for (SpriteMap::value_type& entry : m_sprites)
        entry.second->resolveDeferred();
    for (EntityMap::value_type& entry : m_entities)
        entry.second->resolveDeferred();
    for (EntityGroupMap::value_type& entry : m_entityGroups)
        for (const EntityGroup::EntityMap::value_type& member : entry.second->getEntities())
            member.second->resolveDeferred();
    // The entities read on the map worker asked for no placement.
    requestPlacements();
}

template <typename T>
bool MapLayer::takeOutRequested(std::map<std::int32_t, T*>& _map, typename std::map<std::int32_t, T*>::iterator& _it,
                                bool _callDeactivate)
{
    T* graphic = _it->second;
    if (!graphic->isRemoveRequested())
        return false;
    if (_callDeactivate)
        graphic->onDeactivate();
    takeOffDrawList(graphic);
    _it = _map.erase(_it);
    if (graphic->isDeleteOnRemove()) {
        delete graphic;
    } else {
        graphic->setRemoveRequested(false);
        graphic->setLayer(nullptr);
    }
    return true;
}

void MapLayer::init()
{
    if (m_initialised)
        return;
    resolveDeferredGraphics();
    applyPendingChanges();
    if (m_background)
        m_background->activate();
    const Entity* tracked = m_map ? m_map->getTrackedEntity() : nullptr;
    for (SpriteMap::iterator it = m_sprites.begin(); it != m_sprites.end();) {
        if (it->second != tracked)
            it->second->activate();
        if (!takeOutRequested(m_sprites, it, false))
            ++it;
    }
    for (EntityMap::value_type& entry : m_entities)
        if (entry.second != tracked)
            entry.second->activate();
    for (EntityGroupMap::value_type& entry : m_entityGroups)
        entry.second->activateEntities();
    for (ParticleSystemMap::value_type& entry : m_particleSystems)
        entry.second->start();
    m_initialised = true;
    requestPlacements();
}

void MapLayer::requestPlacements()
{
    for (SpriteMap::value_type& entry : m_sprites)
        if (Entity* entity = dynamic_cast<Entity*>(entry.second))
            entity->requestPlacement();
    for (EntityMap::value_type& entry : m_entities)
        entry.second->requestPlacement();
    for (EntityGroupMap::value_type& entry : m_entityGroups)
        for (const EntityGroup::EntityMap::value_type& member : entry.second->getEntities())
            member.second->requestPlacement();
}

void MapLayer::deinit()
{
    if (!m_initialised)
        return;
    m_initialised = false;
    for (SpriteMap::iterator it = m_sprites.begin(); it != m_sprites.end();) {
        it->second->deactivate();
        if (!takeOutRequested(m_sprites, it, false))
            ++it;
    }
    for (ParticleSystemMap::value_type& entry : m_particleSystems)
        entry.second->stop();
    if (m_background)
        m_background->deactivate();
    applyPendingChanges();
    requestPlacements();
}

void MapLayer::update()
{
    if (m_background && (m_background->isRemoveRequested() || m_background->isDeleteOnRemove())) {
        m_background->deactivate();
        delete m_background;
        m_background = nullptr;
    }
    for (SpriteMap::iterator it = m_sprites.begin(); it != m_sprites.end();) {
        if (takeOutRequested(m_sprites, it, m_initialised))
            continue;
        if (m_initialised)
            it->second->step();
        ++it;
    }
    for (ShapeMap::iterator it = m_shapes.begin(); it != m_shapes.end();)
        if (!takeOutRequested(m_shapes, it, m_initialised))
            ++it;
    // Entities of the entity list and of the groups step here, not as they
    // are drawn, while the map manager runs, once each (a member is its
    // group's); from a kept list, as a step may move an entity.
    const MapManager* manager = MapManager::findInstance();
    if (m_initialised && (!manager || manager->isRunning())) {
        m_stepping.clear();
        for (EntityMap::value_type& entry : m_entities)
            if (!entry.second->getEntityGroup() || !entry.second->getEntityGroup()->getLayer())
                m_stepping.push_back({entry.second, entry.first, true, 0});
        for (EntityGroupMap::value_type& entry : m_entityGroups)
            for (const EntityGroup::EntityMap::value_type& member : entry.second->getEntities())
                m_stepping.push_back({member.second, member.first, false, entry.first});
        for (const SteppingEntity& stepping : m_stepping)
            if (isStillStepped(stepping) && !stepping.entity->getLayer() &&
                stepping.entity->getHomeLayer() == this)
                stepping.entity->step();
        m_stepping.clear();
    }
    for (TextMap::iterator it = m_texts.begin(); it != m_texts.end();) {
        if (takeOutRequested(m_texts, it, m_initialised))
            continue;
        if (m_initialised)
            it->second->step();
        ++it;
    }
    applyPendingChanges();
    Entity::placeBodies();
}

bool MapLayer::isStillStepped(const SteppingEntity& _stepping) const
{
    if (_stepping.listed) {
        const EntityMap::const_iterator found = m_entities.find(_stepping.key);
        return found != m_entities.end() && found->second == _stepping.entity;
    }
    const EntityGroupMap::const_iterator group = m_entityGroups.find(_stepping.group);
    if (group == m_entityGroups.end())
        return false;
    const EntityGroup::EntityMap& members = group->second->getEntities();
    const EntityGroup::EntityMap::const_iterator found = members.find(_stepping.key);
    return found != members.end() && found->second == _stepping.entity;
}

// Drawing.

void MapLayer::releaseFromMap(Entity* _entity) const
{
    if (_entity->getParent() != m_map || !m_map)
        return;
    const velkp::Vector2<float> world = _entity->getPosition(PositionWorld);
    _entity->setParent(nullptr);
    _entity->Sprite::setPosition(world, PositionWorld);
}

void MapLayer::draw(sf::RenderTarget& _target, sf::RenderStates) const
{
    if (m_initialised)
        drawLayerBackground(_target, false);
}

void MapLayer::drawLayerBackground(sf::RenderTarget& _target, bool _placeAtOffset) const
{
    if (!m_initialised || !m_background)
        return;
    const sf::Vector2f saved = m_background->getPosition();
    sf::RenderStates states;
    if (_placeAtOffset) {
        const velkp::Vector2<float> offset = drawOffset();
        m_background->setPosition(saved + sf::Vector2f(offset.getX(), offset.getY()));
    } else {
        states.transform = getTransform();
    }
    _target.draw(*m_background, states);
    if (_placeAtOffset)
        m_background->setPosition(saved);
}

void MapLayer::drawShifted(sf::RenderTarget& _target, sf::Drawable* _drawable, bool _shift,
                           const velkp::Vector2<float>& _offset) const
{
    sf::Transformable* transformable = _shift ? dynamic_cast<sf::Transformable*>(_drawable) : nullptr;
    if (!transformable) {
        _target.draw(*_drawable);
        return;
    }
    const sf::Vector2f saved = transformable->getPosition();
    transformable->setPosition(saved + sf::Vector2f(_offset.getX(), _offset.getY()));
    _target.draw(*_drawable);
    transformable->setPosition(saved);
}

void MapLayer::drawContents(sf::RenderTarget& _target, bool _shift)
{
    if (!m_initialised)
        return;
    sortDrawList();
    const velkp::Vector2<float> offset = drawOffset();
    // Texts go last, once each, above the rest of the layer.
    for (sf::Drawable* drawable : m_drawList)
        if (!dynamic_cast<Text*>(drawable))
            drawShifted(_target, drawable, _shift, offset);
    for (TextMap::value_type& entry : m_texts)
        drawShifted(_target, entry.second, _shift, offset);
    const float frameTime = SFMLManager::getInstance()->getFrameTime();
    for (ParticleSystemMap::value_type& entry : m_particleSystems)
        entry.second->update(frameTime);
}

void MapLayer::drawBackground(sf::RenderTarget& _target) const
{
    if (m_background)
        _target.draw(*m_background);
}

void MapLayer::drawPhysicObjects(sf::RenderTarget& _target) const
{
    for (const PhysicGroupMap::value_type& group : m_physicGroups) {
        for (const auto& object : group.second->getObjects()) {
            if (const velkp::BoundingShape* bounding = object.second->getBoundingShape())
                if (bounding->getShape())
                    _target.draw(Shape(bounding->getShape()));
        }
    }
}

void MapLayer::drawAll(sf::RenderTarget& _target) const
{
    drawPhysicObjects(_target);
    drawBackground(_target);
    drawSprites(_target);
    drawShapes(_target);
    drawTexts(_target);
}

void MapLayer::drawSprites(sf::RenderTarget& _target) const
{
    drawEach(_target, m_sprites);
}

void MapLayer::drawShapes(sf::RenderTarget& _target) const
{
    drawEach(_target, m_shapes);
}

void MapLayer::drawTexts(sf::RenderTarget& _target) const
{
    drawEach(_target, m_texts);
}

void MapLayer::drawEntities(sf::RenderTarget& _target) const
{
    drawEach(_target, m_entities);
}

void MapLayer::drawEntityGroups(sf::RenderTarget& _target) const
{
    for (const EntityGroupMap::value_type& entry : m_entityGroups) {
        entry.second->prepareDraw();
        drawEach(_target, entry.second->getEntities());
    }
}

void MapLayer::sortDrawList()
{
    // Sorted from the last frame unless a depth or the list changed; the
    // sort's buffer is not asked for every frame.
    if (!std::is_sorted(m_drawList.begin(), m_drawList.end(), &MapLayer::compareDepth))
        std::stable_sort(m_drawList.begin(), m_drawList.end(), &MapLayer::compareDepth);
}

void MapLayer::withdrawParticleSystems()
{
    ParticleManager::getInstance()->removeSystems(ParticleSystemMap(m_particleSystems));
}

// Picking.

Sprite* MapLayer::getSpriteAt(const velkp::Vector2<float>& _point) const
{
    return graphicAt(m_sprites, _point, true);
}

Text* MapLayer::getTextAt(const velkp::Vector2<float>& _point) const
{
    return graphicAt(m_texts, _point, true);
}

Shape* MapLayer::getShapeAt(const velkp::Vector2<float>& _point) const
{
    return graphicAt(m_shapes, _point, false);
}

velkp::PhysicObject* MapLayer::getPhysicObjectAt(const velkp::Vector2<float>& _point) const
{
    for (const PhysicGroupMap::value_type& group : m_physicGroups) {
        for (const auto& object : group.second->getObjects()) {
            const velkp::BoundingShape* bounding = object.second->getBoundingShape();
            if (!bounding || !bounding->getShape())
                continue;
            tools::SharedPtr<velkp::Convex<float>> convex = bounding->getConvex();
            if (!convex.get())
                continue;
            convex->rotate(bounding->getAngle());
            if (convex->contains(velkp::Point<float>(_point)))
                return object.second;
        }
    }
    return nullptr;
}

// Ordering.

bool MapLayer::compareLayers(const MapLayer* _first, const MapLayer* _second)
{
    return _first->m_index < _second->m_index;
}

bool MapLayer::compareLayersDescending(const MapLayer* _first, const MapLayer* _second)
{
    return _first->m_index > _second->m_index;
}

bool MapLayer::compareDepth(const sf::Drawable* _first, const sf::Drawable* _second)
{
    return DepthLess()(_first, _second);
}

// Script form.

void writeDrawableProperties(std::ostream& _out, const sf::Drawable* _target, int _indent)
{
    const std::string tabs(static_cast<std::string::size_type>(std::max(0, _indent)), '\t');
    if (const sf::Transformable* transform = dynamic_cast<const sf::Transformable*>(_target)) {
        _out << tabs << "position ";
        writeVector2(_out, positionOf(transform)) << '\n';
        _out << tabs << "scale ";
        writeVector2(_out, velkp::Vector2<float>(transform->getScale().x, transform->getScale().y)) << '\n';
        _out << tabs << "origin ";
        writeVector2(_out, velkp::Vector2<float>(transform->getOrigin().x, transform->getOrigin().y)) << '\n';
        _out << tabs << "rotation " << transform->getRotation() << '\n';
    }
    if (const sf::Sprite* sprite = dynamic_cast<const sf::Sprite*>(_target)) {
        const sf::Color color = sprite->getColor();
        _out << tabs << "color " << int(color.r) << ' ' << int(color.g) << ' ' << int(color.b) << ' ' << int(color.a)
             << ' ' << '\n';
    }
    if (const Graphic* graphic = dynamic_cast<const Graphic*>(_target))
        _out << tabs << "blendMode " << blendModeName(graphic->getBlendMode()) << '\n';
}

std::ostream& MapLayer::write(std::ostream& _out) const
{
    _out << "\t\tMapLayer " << m_index << "\n\t\t{\n";
    if (m_background)
        m_background->write(_out);
    ScriptManager* scripts = ScriptManager::getInstance();
    for (const SpriteMap::value_type& entry : m_sprites) {
        if (m_map) {
            std::string file = scripts->getDefinitionFile(entry.second->getTypeName());
            if (file.empty())
                file = scripts->getDefinitionFile(entry.second->getHeaderName());
            if (!file.empty())
                m_map->addDependency(file);
        }
        entry.second->write(_out);
    }
    for (const ShapeMap::value_type& entry : m_shapes)
        entry.second->write(_out);
    for (const TextMap::value_type& entry : m_texts)
        entry.second->write(_out);
    // An entity group writes nothing: its bodies would come back as objects
    // of no entity.
    for (const PhysicGroupMap::value_type& entry : m_physicGroups) {
        const bool bodies = std::any_of(m_entityGroups.begin(), m_entityGroups.end(), [&entry](const auto& _group) {
            return _group.second->getPhysicGroup() == entry.second;
        });
        if (!bodies)
            entry.second->write(_out);
    }
    for (const ParticleSystemMap::value_type& entry : m_particleSystems)
        entry.second->write(_out);
    writeUnknownParameters(_out, 3);
    writeUnknownBlocks(_out);
    writeDrawableProperties(_out, this, 0);
    return _out << "\t\t}\n";
}

bool MapLayer::readEntryBrace(std::istream& _in, const std::string& _type, bool _wordAllowed, std::string& _word)
{
    _word.clear();
    std::string next;
    if (!(_in >> next))
        return false;
    if (next != "{" && _wordAllowed) {
        _word = next;
        if (!(_in >> next))
            return false;
    }
    if (next == "{")
        return true;
    reportMissingBrace(_type);
    return false;
}

std::istream& MapLayer::read(std::istream& _in)
{
    std::string word;
    while (true) {
        if (!(_in >> word)) {
            tools::reportUnexpectedEnd("MapLayer");
            break;
        }
        if (word == "}")
            break;
        std::string header;
        if (word == "Background") {
            Background* background = new Background();
            if (readEntryBrace(_in, word, true, header))
                background->read(_in);
            setBackground(background);
        } else if (word == "Sprite") {
            Sprite* sprite = new Sprite();
            if (readEntryBrace(_in, word, true, header)) {
                if (!header.empty())
                    sprite->setId(std::strtoull(header.c_str(), nullptr, 10), true);
                readSprite(_in, *sprite);
            }
            if (!addSprite(sprite, true)) {
                reportDuplicate(sprite->getId());
                delete sprite;
            }
        } else if (word == "Shape") {
            Shape* shape = new Shape();
            if (readEntryBrace(_in, word, true, header))
                readShape(_in, *shape);
            if (!addShape(shape, true)) {
                reportDuplicate(shape->getId());
                delete shape;
            }
        } else if (word == "Text") {
            const bool braced = readEntryBrace(_in, word, true, header);
            Text* text = new Text(static_cast<std::int32_t>(std::atol(header.c_str())));
            if (braced)
                readText(_in, *text);
            if (!addText(text, true)) {
                reportDuplicate(text->getId());
                delete text;
            }
        } else if (word == "EntityGroup") {
            const bool braced = readEntryBrace(_in, word, true, header);
            EntityGroup* group = new EntityGroup(static_cast<std::int32_t>(std::atol(header.c_str())));
            if (braced)
                readEntityGroup(_in, *group);
            fileEntityGroup(group);
        } else if (word == "PhysicGroup") {
            velkp::PhysicGroup* group = new velkp::PhysicGroup();
            group->setTypeName("PhysicGroup");
            if (readEntryBrace(_in, word, true, header)) {
                if (!header.empty() && std::atol(header.c_str()) >= 0)
                    group->setId(static_cast<int>(std::atol(header.c_str())));
                group->read(_in);
            }
            if (!addPhysicGroup(group)) {
                reportDuplicate(static_cast<std::uint64_t>(group->getId()));
                delete group;
            }
        } else {
            readDrawableProperties(_in, word);
            if (word == "}")
                break;
        }
        if (!_in) {
            tools::reportUnexpectedEnd("MapLayer");
            break;
        }
    }
    return _in;
}

void MapLayer::fileUnknownLine(const std::string& _line)
{
    if (_line.empty())
        return;
    std::string line = _line;
    tools::trim(line);
    const std::string::size_type blank = line.find(' ');
    const std::string word = leadingWord(line);
    // An entry header that made no entry is not kept: written back, it
    // would be read as an entry.
    if (isEntryWord(word)) {
        reportMissingBrace(word);
        return;
    }
    // Nor is a property whose value did not read (commented out): written
    // back, it would take the next line as its value.
    if (isPropertyWord(word)) {
        tools::logError("Error while loading Layer %d : %s has no value, skipped\n", m_index, word.c_str());
        return;
    }
    setParameter(line.substr(0, blank), blank == std::string::npos ? std::string() : line.substr(blank + 1));
}

void MapLayer::readDrawableProperties(std::istream& _in, std::string& _word)
{
    ScriptManager* scripts = ScriptManager::getInstance();
    std::string previous;
    while (_word != "}") {
        // The statement reader splits a header at spaces only: an entry word
        // followed by a tab is left for the layer's reader too.
        const int after = _in.peek();
        const bool tabbed = isEntryWord(_word) && (after == '\t' || after == '\v' || after == '\f');
        if (_word == "PhysicGroup" || tabbed) {
            // Physic groups, which the statement reader does not make, are
            // left for the layer's reader too (kept as an unknown block, one
            // would come back as a group once saved).
            fileUnknownLine(previous);
            _in.seekg(-static_cast<std::streamoff>(_word.size()), std::ios_base::cur);
            _word.clear();
            return;
        }
        if (_word == "position" || _word == "scale" || _word == "origin") {
            fileUnknownLine(previous);
            previous.clear();
            velkp::Vector2<float> value;
            readVector2(_in, value);
            if (_word == "position")
                setPosition(value.getX(), value.getY());
            else if (_word == "scale")
                setScale(value.getX(), value.getY());
            else
                setOrigin(value.getX(), value.getY());
        } else if (_word == "rotation" || _word == "color" || _word == "blendMode") {
            fileUnknownLine(previous);
            previous.clear();
            std::string value;
            for (int i = 0; i < (_word == "color" ? 4 : 1); ++i)
                _in >> value;
            if (_word == "rotation")
                setRotation(static_cast<float>(std::atof(value.c_str())));
        } else {
            // The word's whole line is read again as a statement.
            _in.seekg(-static_cast<std::streamoff>(_word.size()), std::ios_base::cur);
            tools::Scriptable* object = nullptr;
            bool handled = false;
            std::string line = scripts->readScriptStatement(_in, &object, previous, &handled);
            if (object || handled) {
                if (object && !scripts->ownsObject(object)) {
                    addChild(object->getTypeName(), object);
                    if (tools::Scriptable::takeRejectedChild(object))
                        scripts->dropObject(object);
                }
                // The run ends after a filed object; a word that is not the
                // closing brace is left for the layer's reader.
                if (!(_in >> _word))
                    return;
                if (_word[0] != '}') {
                    _in.seekg(-static_cast<std::streamoff>(_word.size()), std::ios_base::cur);
                    _word.clear();
                }
                return;
            }
            if (!previous.empty() && line == "{") {
                std::string name = previous;
                tools::trim(name);
                const std::string::size_type blank = name.find(' ');
                const std::string value = blank == std::string::npos ? std::string() : name.substr(blank + 1);
                const std::string word = leadingWord(name);
                if (isEntryWord(word) || isPropertyWord(word)) {
                    // Kept, the block would read back as the entry or the
                    // property: the line is reported and the block skipped.
                    fileUnknownLine(previous);
                    captureUnknownBlock(_in, std::string(), std::string());
                } else {
                    captureUnknownBlock(_in, name.substr(0, blank), value);
                }
                line.clear();
            } else {
                fileUnknownLine(previous);
            }
            previous = line;
        }
        if (!(_in >> _word)) {
            fileUnknownLine(previous);
            return;
        }
    }
    fileUnknownLine(previous);
}

void MapLayer::fileEntityGroup(EntityGroup* _group)
{
    // A group whose id or physic group id is taken would be held by no
    // one: it goes with its entities.
    velkp::PhysicGroup* bodies = _group->getPhysicGroup();
    if (m_entityGroups.count(_group->getId()) != 0 || (bodies && m_physicGroups.count(bodies->getId()) != 0)) {
        reportDuplicate(static_cast<std::uint32_t>(_group->getId()));
        deleteEntityGroup(_group, true);
        return;
    }
    addEntityGroup(_group);
    m_readGroups.push_back(_group);
    if (bodies)
        addPhysicGroup(bodies);
}

void MapLayer::addChild(const std::string& _name, tools::Scriptable* _child)
{
    if (EntityGroup* group = dynamic_cast<EntityGroup*>(_child)) {
        fileEntityGroup(group);
        return;
    }
    if (_name == "Entity") {
        if (Sprite* sprite = dynamic_cast<Sprite*>(_child)) {
            if (!addSprite(sprite, true)) {
                reportDuplicate(sprite->getId());
                delete sprite;
            }
            return;
        }
    }
    if (Sprite* sprite = dynamic_cast<Sprite*>(_child)) {
        if (!addSprite(sprite, false)) {
            reportDuplicate(sprite->getId());
            delete sprite;
        }
    } else if (Text* text = dynamic_cast<Text*>(_child)) {
        if (!addText(text, false)) {
            reportDuplicate(text->getId());
            delete text;
        }
    } else if (Background* background = dynamic_cast<Background*>(_child)) {
        setBackground(background);
    } else if (velkp::PhysicGroup* group = dynamic_cast<velkp::PhysicGroup*>(_child)) {
        if (!addPhysicGroup(group)) {
            reportDuplicate(static_cast<std::uint64_t>(group->getId()));
            delete group;
        }
    } else if (ParticleSystem* system = dynamic_cast<ParticleSystem*>(_child)) {
        if (!addParticleSystem(system)) {
            tools::logError("Error while loading Layer %d : duplicate name %s\n", m_index, system->getName().c_str());
            delete system;
        }
    } else if (dynamic_cast<Shape*>(_child)) {
        // A shape is not filed from here: nobody would own it.
        delete _child;
    } else {
        tools::Scriptable::addChild(_name, _child);
    }
}

} // namespace velko
