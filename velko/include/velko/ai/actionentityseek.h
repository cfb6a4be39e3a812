#ifndef VELKO_AI_ACTIONENTITYSEEK_H
#define VELKO_AI_ACTIONENTITYSEEK_H

#include "utils/scriptable.h"
#include "velko/ai/entityaction.h"

namespace velko {

class Seek;

// Makes an entity seek a point until it reaches it. The action owns its
// seek until it begins: the entity's mind then takes it, and the action's
// end has the mind delete it. The entity is not owned.
class ActionEntitySeek : public EntityAction, public tools::Scriptable {
public:
    enum Basis { World = 0, Local = 1 };

    ActionEntitySeek();
    // A copy of a seek not handed over yet, else none.
    ActionEntitySeek(const ActionEntitySeek& _other);
    ActionEntitySeek& operator=(const ActionEntitySeek& _other) = delete;
    ~ActionEntitySeek() override;

    ActionEntitySeek* clone() const override { return new ActionEntitySeek(*this); }
    // "destinationBasis LOCAL|WORLD", then the seek's own block.
    std::ostream& write(std::ostream& _out) const override;
    // "entityName"; "Seek" and a seek block (aimed at (0, 0) with activate
    // distance 1 and 5 steps unless it says otherwise; a "Seek" without its
    // block makes no seek); "destinationBasis"
    // "LOCAL" or "WORLD"; "flipLookX", "flipLookY" (on only for "1");
    // "noGravity" alone.
    std::istream& read(std::istream& _in) override;

    // Hands the seek to the entity (its target moved by the entity's parent
    // with the local basis). Begun again after its end, it does nothing.
    void begin() override;
    // Done once the target is reached; without an entity, a body or a seek
    // done at once.
    void update(float _dt) override;
    // The entity's mind deletes its behaviours, the seek included.
    void end() override;

    // Takes _seek, deleting the one it still holds.
    void setSeek(Seek* _seek);
    Seek* getSeek() const { return m_seek; }
    void setBasis(int _basis) { m_basis = _basis; }
    int getBasis() const { return m_basis; }
    void setFlipLook(bool _x, bool _y)
    {
        m_flipLookX = _x;
        m_flipLookY = _y;
    }
    void setNoGravity(bool _noGravity) { m_noGravity = _noGravity; }
    bool isNoGravity() const { return m_noGravity; }

private:
    Seek* m_seek;
    // Whether the seek is still the action's (not handed to a mind).
    bool m_ownsSeek;
    bool m_seeking;
    int m_basis;
    bool m_flipLookX;
    bool m_flipLookY;
    bool m_noGravity;
};

} // namespace velko

#endif
