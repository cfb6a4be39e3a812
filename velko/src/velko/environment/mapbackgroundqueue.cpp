#include "velko/environment/mapbackgroundqueue.h"

namespace velko {

MapBackgroundQueue* MapBackgroundQueue::s_instance = nullptr;

MapBackgroundQueue* MapBackgroundQueue::getInstance()
{
    if (!s_instance)
        s_instance = new MapBackgroundQueue();
    return s_instance;
}

void MapBackgroundQueue::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

} // namespace velko
