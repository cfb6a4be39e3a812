#ifndef VELKO_ENVIRONMENT_MAP_H
#define VELKO_ENVIRONMENT_MAP_H

#include "utils/scriptable.h"
#include "velko/core/eventobservable.h"

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Transformable.hpp>

namespace velko {

class Entity;
class Zone;

// A map of a zone: its layers and warp zones. Its transform places it in
// the world (the map position). The zone and the tracked entity are not
// owned.
class Map : public sf::Drawable, public sf::Transformable, public EventObservable, public tools::Scriptable {
public:
    // An area of a map that leads to another map.
    class WarpZone : public tools::Scriptable {
    public:
        WarpZone();
        WarpZone(const WarpZone& _other) = default;
        ~WarpZone() override;

        WarpZone* clone() const override;
    };

    Map();
    Map(const Map& _other);
    Map& operator=(const Map& _other) = delete;
    ~Map() override;

    Map* clone() const override;

    // The zone that holds the map, or null.
    Zone* getZone() const { return m_zone; }
    void setZone(Zone* _zone) { m_zone = _zone; }
    // The entity the map follows, or null.
    Entity* getTrackedEntity() const { return m_trackedEntity; }
    void setTrackedEntity(Entity* _entity) { m_trackedEntity = _entity; }

protected:
    void draw(sf::RenderTarget& _target, sf::RenderStates _states) const override;

private:
    Zone* m_zone = nullptr;
    Entity* m_trackedEntity = nullptr;
};

} // namespace velko

#endif
