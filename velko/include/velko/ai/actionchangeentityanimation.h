#ifndef VELKO_AI_ACTIONCHANGEENTITYANIMATION_H
#define VELKO_AI_ACTIONCHANGEENTITYANIMATION_H

#include "utils/scriptable.h"
#include "velko/ai/entityaction.h"

#include <cstdint>
#include <string>

namespace velko {

// Starts one of an entity's animations by name, optionally reversed, over
// a range of frames and a number of loops, and may wait for its end. The
// entity is not owned.
class ActionChangeEntityAnimation : public EntityAction, public tools::Scriptable {
public:
    ActionChangeEntityAnimation();
    ActionChangeEntityAnimation(const std::string& _entityName, const std::string& _animation, bool _reverse);
    ActionChangeEntityAnimation(const std::string& _entityName, const std::string& _animation, bool _waitEnd,
                                bool _reverse);
    ActionChangeEntityAnimation(Entity* _entity, const std::string& _animation, bool _reverse);
    ActionChangeEntityAnimation(Entity* _entity, const std::string& _animation, bool _waitEnd, bool _reverse);
    ActionChangeEntityAnimation(const ActionChangeEntityAnimation& _other) = default;
    ~ActionChangeEntityAnimation() override;

    ActionChangeEntityAnimation* clone() const override { return new ActionChangeEntityAnimation(*this); }
    // Writes no key.
    std::ostream& write(std::ostream& _out) const override;
    // "entityName", "animationName", "loops", "startFrame", "endFrame";
    // "waitAnimationEnd" and "reverse" (on for any word but "0").
    std::istream& read(std::istream& _in) override;

    // Loops 0, start frame 0 and end frame -1 keep the cursor's own.
    void begin() override;
    // Done at once, or, when waiting, once the animation stops playing;
    // without an entity or without that animation done at once.
    void update(float _dt) override;

    const std::string& getAnimationName() const { return m_animationName; }
    bool isWaitingEnd() const { return m_waitEnd; }
    void setLoops(std::int32_t _loops) { m_loops = _loops; }
    void setFrames(std::int32_t _start, std::int32_t _end)
    {
        m_startFrame = _start;
        m_endFrame = _end;
    }

private:
    std::string m_animationName;
    bool m_waitEnd;
    std::int32_t m_loops;
    std::int32_t m_startFrame;
    std::int32_t m_endFrame;
    bool m_reverse;
    // Set by begin when the entity has the animation.
    bool m_started;
};

} // namespace velko

#endif
