#ifndef VELKO_RESOURCES_RESOURCEBACKGROUNDQUEUE_H
#define VELKO_RESOURCES_RESOURCEBACKGROUNDQUEUE_H

namespace velko {

// Carries image loads and unloads to the resource worker thread and their
// results back, one delivery per frame.
class ResourceBackgroundQueue {
public:
    static ResourceBackgroundQueue* getInstance();
    // Deletes the queue, stopping its worker.
    static void releaseInstance();

    void init();
    void startWorkers();
    void update();

private:
    ResourceBackgroundQueue() = default;
    virtual ~ResourceBackgroundQueue() = default;
    ResourceBackgroundQueue(const ResourceBackgroundQueue&) = delete;
    ResourceBackgroundQueue& operator=(const ResourceBackgroundQueue&) = delete;

    static ResourceBackgroundQueue* s_instance;
};

} // namespace velko

#endif
