#include "velko/core/eventobservable.h"

#include <algorithm>
#include <array>

namespace velko {

namespace {

// A copy of an observer list that stays on the stack for short lists.
class ListSnapshot {
public:
    explicit ListSnapshot(const EventObservable::ObserverList& _list) : m_size(_list.size())
    {
        if (m_size <= m_local.size()) {
            std::copy(_list.begin(), _list.end(), m_local.begin());
            m_data = m_local.data();
        } else {
            m_heap.assign(_list.begin(), _list.end());
            m_data = m_heap.data();
        }
    }
    const EventObservable::ObserverPair* begin() const { return m_data; }
    const EventObservable::ObserverPair* end() const { return m_data + m_size; }

private:
    std::size_t m_size;
    const EventObservable::ObserverPair* m_data;
    std::array<EventObservable::ObserverPair, 16> m_local;
    EventObservable::ObserverList m_heap;
};

} // namespace

EventObservable::EventObservable() : m_removals(0) {}

EventObservable::EventObservable(int _type, EventObserver* _observer) : m_removals(0)
{
    addObserver(_type, _observer);
}

EventObservable::EventObservable(const ObserverTable& _table) : m_observers(_table), m_removals(0)
{
    for (auto it = m_observers.begin(); it != m_observers.end();) {
        if (it->second.empty())
            it = m_observers.erase(it);
        else
            ++it;
    }
}

EventObservable::~EventObservable()
{
    removeAllObservers();
}

void EventObservable::addObserver(int _type, EventObserver* _observer)
{
    m_observers[_type].emplace_back(this, _observer);
}

void EventObservable::removeObserver(int _type, EventObserver* _observer)
{
    auto it = m_observers.find(_type);
    if (it == m_observers.end())
        return;
    ObserverList& list = it->second;
    const ObserverPair pair(this, _observer);
    std::size_t before = list.size();
    list.erase(std::remove(list.begin(), list.end(), pair), list.end());
    if (list.size() != before)
        ++m_removals;
    if (list.empty())
        m_observers.erase(it);
}

void EventObservable::removeObservers(int _type)
{
    auto it = m_observers.find(_type);
    if (it == m_observers.end())
        return;
    ObserverList& list = it->second;
    std::size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(), [this](const ObserverPair& _pair) { return _pair.first == this; }),
               list.end());
    if (list.size() != before)
        ++m_removals;
    if (list.empty())
        m_observers.erase(it);
}

void EventObservable::removeAllObservers()
{
    if (!m_observers.empty())
        ++m_removals;
    m_observers.clear();
}

const EventObservable::ObserverList* EventObservable::getObservers(int _type) const
{
    auto it = m_observers.find(_type);
    return it == m_observers.end() ? nullptr : &it->second;
}

void EventObservable::notify(Event& _event)
{
    auto it = m_observers.find(_event.getType());
    if (it == m_observers.end())
        return;
    const ListSnapshot snapshot(it->second);
    for (const ObserverPair& pair : snapshot)
        if (pair.first == this)
            pair.second->onEvent(_event);
    for (const ObserverPair& pair : snapshot)
        if (pair.first == nullptr)
            pair.second->onEvent(_event);
}

bool EventObservable::isRegistered(int _type, const ObserverPair& _pair) const
{
    const ObserverList* list = getObservers(_type);
    return list && std::find(list->begin(), list->end(), _pair) != list->end();
}

void EventObservable::notifyWindowEvent(const WindowEvent& _event)
{
    auto it = m_observers.find(_event.type);
    if (it == m_observers.end())
        return;
    const ListSnapshot snapshot(it->second);
    const unsigned long removals = m_removals;
    for (const ObserverPair& pair : snapshot) {
        if (m_removals != removals && !isRegistered(_event.type, pair))
            continue;
        pair.second->onWindowEvent(_event);
    }
}

} // namespace velko
