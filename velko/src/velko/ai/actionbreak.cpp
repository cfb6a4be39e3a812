#include "velko/ai/actionbreak.h"

#include "velko/ai/actionscript.h"

namespace velko {

ActionBreak::ActionBreak() : m_timeLeft(0.0f) {}

ActionBreak::ActionBreak(float _time) : m_timeLeft(_time) {}

ActionBreak::~ActionBreak() = default;

std::ostream& ActionBreak::write(std::ostream& _out) const
{
    return _out << "ActionBreak\n{\n}\n";
}

std::istream& ActionBreak::read(std::istream& _in)
{
    readActionBlock(_in, "ActionBreak", [&](const std::string& _key) {
        if (_key == "time")
            readActionNumber(_in, m_timeLeft);
    });
    return _in;
}

void ActionBreak::update(float _dt)
{
    m_timeLeft -= _dt;
    if (m_timeLeft <= 0.0f)
        setDone(true);
}

} // namespace velko
