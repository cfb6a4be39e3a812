/*
 * Carries resource requests from the main thread to a worker and brings its responses back. A
 * request is queued unless refused, a worker takes it and pushes a response, and update hands at
 * most one response per call to the resource's listeners. Cancels are kept by request id with a
 * flag for unloading afterwards, and are consumed wherever the request is next met: on a new push,
 * in the queue, or at its response. Where locks nest, the request mutex comes before the cancel or
 * busy mutex, and the response mutex before the busy mutex.
 */
#include "velko/resources/resourcebackgroundqueue.h"

#include <vector>

#include <SFML/Graphics/RenderWindow.hpp>

#include "velko/core/sfmlmanager.h"
#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"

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
    if (s_instance) {
        delete s_instance;
        s_instance = nullptr;
    }
}

ResourceBackgroundQueue::ResourceBackgroundQueue() : m_workers(1), m_busy(false)
{
    // From here on, asynchronous requests made by resources reach this queue.
    Resource::setRequestQueue(&ResourceBackgroundQueue::queueRequest);
}

ResourceBackgroundQueue::~ResourceBackgroundQueue()
{
    // Workers are stopped before their elements are destroyed. The hook is then cleared only if it
    // is still this one, so a queue function installed later survives.
    m_workers.stopAll();
    m_workers.destroyElements();
    if (Resource::getRequestQueue() == &ResourceBackgroundQueue::queueRequest)
        Resource::setRequestQueue(nullptr);
}

std::int32_t ResourceBackgroundQueue::queueRequest(const ResourceRequest& _request)
{
    return getInstance()->pushRequest(_request);
}

void ResourceBackgroundQueue::init()
{
    m_workers.allocateElements();
}

void ResourceBackgroundQueue::startWorkers()
{
    // Takes workers from the pool until it has none left to give.
    while (ResourceWorker* worker = m_workers.acquire())
        worker->start();
}

void ResourceBackgroundQueue::unloadByName(const std::string& _name)
{
    DataManager* manager = DataManager::getInstance();
    manager->unloadImage(_name, nullptr, false);
    manager->removeGroupMapping(_name);
    SFMLManager::getInstance()->flushGL();
}

// Returns the request id when the request was queued, or -1 when it was refused or an equal one is
// already waiting.
std::int32_t ResourceBackgroundQueue::pushRequest(const ResourceRequest& _request)
{
    std::int32_t result = -1;
    // A cancel left from an earlier request with this id is used up first, or it would also strike
    // the new request. Any unload it asked for happens before the checks below.
    if (_request.id != 0) {
        ScopedMutexLock lock(&m_cancelMutex);
        auto found = m_cancels.find(_request.id);
        if (found != m_cancels.end()) {
            if (found->second)
                unloadByName(_request.name);
            m_cancels.erase(found);
        }
    }
    // A load is accepted only while no image is handed out under the name, an unload only while
    // one is.
    const bool handedOut = DataManager::getInstance()->getImage(_request.name, "General").get() != nullptr;
    const bool acceptable = (_request.kind == ResourceRequest::Load && !handedOut) ||
                            (_request.kind == ResourceRequest::Unload && handedOut);
    if (!acceptable)
        return -1;
    {
        ScopedMutexLock lock(&m_requestMutex);
        bool queued = false;
        for (const ResourceRequest& request : m_requests) {
            if (request == _request) {
                queued = true;
                break;
            }
        }
        if (!queued) {
            m_requests.push_back(_request);
            result = _request.id;
        }
    }
    // Counted per id, because a load can be queued again once a worker has taken the first. No
    // lock guards this map, so worker code must not touch it.
    if (result != -1 && _request.kind == ResourceRequest::Load)
        ++m_pendingLoads[_request.id];
    return result;
}

