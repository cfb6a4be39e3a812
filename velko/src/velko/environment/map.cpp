/*
 * Keeps a map: an ordered list of layers, which it owns, links to neighbouring maps held as ids,
 * and warp zones that report when an object crosses a limit. A map is usually filled by
 * loadFromFile, which parses the text form, sorts the layers and lays warp zones along the
 * borders. init then puts copies of the layers' physics objects into the world and arms the zones;
 * deinit, or the destructor of a started map, queues their removal. m_initialised separates the
 * two states and gates the layer updates. Several drawing methods rely on m_layers being sorted by
 * descending index.
 */
#include "velko/environment/map.h"

#include "platform/filesystem.h"
#include "utils/fileutils.h"
#include "utils/loghook.h"
#include "utils/scriptmanager.h"
#include "utils/utils.h"
#include "velko/core/mapmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/background.h"
#include "velko/environment/entity.h"
#include "velko/environment/entitygroup.h"
#include "velko/environment/maplayer.h"
#include "velko/graphic/shape.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"
#include "velkp/physics/physicobject.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace velko {

namespace {

// The next map's serial number: positive, never reused before it wraps.
std::int32_t nextSerial()
{
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t serial = 0;
    // The mask keeps the value positive as a signed number, but gives 0 when the counter passes a
    // multiple of 2^31. In that case the loop draws again: 0x7fffffff + 1 masks to 0, and the next
    // draw gives 1. The atomic increment gives concurrent callers different values.
    while (serial == 0)
        serial = (counter.fetch_add(1, std::memory_order_relaxed) + 1) & 0x7fffffffu;
    return static_cast<std::int32_t>(serial);
}

velkp::Vector2<float> windowSize()
{
    const SFMLManager* window = SFMLManager::getInstance();
    return velkp::Vector2<float>(static_cast<float>(window->getWidth()), static_cast<float>(window->getHeight()));
}

// Skips a braced block whose "{" is the next word; false when it is not.
bool skipBracedBlock(std::istream& _in)
{
    // Remembered so that a failed attempt costs the caller nothing. tellg gives -1 on a stream
    // that has already failed, and then there is no place to go back to.
    const std::streampos start = _in.tellg();
    std::string word;
    if (!(_in >> word) || word != "{") {
        // The failure flags go first, because seekg does nothing on a stream whose fail bit is
        // set.
        _in.clear();
        if (start != std::streampos(-1))
            _in.seekg(start);
        return false;
    }
    // Braces count when they stand as words of their own: over "{ a { b } }" the depth runs 1, 2,
    // 1, 0. Input that ends inside the block also leaves the loop, and the answer is still true,
    // with the stream left in its failed state for the caller's next read to notice.
    int depth = 1;
    while (depth > 0 && _in >> word) {
        if (word == "{")
            ++depth;
        else if (word == "}")
            --depth;
    }
    return true;
}

// Skips one word and the braced block after it (a type written in two
// words); false, with the input back where it was, when no block follows.
bool skipWordAndBracedBlock(std::istream& _in)
{
    const std::streampos start = _in.tellg();
    std::string word;
    // The skipped word may not be a brace itself, otherwise the end of an enclosing block could be
    // swallowed. When skipBracedBlock fails it goes back to just after the word, so the seek below
    // is needed to give the word back too.
    if ((_in >> word) && word != "{" && word != "}" && skipBracedBlock(_in))
        return true;
    _in.clear();
    if (start != std::streampos(-1))
        _in.seekg(start);
    return false;
}

} // namespace

// Accepts a name that stays inside one directory: not empty, no slash of either kind and no ".."
// anywhere. The last test looks at the whole text, so "a..b" is refused as well.
bool isSafeFileName(const std::string& _name)
{
    return !_name.empty() && _name.find('/') == std::string::npos && _name.find('\\') == std::string::npos &&
           _name.find("..") == std::string::npos;
}

// Builds the path an editor file is saved under; an empty result means failure, and Map::save
// tests for it. _fileName wins when given, otherwise _name is checked and used. With the directory
// "maps", no file name and the name "town" the result is "maps/town".
std::string editorFilePath(const std::string& _directory, const std::string& _fileName, const std::string& _name,
                           const char* _type)
{
    std::string fileName = _fileName;
    if (fileName.empty()) {
        if (!isSafeFileName(_name)) {
            tools::logError("Error while saving %s : the name \"%s\" is no file name\n", _type, _name.c_str());
            return std::string();
        }
        fileName = _name;
    }
    if (!_directory.empty()) {
        // The overload with an error code does not throw when the directory can't be made. The
        // failure is left to show when the file itself is written.
        std::error_code ignored;
        std::filesystem::create_directories(_directory, ignored);
    }
    return _directory.empty() ? fileName : _directory + "/" + fileName;
}

// Each line that holds text starts with "//", which makes loadFromFile drop the rest of it. That
// matters for a title such as "Velko Map from Editor", whose second word would otherwise be taken
// as the start of a map.
std::string editorBanner(const std::string& _title)
{
    const std::string rule = "//" + std::string(63, '_') + "\n";
    return rule + "//|\n//|\n//|\t\t\t" + _title + "\n//|\n//|\n//|" + std::string(63, '_') + "\n\n";
}

// Warp zones.

Map::WarpZone::WarpZone() : m_target(-1), m_direction(-1), m_invNormal(false), m_active(false) {}

