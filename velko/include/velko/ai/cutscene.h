#ifndef VELKO_AI_CUTSCENE_H
#define VELKO_AI_CUTSCENE_H

#include "utils/scriptable.h"

#include <string>
#include <vector>

namespace velko {

class Action;

// A scripted sequence of actions run one after another, one frame at a
// time: each action is begun, updated until done, then ended, and the next
// begun. The cutscene owns its actions.
class Cutscene : public tools::Scriptable {
public:
    Cutscene();
    // The flags and the script part; no action (actions are not shared).
    Cutscene(const Cutscene& _other);
    Cutscene& operator=(const Cutscene& _other) = delete;
    ~Cutscene() override;

    Cutscene* clone() const override { return new Cutscene(*this); }
    // The block with "playOnce"; the actions are not written.
    std::ostream& write(std::ostream& _out) const override;
    // Action blocks by class word and "playOnce"; a nested block of another
    // type is skipped whole.
    std::istream& read(std::istream& _in) override;

    // Begins the first action.
    virtual void play();
    // Back to the first action; played stays set only with playOnce. The
    // current action is neither ended nor reset.
    virtual void stop();
    virtual void beginCurrent();
    // Ends the current action of a cutscene that is interrupted.
    virtual void endCurrent();
    // Updates the current action; once done it is ended and the next one
    // begun (updated from the next frame on). Stops past the last action.
    virtual void update(float _dt);
    // Ends every action, done or not.
    virtual void endAll();

    void setPlayOnce(bool _playOnce) { m_playOnce = _playOnce; }
    void setFinished(bool _finished) { m_finished = _finished; }
    void setUserFlag(bool _flag) { m_userFlag = _flag; }
    void setSecondUserFlag(bool _flag) { m_secondUserFlag = _flag; }
    bool isPlayOnce() const { return m_playOnce; }
    bool isFinished() const { return m_finished; }
    bool getUserFlag() const { return m_userFlag; }
    bool isRunning() const { return m_played && !m_finished; }
    // False once a play-once cutscene has run to its end.
    bool canPlay() const { return !(m_playOnce && m_played && m_finished); }

    // Takes ownership of _action.
    void addAction(Action* _action);
    void deleteActions();
    const std::vector<Action*>& getActions() const { return m_actions; }
    unsigned getIndex() const { return m_index; }

    // A new action of the class word, or null for a word that names none.
    static Action* makeAction(const std::string& _word);

private:
    std::vector<Action*> m_actions;
    unsigned m_index;
    bool m_playOnce;
    bool m_played;
    bool m_finished;
    bool m_userFlag;
    bool m_secondUserFlag;
};

} // namespace velko

#endif
