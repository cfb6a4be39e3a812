/*
 * Sends one ControllerOn or ControllerOff event through the event manager and finishes; the choice
 * comes from the constructor or the script and is off by default.
 */
#include "velko/ai/actionenablecontroller.h"

#include "velko/ai/actionscript.h"
#include "velko/core/event.h"
#include "velko/core/eventmanager.h"

namespace velko {

ActionEnableController::ActionEnableController() : m_enable(false) {}

ActionEnableController::ActionEnableController(bool _enable) : m_enable(_enable) {}

ActionEnableController::~ActionEnableController() = default;

std::ostream& ActionEnableController::write(std::ostream& _out) const
{
    return _out << "ActionEnableController\n{\n}\n";
}

std::istream& ActionEnableController::read(std::istream& _in)
{
    readActionBlock(_in, "ActionEnableController", [&](const std::string& _key) {
        // Only the word 1 enables; "true" reads as off.
        if (_key == "enable")
            m_enable = readActionFlag(_in);
    });
    return _in;
}

void ActionEnableController::update(float)
{
    // A further update after the action is done would otherwise send the event again.
    if (isDone())
        return;
    Event event(static_cast<EventObservable*>(this), m_enable ? ControllerOn : ControllerOff);
    EventManager::getInstance()->notify(event);
    setDone(true);
}

} // namespace velko
