#ifndef VELKO_AI_ACTIONBREAK_H
#define VELKO_AI_ACTIONBREAK_H

#include "utils/scriptable.h"
#include "velko/ai/action.h"

namespace velko {

// A cutscene pause: done once its time has run out.
class ActionBreak : public Action, public tools::Scriptable {
public:
    ActionBreak();
    explicit ActionBreak(float _time);
    ActionBreak(const ActionBreak& _other) = default;
    ~ActionBreak() override;

    ActionBreak* clone() const override { return new ActionBreak(*this); }
    // Writes no key: read back, the break has no time.
    std::ostream& write(std::ostream& _out) const override;
    // "time": seconds; a value that is not a finite number is refused with a
    // warning.
    std::istream& read(std::istream& _in) override;

    void update(float _dt) override;

    float getTimeLeft() const { return m_timeLeft; }
    void setTimeLeft(float _time) { m_timeLeft = _time; }

private:
    float m_timeLeft;
};

} // namespace velko

#endif