// The zone takes over _limit, so the segment must come from new and belong to nobody else. It
// starts inactive, which means it reports no crossing until it has been armed.
Map::WarpZone::WarpZone(std::int32_t _target, std::int32_t _direction, velkp::Segment<float>* _limit,
                        bool _invNormal)
    : m_target(_target), m_direction(_direction), m_limit(_limit), m_invNormal(_invNormal), m_active(false)
{
}

// The limit is cloned rather than shared, so that changing or destroying one zone leaves the
// other's segment alone. A zone without a limit gives a copy without one.
Map::WarpZone::WarpZone(const WarpZone& _other)
    : tools::Scriptable(_other), m_target(_other.m_target), m_direction(_other.m_direction),
      m_limit(_other.m_limit ? _other.m_limit->clone() : nullptr), m_invNormal(_other.m_invNormal),
      m_active(_other.m_active)
{
}

Map::WarpZone& Map::WarpZone::operator=(const WarpZone& _other)
{
    // Assigning a zone to itself must stop here, since there is nothing to copy and the reset
    // below replaces the very segment it clones from.
    if (this == &_other)
        return *this;
    tools::Scriptable::operator=(_other);
    m_target = _other.m_target;
    m_direction = _other.m_direction;
    m_limit.reset(_other.m_limit ? _other.m_limit->clone() : nullptr);
    m_invNormal = _other.m_invNormal;
    m_active = _other.m_active;
    return *this;
}

Map::WarpZone::~WarpZone() = default;

// When a zone is made by its type name, the number after that name arrives here as the value of a
// key equal to the type name, and becomes the target map id.
void Map::WarpZone::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "WarpZone" || _key == "WarpZoneToMap")
        tools::fromString(m_target, _value, std::dec);
    else
        tools::Scriptable::setParameter(_key, _value);
}

// Tells whether the position lies on the far side of the limit. m_invNormal picks which side
// counts as far, and a zone without a limit is not crossed by anything.
bool Map::WarpZone::isCrossed(const velkp::Vector2<float>& _position) const
{
    return m_limit && m_limit->isOnSide(velkp::Point<float>(_position.getX(), _position.getY()), m_invNormal ? -1 : 1);
}

std::ostream& Map::WarpZone::write(std::ostream& _out) const
{
    _out << "\t\tWarpZone " << m_target << "\n\t\t{\n";
    _out << "\t\t\tdirection " << m_direction << '\n';
    if (m_limit) {
        // The segment writes itself with its own leading tabs. They are cut so that its type name
        // can follow the word "limit" on the same line, where read looks for it.
        std::ostringstream segment;
        m_limit->write(segment);
        std::string text = segment.str();
        text.erase(0, text.find_first_not_of('\t'));
        _out << "\t\t\tlimit " << text;
    }
    _out << "\t\t\tactive " << (m_active ? 1 : 0) << '\n';
    _out << "\t\t\tinvNormal " << (m_invNormal ? 1 : 0) << '\n';
    return _out << "\t\t}\n";
}

// Reads up to and including the zone's closing brace. The opening brace needs no handling: it
// matches no keyword and is passed over like other unknown words. Input that ends too early is
// reported, and the values read so far are kept.
std::istream& Map::WarpZone::read(std::istream& _in)
{
    std::string word;
    bool first = true;
    while (true) {
        if (!(_in >> word)) {
            tools::reportUnexpectedEnd("WarpZone");
            break;
        }
        // The target leads the block in a map; a zone made by type name
        // gets it from its header.
        std::int32_t target = 0;
        // The number test applies to the first word alone. In "WarpZone 7 { direction 2 }" the 7
        // becomes the target; a block that starts with a keyword leaves the target as it was.
        if (first && tools::fromString(target, word, std::dec)) {
            m_target = target;
            first = false;
            continue;
        }
        first = false;
        if (word == "}")
            break;
        if (word == "direction") {
            _in >> word;
            m_direction = static_cast<std::int32_t>(std::atol(word.c_str()));
        } else if (word == "limit") {
            std::string type;
            _in >> type;
            // The type may be written as one word or as two, so "Segment float" is brought to the
            // same form as "SegmentFloat" before the check.
            if (type == "Segment") {
                std::string second;
                _in >> second;
                if (second == "float")
                    type = "SegmentFloat";
            }
            if (type != "SegmentFloat") {
                tools::logError("Error while loading WarpZone : invalid syntax near %s\n", type.c_str());
                // The unknown type's block has to be skipped whole, because its closing brace
                // would otherwise end the zone. After "limit Circle {" the first call does it;
                // after "limit Circle float {" the first call finds no brace, and the second skips
                // "float" together with the block.
                if (!skipBracedBlock(_in))
                    skipWordAndBracedBlock(_in);
                continue;
            }
            std::string brace;
            _in >> brace;
            if (brace != "{") {
                tools::logError("Error while loading WarpZone : invalid syntax near %s, '{' missing\n", type.c_str());
                continue;
            }
            velkp::Segment<float>* limit = new velkp::Segment<float>();
            // The segment has to consume its own closing brace, as the loop above takes the next
            // "}" for the end of the zone.
            limit->read(_in);
            m_limit.reset(limit);
        } else if (word == "active") {
            _in >> word;
            m_active = word == "1";
        } else if (word == "invNormal") {
            _in >> word;
            m_invNormal = word != "0";
        }
    }
    return _in;
}

