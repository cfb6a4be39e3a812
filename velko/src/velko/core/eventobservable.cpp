#include "velko/core/eventobservable.h"

#include <algorithm>
#include <memory>

namespace velko {

namespace {

struct Entry {
    EventObservable* observable;
    EventObserver* observer;
};

// A copy of an observer list, on the stack for short lists.
class ListSnapshot {
public:
    explicit ListSnapshot(const EventObservable::ObserverList& _list) : m_size(_list.size()), m_data(m_local)
    {
        if (m_size > kLocal) {
            m_heap.reset(new Entry[m_size]);
            m_data = m_heap.get();
        }
        for (std::size_t i = 0; i < m_size; ++i)
            m_data[i] = Entry{_list[i].first, _list[i].second};
    }
    ListSnapshot(const ListSnapshot& _other) = delete;
    ListSnapshot& operator=(const ListSnapshot& _other) = delete;

    const Entry* begin() const { return m_data; }
    const Entry* end() const { return m_data + m_size; }

private:
    static constexpr std::size_t kLocal = 16;
    std::size_t m_size;
    Entry* m_data;
    Entry m_local[kLocal];
    std::unique_ptr<Entry[]> m_heap;
};

} // namespace

// A delivery in progress. An engine event delivery walks the live list
// until the list is about to change, and from then on a copy of what it had
// left; a delivery over a snapshot only learns whether the observable is
// gone. Every delivery stops when its observable is destroyed under it.
struct EventObservable::Delivery {
    const ObserverList* list;
    std::size_t next;
    std::size_t end;
    ObserverList rest;
    Delivery* outer;
    // Set when the observable was destroyed under the delivery, which then
    // touches nothing of it any more.
    bool gone;
};

namespace {

// Takes a delivery off its observable's stack when it ends, unless the
// observable is gone by then.
template <typename D>
struct PopDelivery {
    D*& top;
    D& delivery;
    ~PopDelivery()
    {
        if (!delivery.gone)
            top = delivery.outer;
    }
};

} // namespace

EventObservable::EventObservable() : m_removals(0), m_cacheValid(false), m_cacheType(0), m_cacheList(nullptr), m_deliveries(nullptr) {}

EventObservable::EventObservable(int _type, EventObserver* _observer)
    : m_removals(0), m_cacheValid(false), m_cacheType(0), m_cacheList(nullptr), m_deliveries(nullptr)
{
    addObserver(_type, _observer);
}

EventObservable::EventObservable(const ObserverTable& _table)
    : m_observers(_table), m_removals(0), m_cacheValid(false), m_cacheType(0), m_cacheList(nullptr), m_deliveries(nullptr)
{
    for (auto it = m_observers.begin(); it != m_observers.end();) {
        if (it->second.empty())
            it = m_observers.erase(it);
        else
            ++it;
    }
}

EventObservable::EventObservable(const EventObservable& _other)
    : m_removals(0), m_cacheValid(false), m_cacheType(0), m_cacheList(nullptr), m_deliveries(nullptr)
{
    (void)_other;
}

EventObservable& EventObservable::operator=(const EventObservable& _other)
{
    (void)_other;
    return *this;
}

EventObservable::~EventObservable()
{
    // Running engine deliveries go on over their own copies.
    removeAllObservers();
    for (Delivery* delivery = m_deliveries; delivery; delivery = delivery->outer)
        delivery->gone = true;
}

std::weak_ptr<const void> EventObservable::getLifeToken() const
{
    if (!m_life)
        m_life = std::make_shared<const char>('\0');
    return m_life;
}

void EventObservable::addObserver(int _type, EventObserver* _observer)
{
    changed();
    m_observers[_type].emplace_back(this, _observer);
}

void EventObservable::removeObserver(int _type, EventObserver* _observer)
{
    changed();
    auto it = m_observers.find(_type);
    if (it == m_observers.end())
        return;
    ObserverList& list = it->second;
    detach(&list);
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
    changed();
    auto it = m_observers.find(_type);
    if (it == m_observers.end())
        return;
    ObserverList& list = it->second;
    detach(&list);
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
    changed();
    detach(nullptr);
    if (!m_observers.empty())
        ++m_removals;
    m_observers.clear();
}

const EventObservable::ObserverList* EventObservable::getObservers(int _type) const
{
    auto it = m_observers.find(_type);
    return it == m_observers.end() ? nullptr : &it->second;
}

const EventObservable::ObserverList* EventObservable::lookUp(int _type) const
{
    m_cacheList = getObservers(_type);
    m_cacheType = _type;
    m_cacheValid = true;
    return m_cacheList;
}

void EventObservable::detach(const ObserverList* _list)
{
    for (Delivery* delivery = m_deliveries; delivery; delivery = delivery->outer) {
        if (!delivery->list || (_list && delivery->list != _list))
            continue;
        delivery->rest.assign(delivery->list->begin() + delivery->next, delivery->list->begin() + delivery->end);
        delivery->list = nullptr;
        delivery->next = 0;
        delivery->end = delivery->rest.size();
    }
}

void EventObservable::deliver(const ObserverList& _list, Event& _event)
{
    bool others = false;
    for (const ObserverPair& pair : _list)
        others = others || pair.first != this;
    if (!others) {
        // Only this observable's pairs: walk the live list, copying it only
        // if an observer changes it meanwhile.
        Delivery delivery{&_list, 0, _list.size(), {}, m_deliveries, false};
        m_deliveries = &delivery;
        const PopDelivery<Delivery> pop{m_deliveries, delivery};
        for (;;) {
            EventObserver* observer;
            if (delivery.list) {
                if (delivery.next >= delivery.end)
                    break;
                observer = (*delivery.list)[delivery.next++].second;
            } else {
                if (delivery.next >= delivery.end)
                    break;
                observer = delivery.rest[delivery.next++].second;
            }
            observer->onEvent(_event);
            // Destroyed meanwhile: the observers left may have gone with it.
            if (delivery.gone)
                return;
        }
        return;
    }

    // Pairs of other observables (from a copied table): a full copy, this
    // observable's pairs first, then those without an observable.
    const ListSnapshot snapshot(_list);
    Delivery delivery{nullptr, 0, 0, {}, m_deliveries, false};
    m_deliveries = &delivery;
    const PopDelivery<Delivery> pop{m_deliveries, delivery};
    const EventObservable* const owners[] = {this, nullptr};
    for (const EventObservable* owner : owners)
        for (const Entry& entry : snapshot) {
            if (entry.observable != owner)
                continue;
            entry.observer->onEvent(_event);
            if (delivery.gone)
                return;
        }
}

bool EventObservable::isRegistered(int _type, const ObserverPair& _pair) const
{
    const ObserverList* list = getObservers(_type);
    return list && std::find(list->begin(), list->end(), _pair) != list->end();
}

void EventObservable::notifyWindowEvent(const WindowEvent& _event)
{
    const ObserverList* list = findList(_event.type);
    if (!list)
        return;
    const ListSnapshot snapshot(*list);
    const unsigned long removals = m_removals;
    Delivery delivery{nullptr, 0, 0, {}, m_deliveries, false};
    m_deliveries = &delivery;
    const PopDelivery<Delivery> pop{m_deliveries, delivery};
    for (const Entry& entry : snapshot) {
        if (m_removals != removals && !isRegistered(_event.type, ObserverPair(entry.observable, entry.observer)))
            continue;
        entry.observer->onWindowEvent(_event);
        // Destroyed meanwhile: every registration went with it.
        if (delivery.gone)
            return;
    }
}

} // namespace velko
