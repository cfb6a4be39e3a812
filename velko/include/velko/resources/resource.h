#ifndef VELKO_RESOURCES_RESOURCE_H
#define VELKO_RESOURCES_RESOURCE_H

#include <cstdint>
#include <list>
#include <string>

#include "utils/sharedptr.h"

namespace velko {

class Resource;

// Handle of a resource; the resource lives while any copy lives.
typedef tools::SharedPtr<Resource> ResourcePtr;

// One queued order: a load or an unload of one resource.
struct ResourceRequest {
    enum Kind { None = 0, Load = 1, Unload = 2 };

    std::int32_t kind = None;
    std::int32_t id = -1;
    std::string name;
    std::string path;
    ResourcePtr resource;

    // Same kind and same id; names, paths and handles are not compared.
    bool operator==(const ResourceRequest& _other) const { return kind == _other.kind && id == _other.id; }
};

// The answer to one request.
struct ResourceResponse {
    enum Status { LoadFailed = 0, UnloadFailed = 1, Loaded = 4, Unloaded = 5 };

    std::int32_t id = 0;
    std::string name;
    std::string path;
    ResourcePtr resource;
    std::int32_t status = LoadFailed;
};

// Base of everything loaded from a file and handed out by name.
class Resource {
public:
    // Observer of the responses to a resource's background requests.
    class Listener {
    public:
        // Not called by the engine.
        virtual void onRequest(std::intptr_t) {}
        virtual void onResponse(ResourceResponse*) {}
        // Not called by the engine.
        virtual void onCancel(std::intptr_t) {}

    protected:
        ~Listener() = default;
    };

    typedef void (*Callback)(ResourceResponse*);
    // Takes a background request; answers its id, or -1 when refused.
    typedef std::int32_t (*RequestQueue)(const ResourceRequest&);

    Resource();
    Resource(const std::string& _name, const std::string& _path);
    Resource(const Resource& _other) = delete;
    Resource& operator=(const Resource& _other) = delete;
    virtual ~Resource();

    // Background: the request id, or -1 when refused. At once: the address
    // of the loaded image, or 0 (the resource is then destroyed).
    virtual std::intptr_t load(bool _async);
    // Loads at once through _self, a handle of this resource that the caller
    // holds, so that the catalogue shares that one ownership; the loaded
    // handle, or an empty one.
    ResourcePtr loadNow(const ResourcePtr& _self);
    // Background: the request id, or -1 when refused. At once: 1.
    virtual std::int32_t unload(bool _async);
    virtual void addListener(Listener* _listener);
    virtual void setCallback(Callback _callback);
    virtual void removeListener(Listener* _listener);
    virtual bool isBackgroundLoaded() const { return m_backgroundLoaded; }

    // Every listener in order, then the callback.
    void notifyListeners(ResourceResponse* _response);

    std::string getName() const { return m_name; }
    std::string getPath() const { return m_path; }
    void setName(const std::string& _name) { m_name = _name; }
    void setPath(const std::string& _path) { m_path = _path; }
    void setBackgroundLoaded(bool _loaded) { m_backgroundLoaded = _loaded; }

    // Positive, process-wide unique, fixed for the resource's life.
    std::int32_t getRequestId() const { return m_requestId; }

    // Where background requests go; without one they are refused.
    static void setRequestQueue(RequestQueue _queue);
    static RequestQueue getRequestQueue();

private:
    ResourceRequest makeLoadRequest(const ResourcePtr& _self) const;

    bool m_backgroundLoaded;
    Callback m_callback;
    std::list<Listener*> m_listeners;
    std::string m_name;
    std::string m_path;
    std::int32_t m_requestId;
};

} // namespace velko

#endif