// Construction.

Map::Map() : Map(0) {}

// The size starts as the window's, until a "size" entry is read. Each map object gets its own
// serial, even when two share an id.
Map::Map(std::int32_t _id)
    : m_id(_id), m_size(windowSize()), m_trackedEntity(nullptr), m_trackedLayerIndex(0), m_initialised(false),
      m_zone(nullptr), m_serial(nextSerial())
{
}

// Copies the id, size, file path and transform, but not the contents: the copy starts with no
// layers, neighbours or warp zones, tracks no entity and is not started, whatever state the other
// map is in. Sharing the layer pointers would have both destructors delete the same layers.
Map::Map(const Map& _other)
    : sf::Drawable(), sf::Transformable(_other), EventObservable(), tools::Scriptable(_other), m_id(_other.m_id),
      m_size(_other.m_size), m_filePath(_other.m_filePath), m_trackedEntity(nullptr), m_trackedLayerIndex(0),
      m_initialised(false), m_zone(nullptr), m_serial(nextSerial())
{
}

Map::~Map()
{
    // Started, it ends first: the world's copies of its walls go with it.
    if (m_initialised && velkp::PhysicManager::findInstance())
        Map::deinit();
    for (MapLayer* layer : m_layers)
        delete layer;
    m_layers.clear();
    m_warpZones.clear();
}

// Life cycle.

void Map::init()
{
    // A second call must not go on, as it would queue another copy of each object for the world.
    if (m_initialised)
        return;
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    const velkp::Vector2<float> offset(getPosition().x, getPosition().y);
    for (MapLayer* layer : m_layers) {
        const MapLayer::PhysicGroupMap groups = layer->getPhysicGroups();
        for (const MapLayer::PhysicGroupMap::value_type& group : groups) {
            for (const auto& object : group.second->getObjects()) {
                // An entity's body enters the world itself, placed by its
                // entity: the world steps the one body the entity has.
                if (object.second->hasOutsideOwner())
                    continue;
                // The world works on a copy while the layer keeps its own object. The copy carries
                // the source pointer and the same id, which is how setPosition later finds it.
                // Objects are stored in map coordinates, so the map's position is added to the
                // copy.
                velkp::PhysicObject* copy = dynamic_cast<velkp::PhysicObject*>(object.second->clone());
                if (!copy)
                    continue;
                copy->setSourceObject(object.second);
                copy->setId(object.second->getId());
                copy->translate(offset);
                // A queue that refuses the copy does not own it, so it is deleted here.
                if (!world->queueAddObject(copy))
                    delete copy;
            }
        }
    }
    for (MapLayer* layer : m_layers)
        layer->init();
    sortLayers();
    // Arming happens here whatever state the zones were read or added in. An object that already
    // stands beyond a limit is therefore reported by the first check.
    for (WarpZoneMap::value_type& zone : m_warpZones)
        zone.second.setActive(true);
    onInit();
    // Set after onInit, so while that hook runs the map still counts as not started and
    // updateLayers does nothing. Entity::placeBodies comes last, when the map is already marked as
    // started.
    m_initialised = true;
    Entity::placeBodies();
}

void Map::deinit()
{
    if (!m_initialised)
        return;
    // Cleared first, so that an updateLayers call made while the layers shut down has no effect.
    m_initialised = false;
    for (MapLayer* layer : m_layers)
        layer->deinit();
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    // Objects are named to the world by the layer's own pointer, the one init recorded as the
    // copy's source. Bodies with an outside owner are passed over here just as in init, since no
    // copy was made for them.
    for (MapLayer* layer : m_layers)
        for (const MapLayer::PhysicGroupMap::value_type& group : layer->getPhysicGroups())
            for (const auto& object : group.second->getObjects())
                if (!object.second->hasOutsideOwner())
                    world->queueRemoveObject(object.second, true);
    Entity::placeBodies();
}

void Map::updateLayers()
{
    if (!m_initialised)
        return;
    for (MapLayer* layer : m_layers)
        layer->update();
}

// Empties the map for reuse. The layers belong to it and are deleted before the list is cleared.
// The id, the file path and the serial stay, and the size goes back to the window's.
void Map::reset()
{
    m_size = windowSize();
    for (MapLayer* layer : m_layers)
        delete layer;
    m_layers.clear();
    m_adjacency.clear();
    m_warpZones.clear();
    m_name.clear();
    m_trackedEntity = nullptr;
    m_trackedLayerIndex = 0;
    sf::Transformable::setPosition(0.0f, 0.0f);
}

void Map::draw(sf::RenderTarget& _target, sf::RenderStates _states) const
{
    // A running map manager steps the layers in its own frame.
    const MapManager* manager = MapManager::findInstance();
    if (!manager || !manager->isRunning())
        const_cast<Map*>(this)->updateLayers();
    // _states is passed by value, so the map's transform is combined for its own layers without
    // reaching the caller. Layers are painted in list order, which after sorting means the highest
    // index first and lower ones on top of it.
    _states.transform *= getTransform();
    for (MapLayer* layer : m_layers)
        _target.draw(*layer, _states);
}

void Map::drawAll()
{
    sf::RenderTexture* texture = SFMLManager::getInstance()->getRenderTexture();
    if (!texture)
        return;
    for (MapLayer* layer : m_layers)
        layer->drawAll(*texture);
}