// Leaves _request untouched when the queue is empty or its front was cancelled, so one call does
// not skip ahead to the next request.
void ResourceBackgroundQueue::takeRequest(ResourceRequest& _request)
{
    ScopedMutexLock requestLock(&m_requestMutex);
    if (m_requests.empty())
        return;
    {
        ScopedMutexLock cancelLock(&m_cancelMutex);
        ResourceRequest& front = m_requests.front();
        auto found = m_cancels.find(front.id);
        if (found != m_cancels.end()) {
            // The data manager is main-thread data: the unload is handed back.
            m_handedBack.emplace_back();
            HandedBack& entry = m_handedBack.back();
            entry.id = front.id;
            entry.name = front.name;
            entry.isLoad = front.kind == ResourceRequest::Load;
            entry.unloadAfter = found->second;
            // The resource reference travels with the entry and is dropped when applyHandedBack
            // finishes, rather than on the worker.
            entry.resource.swap(front.resource);
            m_cancels.erase(found);
            m_requests.pop_front();
            return;
        }
    }
    {
        // Busy is raised before the request leaves the queue and while the queue is locked, so
        // there is no moment when the request is neither queued nor marked as busy.
        ScopedMutexLock busyLock(&m_busyMutex);
        m_busy = true;
    }
    _request = std::move(m_requests.front());
    m_requests.pop_front();
}

void ResourceBackgroundQueue::pushResponse(const ResourceResponse& _response)
{
    ScopedMutexLock responseLock(&m_responseMutex);
    m_responses.push_back(_response);
    // Busy falls only once the response is queued, so whoever sees the flag drop can already find
    // the response.
    ScopedMutexLock busyLock(&m_busyMutex);
    m_busy = false;
}

void ResourceBackgroundQueue::pushResponse(ResourceResponse&& _response)
{
    ScopedMutexLock responseLock(&m_responseMutex);
    m_responses.emplace_back();
    ResourceResponse& back = m_responses.back();
    back.id = _response.id;
    back.name = std::move(_response.name);
    back.path = std::move(_response.path);
    back.status = _response.status;
    // Swapping hands over the reference and leaves the caller with the pointer of a fresh
    // response.
    back.resource.swap(_response.resource);
    ScopedMutexLock busyLock(&m_busyMutex);
    m_busy = false;
}

void ResourceBackgroundQueue::popResponse(ResourceResponse& _response)
{
    ScopedMutexLock lock(&m_responseMutex);
    if (m_responses.empty())
        return;
    _response = std::move(m_responses.front());
    m_responses.pop_front();
}

void ResourceBackgroundQueue::forgetPendingLoad(std::int32_t _id)
{
    auto found = m_pendingLoads.find(_id);
    // With two loads counted for an id, the first answer leaves 1 and the resource still counts as
    // pending; the second removes the entry.
    if (found != m_pendingLoads.end() && --found->second <= 0)
        m_pendingLoads.erase(found);
}

void ResourceBackgroundQueue::applyHandedBack()
{
    std::deque<HandedBack> handedBack;
    {
        ScopedMutexLock lock(&m_cancelMutex);
        // Emptied under the lock and worked through after it, so the unloads do not hold up a
        // worker that needs the cancel mutex.
        handedBack.swap(m_handedBack);
    }
    for (const HandedBack& entry : handedBack) {
        if (entry.isLoad)
            forgetPendingLoad(entry.id);
        if (entry.unloadAfter)
            unloadByName(entry.name);
    }
}

// Meant for the main thread. Cancelled requests are cleared before the window check, so they are
// dealt with even while there is no window, whereas responses wait in their queue until one
// exists.
void ResourceBackgroundQueue::update()
{
    purgeCancelled();
    applyHandedBack();
    if (!SFMLManager::getInstance()->getWindow())
        return;

    // A response that stays untouched tells that there was none.
    const std::int32_t kNone = -1;
    ResourceResponse response;
    response.status = kNone;
    popResponse(response);
    if (response.status == kNone)
        return;
    if (response.status == ResourceResponse::Unloaded || response.status == ResourceResponse::UnloadFailed) {
        // The unload the worker answered, carried out here on the main thread.
        if (!response.resource.get()) {
            ResourceRequest request;
            request.kind = ResourceRequest::Unload;
            request.id = response.id;
            request.name = response.name;
            request.path = response.path;
            DataManager::getInstance()->unloadRequest(request);
            return;
        }
    } else {
        // The count drops for failed and cancelled loads too, otherwise the image would be drawn
        // with the default texture for good.
        forgetPendingLoad(response.id);
        // A failed load leaves no blank image behind for later loads to find.
        if (response.status == ResourceResponse::LoadFailed && response.resource.get())
            DataManager::getInstance()->discardImage(response.name, response.resource.get(), true);
    }
    // The cancel is checked last: one that arrived while the worker held the request silences the
    // listeners here.
    if (response.resource.get() && !consumeCancel(response))
        response.resource->notifyListeners(&response);
}

