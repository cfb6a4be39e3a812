/*
 * Gathers events from the SFML window and then the injected queue, keeps those that translate, and
 * notifies observers of them. The list grows from poll to poll until clearEvents empties it.
 */
#include "velko/core/eventmanager.h"

#include <SFML/Graphics/RenderWindow.hpp>

#include "velko/core/sfmlmanager.h"

namespace velko {

EventManager* EventManager::s_instance = nullptr;

EventManager* EventManager::getInstance()
{
    if (!s_instance)
        s_instance = new EventManager();
    return s_instance;
}

void EventManager::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

void EventManager::pollEvents()
{
    pollEvents(SFMLManager::getInstance()->getWindow());
}

void EventManager::append(const sf::Event& _event)
{
    WindowEvent event;
    if (translateWindowEvent(_event, event))
        m_events.push_back(event);
}

void EventManager::pollEvents(sf::Window* _window)
{
    // Delivery starts here, past events held from earlier polls: with 3 held and 2 new, it covers
    // indexes 3 and 4.
    const std::size_t first = m_events.size();
    if (_window) {
        sf::Event event;
        while (_window->pollEvent(event))
            append(event);
    }
    while (!m_injected.empty()) {
        append(m_injected.front());
        m_injected.pop_front();
    }
    // Delivered by index: an observer may poll again or clear the list.
    for (std::size_t i = first; i < m_events.size(); ++i) {
        // Copied, since an observer that polls or clears changes the storage a reference would
        // point into.
        const WindowEvent event = m_events[i];
        notifyWindowEvent(event);
    }
}

void EventManager::clearEvents()
{
    m_events.clear();
}

void EventManager::injectEvent(const sf::Event& _event)
{
    m_injected.push_back(_event);
}

} // namespace velko
