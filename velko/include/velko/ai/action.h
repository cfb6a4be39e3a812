#ifndef VELKO_AI_ACTION_H
#define VELKO_AI_ACTION_H

namespace velko {

// One step of a cutscene: begun when it becomes current, updated every
// frame until it reports itself done, then ended. The cutscene that holds
// an action owns it.
class Action {
public:
    Action() : m_done(false) {}
    Action(const Action& _other) = default;
    Action& operator=(const Action& _other) = default;
    virtual ~Action();

    virtual void begin() {}
    // _dt: the frame time in seconds.
    virtual void update(float _dt) { (void)_dt; }
    virtual void end() {}
    // Only setDone changes the flag: an action begun again stays done.
    virtual bool isDone() const { return m_done; }
    virtual void setDone(bool _done) { m_done = _done; }

private:
    bool m_done;
};

} // namespace velko

#endif
