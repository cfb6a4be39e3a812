#ifndef VELKO_CORE_EVENTOBSERVABLE_H
#define VELKO_CORE_EVENTOBSERVABLE_H

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "velko/core/event.h"
#include "velko/core/eventobserver.h"
#include "velko/core/windowevent.h"

namespace velko {

// Keeps, per event type, the observers registered on it and delivers events
// to them synchronously. Observers are not owned.
class EventObservable {
public:
    typedef std::pair<EventObservable*, EventObserver*> ObserverPair;
    typedef std::vector<ObserverPair> ObserverList;
    typedef std::map<int, ObserverList> ObserverTable;

    EventObservable();
    EventObservable(int _type, EventObserver* _observer);
    explicit EventObservable(const ObserverTable& _table);
    // Registrations belong to the observable they were made on: a copy
    // starts without observers, and assignment keeps the target's own.
    EventObservable(const EventObservable& _other);
    EventObservable& operator=(const EventObservable& _other);
    virtual ~EventObservable();

    void addObserver(int _type, EventObserver* _observer);
    // Removes every registration of the observer for the type.
    void removeObserver(int _type, EventObserver* _observer);
    void removeObservers(int _type);
    void removeAllObservers();
    // The type's list, or null when nobody observes the type.
    const ObserverList* getObservers(int _type) const;
    // Expires when the observable is destroyed: an observer that does not
    // own it keeps this to know whether it may still leave it. Main thread.
    std::weak_ptr<const void> getLifeToken() const;

    // Engine events: delivered over a copy of the type's list, so observers
    // may register or remove themselves from inside onEvent.
    void notify(Event& _event)
    {
        const ObserverList* list = findList(_event.getType());
        if (!list)
            return;
        // A single observer needs no copy: it is called once whatever it does.
        if (list->size() == 1 && list->front().first == this)
            list->front().second->onEvent(_event);
        else
            deliver(*list, _event);
    }
    // Window events: delivered over a copy of the type's list; a pair removed
    // during the delivery is skipped.
    void notifyWindowEvent(const WindowEvent& _event);

private:
    bool isRegistered(int _type, const ObserverPair& _pair) const;
    // The type's list through a one-entry cache of the last lookup.
    const ObserverList* findList(int _type) const
    {
        if (m_cacheValid && m_cacheType == _type)
            return m_cacheList;
        return lookUp(_type);
    }
    const ObserverList* lookUp(int _type) const;
    void deliver(const ObserverList& _list, Event& _event);
    void changed() { m_cacheValid = false; }
    // Gives every running delivery over the list (every list when null) its
    // own copy of the entries it has still to call, before the list changes.
    void detach(const ObserverList* _list);

    struct Delivery;

    ObserverTable m_observers;
    unsigned long m_removals;
    mutable bool m_cacheValid;
    mutable int m_cacheType;
    mutable const ObserverList* m_cacheList;
    Delivery* m_deliveries;
    // Made on the first request; a copy has its own.
    mutable std::shared_ptr<const char> m_life;
};

} // namespace velko

#endif