// Draws the layers with an index greater than _index. The list is in descending order, so the
// first layer at or below the bound ends the search: with indexes 3, 2, 1, 0 and a bound of 1,
// layers 3 and 2 are drawn.
void Map::drawLayersAbove(std::int32_t _index, sf::RenderTarget& _target)
{
    for (MapLayer* layer : m_layers) {
        if (layer->getIndex() <= _index)
            break;
        layer->drawAll(_target);
    }
}

// The wanted layers stand at the end of the descending list, so the loop steps over the front ones
// instead of stopping early.
void Map::drawLayersBelow(std::int32_t _index, sf::RenderTarget& _target)
{
    for (MapLayer* layer : m_layers)
        if (layer->getIndex() < _index)
            layer->drawAll(_target);
}

void Map::drawBackgroundsAbove(std::int32_t _index, sf::RenderTarget& _target)
{
    for (MapLayer* layer : m_layers) {
        if (layer->getIndex() <= _index)
            break;
        layer->drawBackground(_target);
    }
}

void Map::drawBackgroundsBelow(std::int32_t _index, sf::RenderTarget& _target)
{
    for (MapLayer* layer : m_layers)
        if (layer->getIndex() < _index)
            layer->drawBackground(_target);
}

// Layers.

void Map::addLayer(MapLayer* _layer)
{
    if (!_layer)
        return;
    // Finds the place that keeps the list in order. Among layers of equal index the new one goes
    // in front, which writeMap takes into account.
    const LayerList::iterator at = std::find_if(m_layers.begin(), m_layers.end(), [_layer](const MapLayer* _other) {
        return !MapLayer::compareLayers(_layer, _other);
    });
    m_layers.insert(at, _layer);
    _layer->setMap(this);
}

// The new layer's index is the current count, so three layers give index 3. It goes to the end of
// the list whatever that index is, and sortLayers has to run before code that relies on the
// descending order.
MapLayer* Map::appendLayer()
{
    MapLayer* layer = new MapLayer(static_cast<std::int32_t>(m_layers.size()), this);
    m_layers.push_back(layer);
    return layer;
}

// Unlike appendLayer this inserts in order, and it starts the layer at once when the map has
// already been started, because init will not pass over it again.
MapLayer* Map::makeLayer(std::int32_t _index)
{
    MapLayer* layer = new MapLayer(_index, this);
    addLayer(layer);
    if (m_initialised)
        layer->init();
    return layer;
}

// Returns the first layer in the list with this index; several may share one. With _make false a
// missing layer gives null.
MapLayer* Map::getLayer(std::int32_t _index, bool _make)
{
    for (MapLayer* layer : m_layers)
        if (layer->getIndex() == _index)
            return layer;
    return _make ? makeLayer(_index) : nullptr;
}

// Takes the layer out without deleting it: ownership goes to the caller, and the layer no longer
// points back to this map. A layer that is not in the list is left untouched.
void Map::removeLayer(MapLayer* _layer)
{
    const LayerList::iterator found = std::find(m_layers.begin(), m_layers.end(), _layer);
    if (found == m_layers.end())
        return;
    m_layers.erase(found);
    _layer->setMap(nullptr);
}

MapLayer* Map::addEntityLayer(Entity* _entity)
{
    MapLayer* layer = appendLayer();
    layer->addSprite(_entity, true);
    return layer;
}

void Map::sortLayers()
{
    // The stable sort keeps layers of equal index in their present order, and so the order in
    // which they are painted.
    std::stable_sort(m_layers.begin(), m_layers.end(), &MapLayer::compareLayersDescending);
}

// Lookups.

Sprite* Map::getSprite(std::int32_t _id) const
{
    for (const MapLayer* layer : m_layers)
        if (Sprite* sprite = layer->getSprite(_id))
            return sprite;
    return nullptr;
}

Shape* Map::getShape(std::int32_t _id) const
{
    for (const MapLayer* layer : m_layers)
        if (Shape* shape = layer->getShape(_id))
            return shape;
    return nullptr;
}

Text* Map::getText(std::int32_t _id) const
{
    for (const MapLayer* layer : m_layers)
        if (Text* text = layer->getText(_id))
            return text;
    return nullptr;
}

// Collects the sprites whose bounds contain the point, in list order of the layers. The point is
// compared with the sprites' own positions; the map's transform is not applied to it.
std::vector<Sprite*> Map::getSpritesAt(const velkp::Vector2<float>& _point) const
{
    std::vector<Sprite*> found;
    for (const MapLayer* layer : m_layers) {
        for (const MapLayer::SpriteMap::value_type& entry : layer->getSprites()) {
            tools::SharedPtr<velkp::Convex<float>> bounds = entry.second->getBounds();
            if (!bounds.get())
                continue;
            // The bounds are centred on the position held by the sf::Transformable base, named
            // outright so that a getPosition of the sprite's own class is not used instead.
            // Sprites without bounds can't be hit.
            const sf::Vector2f position = entry.second->sf::Transformable::getPosition();
            bounds->setCenter(velkp::PoundedPoint<float>(position.x, position.y, 1.0f));
            if (bounds->contains(velkp::Point<float>(_point)))
                found.push_back(entry.second);
        }
    }
    return found;
}

