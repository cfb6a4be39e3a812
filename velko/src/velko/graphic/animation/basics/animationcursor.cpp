/*
 * Plays an animation over time: advance adds milliseconds, and once the current frame's pause is
 * used up, catchUp steps through the frames, wraps and counts loops. A loaded animation must be
 * attached through setAnimation first, since several methods use m_animation without a check. A
 * start or end frame of -1 means the animation's own bound, and a negative loop count plays
 * endlessly. m_pause caches the pause of m_currentFrame, so code that moves the frame calls
 * readPause afterwards. The cursor borrows the animation and does not delete it.
 */
#include "velko/graphic/animation/basics/animationcursor.h"

#include "utils/loghook.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/animation/basics/animation.h"

namespace velko {

AnimationCursor::AnimationCursor()
    : m_currentFrame(0), m_loops(0), m_playing(false), m_frameChanged(false), m_reverse(false), m_elapsed(0.0f),
      m_speed(1.0f), m_endFrame(-1), m_animation(nullptr), m_startFrame(-1), m_pause(0.0f)
{
}

AnimationCursor::AnimationCursor(Animation* _animation) : AnimationCursor()
{
    if (_animation)
        m_name = _animation->getName();
    setAnimation(_animation);
}

AnimationCursor::AnimationCursor(const std::string& _name, Animation* _animation) : AnimationCursor()
{
    m_name = _name;
    setAnimation(_animation);
}

AnimationCursor::~AnimationCursor()
{
    m_animation = nullptr;
}

// -1 passes as "no bound", and so does any frame while there is no loaded animation to compare it
// with; setAnimation repeats the check when one is attached.
bool AnimationCursor::checkRangeFrame(std::int32_t _frame, const char* _which) const
{
    if (_frame == -1 || !m_animation || !m_animation->isLoaded())
        return true;
    if (_frame >= m_animation->getFirstFrame() && _frame <= m_animation->getLastFrame())
        return true;
    tools::logWarning("Animation %s: %s frame %i is outside the animation, ignored\n", m_name.c_str(), _which,
                      static_cast<int>(_frame));
    return false;
}

// With a range of 2 to 5 inside frames 0 to 7, this gives 2 going forwards and 5 in reverse;
// without a range it gives 0 and 7.
std::int32_t AnimationCursor::startingFrame() const
{
    if (m_startFrame != -1 && !m_reverse)
        return m_startFrame;
    if (m_endFrame != -1 && m_reverse)
        return m_endFrame;
    return m_reverse ? m_animation->getLastFrame() : m_animation->getFirstFrame();
}

void AnimationCursor::setAnimation(Animation* _animation)
{
    // Frames read on a deferring thread take their images once played here.
    if (_animation)
        _animation->loadDeferredFrames();
    m_animation = _animation;
    // Without a loaded animation, the frame, loop and timing state stays as it was.
    if (!m_animation || !m_animation->isLoaded())
        return;
    // Bounds chosen for an earlier animation may not fit this one, so they are dropped before
    // startingFrame uses them.
    if (!checkRangeFrame(m_startFrame, "start"))
        m_startFrame = -1;
    if (!checkRangeFrame(m_endFrame, "end"))
        m_endFrame = -1;
    m_currentFrame = startingFrame();
    m_loops = m_animation->getLoops();
    // A single frame or a loop count of zero leaves nothing to play.
    m_playing = m_loops != 0 && m_animation->getFrameCount() > 1;
    m_reverse = false;
    m_elapsed = 0.0f;
    m_frameChanged = true;
    readPause();
}

float AnimationCursor::frameTimeMilliseconds()
{
    return SFMLManager::getInstance()->getFrameTime() * 1000.0f;
}

void AnimationCursor::readPause()
{
    m_pause = m_animation ? static_cast<float>(m_animation->getFramePause(m_currentFrame)) : 0.0f;
}

void AnimationCursor::advance(float _milliseconds)
{
    // Cleared before the canAdvance check, so a cursor that is not advancing reports no frame
    // change.
    m_frameChanged = false;
    if (!canAdvance())
        return;
    m_elapsed += _milliseconds;
    if (m_elapsed >= m_pause / m_speed)
        catchUp();
}

// With three frames of 100 ms at speed 1 and 250 ms elapsed on frame 0, two passes lead to frame 2
// with 50 ms left over. At speed 2 the threshold would be 50 ms per frame.
void AnimationCursor::catchUp()
{
    float threshold = m_pause / m_speed;
    const std::int32_t first = m_animation->getFirstFrame();
    const std::int32_t last = m_animation->getLastFrame();
    // One pass over the frames held at most, so that frames without a pause
    // (or a negative speed) cannot hold the loop; the declared count may be
    // far larger than the frames listed.
    const std::size_t held = m_animation->getFrames().size();
    std::int32_t budget = held > 0 && held < 0x7fffffff ? static_cast<std::int32_t>(held) : 1;
    while (m_elapsed > threshold && m_loops != 0) {
        // Once the budget is spent, the leftover time is cut to one threshold, so the backlog does
        // not grow from call to call.
        if (budget-- <= 0) {
            m_elapsed = threshold > 0.0f ? threshold : 0.0f;
            break;
        }
        m_frameChanged = true;
        if (!m_reverse) {
            const bool atEnd = m_endFrame != -1 ? m_currentFrame == m_endFrame : m_currentFrame == last;
            if (atEnd) {
                // Only a positive count runs down; a negative one never reaches zero, so playback
                // keeps wrapping.
                if (m_loops > 0)
                    --m_loops;
                if (m_loops == 0) {
                    m_playing = false;
                    // Held at the threshold instead of reduced, so that isFinished sees the last
                    // pause as used up.
                    m_elapsed = threshold;
                } else {
                    m_currentFrame = m_startFrame != -1 ? m_startFrame : first;
                    m_elapsed -= threshold;
                }
            } else {
                ++m_currentFrame;
                // An end frame may lie before the start frame: with frames 0 to 7, start 5 and end
                // 2, the order is 5, 6, 7, 0, 1, 2, then 5 again.
                if (m_endFrame != -1 && m_currentFrame > last)
                    m_currentFrame = first;
                if (m_loops != 0)
                    m_elapsed -= threshold;
            }
        } else {
            // Mirror of the forward branch: the start frame ends a pass and the end frame begins
            // the next.
            const bool atEnd = m_startFrame != -1 ? m_currentFrame == m_startFrame : m_currentFrame == first;
            if (atEnd) {
                if (m_loops > 0)
                    --m_loops;
                if (m_loops == 0) {
                    m_playing = false;
                    m_elapsed = threshold;
                } else {
                    m_currentFrame = m_endFrame != -1 ? m_endFrame : last;
                    m_elapsed -= threshold;
                }
            } else {
                --m_currentFrame;
                if (m_startFrame != -1 && m_currentFrame < first)
                    m_currentFrame = last;
                if (m_loops != 0)
                    m_elapsed -= threshold;
            }
        }
        readPause();
        if (m_loops != 0)
            threshold = m_pause / m_speed;
    }
}

bool AnimationCursor::isFinished() const
{
    if (!m_animation)
        return false;
    if (m_elapsed < m_pause / m_speed)
        return false;
    if (m_loops >= 0 && m_playing)
        return false;
    if (m_reverse)
        return m_currentFrame == m_animation->getFirstFrame();
    return m_currentFrame >= m_animation->getLastFrame();
}

void AnimationCursor::rewind()
{
    m_currentFrame = m_reverse ? m_animation->getLastFrame() : m_animation->getFirstFrame();
    m_frameChanged = true;
    readPause();
}

void AnimationCursor::resetLoops()
{
    m_loops = m_animation->getLoops();
}

void AnimationCursor::restart()
{
    resetLoops();
    m_currentFrame = startingFrame();
    readPause();
}

void AnimationCursor::setStartFrame(std::int32_t _frame)
{
    if (checkRangeFrame(_frame, "start"))
        m_startFrame = _frame;
}

void AnimationCursor::setEndFrame(std::int32_t _frame)
{
    if (checkRangeFrame(_frame, "end"))
        m_endFrame = _frame;
}

void AnimationCursor::setEndFrameAndLoops(std::int32_t _frame, std::int32_t _loops)
{
    // A refused end frame keeps the old bound, but the loop count is taken either way.
    setEndFrame(_frame);
    m_loops = _loops;
}

bool AnimationCursor::isAnimationLoaded() const
{
    return m_animation->isLoaded();
}

void AnimationCursor::setCurrentFrame(std::int32_t _frame)
{
    if (_frame < 0 || _frame >= m_animation->getFrameCount())
        return;
    m_currentFrame = _frame;
    readPause();
}

AnimationFrame* AnimationCursor::getCurrentFrameObject() const
{
    return m_animation->getFrame(m_currentFrame);
}

ResourcePtr AnimationCursor::getCurrentImage() const
{
    return m_animation->getFrameImage(m_currentFrame);
}

std::int32_t AnimationCursor::getCurrentPause() const
{
    return m_animation->getFramePause(m_currentFrame);
}

int AnimationCursor::getFrameWidth(std::int32_t _index) const
{
    return m_animation->getFrameWidth(_index);
}

int AnimationCursor::getFrameHeight(std::int32_t _index) const
{
    return m_animation->getFrameHeight(_index);
}

} // namespace velko
