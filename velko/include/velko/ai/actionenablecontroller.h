#ifndef VELKO_AI_ACTIONENABLECONTROLLER_H
#define VELKO_AI_ACTIONENABLECONTROLLER_H

#include "utils/scriptable.h"
#include "velko/ai/action.h"
#include "velko/core/eventobservable.h"

namespace velko {

// Switches the player's controllers on (event 171) or off (event 170),
// raised once through the event manager with this action as the sender.
// The observable part serves only as that sender.
class ActionEnableController : public Action, public tools::Scriptable, public EventObservable {
public:
    enum ControllerEvent { ControllerOff = 170, ControllerOn = 171 };

    ActionEnableController();
    explicit ActionEnableController(bool _enable);
    ActionEnableController(const ActionEnableController& _other) = default;
    ~ActionEnableController() override;

    ActionEnableController* clone() const override { return new ActionEnableController(*this); }
    // Writes no key: read back, the action switches off.
    std::ostream& write(std::ostream& _out) const override;
    // "enable": on only for "1".
    std::istream& read(std::istream& _in) override;

    void update(float _dt) override;

    bool isEnable() const { return m_enable; }
    void setEnable(bool _enable) { m_enable = _enable; }

private:
    bool m_enable;
};

} // namespace velko

#endif