// When several sprites overlap, the first one found wins. In a sorted list it comes from the layer
// with the highest index among those hit.
Sprite* Map::getSpriteAt(const velkp::Vector2<float>& _point) const
{
    const std::vector<Sprite*> found = getSpritesAt(_point);
    return found.empty() ? nullptr : found.front();
}

velkp::PhysicObject* Map::findPhysicObject(std::int32_t _objectId, std::int32_t _groupId) const
{
    for (const MapLayer* layer : m_layers)
        if (velkp::PhysicObject* object = layer->findPhysicObject(_objectId, _groupId))
            return object;
    return nullptr;
}

// Compares ids and not pointers, so an object from the physics world that carries the same object
// and group id as a layer's own also leads to that layer. The first match in list order is
// returned.
MapLayer* Map::getLayerOfPhysicObject(const velkp::PhysicObject* _object) const
{
    if (!_object)
        return nullptr;
    for (MapLayer* layer : m_layers)
        if (layer->findPhysicObject(_object->getId(), _object->getGroupId()))
            return layer;
    return nullptr;
}

std::vector<velkp::PhysicObject*> Map::getPhysicObjects(std::int32_t _groupId) const
{
    std::vector<velkp::PhysicObject*> objects;
    for (const MapLayer* layer : m_layers)
        if (const velkp::PhysicGroup* group = layer->getPhysicGroup(_groupId))
            for (const auto& object : group->getObjects())
                objects.push_back(object.second);
    return objects;
}

// _n is a position in the list, not a layer index; beyond the end the result is null.
Background* Map::getLayerBackground(std::size_t _n) const
{
    return _n < m_layers.size() ? m_layers[_n]->getBackground() : nullptr;
}

// Neighbours and warp zones.

void Map::setNeighbour(std::int32_t _direction, const Map* _map)
{
    if (_map)
        m_adjacency[_direction] = _map->getId();
}

Map* Map::getNeighbour(std::int32_t _direction) const
{
    const AdjacencyMap::const_iterator found = m_adjacency.find(_direction);
    return found == m_adjacency.end() ? nullptr : MapManager::getInstance()->getMap(found->second);
}

// Directions are tested as bits: a mask of 5 lets directions 1 and 4 through but not 2. Links
// whose map the manager does not return are left out here, whereas the overload without a mask
// keeps them as null entries.
std::map<std::int32_t, Map*> Map::getNeighbours(std::int32_t _mask) const
{
    std::map<std::int32_t, Map*> neighbours;
    for (const AdjacencyMap::value_type& entry : m_adjacency) {
        if ((entry.first & _mask) == 0)
            continue;
        if (Map* map = MapManager::getInstance()->getMap(entry.second))
            neighbours[entry.first] = map;
    }
    return neighbours;
}

std::map<std::int32_t, Map*> Map::getNeighbours() const
{
    std::map<std::int32_t, Map*> neighbours;
    for (const AdjacencyMap::value_type& entry : m_adjacency)
        neighbours[entry.first] = MapManager::getInstance()->getMap(entry.second);
    return neighbours;
}

std::int32_t Map::getDirectionOf(const Map* _map) const
{
    if (!_map)
        return -1;
    // Walking backwards decides the case where one map is linked in several directions: the
    // largest direction value is returned.
    for (AdjacencyMap::const_reverse_iterator it = m_adjacency.rbegin(); it != m_adjacency.rend(); ++it)
        if (it->second == _map->getId())
            return it->first;
    return -1;
}

// Keeps one zone per direction, so a later zone replaces an earlier one. A zone without a limit is
// ignored because it could not be crossed. The stored copy has its own segment and waits inactive
// for init or for checkWarpZones to arm it.
void Map::addWarpZone(const WarpZone& _zone)
{
    if (!_zone.getLimit())
        return;
    WarpZone& stored = m_warpZones[_zone.getDirection()];
    stored = _zone;
    stored.setActive(false);
}

// Takes over _limit and deletes it after cloning, so the caller must not use it afterwards, and it
// must not be the segment of a stored zone, which the assignment releases.
void Map::setWarpZone(velkp::Segment<float>* _limit, std::int32_t _direction, bool _invNormal, std::int32_t _target)
{
    WarpZone& stored = m_warpZones[_direction];
    stored = WarpZone(_target, _direction, _limit ? _limit->clone() : nullptr, _invNormal);
    delete _limit;
}

Map::WarpZone* Map::getWarpZone(std::int32_t _direction)
{
    const WarpZoneMap::iterator found = m_warpZones.find(_direction);
    return found == m_warpZones.end() ? nullptr : &found->second;
}

void Map::clearWarpZoneTarget(std::int32_t _direction)
{
    if (WarpZone* zone = getWarpZone(_direction))
        zone->setTarget(-1);
}

void Map::swapWarpZones(std::int32_t _first, std::int32_t _second)
{
    WarpZone* first = getWarpZone(_first);
    if (!first)
        return;
    // A full copy is needed because the assignment below overwrites *first before its old content
    // is stored under the other direction.
    const WarpZone former = *first;
    if (WarpZone* second = getWarpZone(_second))
        *first = *second;
    m_warpZones[_second] = former;
}

