#ifndef VELKO_AI_ACTIONENTITYFLIP_H
#define VELKO_AI_ACTIONENTITYFLIP_H

#include "utils/scriptable.h"
#include "velko/ai/entityaction.h"

namespace velko {

// Sets both flips of an entity's sprite. The entity is not owned.
class ActionEntityFlip : public EntityAction, public tools::Scriptable {
public:
    // Both flips on.
    ActionEntityFlip();
    ActionEntityFlip(const ActionEntityFlip& _other) = default;
    ~ActionEntityFlip() override;

    ActionEntityFlip* clone() const override { return new ActionEntityFlip(*this); }
    std::ostream& write(std::ostream& _out) const override;
    // "entityName", "flipX" and "flipY" (on only for "1").
    std::istream& read(std::istream& _in) override;

    void begin() override;
    // Done at once, with or without an entity.
    void update(float _dt) override;

    void setFlip(bool _x, bool _y)
    {
        m_flipX = _x;
        m_flipY = _y;
    }
    bool getFlipX() const { return m_flipX; }
    bool getFlipY() const { return m_flipY; }

private:
    bool m_flipX;
    bool m_flipY;
};

} // namespace velko

#endif
