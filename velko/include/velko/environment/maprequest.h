#ifndef VELKO_ENVIRONMENT_MAPREQUEST_H
#define VELKO_ENVIRONMENT_MAPREQUEST_H

#include <cstdint>
#include <string>

namespace velko {

class Map;

// One piece of map work for the map background queue. The map is not owned:
// it belongs to the requester (kinds 1 and 2 make one for it).
struct MapRequest {
    // Kinds, carried out in this order when combined.
    enum Kind : std::int32_t { Make = 1, Load = 2, Init = 4, Deinit = 8, Delete = 16 };
    // What the worker thread does; the rest is done on the main thread.
    static constexpr std::int32_t kWorkerKinds = Make | Load;

    std::int32_t kind = 0;
    // Real only when positive; also the cancellation key.
    std::int32_t id = -1;
    std::int32_t mapId = -1;
    std::string path;
    Map* map = nullptr;

    // Same kind and id.
    bool operator==(const MapRequest& _other) const { return kind == _other.kind && id == _other.id; }
};

} // namespace velko

#endif