// Lays a limit along each border of the map. With a size of 800 by 600 the right one runs from
// (800, 0) to (800, 600). A zone that already exists for a side keeps its target but has its limit
// replaced; a new one gets the target -1. The size must be known before this runs.
void Map::buildBorderWarpZones()
{
    const float w = m_size.getX();
    const float h = m_size.getY();
    struct Side {
        std::int32_t direction;
        velkp::Point<float> from, to;
        bool invNormal;
    };
    // Opposite borders run the same way, both downwards or both to the right, so the outside lies
    // on a different hand of each. The flag evens this out, and "crossed" means outside the map
    // for all four.
    const Side sides[] = {{MapRight, {w, 0.0f}, {w, h}, false},
                          {MapBottom, {0.0f, h}, {w, h}, true},
                          {MapLeft, {0.0f, 0.0f}, {0.0f, h}, true},
                          {MapTop, {0.0f, 0.0f}, {w, 0.0f}, false}};
    for (const Side& side : sides) {
        velkp::Segment<float>* limit = new velkp::Segment<float>(side.from, side.to);
        WarpZone* zone = getWarpZone(side.direction);
        if (!zone) {
            setWarpZone(limit, side.direction, side.invNormal, -1);
            continue;
        }
        zone->setLimit(limit);
        zone->setDirection(side.direction);
        zone->setInvNormal(side.invNormal);
        zone->setActive(false);
    }
}

std::int32_t Map::checkWarpZones()
{
    return m_trackedEntity ? checkWarpZones(m_trackedEntity) : -1;
}

// Reports a crossing once. A zone fires while active and goes inactive in doing so; it is armed
// again when the object is seen back on the near side. An object that stays beyond the limit
// therefore gives its direction on one call and is not reported again for that zone.
std::int32_t Map::checkWarpZones(const sf::Transformable* _object)
{
    if (!_object)
        return -1;
    const velkp::Vector2<float> position(_object->getPosition().x, _object->getPosition().y);
    for (WarpZoneMap::value_type& entry : m_warpZones) {
        WarpZone& zone = entry.second;
        if (!zone.getLimit())
            continue;
        if (!zone.isCrossed(position)) {
            zone.setActive(true);
        } else if (zone.isActive()) {
            zone.setActive(false);
            // Returning at the first hit leaves the later zones as they are. An object that passes
            // a corner, beyond two limits at once, gets the second direction on the next call.
            return zone.getDirection();
        }
    }
    return -1;
}

// Accessors.

void Map::setPosition(float _x, float _y)
{
    // Each entity with a body is placed where it stands before the map
    // moves: one whose sprite still holds its place (read, made from a
    // template, copied) would be read already carried by the map.
    const auto anchor = [](Entity* _entity) {
        if (_entity && _entity->getPhysicObject())
            _entity->setPosition(_entity->getBodyPosition(PositionWorld), PositionWorld);
    };
    for (MapLayer* layer : m_layers) {
        for (const MapLayer::SpriteMap::value_type& entry : layer->getSprites())
            anchor(dynamic_cast<Entity*>(entry.second));
        for (const MapLayer::EntityMap::value_type& entry : layer->getEntities())
            anchor(entry.second);
        for (const MapLayer::EntityGroupMap::value_type& group : layer->getEntityGroups())
            for (const EntityGroup::EntityMap::value_type& member : group.second->getEntities())
                anchor(member.second);
    }
    // The layers' contents move by the new position itself, once the map
    // is there: an entity whose body is in the world is placed against it.
    sf::Transformable::setPosition(_x, _y);
    // The offset is the new position, not the distance from the old one. A call with (10, 0) puts
    // the map at 10 and moves the contents by 10; a following call with (5, 0) puts the map at 5
    // and moves them by 5 more.
    const velkp::Vector2<float> offset(_x, _y);
    for (MapLayer* layer : m_layers)
        layer->move(offset);
    if (!m_initialised)
        return;
    // The world's copies of the layers' objects move with them.
    velkp::PhysicManager* world = velkp::PhysicManager::findInstance();
    if (!world)
        return;
    for (MapLayer* layer : m_layers)
        for (const MapLayer::PhysicGroupMap::value_type& group : layer->getPhysicGroups())
            for (const auto& object : group.second->getObjects()) {
                // These bodies have no copy in the world, as init leaves them out.
                if (object.second->hasOutsideOwner())
                    continue;
                const velkp::PhysicGroup* held = world->getGroup(object.second->getGroupId());
                if (!held)
                    continue;
                // Ids may repeat between maps, so an object found under the same group and id can
                // be the copy of another map's object. The source pointer settles it, and a copy
                // that has not reached the world yet is simply not found.
                velkp::PhysicObject* copy = held->getObject(object.second->getId());
                if (copy && copy->getSourceObject() == object.second)
                    copy->translate(offset);
            }
}

// Makes checkWarpZones without an argument follow this entity, and puts it on the given layer,
// which is made if missing. Null stops the tracking. An entity tracked before is not taken off its
// layer.
void Map::setTrackedEntity(Entity* _entity, std::int32_t _layerIndex, bool _inMapCoordinates)
{
    m_trackedEntity = _entity;
    m_trackedLayerIndex = _layerIndex;
    if (_entity)
        getLayer(_layerIndex, true)->addSprite(_entity, _inMapCoordinates);
}

// Script form.

void Map::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "id")
        m_id = static_cast<std::int32_t>(std::atol(_value.c_str()));
    else if (_key == "Map")
        m_name = _value;
}

