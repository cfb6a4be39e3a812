/*
 * Steers an entity to a target by giving it a Seek behaviour, and finishes when the target is
 * reached. The action owns the Seek until begin hands it to the entity; m_ownsSeek records who has
 * to delete it, and m_seeking that the hand-over took place. update watches the Seek, and end
 * clears the entity's behaviours and drops the pointer, so another run needs a new Seek.
 */
#include "velko/ai/actionentityseek.h"

#include "utils/loghook.h"
#include "velko/ai/actionscript.h"
#include "velko/ai/seek.h"
#include "velko/environment/entity.h"
#include "velkp/physics/dynamicobject.h"

#include <SFML/Graphics/Transformable.hpp>

#include <istream>

namespace velko {

namespace {
const char* const kActionEntitySeekName = "ActionEntitySeek";
} // namespace

ActionEntitySeek::ActionEntitySeek()
    : m_seek(nullptr), m_ownsSeek(false), m_seeking(false), m_basis(World), m_flipLookX(false), m_flipLookY(false),
      m_noGravity(false)
{
}

// Clones only a Seek that is still owned; one already handed over belongs to the other action's
// entity, and the copy gets none. m_ownsSeek is set from the new m_seek, so m_seek must stay
// declared before it in the class.
ActionEntitySeek::ActionEntitySeek(const ActionEntitySeek& _other)
    : EntityAction(_other), tools::Scriptable(_other),
      m_seek(_other.m_ownsSeek && _other.m_seek ? _other.m_seek->clone() : nullptr), m_ownsSeek(m_seek != nullptr),
      m_seeking(false), m_basis(_other.m_basis), m_flipLookX(_other.m_flipLookX), m_flipLookY(_other.m_flipLookY),
      m_noGravity(_other.m_noGravity)
{
}

ActionEntitySeek::~ActionEntitySeek()
{
    // After the hand-over the entity's side deletes the Seek, and a delete here would be a second
    // one.
    if (m_ownsSeek)
        delete m_seek;
}

// Takes ownership and deletes an owned predecessor. Passing the same pointer again does not delete
// it, and null leaves the action without a Seek.
void ActionEntitySeek::setSeek(Seek* _seek)
{
    if (m_ownsSeek && _seek != m_seek)
        delete m_seek;
    m_seek = _seek;
    m_ownsSeek = _seek != nullptr;
}

std::ostream& ActionEntitySeek::write(std::ostream& _out) const
{
    _out << kActionEntitySeekName << "\n{\n";
    _out << "destinationBasis " << (m_basis == Local ? "LOCAL" : "WORLD") << '\n';
    if (m_seek)
        m_seek->write(_out);
    return _out << "}\n";
}

std::istream& ActionEntitySeek::read(std::istream& _in)
{
    readActionBlock(_in, kActionEntitySeekName, [&](const std::string& _key) {
        if (readEntityName(_in, _key))
            return;
        if (_key == "Seek") {
            // Without its block, the words after it are the action's own.
            if ((_in >> std::ws).peek() != '{')
                return;
            // The brace was only peeked at, so it is still in the stream for the Seek's own read.
            Seek* seek = new Seek(velkp::Vector2<float>(0.0f, 0.0f), 1.0f, 5.0f);
            seek->read(_in);
            setSeek(seek);
        } else if (_key == "destinationBasis") {
            readBasisWord(_in, m_basis);
        } else if (_key == "flipLookX") {
            m_flipLookX = readActionFlag(_in);
        } else if (_key == "flipLookY") {
            m_flipLookY = readActionFlag(_in);
        } else if (_key == "noGravity") {
            // A bare word: its presence turns the option on and no value is read.
            m_noGravity = true;
        }
    });
    return _in;
}

void ActionEntitySeek::begin()
{
    EntityAction::begin();
    if (!m_ownsSeek) {
        // Ended before (the mind deleted the seek) or never given one.
        if (!m_seek && !isDone())
            tools::logWarning("%s : no Seek block, the action does nothing\n", kActionEntitySeekName);
        return;
    }
    Entity* entity = getEntity();
    if (!checkEntity(kActionEntitySeekName))
        return;
    if (!entity->getPhysicObject()) {
        tools::logWarning("%s : entity \"%s\" has no body, the action does nothing\n", kActionEntitySeekName,
                          getEntityName().c_str());
        return;
    }
    // The target must be in world coordinates before the hand-over. With the parent at (100, 0), a
    // local target (20, 5) becomes (120, 5).
    if (m_basis == Local && entity->getParent()) {
        const sf::Vector2f offset = entity->getParent()->getPosition();
        m_seek->setTarget(m_seek->getTarget() + velkp::Vector2<float>(offset.x, offset.y));
    }
    entity->addBehavior(m_seek, 1.0f);
    m_ownsSeek = false;
    m_seeking = true;
}

void ActionEntitySeek::update(float)
{
    Entity* entity = getEntity();
    velkp::DynamicObject* body = entity ? entity->bodyInUse() : nullptr;
    if (!m_seeking || !body) {
        setDone(true);
        return;
    }
    if (m_noGravity)
        body->setApplyGravity(false);
    const velkp::Vector2<float> velocity = body->getLinearVelocity();
    // A velocity of exactly 0 counts as flipped too: -3 and 0 give true, 2 gives false.
    if (m_flipLookX)
        entity->setFlipX(velocity.getX() <= 0.0f);
    if (m_flipLookY)
        entity->setFlipY(velocity.getY() <= 0.0f);
    if (m_seek->isReached()) {
        if (m_noGravity)
            body->setApplyGravity(true);
        setDone(true);
    }
}

void ActionEntitySeek::end()
{
    // An action that handed nothing over must not clear behaviours the entity got from elsewhere.
    if (!m_seeking)
        return;
    if (getEntity())
        getEntity()->clearBehaviors();
    m_seek = nullptr;
    m_seeking = false;
}

} // namespace velko
