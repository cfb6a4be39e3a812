/*
 * Holds the registered maps and loaded scenes, moves entities between maps, draws the maps in view
 * and loads the maps around the current one. update drives a frame: finished background work,
 * parallax, the active list, drawing, warp zones, streaming and then a pending requestGoToMap.
 * m_currentMap, m_previousMap and m_seenMap, with the m_mapChanged flag, tell these steps when to
 * recompute, and m_streamingTable records which maps were loaded or asked for. Raw map pointers
 * sit in several members at once, so a map has to leave them before it is deleted; dropMap does
 * that for deleteZones.
 */
#include "velko/core/mapmanager.h"

#include "platform/filesystem.h"
#include "utils/loghook.h"
#include "utils/scriptmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/background.h"
#include "velko/environment/entity.h"
#include "velko/environment/map.h"
#include "velko/environment/mapbackgroundqueue.h"
#include "velko/environment/maplayer.h"
#include "velko/environment/scene.h"
#include "velko/environment/worldmap.h"
#include "velko/environment/zone.h"
#include "velko/environment/zonelayerparallax.h"
#include "velko/resources/datamanager.h"
#include "velko/resources/resourcebackgroundqueue.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicmanager.h"

#include <SFML/Graphics/RenderTexture.hpp>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

namespace velko {

namespace {

const char* const kSourceFile = "mapmanager.cpp";

// Sides are the single bits 1, 2, 4 and 8; a corner is the sum of two adjacent ones: 3 = 1 + 2, 6
// = 2 + 4, 12 = 4 + 8 and 9 = 8 + 1.
bool isCorner(std::int32_t _direction)
{
    return _direction == 3 || _direction == 6 || _direction == 12 || _direction == 9;
}

// Whether the direction flags (1 horizontal, 2 vertical, 4 diagonal) take
// the neighbour of that direction.
bool acceptsDirection(std::int32_t _flags, std::int32_t _direction)
{
    if ((_flags & 1) && (_direction == MapRight || _direction == MapLeft))
        return true;
    if ((_flags & 2) && (_direction == MapTop || _direction == MapBottom))
        return true;
    return (_flags & 4) && isCorner(_direction);
}

// The two sides that complete the square around a corner neighbour.
std::pair<std::int32_t, std::int32_t> squareSides(std::int32_t _corner)
{
    // The sides are looked up from the corner map itself: for corner 3, the map to its left and
    // the one below it. default stands for 9, as the caller passes only values that isCorner
    // accepts.
    switch (_corner) {
    case 3:
        return {MapLeft, MapBottom};
    case 6:
        return {MapLeft, MapTop};
    case 12:
        return {MapRight, MapTop};
    default:
        return {MapRight, MapBottom};
    }
}

void applyWorldChanges()
{
    velkp::PhysicManager::getInstance()->applyPendingChanges();
}

} // namespace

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

MapManager::~MapManager()
{
    // No request may outlive the maps it points at.
    if (MapBackgroundQueue::findInstance())
        drainBackgroundQueues(false);
    // Entries left at this point are maps that were loaded or requested and not taken out since;
    // each goes to the file with its requester, direction and source line.
    if (!m_streamingTable.empty()) {
        std::ostringstream text;
        for (const auto& [id, entry] : m_streamingTable)
            text << entry.requester << " > " << (entry.map ? entry.map->getName() : std::string()) << " ( "
                 << entry.direction << " ) , in " << entry.file << " at " << entry.line << '\n';
        if (!platform::writeFileAtomically("MapStreamingLeak", text.str()))
            tools::logError("Unable to write MapStreamingLeak\n");
    }
    // Collected before the tables are emptied, because ownedMaps reads them. The maps are then all
    // stopped, the world applies that once, and only afterwards are they deleted.
    const std::vector<Map*> maps = ownedMaps();
    m_maps.clear();
    m_mapsByName.clear();
    // An entity deleted with its map reads none of the maps gone before.
    forgetCurrentMaps();
    // The world's copies of their objects go first.
    bool released = false;
    for (Map* map : maps) {
        if (map->isInitialised()) {
            map->deinit();
            released = true;
        }
    }
    if (velkp::PhysicManager* world = velkp::PhysicManager::findInstance(); world && released)
        world->applyPendingChanges();
    for (Map* map : maps)
        delete map;
    for (SceneTable::value_type& entry : m_scenes)
        delete entry.second;
    m_scenes.clear();
    m_worldMap = nullptr;
}

// Registry.

void MapManager::registerMap(Map* _map)
{
    if (!_map)
        return;
    // emplace keeps the first entry, so the two tables can disagree. With map A (id 7, "town")
    // registered, map B (id 7, "cave") gets only its name in; getMap(7) still gives A. The
    // unregister methods therefore compare pointers before erasing a name.
    m_maps.emplace(_map->getId(), _map);
    m_mapsByName.emplace(_map->getName(), _map);
}

void MapManager::registerMaps(const std::vector<Map*>& _maps)
{
    for (Map* map : _maps)
        registerMap(map);
}

// The map is taken out of the members that point at it, but is neither stopped nor deleted. The
// name entry goes only if it is this map's, since another map may hold the same name.
void MapManager::unregisterMap(std::int32_t _id)
{
    const MapTable::iterator found = m_maps.find(_id);
    if (found == m_maps.end())
        return;
    Map* map = found->second;
    if (m_currentMap == map)
        m_currentMap = nullptr;
    if (m_previousMap == map)
        m_previousMap = nullptr;
    if (m_seenMap == map)
        m_seenMap = nullptr;
    m_maps.erase(found);
    const MapNameTable::iterator named = m_mapsByName.find(map->getName());
    if (named != m_mapsByName.end() && named->second == map)
        m_mapsByName.erase(named);
    // Nor drawn nor streamed: its caller may delete it.
    m_activeMaps.erase(std::remove(m_activeMaps.begin(), m_activeMaps.end(), map), m_activeMaps.end());
    for (auto it = m_streamingTable.begin(); it != m_streamingTable.end();)
        it = it->second.map == map ? m_streamingTable.erase(it) : std::next(it);
}

void MapManager::unregisterMap(const Map* _map)
{
    if (!_map)
        return;
    // The id may belong to another map, which must stay. In that case only the name entry is
    // removed here, and the current-map pointers and lists are left alone; dropMap clears those
    // itself.
    const MapTable::iterator found = m_maps.find(_map->getId());
    if (found != m_maps.end() && found->second == _map)
        unregisterMap(_map->getId());
    const MapNameTable::iterator named = m_mapsByName.find(_map->getName());
    if (named != m_mapsByName.end() && named->second == _map)
        m_mapsByName.erase(named);
}

Map* MapManager::getMap(std::int32_t _id) const
{
    const MapTable::const_iterator found = m_maps.find(_id);
    return found == m_maps.end() ? nullptr : found->second;
}

void MapManager::registerScene(Scene* _scene)
{
    // A scene without zones is not taken in and stays with the caller, which is why loadScene
    // deletes such a scene itself.
    if (!_scene || _scene->getZones().empty())
        return;
    const SceneTable::iterator found = m_scenes.find(_scene->getName());
    // An older scene of that name is unloaded before the new maps are registered; otherwise
    // registerMap would find shared ids taken and keep the old maps.
    if (found != m_scenes.end() && found->second != _scene)
        unloadScene(_scene->getName());
    m_scenes[_scene->getName()] = _scene;
    for (const Zone* zone : _scene->getZones())
        registerMaps(zone->getMaps());
}

void MapManager::unregisterScene(const Scene* _scene)
{
    if (!_scene)
        return;
    const SceneTable::iterator found = m_scenes.find(_scene->getName());
    if (found != m_scenes.end() && found->second == _scene)
        m_scenes.erase(found);
}

Scene* MapManager::getScene(const std::string& _name) const
{
    const SceneTable::const_iterator found = m_scenes.find(_name);
    return found == m_scenes.end() ? nullptr : found->second;
}

bool MapManager::holdsMap(const Map* _map) const
{
    if (!_map)
        return false;
    // _map is only compared, never read, so the question can be asked about a pointer whose map
    // may be gone.
    if (_map == m_currentMap || _map == m_previousMap || _map == m_seenMap)
        return true;
    if (std::find(m_activeMaps.begin(), m_activeMaps.end(), _map) != m_activeMaps.end())
        return true;
    for (const auto& [id, entry] : m_streamingTable)
        if (entry.map == _map)
            return true;
    for (const MapNameTable::value_type& entry : m_mapsByName)
        if (entry.second == _map)
            return true;
    const std::vector<Map*> maps = ownedMaps();
    return std::find(maps.begin(), maps.end(), _map) != maps.end();
}

bool MapManager::belongsToScene(const Map* _map, const std::string& _name) const
{
    return _map && _map->getZone() && _map->getZone()->getScene() && _map->getZone()->getScene()->getName() == _name;
}

// The order is m_maps first, then scene maps missing from it, such as those whose id was taken.
// The set lets each pointer in once, so callers that delete the result delete each map once.
std::vector<Map*> MapManager::ownedMaps() const
{
    std::vector<Map*> maps;
    std::set<Map*> seen;
    for (const MapTable::value_type& entry : m_maps)
        if (seen.insert(entry.second).second)
            maps.push_back(entry.second);
    for (const SceneTable::value_type& entry : m_scenes)
        for (const Zone* zone : entry.second->getZones())
            for (Map* map : zone->getMaps())
                if (seen.insert(map).second)
                    maps.push_back(map);
    return maps;
}

// Scenes.

bool MapManager::loadScene(const std::string& _file)
{
    // Returns true when a new Scene came out of the file, even one without zones that was
    // discarded, so a caller that needs a map must still look it up, as enterScene does. An object
    // that is no Scene goes to dropObject.
    ScriptManager* scripts = ScriptManager::getInstance();
    tools::Scriptable* object = scripts->loadScriptFile(_file);
    if (!object || scripts->ownsObject(object))
        return false;
    Scene* scene = dynamic_cast<Scene*>(object);
    if (!scene) {
        scripts->dropObject(object);
        return false;
    }
    scene->setFilePath(_file);
    if (scene->getZones().empty()) {
        // Nothing to register: nobody would hold it.
        tools::logWarning("Scene file %s holds no zone, nothing loaded\n", _file.c_str());
        delete scene;
        return true;
    }
    registerScene(scene);
    return true;
}

void MapManager::dropMap(Map* _map)
{
    unregisterMap(_map);
    if (m_currentMap == _map)
        m_currentMap = nullptr;
    if (m_previousMap == _map)
        m_previousMap = nullptr;
    if (m_seenMap == _map)
        m_seenMap = nullptr;
    m_activeMaps.erase(std::remove(m_activeMaps.begin(), m_activeMaps.end(), _map), m_activeMaps.end());
    for (auto it = m_streamingTable.begin(); it != m_streamingTable.end();)
        it = it->second.map == _map ? m_streamingTable.erase(it) : std::next(it);
    // The world applies its pending changes before the caller goes on, since deleteZones may
    // delete the map straight after.
    if (_map->isInitialised()) {
        _map->deinit();
        applyWorldChanges();
    }
}

void MapManager::deleteZones(Scene* _scene)
{
    // A map another scene still lists stays registered; copies of a
    // template zone share its maps, which go with their last holder.
    const std::set<const Map*> outside = mapsOutside(_scene);
    // dropped starts with the other scenes' maps, so those are never dropped here. Two zones
    // sharing map M drop it once, at the first zone, and the deleted set sees to it that M is
    // deleted once, when a zone hands it over through takeMaps.
    std::set<const Map*> dropped = outside;
    std::set<const Map*> deleted;
    for (Zone* zone : _scene->getZones()) {
        _scene->removeZone(zone);
        if (m_currentZone == zone)
            m_currentZone = nullptr;
        // The zone's list, kept before the zone goes.
        const Zone::MapList maps = zone->getMaps();
        const Zone::MapList taken = zone->takeMaps();
        delete zone;
        for (Map* map : maps)
            if (dropped.insert(map).second)
                dropMap(map);
        for (Map* map : taken) {
            if (outside.count(map) != 0 || !deleted.insert(map).second)
                continue;
            if (dropped.insert(map).second)
                dropMap(map);
            delete map;
        }
    }
}

void MapManager::forgetQueuedWork(const Scene* _scene) const
{
    MapBackgroundQueue* queue = MapBackgroundQueue::findInstance();
    if (!queue)
        return;
    // Maps shared with another scene keep their requests; for the others, a request left in the
    // queue would point at a deleted map.
    const std::set<const Map*> kept = mapsOutside(_scene);
    std::set<const Map*> maps;
    for (const Zone* zone : _scene->getZones())
        for (const Map* map : zone->getMaps())
            if (kept.count(map) == 0)
                maps.insert(map);
    queue->forgetMaps(maps);
}

std::set<const Map*> MapManager::mapsOutside(const Scene* _scene) const
{
    std::set<const Map*> maps;
    for (const SceneTable::value_type& entry : m_scenes)
        if (entry.second != _scene)
            for (const Zone* zone : entry.second->getZones())
                for (const Map* map : zone->getMaps())
                    maps.insert(map);
    return maps;
}

void MapManager::unloadScene(const std::string& _name)
{
    const SceneTable::iterator found = m_scenes.find(_name);
    if (found == m_scenes.end())
        return;
    Scene* scene = found->second;
    // The order matters: running maps are stopped, queued requests forgotten, zones and maps
    // deleted, and the scene last. The full flush is needed only when the current map is in this
    // scene; otherwise dropMap stops the maps one by one.
    if (belongsToScene(m_currentMap, _name))
        flush();
    forgetQueuedWork(scene);
    deleteZones(scene);
    m_scenes.erase(_name);
    delete scene;
    applyWorldChanges();
}

Map* MapManager::reloadMap(const std::string& _file, std::int32_t _id)
{
    Map* map = getMap(_id);
    if (!map)
        return nullptr;
    // The map is refilled in place, so pointers to it elsewhere stay valid. A result that is not
    // null only says that the id is registered, not that the file was read.
    map->reset();
    map->loadFromFile(_file);
    return map;
}

// Moves.

void MapManager::setCurrentMap(Map* _map)
{
    // Leaving for no map also forgets the previous one. Both pointers are set before onEnter, so
    // code run from there sees the new state. m_mapChanged makes updateStreaming search again.
    m_previousMap = _map ? m_currentMap : nullptr;
    m_currentMap = _map;
    if (_map)
        _map->onEnter(m_previousMap);
    m_mapChanged = true;
}

namespace {

// What a move needs of the entity and the current map.
struct MoveStart {
    bool tracked = false;
    std::int32_t layer = 0;
    Entity* entity = nullptr;
    MapLayer* source = nullptr;
};

// A null entity stands for the tracked one. A negative layer is replaced by the tracked layer
// index, the entity's own layer index or 0, in that order: -1 for an untracked entity on layer 3
// gives 3. This has to run before the current map changes, because the tracked entity and the
// fallback source layer are asked of that map.
MoveStart startMove(Map* _current, Entity* _entity, std::int32_t _layer)
{
    MoveStart start;
    start.tracked = !_entity || (_current && _entity == _current->getTrackedEntity());
    start.layer = _layer;
    if (start.layer < 0) {
        if (start.tracked && _current)
            start.layer = _current->getTrackedLayerIndex();
        else if (_entity && _entity->getLayer())
            start.layer = _entity->getLayer()->getIndex();
        else
            start.layer = 0;
    }
    start.entity = _entity ? _entity : (_current ? _current->getTrackedEntity() : nullptr);
    if (start.entity && start.entity->getLayer())
        start.source = start.entity->getLayer();
    else if (_current)
        start.source = _current->getLayer(start.layer, true);
    return start;
}

void leaveLayer(MapLayer* _source, Entity* _entity, bool _deferred)
{
    // Out of its group at once: the target layer is its one owner.
    detachEntity(_entity);
    if (!_source || !_entity)
        return;
    if (_deferred)
        _source->queueRemoveSprite(_entity);
    else
        _source->removeSprite(_entity);
}

void joinMap(Map* _target, const MoveStart& _start, bool _deferred)
{
    if (_start.tracked) {
        _target->setTrackedEntity(_start.entity, _start.layer, true);
        return;
    }
    MapLayer* layer = _target->getLayer(_start.layer, true);
    if (_deferred)
        layer->queueAddSprite(_start.entity);
    else
        layer->addSprite(_start.entity, true);
}

} // namespace

void MapManager::changeCurrentMap(Map* _target)
{
    if (m_currentMap) {
        Event event(this, MapTargetChanged, _target);
        m_currentMap->notify(event);
    }
    setCurrentMap(_target);
}

void MapManager::moveToMap(Map* _target, Entity* _entity, std::int32_t _layer, bool _deferred,
                           const velkp::Vector2<float>* _position)
{
    if (!_target)
        return;
    m_mapChanged = true;
    const MoveStart start = startMove(m_currentMap, _entity, _layer);
    // Where the body is (in a collision callback, where the step has it).
    const velkp::Vector2<float> remembered =
        start.entity ? start.entity->getBodyPosition(PositionWorld) : velkp::Vector2<float>();
    if (start.tracked)
        changeCurrentMap(_target);
    if (!start.entity)
        return;
    leaveLayer(start.source, start.entity, _deferred);
    joinMap(_target, start, _deferred);
    // A given position is taken as PositionLocal here, whereas goToMap takes its own as
    // PositionWorld. Without one the entity keeps its world position, read before the change of
    // layer.
    if (_position)
        start.entity->setPosition(*_position, PositionLocal);
    else
        start.entity->setPosition(remembered, PositionWorld);
}

Map* MapManager::findInWorldMap(std::int32_t _id, SceneSwitch& _switch) const
{
    // The world map's entry only tells which scene file holds the id; the map to play comes from
    // enterScene, which loads that file. Names and path are copied as strings, because the left
    // scene is deleted before the last event uses the record.
    Map* found = m_worldMap ? m_worldMap->getMap(_id) : nullptr;
    Scene* entered = found && found->getZone() ? found->getZone()->getScene() : nullptr;
    // A map of no scene could not be loaded: it is not moved into.
    if (!entered)
        return nullptr;
    _switch.entered = entered;
    _switch.enteredFile = entered->getFilePath();
    _switch.record.entered = entered->getName();
    if (m_currentMap && m_currentMap->getZone())
        _switch.left = m_currentMap->getZone()->getScene();
    if (_switch.left)
        _switch.record.left = _switch.left->getName();
    return found;
}

void MapManager::raiseSceneChange(int _type, SceneChange& _record)
{
    Event event(this, _type, &_record);
    notify(event);
}

void MapManager::leaveScene(SceneSwitch& _switch)
{
    if (!_switch.left)
        return;
    if (m_currentZone)
        m_currentZone->onLeave();
    // Stops the maps but keeps them and their scene alive, so that enterScene can go back if the
    // new scene does not load. resourcesReleased remembers that the resources must be loaded again
    // in that case.
    flush();
    _switch.record.left = _switch.left->getName();
    if (m_loadingResourcesAtOnce && _switch.left->areResourcesLoaded()) {
        _switch.left->unloadResources();
        _switch.resourcesReleased = true;
    }
}

Map* MapManager::enterScene(std::int32_t _id, SceneSwitch& _switch)
{
    // A scene of the left one's name would replace it under the entity.
    const bool sameName = _switch.left && _switch.left->getName() == _switch.record.entered;
    Map* target = !sameName && loadScene(_switch.enteredFile) ? getMap(_id) : nullptr;
    if (target)
        return target;
    // On failure the old map is started again and its scene's resources are reloaded.
    // SceneChangeDone is raised all the same, so that observers told of the start also learn of
    // the end.
    tools::logError("Error while changing scene : map %d not found in scene file \"%s\"\n", _id,
                    _switch.enteredFile.c_str());
    if (m_currentMap)
        m_currentMap->init();
    if (_switch.resourcesReleased)
        _switch.left->loadResources();
    raiseSceneChange(SceneChangeDone, _switch.record);
    return nullptr;
}

// Call this once the current map is the new one and the entity has left its old layer. Earlier,
// unloadScene would flush and would delete the map that the entity is still in. With m_currentZone
// cleared, update takes the zone from the new map.
void MapManager::finishSceneSwitch(SceneSwitch& _switch)
{
    if (_switch.left) {
        const std::string left = _switch.record.left;
        if (belongsToScene(m_previousMap, left))
            m_previousMap = nullptr;
        unloadScene(left);
    }
    m_currentZone = nullptr;
}

void MapManager::goToMap(std::int32_t _id, Entity* _entity, std::int32_t _layer, bool _deferred,
                         const velkp::Vector2<float>* _position)
{
    m_mapChanged = true;
    const MoveStart start = startMove(m_currentMap, _entity, _layer);
    Map* target = getMap(_id);
    // Only a move of the tracked entity can lead into another scene; for other entities an
    // unregistered target ends the move.
    if (!target && !start.tracked)
        return;
    SceneSwitch sceneSwitch;
    if (!target) {
        target = findInWorldMap(_id, sceneSwitch);
        if (target)
            leaveScene(sceneSwitch);
    }
    if (!target)
        return;
    if (sceneSwitch.entered) {
        raiseSceneChange(SceneChangeStarting, sceneSwitch.record);
        target = enterScene(_id, sceneSwitch);
        if (!target)
            return;
    }
    const velkp::Vector2<float> remembered =
        start.entity ? start.entity->getBodyPosition(PositionWorld) : velkp::Vector2<float>();
    if (start.tracked)
        changeCurrentMap(target);
    // The entity leaves its layer before finishSceneSwitch deletes the old scene with that layer,
    // and joins the new map only after it.
    leaveLayer(start.source, start.entity, _deferred);
    if (sceneSwitch.entered) {
        finishSceneSwitch(sceneSwitch);
        if (m_loadingResourcesAtOnce)
            if (Scene* entered = getScene(sceneSwitch.record.entered))
                entered->loadResources();
        raiseSceneChange(SceneChangeDone, sceneSwitch.record);
    }
    if (!start.entity)
        return;
    joinMap(target, start, _deferred);
    start.entity->setPosition(_position ? *_position : remembered, PositionWorld);
}

void MapManager::followWarpZone(std::int32_t _direction, Entity* _entity, std::int32_t _layer)
{
    if (_direction < 0 || !m_currentMap)
        return;
    const Map::WarpZone* zone = m_currentMap->getWarpZone(_direction);
    if (!zone || zone->getTarget() < 0)
        return;
    const std::int32_t id = zone->getTarget();
    Map* target = getMap(id);
    SceneSwitch sceneSwitch;
    if (!target)
        target = findInWorldMap(id, sceneSwitch);
    if (sceneSwitch.entered) {
        raiseSceneChange(SceneChangeStarting, sceneSwitch.record);
        leaveScene(sceneSwitch);
        target = enterScene(id, sceneSwitch);
        if (!target)
            return;
    }
    // Looked up before moveToMap, which changes m_currentMap and with it the tracked entity that
    // would be found.
    Entity* moved = _entity ? _entity : m_currentMap->getTrackedEntity();
    if (target)
        moveToMap(target, _entity, _layer, false, nullptr);
    if (sceneSwitch.entered) {
        finishSceneSwitch(sceneSwitch);
        raiseSceneChange(SceneChangeDone, sceneSwitch.record);
    }
    if (moved && moved->getPhysicObject())
        moved->getPhysicObject()->clearContacts();
}

void MapManager::requestGoToMap(std::int32_t _id, const velkp::Vector2<float>* _position)
{
    // Only one request is kept; a later one replaces it. The position is copied, so the caller's
    // may go out of scope, and update carries the move out at the end of its frame.
    m_pendingGoTo.id = _id;
    m_pendingGoTo.position.reset(_position ? new velkp::Vector2<float>(*_position) : nullptr);
}

// The frame.

void MapManager::buildActiveList()
{
    // With m_streamingDepth 3 and the horizontal flag, this lists the right neighbour and the one
    // past it, the same to the left, and then the current map. Being last matters:
    // rebuildDrawOrder sorts stably, so among layers of one index the current map's are drawn over
    // its neighbours'. m_currentMap must not be null.
    m_activeMaps.clear();
    if (m_directionFlags != 0) {
        for (const auto& [direction, neighbour] : m_currentMap->getNeighbours()) {
            if (!neighbour || !acceptsDirection(m_directionFlags, direction))
                continue;
            m_activeMaps.push_back(neighbour);
            Map* last = neighbour;
            for (std::int32_t step = 1; step < m_streamingDepth; ++step) {
                last = last->getNeighbour(direction);
                if (!last)
                    break;
                m_activeMaps.push_back(last);
                // A step along a diagonal leaves gaps beside it, which two side maps of the corner
                // reached fill.
                if (isCorner(direction)) {
                    const auto sides = squareSides(direction);
                    if (Map* side = last->getNeighbour(sides.first))
                        m_activeMaps.push_back(side);
                    if (Map* side = last->getNeighbour(sides.second))
                        m_activeMaps.push_back(side);
                }
            }
        }
    }
    m_activeMaps.push_back(m_currentMap);
}

void MapManager::rebuildDrawOrder()
{
    m_drawnLayers.clear();
    m_drawOrder.clear();
    for (Map* map : m_activeMaps) {
        if (!map->isInitialised())
            continue;
        for (MapLayer* layer : map->getLayers()) {
            m_drawnLayers.push_back(DrawnLayer{layer, layer->getIndex()});
            m_drawOrder.push_back(layer);
        }
    }
    std::stable_sort(m_drawOrder.begin(), m_drawOrder.end(), &MapLayer::compareLayersDescending);
}

void MapManager::drawActiveLayers()
{
    // The kept order stands while the same layers have the same indices.
    bool same = true;
    std::size_t seen = 0;
    for (Map* map : m_activeMaps) {
        if (!map->isInitialised()) {
            // Moves queued into or out of a map not started yet land now.
            for (MapLayer* layer : map->getLayers())
                layer->applyPendingChanges();
            continue;
        }
        if (m_running)
            map->updateLayers();
        for (const MapLayer* layer : map->getLayers()) {
            // An index changed in place shows here; a removed last layer shows only in the count
            // compared after the loops. Layers are compared after updateLayers, so a change made
            // there counts in this frame.
            same = same && seen < m_drawnLayers.size() && m_drawnLayers[seen].layer == layer &&
                   m_drawnLayers[seen].index == layer->getIndex();
            ++seen;
        }
    }
    // A started map outside the frame steps too: the world steps its bodies.
    if (m_running)
        for (const MapTable::value_type& entry : m_maps)
            if (entry.second->isInitialised() &&
                std::find(m_activeMaps.begin(), m_activeMaps.end(), entry.second) == m_activeMaps.end())
                entry.second->updateLayers();
    if (!same || seen != m_drawnLayers.size())
        rebuildDrawOrder();
    sf::RenderTexture* target = SFMLManager::getInstance()->getRenderTexture();
    if (!target)
        return;
    // Each run of one index: the layers' backgrounds, then their contents.
    for (std::size_t first = 0; first < m_drawOrder.size();) {
        const std::int32_t index = m_drawOrder[first]->getIndex();
        std::size_t end = first;
        while (end < m_drawOrder.size() && m_drawOrder[end]->getIndex() == index)
            ++end;
        for (std::size_t i = first; i < end; ++i) {
            MapLayer* layer = m_drawOrder[i];
            const Map* map = layer->getMap();
            // The layer is shifted by its map's position plus the zone's parallax for this index,
            // drawn, and shifted back by the same amount, so that the offset does not pile up over
            // the frames.
            sf::Vector2f offset = map ? map->getPosition() : sf::Vector2f();
            if (map && map->getZone())
                if (const ZoneLayerParallax* parallax = map->getZone()->findParallax(index))
                    offset += sf::Vector2f(parallax->getCurrentOffset().getX(), parallax->getCurrentOffset().getY());
            layer->sf::Transformable::move(offset);
            target->draw(*layer);
            layer->sf::Transformable::move(-offset);
        }
        // A second pass, so that a background of a neighbouring map cannot cover contents of the
        // same index that reach across the border.
        for (std::size_t i = first; i < end; ++i)
            m_drawOrder[i]->drawContents(*target, true);
        first = end;
    }
}

void MapManager::update()
{
    // Bodies of entities moved since the last frame (from a collision
    // callback too) take their place in the world, outside its step.
    Entity::placeBodies();
    // Maps initialised here are drawn in this frame.
    if (m_backgroundFlags != 0)
        MapBackgroundQueue::getInstance()->update();
    const bool changed = m_currentMap != m_seenMap;
    if (m_currentMap) {
        if (!m_currentZone)
            m_currentZone = m_currentMap->getZone();
        if (m_parallaxTarget && m_currentZone) {
            if (m_currentMap->getZone() == m_currentZone) {
                const velkp::Vector2<float> position = m_parallaxTarget->getBodyPosition(PositionWorld);
                // Only movement since the last scroll counts: going from x 100 to 108 scrolls by
                // 8. On entering another zone the old zone's offsets are reset instead.
                const velkp::Vector2<float> delta = position - m_parallaxTargetPosition;
                if (!delta.isNull()) {
                    m_currentZone->scrollParallax(delta);
                    m_parallaxTargetPosition = position;
                }
            } else {
                m_currentZone->resetParallaxOffsets();
                m_currentZone = m_currentMap->getZone();
            }
        }
        if (changed) {
            m_seenMap = m_currentMap;
            buildActiveList();
        }
        drawActiveLayers();
        // A warp here changes m_currentMap but not m_seenMap, so the active list is rebuilt next
        // frame, while updateStreaming below already searches around the new map.
        followWarpZone(m_currentMap ? m_currentMap->checkWarpZones() : -1, nullptr, -1);
        if (m_running)
            updateStreaming(false);
        m_mapChanged = false;
    } else if (changed) {
        m_seenMap = nullptr;
        m_activeMaps.clear();
    }
    if (m_pendingGoTo.id != -1) {
        // The request is taken out before goToMap runs, so a new one made during the move is kept
        // for the next frame. m_mapChanged was cleared above, so the flag that goToMap sets now
        // lasts until then.
        const std::int32_t id = m_pendingGoTo.id;
        const std::unique_ptr<velkp::Vector2<float>> position = std::move(m_pendingGoTo.position);
        m_pendingGoTo.id = -1;
        goToMap(id, nullptr, -1, false, position.get());
    }
    Entity::placeBodies();
}

// Works out which maps to load and unload after a change, then carries it out. Take a row Z A B C
// D E, depth 2, horizontal, and a move from B to C: from C the search reaches A, B, C, D and E,
// while from B it collects A, Z and B. Taking out the reached ones leaves Z to unload; E is loaded
// if the rest is already in the table.
void MapManager::updateStreaming(bool _hold)
{
    typedef std::pair<Map*, std::int32_t> Wanted;
    std::map<std::int32_t, Wanted> wanted;
    std::map<std::int32_t, Map*> toUnload;
    if (!_hold && m_holdVector.isNull() && m_mapChanged) {
        std::vector<std::int32_t> directions;
        if (m_directionFlags & 1)
            directions.insert(directions.end(), {MapRight, MapLeft});
        if (m_directionFlags & 2)
            directions.insert(directions.end(), {MapTop, MapBottom});
        if (m_directionFlags & 4)
            directions.insert(directions.end(), {3, 6, 12, 9});
        std::map<std::int32_t, Map*> reached;
        std::vector<Map*> frontier;
        if (m_currentMap)
            frontier.push_back(m_currentMap);
        std::vector<Map*> behind;
        if (m_previousMap)
            behind.push_back(m_previousMap);
        if (m_currentMap && !m_currentMap->isInitialised())
            wanted[m_currentMap->getId()] = Wanted(m_currentMap, -1);
        for (std::int32_t level = 0; level < m_streamingDepth; ++level) {
            std::vector<Map*> next;
            for (Map* map : frontier) {
                for (std::int32_t direction : directions) {
                    Map* neighbour = map->getNeighbour(direction);
                    if (!neighbour)
                        continue;
                    next.push_back(neighbour);
                    reached.emplace(neighbour->getId(), neighbour);
                    // reached takes in loaded maps as well, as it protects them from unloading;
                    // wanted gets only those not in the table.
                    if (m_streamingTable.count(neighbour->getId()) == 0)
                        wanted[neighbour->getId()] = Wanted(neighbour, direction);
                }
            }
            frontier.swap(next);
            next.clear();
            for (Map* map : behind) {
                for (std::int32_t direction : directions) {
                    Map* neighbour = map->getNeighbour(direction);
                    if (!neighbour || neighbour == m_currentMap)
                        continue;
                    next.push_back(neighbour);
                    toUnload.emplace(neighbour->getId(), neighbour);
                }
            }
            behind.swap(next);
        }
        // A map goes only when the whole search did not reach it: one found
        // early from the previous map may be reached at a later level.
        for (auto it = toUnload.begin(); it != toUnload.end();)
            it = reached.count(it->first) != 0 ? toUnload.erase(it) : std::next(it);
    }

    // queue is null while m_backgroundFlags is 0, so request may be called only after
    // hasBackgroundFlag has answered yes.
    MapBackgroundQueue* queue = m_backgroundFlags != 0 ? MapBackgroundQueue::getInstance() : nullptr;
    auto request = [queue](std::int32_t _kind, Map* _map) {
        MapRequest request;
        request.kind = _kind;
        request.id = _map->getSerial();
        request.mapId = _map->getId();
        request.map = _map;
        queue->pushRequest(request);
    };
    for (const auto& [id, map] : toUnload) {
        if (wanted.count(id) != 0)
            continue;
        if (hasBackgroundFlag(MapRequest::Deinit))
            request(MapRequest::Deinit, map);
        else
            map->deinit();
        m_streamingTable.erase(id);
    }

    const std::string requester = m_currentMap ? m_currentMap->getName() : std::string();
    auto load = [&](Map* _map, std::int32_t _direction) {
        if (m_streamingTable.count(_map->getId()) != 0)
            return;
        if (hasBackgroundFlag(MapRequest::Init)) {
            request(MapRequest::Init, _map);
            // The entry is made when the request is pushed, not when the work is done; otherwise a
            // later search could push the same map again.
            m_streamingTable[_map->getId()] = StreamingMap{_map, __LINE__, kSourceFile, -1, requester};
        } else {
            _map->init();
            m_streamingTable[_map->getId()] = StreamingMap{_map, __LINE__, kSourceFile, _direction, requester};
        }
    };
    if (m_streamingFocus) {
        const velkp::Vector2<float> focus = m_streamingFocus->getBodyPosition(PositionWorld);
        std::map<float, std::vector<Wanted>> byDistance;
        for (const auto& [id, entry] : wanted) {
            if (m_streamingTable.count(id) != 0)
                continue;
            const Map* map = entry.first;
            const velkp::Vector2<float> centre(map->getPosition().x + map->getSize().getX() / 2.0f,
                                               map->getPosition().y + map->getSize().getY() / 2.0f);
            const velkp::Vector2<float> offset = centre - focus;
            // The squared distance from the focus to the map's centre orders the maps, nearest
            // first. A map at (100, 0) of size 200 by 100 has its centre at (200, 50); with the
            // focus at (200, 20) its key is 900. Maps at equal distance share a key. Without a
            // focus the maps are loaded in id order.
            byDistance[offset.getX() * offset.getX() + offset.getY() * offset.getY()].push_back(entry);
        }
        for (const auto& [distance, maps] : byDistance)
            for (const Wanted& entry : maps)
                load(entry.first, entry.second);
    } else {
        for (const auto& [id, entry] : wanted)
            load(entry.first, entry.second);
    }
}

void MapManager::startBackgroundLoading()
{
    // The singletons the worker reads exist before it starts.
    SFMLManager::getInstance();
    ScriptManager::getInstance();
    MapBackgroundQueue* queue = MapBackgroundQueue::getInstance();
    queue->init();
    queue->startWorker();
}

void MapManager::stopBackgroundLoading()
{
    if (MapBackgroundQueue* queue = MapBackgroundQueue::findInstance())
        queue->stopWorkers();
}

// Preloading and teardown.

void MapManager::preloadMap(std::int32_t _id, bool _withNeighbours, bool _loadBackgroundImages, bool _initialise)
{
    Map* map = getMap(_id);
    if (!map) {
        m_mapChanged = false;
        return;
    }
    std::vector<Map*> maps{map};
    if (_withNeighbours)
        for (const auto& [direction, neighbour] : map->getNeighbours())
            if (neighbour)
                maps.push_back(neighbour);
    DataManager* data = DataManager::getInstance();
    for (Map* preloaded : maps) {
        if (_loadBackgroundImages) {
            for (const MapLayer* layer : preloaded->getLayers()) {
                const Background* background = layer->getBackground();
                if (!background || background->getFilename().empty())
                    continue;
                const std::string& name = background->getFilename();
                // A copy, so that resolving the path leaves the name untouched; the image is filed
                // and looked up under that name.
                std::string path = name;
                data->resolveDefinitionPath(path);
                data->loadImage(name, path, nullptr, false, "General");
                if (ResourcePtr image = data->getImage(name, "General"); image.get())
                    image->setBackgroundLoaded(true);
            }
        }
        if (_initialise) {
            preloaded->init();
            m_streamingTable[preloaded->getId()] = StreamingMap{preloaded, __LINE__, kSourceFile, -1, "default"};
        }
    }
    // With the flag cleared, the next update starts no streaming search of its own; a move to a
    // map sets it again.
    m_mapChanged = false;
}

void MapManager::flush()
{
    if (m_currentZone)
        m_currentZone->onLeave();
    // Background work ends before the maps are stopped, so that no worker starts one during the
    // teardown. The streaming table is gone through as well as m_maps, because it can hold maps
    // that m_maps does not. Stopped maps stay registered.
    drainBackgroundQueues(true);
    for (auto& [id, entry] : m_streamingTable)
        if (entry.map)
            entry.map->deinit();
    m_streamingTable.clear();
    for (MapTable::value_type& entry : m_maps)
        if (entry.second->isInitialised())
            entry.second->deinit();
    applyWorldChanges();
}

void MapManager::drainBackgroundQueues(bool _withResources)
{
    MapBackgroundQueue* maps = MapBackgroundQueue::findInstance();
    ResourceBackgroundQueue* resources = _withResources ? ResourceBackgroundQueue::getInstance() : nullptr;
    if (maps)
        maps->cancelAll();
    if (resources)
        resources->cancelAll();
    // Blocks until the queues are idle. update runs in each turn so that finished work can be
    // collected during the wait, and once more after the loop for what finished between the last
    // update and the check.
    while ((maps && (maps->hasPending() || maps->isBusy())) ||
           (resources && (resources->hasPendingRequests() || resources->isWorking()))) {
        if (maps)
            maps->update();
        if (resources)
            resources->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (resources)
        resources->update();
    if (maps)
        maps->update();
}

void MapManager::clear()
{
    flush();
    const std::vector<Map*> maps = ownedMaps();
    m_maps.clear();
    m_mapsByName.clear();
    forgetCurrentMaps();
    for (Map* map : maps) {
        if (map->isInitialised()) {
            map->deinit();
            applyWorldChanges();
        }
        delete map;
    }
    for (SceneTable::value_type& entry : m_scenes)
        delete entry.second;
    m_scenes.clear();
}

void MapManager::forgetCurrentMaps()
{
    m_currentMap = nullptr;
    m_previousMap = nullptr;
    m_currentZone = nullptr;
    m_seenMap = nullptr;
    m_activeMaps.clear();
}

void MapManager::clearScenes()
{
    flush();
    for (SceneTable::value_type& entry : m_scenes) {
        deleteZones(entry.second);
        delete entry.second;
    }
    m_scenes.clear();
    forgetCurrentMaps();
}

// Settings.

void MapManager::setParallaxTarget(Entity* _entity)
{
    m_parallaxTarget = _entity;
    // The starting position is recorded, so scrolling begins with the entity's next movement
    // rather than with a jump from the origin.
    m_parallaxTargetPosition = _entity ? _entity->getBodyPosition(PositionWorld) : velkp::Vector2<float>();
}

void MapManager::forgetEntity(const Entity* _entity)
{
    // The current, previous and active maps are asked as well, because they may be missing from
    // m_maps. A map that loses its tracked entity keeps its tracked layer index.
    auto forget = [_entity](Map* _map) {
        if (_map && _map->getTrackedEntity() == _entity)
            _map->setTrackedEntity(nullptr, _map->getTrackedLayerIndex(), true);
    };
    for (const MapTable::value_type& entry : m_maps)
        forget(entry.second);
    forget(m_currentMap);
    forget(m_previousMap);
    for (Map* map : m_activeMaps)
        forget(map);
    if (m_parallaxTarget == _entity)
        m_parallaxTarget = nullptr;
}

std::vector<std::int32_t> MapManager::expandDirections(std::int32_t _mask) const
{
    std::vector<std::int32_t> directions;
    bool previous = false;
    for (std::int32_t bit = 1; bit <= 8; bit <<= 1) {
        const bool set = (_mask & bit) != 0;
        if (set) {
            directions.push_back(bit);
            // Two neighbouring bits also give their corner when a direction flag is set: mask 3
            // yields 1, 2 and 3, but mask 5 only 1 and 4, because bit 2 between them is clear.
            if (previous && (m_directionFlags & 7) != 0)
                directions.push_back((bit >> 1) | bit);
        }
        previous = set;
    }
    return directions;
}

// Files.

bool MapManager::savePack(const std::string& _file, const std::string&) const
{
    std::ostringstream text;
    text << "// " << std::string(91, '_') << "\n//|\n//|" << std::string(8, '\t') << "Scene File\n//|\n//|"
         << std::string(90, '_') << "\nNode Root\n{\n";
    // Maps without a file path are left out, as the pack would have nothing to point at. A map
    // "town" with the path "maps/town.map" gives the line "town maps/town.map" after a tab.
    for (const MapNameTable::value_type& entry : m_mapsByName)
        if (!entry.second->getFilePath().empty())
            text << '\t' << entry.first << ' ' << entry.second->getFilePath() << '\n';
    text << "}\n";
    if (!platform::writeFileAtomically(_file, text.str())) {
        tools::logWarning("Unable to load pack file : %s\n", _file.c_str());
        return false;
    }
    return true;
}

void MapManager::saveScenes(const std::string& _directory) const
{
    for (const SceneTable::value_type& entry : m_scenes) {
        // The scene name becomes part of a path, so an unfit one is logged and passed over while
        // the other scenes are still saved.
        if (!isSafeFileName(entry.first)) {
            tools::logError("Error while saving Scene : the name \"%s\" is no file name\n", entry.first.c_str());
            continue;
        }
        // The directory is joined as it stands and must end with a separator: "maps/" and "town"
        // give "maps/town.scene".
        const std::string path = _directory + entry.first + ".scene";
        std::ostringstream text;
        text << "Scene\n{\n";
        entry.second->write(text);
        text << "}\n";
        if (!platform::writeFileAtomically(path, text.str()))
            tools::logError("Unable to save scene file : %s\n", path.c_str());
    }
}

} // namespace velko
