#ifndef THEORAPLAYER_THEORATIMER_H
#define THEORAPLAYER_THEORATIMER_H

// A clip's clock in seconds; advanced by update while not paused.
class TheoraTimer {
public:
    TheoraTimer() = default;
    virtual ~TheoraTimer() = default;

    virtual float getTime() { return m_time; }
    // Adds _seconds times the speed unless paused.
    virtual void update(float _seconds);
    virtual void pause() { m_paused = true; }
    virtual void play() { m_paused = false; }
    virtual bool isPaused() { return m_paused; }
    // Pauses and goes back to 0.
    virtual void stop();
    virtual void setSpeed(float _speed) { m_speed = _speed; }
    virtual float getSpeed() { return m_speed; }
    virtual void seek(float _time) { m_time = _time; }

protected:
    float m_time = 0.0f;
    float m_speed = 1.0f;
    bool m_paused = false;
};

#endif
