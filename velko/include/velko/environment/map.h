#ifndef VELKO_ENVIRONMENT_MAP_H
#define VELKO_ENVIRONMENT_MAP_H

#include "utils/scriptable.h"

#include <SFML/Graphics/Transformable.hpp>

namespace velko {

// A map of a zone: its layers and warp zones. Its transform places it in
// the world (the map position).
class Map : public sf::Transformable, public tools::Scriptable {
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
    Map(const Map& _other) = default;
    ~Map() override;

    Map* clone() const override;
};

} // namespace velko

#endif
