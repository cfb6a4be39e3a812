#ifndef VELKO_ENVIRONMENT_STREAMINGMAP_H
#define VELKO_ENVIRONMENT_STREAMINGMAP_H

#include <string>

namespace velko {

class Map;

// A map that streaming or a preload initialised: where in the code and for
// which map it was asked, and the direction that reached it (-1 for none).
struct StreamingMap {
    Map* map = nullptr;
    int line = 0;
    const char* file = "";
    int direction = -1;
    std::string requester;
};

} // namespace velko

#endif
