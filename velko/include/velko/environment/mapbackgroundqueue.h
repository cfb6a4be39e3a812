#ifndef VELKO_ENVIRONMENT_MAPBACKGROUNDQUEUE_H
#define VELKO_ENVIRONMENT_MAPBACKGROUNDQUEUE_H

namespace velko {

// Map load requests served by the map worker thread.
class MapBackgroundQueue {
public:
    static MapBackgroundQueue* getInstance();
    static void destroyInstance();

private:
    MapBackgroundQueue() = default;
    virtual ~MapBackgroundQueue() = default;
    MapBackgroundQueue(const MapBackgroundQueue&) = delete;
    MapBackgroundQueue& operator=(const MapBackgroundQueue&) = delete;

    static MapBackgroundQueue* s_instance;
};

} // namespace velko

#endif