// A layer is kept and from then on owned by the map. A warp zone is copied and its original
// dropped with the other children. Its target is noted as a neighbour even when addWarpZone
// ignores it for having no limit.
void Map::addChild(const std::string& _name, tools::Scriptable* _child)
{
    if (MapLayer* layer = _name == "MapLayer" ? dynamic_cast<MapLayer*>(_child) : nullptr) {
        addLayer(layer);
        return;
    }
    if (WarpZone* zone = _name == "WarpZone" ? dynamic_cast<WarpZone*>(_child) : nullptr) {
        addWarpZone(*zone);
        m_adjacency[zone->getDirection()] = zone->getTarget();
    }
    // Nothing else is kept by a map; what the child holds goes with it.
    ScriptManager::getInstance()->dropObject(_child);
}

std::ostream& Map::writeMap(std::ostream& _out) const
{
    _out << "\tid " << m_id << '\n';
    _out << "\tsize ";
    writeVector2(_out, m_size) << '\n';
    _out << "\tadjacencyInfos\n\t{\n";
    // The links drive the output, not the zones: a border zone whose direction has no link is not
    // written, and loadFromFile builds it again. A link without a zone is written as a zone with
    // no limit, which reads back as a link alone.
    for (const AdjacencyMap::value_type& entry : m_adjacency) {
        const WarpZoneMap::const_iterator stored = m_warpZones.find(entry.first);
        if (stored != m_warpZones.end() && stored->second.getTarget() != entry.second) {
            // A border zone made after reading has no target: the entry's is written.
            WarpZone zone(stored->second);
            zone.setTarget(entry.second);
            zone.write(_out);
        } else if (stored != m_warpZones.end())
            stored->second.write(_out);
        else
            WarpZone(entry.second, entry.first, nullptr, false).write(_out);
    }
    _out << "\t}\n";
    _out << "\tlayers\n\t{\n";
    // Reading puts a layer before the earlier ones of its index: a run of
    // equal indexes is written last first, so that it reads back in order.
    for (LayerList::const_iterator run = m_layers.begin(); run != m_layers.end();) {
        // Layers A and B of the same index are written as B, A. Reading inserts B, then puts A in
        // front of it, and the order is A, B again.
        LayerList::const_iterator end = run;
        while (end != m_layers.end() && (*end)->getIndex() == (*run)->getIndex())
            ++end;
        for (LayerList::const_iterator layer = end; layer != run;)
            (*--layer)->write(_out);
        run = end;
    }
    _out << "\t}\n";
    // These must come last in the block, because readMap hands over to the property reader at the
    // first word it does not know and does not take the main keywords back after that.
    writeDrawableProperties(_out, this, 0);
    return _out;
}

// Starts just after the map's opening brace and ends after its closing one. Faulty entries are
// logged and reading goes on.
std::istream& Map::readMap(std::istream& _in)
{
    std::string word;
    while (true) {
        if (!(_in >> word)) {
            tools::reportUnexpectedEnd("Map");
            break;
        }
        if (word == "}")
            break;
        if (word == "id") {
            _in >> word;
            // Where long is 64 bits wide, a larger number can be seen before it is cut: 4294967297
            // is reported and becomes 1.
            const long id = std::atol(word.c_str());
            if (id < INT32_MIN || id > INT32_MAX)
                tools::logError("Error while loading Map : id %s does not fit 32 bits, cut to %d\n", word.c_str(),
                                static_cast<std::int32_t>(id));
            m_id = static_cast<std::int32_t>(id);
        } else if (word == "size") {
            std::string brace;
            _in >> brace;
            // When the brace is missing the size becomes zero in both directions instead of
            // keeping its old value.
            velkp::Vector2<float> size(0.0f, 0.0f);
            if (brace == "{")
                readVector2(_in, size);
            else
                tools::logError("Error while loading Map : invalid syntax near size, '{' missing\n");
            m_size = size;
        } else if (word == "nbLayers") {
            // The count is read past and not used, since the layers block is ended by its own
            // brace.
            _in >> word;
        } else if (word == "layers" || word == "adjacencyInfos") {
            std::string brace;
            _in >> brace;
            if (brace != "{")
                tools::logError("Error while loading Map : invalid syntax near %s, '{' missing\n", word.c_str());
            else if (word == "layers")
                readLayers(_in);
            else
                readAdjacency(_in);
        } else {
            // The word is already taken from the stream, so it is passed along. The property
            // reader goes on through the map's closing brace, which is why the loop must end here.
            readDrawableProperties(_in, word);
            break;
        }
    }
    return _in;
}

void Map::readLayers(std::istream& _in)
{
    std::string word;
    while (_in >> word) {
        if (word == "}")
            return;
        if (word != "MapLayer" && word != "id")
            continue;
        std::string index;
        std::string brace;
        _in >> index >> brace;
        // The layer is made and added even when its brace is missing; it then stays empty apart
        // from its index.
        MapLayer* layer = new MapLayer(static_cast<std::int32_t>(std::atol(index.c_str())), this);
        if (brace == "{")
            layer->read(_in);
        else
            tools::logError("Error while loading Map : invalid syntax near %s %s, '{' missing\n", word.c_str(),
                            index.c_str());
        addLayer(layer);
    }
    tools::reportUnexpectedEnd("Map");
}

