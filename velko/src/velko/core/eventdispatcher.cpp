#include "velko/core/eventdispatcher.h"

namespace velko {

EventDispatcher::~EventDispatcher()
{
    for (auto& entry : m_handlers)
        delete entry.second;
}

void EventDispatcher::addHandler(int _type, HandlerBase* _handler)
{
    if (_handler)
        m_handlers.emplace(_type, _handler);
}

void EventDispatcher::dispatch(Event& _event)
{
    auto range = m_handlers.equal_range(_event.getType());
    for (auto it = range.first; it != range.second; ++it)
        it->second->call(_event);
}

} // namespace velko
