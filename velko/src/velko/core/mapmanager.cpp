#include "velko/core/mapmanager.h"

namespace velko {

MapManager* MapManager::s_instance = nullptr;

MapManager* MapManager::getInstance()
{
    if (!s_instance)
        s_instance = new MapManager();
    return s_instance;
}

void MapManager::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

} // namespace velko