void Map::readAdjacency(std::istream& _in)
{
    std::string word;
    while (_in >> word) {
        if (word == "}")
            return;
        if (word != "WarpZone" && word != "WarpZoneToMap")
            continue;
        WarpZone zone;
        // zone.read takes the target, the opening brace and the rest of the block itself. The link
        // is stored even for a zone without a limit, so "WarpZone 7 { direction 2 }" gives
        // direction 2 the neighbour 7 but no stored zone.
        zone.read(_in);
        addWarpZone(zone);
        m_adjacency[zone.getDirection()] = zone.getTarget();
    }
    tools::reportUnexpectedEnd("Map");
}

// Expects the first word in _word and leaves after the map's closing brace. Words that are not
// properties go to the script manager as whole statements, which is how children and parameters
// written in script form reach the map.
void Map::readDrawableProperties(std::istream& _in, std::string& _word)
{
    ScriptManager* scripts = ScriptManager::getInstance();
    std::string previous;
    while (_word != "}") {
        if (_word == "position" || _word == "scale" || _word == "origin") {
            velkp::Vector2<float> value;
            readVector2(_in, value);
            // The base class's setPosition is called on purpose of effect: Map::setPosition would
            // also shift the layers that have just been read.
            if (_word == "position")
                sf::Transformable::setPosition(value.getX(), value.getY());
            else if (_word == "scale")
                setScale(value.getX(), value.getY());
            else
                setOrigin(value.getX(), value.getY());
            previous.clear();
        } else if (_word == "rotation" || _word == "color" || _word == "blendMode") {
            std::string value;
            // The color's four words and the blend mode's single one have to be consumed although
            // the map keeps neither, or they would be read as statements.
            for (int i = 0; i < (_word == "color" ? 4 : 1); ++i)
                _in >> value;
            if (_word == "rotation")
                setRotation(static_cast<float>(std::atof(value.c_str())));
            previous.clear();
        } else {
            // The word's whole line is read again as a statement.
            _in.seekg(-static_cast<std::streamoff>(_word.size()), std::ios_base::cur);
            tools::Scriptable* object = nullptr;
            bool handled = false;
            const std::string line = scripts->readScriptStatement(_in, &object, previous, &handled);
            if (object) {
                // An object the script manager owns stays with it. Any other is offered to
                // addChild, which keeps it or drops it.
                if (!scripts->ownsObject(object))
                    addChild(object->getTypeName(), object);
            } else if (!handled && !line.empty()) {
                // A statement nobody handled is tried as a key and a value: "id 12" ends in
                // setParameter("id", "12"). Further words on the line are ignored.
                const std::vector<std::string> pieces = tools::splitString(line, " ");
                if (pieces.size() >= 2)
                    setParameter(pieces[0], pieces[1]);
            }
            previous = line;
        }
        if (!(_in >> _word)) {
            tools::reportUnexpectedEnd("Map");
            return;
        }
    }
}

// Files.

bool Map::save(const std::string& _directory, const std::string& _fileName)
{
    const std::string path = editorFilePath(_directory, _fileName, m_name, "Map");
    if (path.empty())
        return false;
    // The layers record their template files while the map is written.
    std::ostringstream body;
    writeMap(body);
    std::ostringstream text;
    text << editorBanner("Velko Map from Editor");
    const std::set<std::string> dependencies = getDependencies();
    for (const std::string& file : dependencies)
        text << "dependency \"" << file << "\"\n";
    if (!dependencies.empty())
        text << '\n';
    // A map without a name is written as the word "Map" followed by its brace, a form that
    // loadFromFile recognises.
    text << "Map " << m_name << "\n{\n" << body.str() << "}\n";
    return saveIndented(text.str(), path);
}

// Adds to what the map already holds; reset empties it. False means the file could not be read,
// while syntax errors are logged and still end in true. A missing file gives no warning, so
// callers can try a path quietly.
bool Map::loadFromFile(const std::string& _path)
{
    // Read whole first: only a regular file, opened without waiting.
    std::string text;
    std::string reason;
    const platform::FileRead read = tools::readTextFile(_path, text, &reason);
    if (read != platform::FileRead::Read) {
        if (read != platform::FileRead::Missing)
            tools::logWarning("Unable to load map file %s : %s\n", _path.c_str(), reason.c_str());
        return false;
    }
    std::istringstream in(std::move(text));
    m_filePath = _path;
    std::string word;
    while (in >> word) {
        // A word that begins with "//" takes the rest of its line with it. One that has text
        // before the slashes keeps that text and is handled as usual. Lines such as "dependency"
        // match neither keyword below and are passed over word by word.
        const std::string::size_type comment = word.find("//");
        if (comment != std::string::npos) {
            word.erase(comment);
            if (word.empty()) {
                std::string rest;
                std::getline(in, rest);
                continue;
            }
        }
        if (word == "Map") {
            std::string name;
            if (!(in >> name))
                break;
            // An unnamed map's block follows at once.
            if (name == "{") {
                m_name.clear();
                readMap(in);
                continue;
            }
            // The block is not read here: its brace comes as the next word and is handled by the
            // branch below.
            m_name = name;
        } else if (word == "{") {
            readMap(in);
        }
    }
    m_filePath = _path;
    // Sorting gives the order the drawing methods rely on. The border zones come after the whole
    // file, when the size and the zones they build upon are known.
    sortLayers();
    buildBorderWarpZones();
    return true;
}

} // namespace velko
