#include "velko/resources/resourcebackgroundqueue.h"

namespace velko {

ResourceBackgroundQueue* ResourceBackgroundQueue::s_instance = nullptr;

ResourceBackgroundQueue* ResourceBackgroundQueue::getInstance()
{
    if (!s_instance)
        s_instance = new ResourceBackgroundQueue();
    return s_instance;
}

void ResourceBackgroundQueue::releaseInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

void ResourceBackgroundQueue::init() {}

void ResourceBackgroundQueue::startWorkers() {}

void ResourceBackgroundQueue::update() {}

} // namespace velko
