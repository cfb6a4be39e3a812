#ifndef VELKO_CORE_EVENTMANAGER_H
#define VELKO_CORE_EVENTMANAGER_H

#include <deque>
#include <vector>

#include <SFML/Window/Event.hpp>

#include "velko/core/eventobservable.h"
#include "velko/core/windowevent.h"

namespace sf {
class Window;
}

namespace velko {

// The process-wide observable: collects the window's events once per frame
// and hands each to the observers of its type.
class EventManager : public EventObservable {
public:
    static EventManager* getInstance();
    static void destroyInstance();

    // Collects the events pending on the window manager's window, then the
    // injected ones, and delivers them in order.
    void pollEvents();
    // The same with an explicit window (null: injected events only).
    void pollEvents(sf::Window* _window);
    void clearEvents();
    const std::vector<WindowEvent>& getEvents() const { return m_events; }

    // Test seam: queues an event that the next poll merges after the
    // window's own events.
    void injectEvent(const sf::Event& _event);

private:
    EventManager() = default;
    ~EventManager() override = default;

    void append(const sf::Event& _event);

    static EventManager* s_instance;
    std::vector<WindowEvent> m_events;
    std::deque<sf::Event> m_injected;
};

} // namespace velko

#endif
