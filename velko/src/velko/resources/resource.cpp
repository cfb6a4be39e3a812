/*
 * Gives a resource its request id and turns its loads and unloads into requests, which either run
 * at once in the data manager or go to an installed queue function. Without such a function,
 * asynchronous requests are refused with -1. Whoever handles a request reports back through the
 * listeners and the single callback.
 */
#include "velko/resources/resource.h"

#include <algorithm>
#include <atomic>

#include "utils/loghook.h"
#include "velko/graphic/image.h"
#include "velko/resources/datamanager.h"

namespace velko {

namespace {

std::atomic<Resource::RequestQueue> s_requestQueue{nullptr};

std::int32_t nextRequestId()
{
    // The mask keeps ids positive, so none equals the -1 of a refused request, and the loop skips
    // 0. When the counter reaches 0x80000000 the masked value is 0, and the next round gives 1.
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t id = 0;
    while (id == 0)
        id = (counter.fetch_add(1, std::memory_order_relaxed) + 1) & 0x7fffffffu;
    return static_cast<std::int32_t>(id);
}

std::int32_t pushRequest(const ResourceRequest& _request)
{
    Resource::RequestQueue queue = s_requestQueue.load();
    return queue ? queue(_request) : -1;
}

} // namespace

Resource::Resource() : m_backgroundLoaded(false), m_callback(nullptr), m_requestId(nextRequestId()) {}

Resource::Resource(const std::string& _name, const std::string& _path)
    : m_backgroundLoaded(false), m_callback(nullptr), m_name(_name), m_path(_path), m_requestId(nextRequestId())
{
}

Resource::~Resource()
{
    m_listeners.clear();
}

// The id belongs to the resource, not to the request, so repeated loads and unloads of one
// resource share it and a cancel by id can match either.
ResourceRequest Resource::makeLoadRequest(const ResourcePtr& _self) const
{
    ResourceRequest request;
    request.kind = ResourceRequest::Load;
    request.id = m_requestId;
    request.name = m_name;
    request.path = m_path;
    request.resource = _self;
    return request;
}

ResourcePtr Resource::loadNow(const ResourcePtr& _self)
{
    return DataManager::getInstance()->loadRequestNow(makeLoadRequest(_self));
}

// The result depends on the mode: asynchronous loading returns the request id or -1, immediate
// loading returns the image pointer as an integer.
std::intptr_t Resource::load(bool _async)
{
    ResourceRequest request = makeLoadRequest(ResourcePtr(this));

    DataManager* manager = DataManager::getInstance();
    if (_async) {
        m_backgroundLoaded = true;
        bool registered = manager->registerImage(m_name, request.resource);
        if (!registered)
            tools::logWarning("[Resource] Image already registered\n");
        std::int32_t id = pushRequest(request);
        // A refused request leaves no blank image behind in the catalogue.
        if (id == -1 && registered)
            manager->discardImage(m_name, this, false);
        return id;
    }
    ResourcePtr loaded = manager->loadRequestNow(request);
    return reinterpret_cast<std::intptr_t>(resourceToImageUnchecked(loaded));
}

std::int32_t Resource::unload(bool _async)
{
    // The request carries no resource pointer, so the unload works by id, name and path.
    ResourceRequest request;
    request.kind = ResourceRequest::Unload;
    request.id = m_requestId;
    request.name = m_name;
    request.path = m_path;
    if (_async)
        return pushRequest(request);
    return DataManager::getInstance()->unloadRequest(request) ? 1 : 0;
}

// A listener added twice is stored once, and so is told once per response.
void Resource::addListener(Listener* _listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), _listener) == m_listeners.end())
        m_listeners.push_back(_listener);
}

void Resource::setCallback(Callback _callback)
{
    m_callback = _callback;
}

void Resource::removeListener(Listener* _listener)
{
    m_listeners.remove(_listener);
}

void Resource::notifyListeners(ResourceResponse* _response)
{
    // A listener may remove itself while it is told.
    const std::list<Listener*> listeners = m_listeners;
    for (Listener* listener : listeners)
        listener->onResponse(_response);
    // The callback runs after the listeners and receives the same response object, including any
    // change they made to it.
    if (m_callback)
        m_callback(_response);
}

void Resource::setRequestQueue(RequestQueue _queue)
{
    s_requestQueue.store(_queue);
}

Resource::RequestQueue Resource::getRequestQueue()
{
    return s_requestQueue.load();
}

} // namespace velko
