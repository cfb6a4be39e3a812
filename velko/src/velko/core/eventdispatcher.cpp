/*
 * Owns handlers by event type and calls those that match an event; a handler may destroy the
 * dispatcher while it runs.
 */
#include "velko/core/eventdispatcher.h"

namespace velko {

EventDispatcher::~EventDispatcher()
{
    for (Walk* walk = m_walks; walk; walk = walk->outer)
        walk->destroyed = true;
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
    Walk walk{false, m_walks};
    m_walks = &walk;
    auto range = m_handlers.equal_range(_event.getType());
    for (auto it = range.first; it != range.second; ++it) {
        it->second->call(_event);
        // Leaves m_walks alone, as it went with the dispatcher; walk itself lives on this stack.
        if (walk.destroyed)
            return;
    }
    m_walks = walk.outer;
}

} // namespace velko
