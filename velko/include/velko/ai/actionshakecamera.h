#ifndef VELKO_AI_ACTIONSHAKECAMERA_H
#define VELKO_AI_ACTIONSHAKECAMERA_H

#include "utils/scriptable.h"
#include "velko/ai/action.h"
#include "velko/ai/camerashake.h"

namespace velko {

// Asks the cameras to shake: raises engine event 140 once, through the
// event manager, with its own shake record as data (observers copy it).
class ActionShakeCamera : public Action, public tools::Scriptable {
public:
    // Starts from the default shake.
    ActionShakeCamera();
    explicit ActionShakeCamera(const CameraShake& _shake);
    ActionShakeCamera(const ActionShakeCamera& _other) = default;
    ~ActionShakeCamera() override;

    ActionShakeCamera* clone() const override { return new ActionShakeCamera(*this); }
    // Writes no key: read back, the action has the default shake.
    std::ostream& write(std::ostream& _out) const override;
    // One key per field of the record, named like it.
    std::istream& read(std::istream& _in) override;

    void update(float _dt) override;

    const CameraShake& getShake() const { return m_shake; }
    void setShake(const CameraShake& _shake) { m_shake = _shake; }

private:
    CameraShake m_shake;
};

} // namespace velko

#endif
