#ifndef VELKO_ENVIRONMENT_ZONE_H
#define VELKO_ENVIRONMENT_ZONE_H

#include "utils/scriptable.h"

namespace velko {

// A part of a scene holding maps and layers.
class Zone : public tools::Scriptable {
public:
    Zone();
    Zone(const Zone& _other) = default;
    ~Zone() override;

    Zone* clone() const override;
};

} // namespace velko

#endif
