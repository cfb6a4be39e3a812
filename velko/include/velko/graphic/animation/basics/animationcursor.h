#ifndef VELKO_GRAPHIC_ANIMATION_BASICS_ANIMATIONCURSOR_H
#define VELKO_GRAPHIC_ANIMATION_BASICS_ANIMATIONCURSOR_H

#include <cstdint>
#include <string>

#include "velko/resources/resource.h"

namespace velko {

class Animation;
class AnimationFrame;

// Playback state of one animation on one drawable: the frame shown, the
// time spent on it, the loops left, the speed, the direction and an
// optional range of frames. The animation is not owned.
class AnimationCursor {
public:
    AnimationCursor();
    // Named after the animation, then attached.
    explicit AnimationCursor(Animation* _animation);
    AnimationCursor(const std::string& _name, Animation* _animation);
    AnimationCursor(const AnimationCursor& _other) = default;
    AnimationCursor& operator=(const AnimationCursor& _other) = default;
    ~AnimationCursor();

    // Attaches the animation; a loaded one also resets the frame, the
    // loops, the direction and the time, and starts playing when it can.
    void setAnimation(Animation* _animation);
    void attach(Animation* _animation) { setAnimation(_animation); }
    // Advances by the window manager's last frame time, at most one pass
    // over the frames.
    void update()
    {
        m_frameChanged = false;
        if (!canAdvance())
            return;
        m_elapsed += frameTimeMilliseconds();
        if (m_elapsed >= m_pause / m_speed)
            catchUp();
    }
    // Advances by _milliseconds (update's step, for callers with their own clock).
    void advance(float _milliseconds);
    bool isFinished() const;

    void play() { m_playing = true; }
    void pause() { m_playing = false; }
    void togglePlay() { m_playing = !m_playing; }
    bool isPlaying() const { return m_playing; }
    void rewind();
    void resetLoops();
    void restart();

    void setReverse(bool _reverse) { m_reverse = _reverse; }
    bool isReverse() const { return m_reverse; }
    void setSpeed(float _speed) { m_speed = _speed; }
    float getSpeed() const { return m_speed; }
    void setLoops(std::int32_t _loops) { m_loops = _loops; }
    std::int32_t getLoops() const { return m_loops; }
    // -1 means the animation's first (last) frame; a frame outside the
    // attached animation is refused with a warning.
    void setStartFrame(std::int32_t _frame);
    std::int32_t getStartFrame() const { return m_startFrame; }
    void setEndFrame(std::int32_t _frame);
    std::int32_t getEndFrame() const { return m_endFrame; }
    void setEndFrameAndLoops(std::int32_t _frame, std::int32_t _loops);
    void setAnimationName(const std::string& _name) { m_name = _name; }
    std::string getAnimationName() const { return m_name; }
    Animation* getAnimation() const { return m_animation; }
    bool hasFrameChanged() const { return m_frameChanged; }
    bool isAnimationLoaded() const;
    float getElapsed() const { return m_elapsed; }

    // Ignored outside 0 to frame count - 1.
    void setCurrentFrame(std::int32_t _frame);
    std::int32_t getCurrentFrame() const { return m_currentFrame; }
    AnimationFrame* getCurrentFrameObject() const;
    ResourcePtr getCurrentImage() const;
    std::int32_t getCurrentPause() const;
    int getFrameWidth(std::int32_t _index) const;
    int getFrameHeight(std::int32_t _index) const;

private:
    bool canAdvance() const { return m_playing && m_loops != 0 && (m_speed <= -0.0001f || m_speed >= 0.0001f); }
    static float frameTimeMilliseconds();
    // Passes the frames whose time is over.
    void catchUp();
    // The current frame's pause is read from the animation when the frame
    // changes, so that an update that passes no frame does not ask it.
    void readPause();
    // The frame a restart begins on.
    std::int32_t startingFrame() const;
    // True when _frame is -1 or a frame number of the attached animation.
    bool checkRangeFrame(std::int32_t _frame, const char* _which) const;

    std::int32_t m_currentFrame;
    std::int32_t m_loops;
    bool m_playing;
    bool m_frameChanged;
    bool m_reverse;
    float m_elapsed;
    float m_speed;
    std::int32_t m_endFrame;
    Animation* m_animation;
    std::int32_t m_startFrame;
    // Kept beside the fields that update reads, ahead of the name.
    float m_pause;
    std::string m_name;
};

} // namespace velko

#endif
