#ifndef VELKO_AI_CUTSCENE_H
#define VELKO_AI_CUTSCENE_H

#include "utils/scriptable.h"

namespace velko {

// A scripted sequence of actions played one after another.
class Cutscene : public tools::Scriptable {
public:
    Cutscene();
    Cutscene(const Cutscene& _other) = default;
    ~Cutscene() override;

    Cutscene* clone() const override { return new Cutscene(*this); }

    // Plays from the first action.
    void start();
    // Advances the current action by _dt seconds; the cutscene finishes
    // once no action is left.
    void update(float _dt);
    bool isFinished() const { return m_finished; }
    bool isPlaying() const { return m_playing; }

private:
    bool m_playing;
    bool m_finished;
    unsigned m_actionIndex;
    unsigned m_actionCount;
};

} // namespace velko

#endif
