/*
 * Starts a named animation on an entity and, when asked to, holds the action until that animation
 * stops playing. begin finds the entity, sets the animation and applies direction, frame range and
 * loop count to its cursor, while update only decides when the action is done. The two are linked
 * by m_started, which stays false when begin could not start anything, so that update finishes at
 * once instead of waiting.
 */
#include "velko/ai/actionchangeentityanimation.h"

#include "utils/loghook.h"
#include "utils/utils.h"
#include "velko/ai/actionscript.h"
#include "velko/environment/entity.h"
#include "velko/graphic/animation/basics/animationcursor.h"

namespace velko {

namespace {
const char* const kActionChangeEntityAnimationName = "ActionChangeEntityAnimation";
} // namespace

ActionChangeEntityAnimation::ActionChangeEntityAnimation()
    : m_waitEnd(false), m_loops(0), m_startFrame(0), m_endFrame(-1), m_reverse(false), m_started(false)
{
}

// Passes false for the wait, so the action is done on its first update.
ActionChangeEntityAnimation::ActionChangeEntityAnimation(const std::string& _entityName, const std::string& _animation,
                                                         bool _reverse)
    : ActionChangeEntityAnimation(_entityName, _animation, false, _reverse)
{
}

ActionChangeEntityAnimation::ActionChangeEntityAnimation(const std::string& _entityName, const std::string& _animation,
                                                         bool _waitEnd, bool _reverse)
    : EntityAction(_entityName), m_animationName(_animation), m_waitEnd(_waitEnd), m_loops(0), m_startFrame(0),
      m_endFrame(-1), m_reverse(_reverse), m_started(false)
{
}

ActionChangeEntityAnimation::ActionChangeEntityAnimation(Entity* _entity, const std::string& _animation,
                                                         bool _reverse)
    : ActionChangeEntityAnimation(_entity, _animation, false, _reverse)
{
}

ActionChangeEntityAnimation::ActionChangeEntityAnimation(Entity* _entity, const std::string& _animation,
                                                         bool _waitEnd, bool _reverse)
    : EntityAction(_entity), m_animationName(_animation), m_waitEnd(_waitEnd), m_loops(0), m_startFrame(0),
      m_endFrame(-1), m_reverse(_reverse), m_started(false)
{
}

ActionChangeEntityAnimation::~ActionChangeEntityAnimation() = default;

std::ostream& ActionChangeEntityAnimation::write(std::ostream& _out) const
{
    return _out << kActionChangeEntityAnimationName << "\n{\n}\n";
}

std::istream& ActionChangeEntityAnimation::read(std::istream& _in)
{
    readActionBlock(_in, kActionChangeEntityAnimationName, [&](const std::string& _key) {
        if (readEntityName(_in, _key))
            return;
        if (_key == "animationName") {
            _in >> m_animationName;
        } else if (_key == "waitAnimationEnd") {
            _in >> tools::asScript(m_waitEnd);
        } else if (_key == "loops") {
            readActionNumber(_in, m_loops);
        } else if (_key == "startFrame") {
            readActionNumber(_in, m_startFrame);
        } else if (_key == "endFrame") {
            readActionNumber(_in, m_endFrame);
        } else if (_key == "reverse") {
            _in >> tools::asScript(m_reverse);
        }
    });
    return _in;
}

void ActionChangeEntityAnimation::begin()
{
    EntityAction::begin();
    // Cleared first, so that a begin which fails does not inherit the true of an earlier run.
    m_started = false;
    if (!checkEntity(kActionChangeEntityAnimationName) || m_animationName.empty())
        return;
    // A missing animation is reported by the sprite.
    AnimationCursor* cursor = getEntity()->setAnimationByName(m_animationName);
    if (!cursor)
        return;
    m_started = true;
    // With m_reverse false nothing is called, and the cursor keeps the direction it came with.
    if (m_reverse)
        cursor->setReverse(true);
    // The defaults 0 and -1 stand for "not given": the cursor's own first and last frames are then
    // left alone.
    if (m_startFrame != 0)
        cursor->setStartFrame(m_startFrame);
    if (m_endFrame != -1)
        cursor->setEndFrame(m_endFrame);
    cursor->restart();
    // A count of 0 leaves the cursor's loop setting as it is.
    if (m_loops != 0)
        cursor->setLoops(m_loops);
    cursor->play();
}

void ActionChangeEntityAnimation::update(float)
{
    if (!m_waitEnd || !m_started) {
        setDone(true);
        return;
    }
    // The entity is asked for again on each update because it may be gone since begin. A null
    // entity or cursor ends the wait, which would otherwise have nothing left to end it.
    const AnimationCursor* cursor = getEntity() ? getEntity()->getAnimationCursor() : nullptr;
    if (!cursor || !cursor->isPlaying())
        setDone(true);
}

} // namespace velko
