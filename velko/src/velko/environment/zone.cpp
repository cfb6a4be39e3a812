/*
 * Holds the maps and parallax layers of a zone, converts them to and from script text, and settles
 * who frees maps that copied zones have in common. A copy gets the same map pointers, so shares
 * record which zones list them. releaseMaps and takeMaps leave the shares in order: maps stay with
 * a remaining holder, or fall to the last one. A zone destroyed without either marks its shares as
 * handed on, and the other holders then leave those maps alone. g_sharesMutex guards the share
 * records.
 */
#include "velko/environment/zone.h"

#include "utils/loghook.h"
#include "utils/scriptmanager.h"
#include "utils/utils.h"
#include "velko/environment/map.h"
#include "velko/environment/zonelayerparallax.h"

#include <algorithm>
#include <mutex>

namespace velko {

struct Zone::SharedMaps {
    std::vector<Map*> maps;
    // The zones whose list holds them, not yet deleted.
    std::vector<Zone*> holders;
    // A holder was deleted without releaseMaps: its owner took the maps.
    bool handedOn = false;
};

namespace {

// Templates are copied on several threads.
std::mutex g_sharesMutex;

template <typename Shares>
bool heldBy(const Shares& _shares, const Map* _map)
{
    return std::any_of(_shares.begin(), _shares.end(), [_map](const auto& _share) {
        return std::find(_share->maps.begin(), _share->maps.end(), _map) != _share->maps.end();
    });
}

} // namespace

Zone::Zone() = default;

// The copy lists the same Map objects, while its parallax layers start empty. Say A with maps 1
// and 2 is copied to B: one share of 1 and 2 is held by A and B. If A then gains map 3 and is
// copied to C, the first share also gets C as a holder, and a second share of map 3 is held by A
// and C.
Zone::Zone(const Zone& _other) : tools::Scriptable(), m_maps(_other.m_maps)
{
    std::lock_guard lock(g_sharesMutex);
    _other.shareOwnMaps();
    m_shares = _other.m_shares;
    for (const std::shared_ptr<SharedMaps>& share : m_shares)
        share->holders.push_back(this);
}

Zone::~Zone()
{
    {
        std::lock_guard lock(g_sharesMutex);
        // The maps are not deleted here. After releaseMaps or takeMaps, m_shares is empty and this
        // loop has nothing to mark.
        for (const std::shared_ptr<SharedMaps>& share : m_shares) {
            share->handedOn = true;
            std::erase(share->holders, this);
        }
    }
    m_parallaxes.clear();
    m_maps.clear();
}

// The caller holds g_sharesMutex. Maps that a share already lists are passed over, so copying a
// zone again does not record them twice.
void Zone::shareOwnMaps() const
{
    std::vector<Map*> own;
    for (Map* map : m_maps)
        if (!heldBy(m_shares, map))
            own.push_back(map);
    if (own.empty())
        return;
    auto share = std::make_shared<SharedMaps>();
    share->maps = std::move(own);
    // Copied from a const reference, but never a const zone.
    share->holders.push_back(const_cast<Zone*>(this));
    m_shares.push_back(std::move(share));
}

// Sorts the maps into _own, which no share lists, and _lastHeld, from shares where this zone was
// the last holder. The others stay with the remaining holders or with the owner they were handed
// to. m_maps is left for the caller to deal with.
void Zone::leaveShares(MapList& _own, MapList& _lastHeld)
{
    std::lock_guard lock(g_sharesMutex);
    for (Map* map : m_maps)
        if (!heldBy(m_shares, map))
            _own.push_back(map);
    for (const std::shared_ptr<SharedMaps>& share : m_shares) {
        std::erase(share->holders, this);
        // Once handed on, the maps are not read: their owner may have freed them.
        if (share->handedOn)
            continue;
        if (share->holders.empty()) {
            _lastHeld.insert(_lastHeld.end(), share->maps.begin(), share->maps.end());
            continue;
        }
        // Their zone must outlive them: a holder left stands in.
        for (Map* map : share->maps)
            if (map->getZone() == this)
                map->setZone(share->holders.front());
    }
    m_shares.clear();
}

// An unshared map that names another zone as its own is left to that zone. Last-held maps are
// deleted whatever zone they name, as no holder remains to do it.
void Zone::releaseMaps()
{
    MapList own, lastHeld;
    leaveShares(own, lastHeld);
    for (Map* map : own)
        if (map->getZone() == this)
            delete map;
    for (Map* map : lastHeld)
        delete map;
    m_maps.clear();
}

// The caller becomes the owner of the returned maps. m_maps still lists them, so the list of this
// zone must not be followed once they are freed.
Zone::MapList Zone::takeMaps()
{
    MapList own, lastHeld;
    leaveShares(own, lastHeld);
    own.insert(own.end(), lastHeld.begin(), lastHeld.end());
    return own;
}

void Zone::addMap(Map* _map)
{
    if (!_map)
        return;
    _map->setZone(this);
    m_maps.push_back(_map);
}

ZoneLayerParallax* Zone::getParallax(std::int32_t _layer)
{
    std::unique_ptr<ZoneLayerParallax>& entry = m_parallaxes[_layer];
    if (!entry) {
        entry = std::make_unique<ZoneLayerParallax>();
        entry->setLayerIndex(_layer);
    }
    return entry.get();
}

ZoneLayerParallax* Zone::findParallax(std::int32_t _layer) const
{
    const auto found = m_parallaxes.find(_layer);
    return found == m_parallaxes.end() ? nullptr : found->second.get();
}

// The zone owns the layer from here on, and a layer already filed under the same index is deleted.
void Zone::addParallax(ZoneLayerParallax* _parallax)
{
    if (_parallax)
        m_parallaxes[_parallax->getLayerIndex()].reset(_parallax);
}

void Zone::removeParallax(std::int32_t _layer)
{
    m_parallaxes.erase(_layer);
}

void Zone::resetParallaxOffset(std::int32_t _layer)
{
    if (ZoneLayerParallax* parallax = findParallax(_layer))
        parallax->setCurrentOffset(velkp::Vector2<float>());
}

void Zone::resetParallaxOffsets()
{
    for (auto& entry : m_parallaxes)
        entry.second->setCurrentOffset(velkp::Vector2<float>());
}

// A _delta of (10, 4) with a ratio of (0.5, 0.25) adds (5, 1) to the offset of that layer.
void Zone::scrollParallax(const velkp::Vector2<float>& _delta)
{
    for (auto& entry : m_parallaxes) {
        ZoneLayerParallax& parallax = *entry.second;
        const velkp::Vector2<float>& ratio = parallax.getRatio();
        parallax.setCurrentOffset(parallax.getCurrentOffset() + velkp::Vector2<float>(_delta.getX() * ratio.getX(),
                                                                                      _delta.getY() * ratio.getY()));
    }
}

void Zone::loadMapLine(const std::string& _value)
{
    const std::vector<std::string> words = tools::splitString(_value, " ");
    if (words.size() < 2) {
        tools::logError("Map line needs '<id> <path>'\n");
        return;
    }
    const std::vector<std::string> pieces = tools::splitString(words[1], "\"");
    // Of two pieces the second is the path, and a single piece is the path itself. Any other count
    // leaves the path empty, so nothing is loaded and the warning below follows.
    const std::string path = pieces.size() == 2 ? pieces[1] : (pieces.size() == 1 ? pieces[0] : std::string());
    ScriptManager* scripts = ScriptManager::getInstance();
    tools::Scriptable* object = path.empty() ? nullptr : scripts->loadScriptFile(path);
    Map* map = dynamic_cast<Map*>(object);
    if (!map || scripts->ownsObject(map)) {
        // What is no map may be what a later naming of the file asks for.
        scripts->giveBack(path, object);
        tools::logWarning("Failed to load map \"%s\"\n", path.c_str());
        return;
    }
    m_maps.push_back(map);
    map->buildBorderWarpZones();
    // write names a map by this path and would leave the map out without it.
    map->setFilePath(path);
    map->setZone(this);
}

void Zone::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "zoneName")
        m_name = _value;
    else if (_key == "Map")
        loadMapLine(_value);
    else
        tools::Scriptable::setParameter(_key, _value);
}

