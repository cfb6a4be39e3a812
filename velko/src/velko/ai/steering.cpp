/*
 * Gives Steering access to the single shared DataManager instance.
 */
#include "velko/ai/steering.h"

#include "velko/resources/datamanager.h"

namespace velko {

DataManager* Steering::currentDataManager()
{
    return DataManager::getInstance();
}

} // namespace velko