// Takes the whole queue out, drops the cancelled requests and puts the others back in their order:
// A, B, C with B cancelled becomes A, C. Neither mutex is held while an image is unloaded.
void ResourceBackgroundQueue::purgeCancelled()
{
    std::vector<ResourceRequest> moved;
    {
        ScopedMutexLock lock(&m_requestMutex);
        if (m_requests.empty())
            return;
        moved.assign(std::make_move_iterator(m_requests.begin()), std::make_move_iterator(m_requests.end()));
        m_requests.clear();
    }
    for (ResourceRequest& request : moved) {
        bool cancelled = false;
        bool unloadAfter = false;
        {
            ScopedMutexLock lock(&m_cancelMutex);
            auto found = m_cancels.find(request.id);
            if (found != m_cancels.end()) {
                cancelled = true;
                unloadAfter = found->second;
                m_cancels.erase(found);
            }
        }
        if (!cancelled) {
            ScopedMutexLock lock(&m_requestMutex);
            m_requests.push_back(std::move(request));
            continue;
        }
        if (request.kind == ResourceRequest::Load)
            forgetPendingLoad(request.id);
        if (unloadAfter)
            unloadByName(request.name);
    }
}

bool ResourceBackgroundQueue::consumeCancel(const ResourceResponse& _response)
{
    ScopedMutexLock lock(&m_cancelMutex);
    auto found = m_cancels.find(_response.id);
    if (found == m_cancels.end())
        return false;
    if (found->second)
        unloadByName(_response.name);
    m_cancels.erase(found);
    return true;
}

// Only records the cancel; the request stays queued until it is next met. Cancelling an id again
// replaces the unload flag.
void ResourceBackgroundQueue::cancelRequest(std::int32_t _id, bool _unloadAfter)
{
    ScopedMutexLock lock(&m_cancelMutex);
    m_cancels[_id] = _unloadAfter;
}

// Returns false when there was no cancel for the id or it has already been consumed.
bool ResourceBackgroundQueue::uncancelRequest(std::int32_t _id)
{
    ScopedMutexLock lock(&m_cancelMutex);
    return m_cancels.erase(_id) > 0;
}

// Marks the waiting requests, not one a worker has already taken. Holding the request mutex while
// cancelRequest takes the cancel mutex follows the same order as takeRequest.
void ResourceBackgroundQueue::cancelAll()
{
    ScopedMutexLock lock(&m_requestMutex);
    for (const ResourceRequest& request : m_requests)
        cancelRequest(request.id, true);
}

bool ResourceBackgroundQueue::hasPendingRequests()
{
    ScopedMutexLock lock(&m_requestMutex);
    return !m_requests.empty();
}

bool ResourceBackgroundQueue::isWorking() const
{
    return m_workers.isAnyWorking();
}

bool ResourceBackgroundQueue::isBusy()
{
    ScopedMutexLock lock(&m_busyMutex);
    return m_busy;
}

void ResourceBackgroundQueue::setBusy(bool _busy)
{
    ScopedMutexLock lock(&m_busyMutex);
    m_busy = _busy;
}

bool ResourceBackgroundQueue::startWorker()
{
    return m_workers.startOne();
}

void ResourceBackgroundQueue::stopWorkers()
{
    m_workers.stopAll();
}

bool ResourceBackgroundQueue::isLoadPending(const Resource* _resource) const
{
    return _resource && m_pendingLoads.count(_resource->getRequestId()) > 0;
}

const sf::Texture* ResourceBackgroundQueue::getDrawableTexture(const Image* _image)
{
    // Reads s_instance directly, so drawing does not create a queue. A null image counts as not
    // pending and gets the default texture below, as does one with a zero width or height.
    const bool pending = s_instance && s_instance->isLoadPending(_image);
    if (!_image || pending || _image->getSize().x == 0 || _image->getSize().y == 0)
        return DataManager::getInstance()->getDefaultTexture();
    return _image;
}

} // namespace velko