void Zone::addChild(const std::string& _name, tools::Scriptable* _child)
{
    if (Map* map = dynamic_cast<Map*>(_child)) {
        map->buildBorderWarpZones();
        map->setZone(this);
        m_maps.push_back(map);
    } else if (ZoneLayerParallax* parallax = dynamic_cast<ZoneLayerParallax*>(_child)) {
        addParallax(parallax);
    } else {
        tools::Scriptable::addChild(_name, _child);
    }
}

std::istream& Zone::read(std::istream& _in)
{
    ScriptManager::getInstance()->readObjectBody(_in, this);
    return _in;
}

std::ostream& Zone::write(std::ostream& _out) const
{
    _out << "\tzoneName " << m_name << '\n';
    writeUnknownParameters(_out, 0);
    for (const auto& entry : m_parallaxes) {
        _out << "\tZoneLayerParallax\n\t{\n";
        entry.second->write(_out);
        _out << "\t}\n";
    }
    for (const Map* map : m_maps) {
        // For "maps/town/a.map" the line is "Map a.map maps/town/a.map". loadMapLine takes the
        // second word after "Map" as the path and does not use the first.
        const std::string& path = map->getFilePath();
        std::string::size_type cut = path.rfind('\\');
        if (cut == std::string::npos)
            cut = path.rfind('/');
        const std::string file = cut == std::string::npos ? path : path.substr(cut + 1);
        // An inline map has no file line: its line would name no file.
        if (file.empty())
            continue;
        _out << "Map " << file << ' ' << path << '\n';
    }
    return _out;
}

} // namespace velko
