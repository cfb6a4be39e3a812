#ifndef VELKO_ENVIRONMENT_MAPRESPONSE_H
#define VELKO_ENVIRONMENT_MAPRESPONSE_H

#include <cstdint>

#include "velko/graphic/deferredfile.h"

namespace velko {

class Map;

// What became of a map request. The map is not owned; a map made by the
// worker (result bits 1 or 2) belongs to whoever takes the response.
struct MapResponse {
    std::int32_t id = -1;
    std::int32_t mapId = -1;
    Map* map = nullptr;
    // OR of the request kinds carried out.
    std::int32_t result = 0;
    // Kinds the main thread still has to carry out (initialise, deinitialise,
    // delete).
    std::int32_t pending = 0;
    // The sprites' file lines the worker read: the main thread reports the
    // missing ones that nothing it resolved reported.
    DeferredFiles files;
};

} // namespace velko

#endif
