/*
 * Counts a time down in seconds and finishes the action once none is left. The time comes from the
 * constructor or the script, and the countdown uses up that same field.
 */
#include "velko/ai/actionbreak.h"

#include "utils/loghook.h"
#include "utils/utils.h"
#include "velko/ai/actionscript.h"

#include <cmath>
#include <string>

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
        std::string token;
        // Reading a plain word first means a malformed number does not put the stream itself in a
        // failed state.
        if (_key != "time" || !(_in >> token))
            return;
        // Not a number, or one beyond a float (nan, inf): the time stays.
        float seconds = 0.0f;
        if (tools::fromString(seconds, token) && std::isfinite(seconds))
            m_timeLeft = seconds;
        else
            tools::logWarning("ActionBreak : time \"%s\" is not a finite number of seconds, %g kept\n", token.c_str(),
                              static_cast<double>(m_timeLeft));
    });
    return _in;
}

// With 1.0 left and steps of 0.4, the third update reaches -0.2 and finishes.
void ActionBreak::update(float _dt)
{
    m_timeLeft -= _dt;
    if (m_timeLeft <= 0.0f)
        setDone(true);
}

} // namespace velko
