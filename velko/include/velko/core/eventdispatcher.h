#ifndef VELKO_CORE_EVENTDISPATCHER_H
#define VELKO_CORE_EVENTDISPATCHER_H

#include <map>

#include "velko/core/eventobserver.h"

namespace velko {

// Receives a dispatched engine event.
class HandlerBase {
public:
    virtual ~HandlerBase() = default;
    virtual void call(Event& _event) = 0;
};

// Calls a member function of an object.
template <typename T>
class MemberHandler : public HandlerBase {
public:
    typedef void (T::*Method)(Event&);
    MemberHandler(T* _object, Method _method) : m_object(_object), m_method(_method) {}
    void call(Event& _event) override { (m_object->*m_method)(_event); }

private:
    T* m_object;
    Method m_method;
};

// An observer that forwards engine events to handlers by type.
class EventDispatcher : public EventObserver {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher& _other) = delete;
    EventDispatcher& operator=(const EventDispatcher& _other) = delete;
    ~EventDispatcher() override;

    // Takes ownership of the handler.
    void addHandler(int _type, HandlerBase* _handler);
    void onEvent(Event& _event) override { dispatch(_event); }
    // Calls every handler of the event's type in registration order. A
    // handler may destroy the dispatcher: the walk then stops at once.
    void dispatch(Event& _event);

private:
    // One per running dispatch, innermost first; the destructor marks them.
    struct Walk {
        bool destroyed;
        Walk* outer;
    };

    std::multimap<int, HandlerBase*> m_handlers;
    Walk* m_walks = nullptr;
};

} // namespace velko

#endif
