#ifndef VELKO_AI_SEEK_H
#define VELKO_AI_SEEK_H

#include "velko/ai/behavior.h"

namespace velko {

// Steers towards a point, or towards a sprite (not owned) whose position it
// follows; reached once nearer than half the activate distance, or once the
// sprite's path since the last steer came that near (a target closer than
// one frame of travel is passed over, not landed on).
class Seek : public Behavior {
public:
    Seek();
    Seek(Sprite* _target, float _activateDistance, float _stepNumber);
    Seek(const velkp::Vector2<float>& _target, float _activateDistance, float _stepNumber);
    Seek(const Seek& _other);
    ~Seek() override;

    Seek* clone() const override { return new Seek(*this); }
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;

    void steer(Sprite* _sprite, velkp::Vector2<float>& _out) override;
    void copyFrom(const Behavior& _source) override;
    std::string getBehaviorType() const override { return "SeekBehavior"; }

    const velkp::Vector2<float>& getTarget() const { return m_target; }
    void setTarget(const velkp::Vector2<float>& _target) { m_target = _target; }
    Sprite* getTargetSprite() const { return m_targetSprite; }
    float getActivateDistance() const { return m_activateDistance; }
    float getStepNumber() const { return m_stepNumber; }
    bool isReached() const { return m_reached; }

private:
    Sprite* m_targetSprite;
    velkp::Vector2<float> m_target;
    float m_activateDistance;
    float m_stepNumber;
    bool m_reached;
    // Where the steered sprite was at the last steer.
    velkp::Vector2<float> m_lastPosition;
    bool m_hasLastPosition = false;
};

} // namespace velko

#endif
