#ifndef VELKO_CORE_EVENTOBSERVER_H
#define VELKO_CORE_EVENTOBSERVER_H

#include "velko/core/event.h"
#include "velko/core/windowevent.h"

namespace velko {

// Base of every observer of engine and window events.
class EventObserver {
public:
    virtual ~EventObserver() = default;
    virtual void onEvent(Event& _event) { (void)_event; }
    virtual void onWindowEvent(const WindowEvent& _event) { (void)_event; }
};

} // namespace velko

#endif
