#ifndef VELKO_ENVIRONMENT_ZONE_H
#define VELKO_ENVIRONMENT_ZONE_H

#include "utils/scriptable.h"
#include "velkp/maths/vector2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velko {

class Map;
class Scene;
class ZoneLayerParallax;

// A named group of maps of a scene, each usually read from a file of its
// own, with one parallax entry per layer index (owned). The maps belong to
// the map manager; the scene is not owned.
class Zone : public tools::Scriptable {
public:
    typedef std::vector<Map*> MapList;

    Zone();
    // The map list only (the same maps).
    Zone(const Zone& _other);
    Zone& operator=(const Zone& _other) = delete;
    ~Zone() override;

    Zone* clone() const override { return new Zone(*this); }
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;
    // "Map" and "ZoneLayerParallax" children are filed; others are refused.
    void addChild(const std::string& _name, tools::Scriptable* _child) override;
    // "zoneName", "Map" (loads the map file of the line); other keys are kept.
    void setParameter(const std::string& _key, const std::string& _value) override;
    // Called by the map manager on the zone it leaves.
    virtual void onLeave() {}
    // Not called by the engine.
    virtual void onEnter() {}

    void setName(const std::string& _name) { m_name = _name; }
    const std::string& getName() const { return m_name; }
    void setScene(Scene* _scene) { m_scene = _scene; }
    Scene* getScene() const { return m_scene; }
    MapList getMaps() const { return m_maps; }
    // For a zone nobody takes: frees the maps it read. Copies share the map
    // list; the last of them to be released frees the shared maps, unless one
    // of them was deleted without this call or takeMaps (its owner then took
    // the maps). Shared maps whose zone this was get one of the other copies.
    void releaseMaps();
    // For an owner that frees the zone's maps itself, before it deletes the
    // zone: answers the maps no other copy still holds, its own and the
    // shared ones it held last. The list itself is left as it is.
    MapList takeMaps();
    // The map's zone becomes this one; its border warp zones are not built.
    void addMap(Map* _map);

    // The entry of the layer index, made when missing.
    ZoneLayerParallax* getParallax(std::int32_t _layer);
    ZoneLayerParallax* findParallax(std::int32_t _layer) const;
    bool hasParallax() const { return !m_parallaxes.empty(); }
    // Takes _parallax; it replaces (and deletes) the entry of its index.
    void addParallax(ZoneLayerParallax* _parallax);
    void removeParallax(std::int32_t _layer);
    void resetParallaxOffset(std::int32_t _layer);
    void resetParallaxOffsets();
    // Every entry's offset grows by _delta times its ratio.
    void scrollParallax(const velkp::Vector2<float>& _delta);

private:
    struct SharedMaps;
    typedef std::vector<std::shared_ptr<SharedMaps>> ShareList;

    void loadMapLine(const std::string& _value);
    // Leaves the zone's shares: _own gets the maps no share holds, _lastHeld
    // the shared maps this zone held last.
    void leaveShares(MapList& _own, MapList& _lastHeld);
    // The maps of the list that no share holds yet become one; the caller
    // holds the shares' lock.
    void shareOwnMaps() const;

    std::string m_name;
    MapList m_maps;
    Scene* m_scene = nullptr;
    // The shared maps of the list, with this zone counted among their holders.
    mutable ShareList m_shares;
    std::map<std::int32_t, std::unique_ptr<ZoneLayerParallax>> m_parallaxes;
};

} // namespace velko

#endif
