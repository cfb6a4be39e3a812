/*
 * Runs one particle system: it owns the emitters, the affectors and the pool from which particles
 * are taken. start() builds the pool and must come before update(), which expires old particles,
 * lets the affectors act, moves and draws, then emits; stop() gives the pool up again. The
 * particles in use are listed in m_particlesActive, and expire() and emit() change that list while
 * holding m_particlesMutex. The same object reads and writes itself as a script block whose
 * children become its emitters and affectors.
 */
#include "velko/graphic/particle/basics/particlesystem.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <sstream>

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include "utils/loghook.h"
#include "utils/utils.h"
#include "velko/core/sfmlmanager.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/graphic/graphic.h"
#include "velko/graphic/particle/basics/particleaffector.h"
#include "velko/graphic/particle/basics/particleemitter.h"
#include "velko/graphic/particle/basics/particlemanager.h"
#include "velko/graphic/particle/basics/particlescript.h"
#include "velkp/maths/check.h"
#include "velkp/physics/physicobject.h"

namespace velko {

namespace {

velkp::Vector3<float> readVector3(const std::string& _text)
{
    std::istringstream in(_text);
    velkp::Vector3<float> vector;
    in >> vector;
    return vector;
}

} // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem()
{
    // stop() needs the pool to hand the particles back, so it runs before anything is deleted. It
    // also nulls m_pool, which makes the delete at the end harmless after it.
    if (m_started)
        stop();
    for (ParticleEmitter* emitter : m_particleEmitters) {
        emitter->setEnabled(false);
        delete emitter;
    }
    for (ParticleAffector* affector : m_particleAffectors)
        delete affector;
    delete m_pool;
}

// Copies the description of the system, not its running state: the pool, the list of active
// particles, the layer and the render target are not carried over, so the copy needs its own
// start(). The caller owns the result.
ParticleSystem* ParticleSystem::clone() const
{
    ParticleSystem* copy = new ParticleSystem();
    copy->m_active = m_active;
    copy->m_name = m_name;
    copy->m_allowedParticles = m_allowedParticles;
    // Assigned directly instead of through setPosition(), and before the emitters are copied, so
    // that no emitter is shifted by this position a second time.
    copy->m_position = m_position;
    copy->m_direction = m_direction;
    for (const ParticleEmitter* emitter : m_particleEmitters) {
        ParticleEmitter* emitterCopy = emitter->clone();
        // The copied emitter must name the new system as its owner, not the one it was copied
        // from.
        emitterCopy->setOwner(copy);
        copy->m_particleEmitters.push_back(emitterCopy);
    }
    for (const ParticleAffector* affector : m_particleAffectors) {
        ParticleAffector* affectorCopy = affector->clone();
        affectorCopy->setOwner(copy);
        copy->m_particleAffectors.push_back(affectorCopy);
    }
    return copy;
}

namespace {

// Writes the object's block with every line one tab deeper.
void writeNested(std::ostream& _out, const tools::Scriptable& _object)
{
    // The object writes its block without knowing its depth, so the text is buffered and indented
    // here line by line. Nested calls add up: a block inside a block ends up two tabs deep.
    std::ostringstream block;
    _object.write(block);
    std::istringstream lines(block.str());
    std::string line;
    while (std::getline(lines, line))
        _out << '\t' << line << '\n';
}

} // namespace

std::ostream& ParticleSystem::write(std::ostream& _out) const
{
    // A non-empty header name selects a short form: the activity flag, the particle limit and the
    // children are left out, and just the name, position and direction can appear.
    const std::string header = getHeaderName();
    _out << (header.empty() ? std::string("ParticleSystem") : header) << '\n';
    _out << "{\n";
    _out << "\tname " << m_name << '\n';
    if (header.empty()) {
        _out << "\tactive " << (m_active ? 1 : 0) << '\n';
        _out << "\tallowedParticles " << m_allowedParticles << '\n';
    }
    // Before the emitters: read after them, it would move them again.
    if (!m_position.isNull())
        _out << "\tposition " << formatVector3(m_position) << '\n';
    // A direction of (1, 0, 0) is treated as the usual one and not written.
    if (!(m_direction - velkp::Vector3<float>(1.0f, 0.0f, 0.0f)).isNull())
        _out << "\tdirection " << formatVector3(m_direction) << '\n';
    if (header.empty()) {
        for (const ParticleEmitter* emitter : m_particleEmitters)
            writeNested(_out, *emitter);
        for (const ParticleAffector* affector : m_particleAffectors)
            writeNested(_out, *affector);
    }
    return _out << "}\n";
}

std::istream& ParticleSystem::read(std::istream& _in)
{
    return readParticleBlock(_in, *this, "ParticleSystem", ParticleChildName::TypeName);
}

// The dynamic type of the child decides where it goes; the name matters just for the fallback. An
// emitter or affector accepted here belongs to the system from then on, and a null child fails
// both casts and reaches the base class.
void ParticleSystem::addChild(const std::string& _name, tools::Scriptable* _child)
{
    if (auto* emitter = dynamic_cast<ParticleEmitter*>(_child))
        addEmitter(emitter);
    else if (auto* affector = dynamic_cast<ParticleAffector*>(_child))
        addAffector(affector);
    else
        tools::Scriptable::addChild(_name, _child);
}

// Handles one key of the script block. Keys other than the five below are ignored without a
// message.
void ParticleSystem::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "name") {
        // Reading through a stream keeps just the first word: "blue smoke" gives "blue".
        std::istringstream in(_value);
        std::string name;
        in >> name;
        m_name = name;
    } else if (_key == "active") {
        // Just the exact text "1" switches the system on; "true" switches it off.
        m_active = _value == "1";
    } else if (_key == "allowedParticles") {
        std::int32_t count = 0;
        if (tools::fromString(count, _value))
            setAllowedParticles(count);
        else
            tools::logWarning("Warning : allowedParticles \"%s\" is not a whole number, %d particles kept.\n",
                              _value.c_str(), m_allowedParticles);
    } else if (_key == "position") {
        // Goes through setPosition() so that emitters already added are shifted too; those added
        // later are not.
        setPosition(readVector3(_value));
    } else if (_key == "direction") {
        m_direction = readVector3(_value);
    }
}

// Builds the pool with the limit valid at this moment; a later change of m_allowedParticles takes
// effect after stop() and another start(). Calling it on a running system does nothing.
void ParticleSystem::start()
{
    if (m_started)
        return;
    if (!m_pool)
        m_pool = new Pool<Particle>(m_allowedParticles);
    m_pool->allocateElements();
    // Room for a full pool, so that listing new particles during emission need not reallocate.
    m_particlesActive.reserve(static_cast<std::size_t>(m_pool->getCount()));
    m_started = true;
}

void ParticleSystem::stop()
{
    if (!m_started)
        return;
    m_started = false;
    if (!m_pool)
        return;
    // The particles are released while the pool still holds them; after destroyElements() the
    // pointers in the list must not be used.
    for (Particle* particle : m_particlesActive)
        m_pool->release(particle->getIndex());
    m_particlesActive.clear();
    m_pool->destroyElements();
    delete m_pool;
    m_pool = nullptr;
}

void ParticleSystem::update(float _dt)
{
    // A frame time that is not a number, infinite or negative changes
    // nothing: it would stop the particles' clocks for good.
    if (!m_active || !m_started || !std::isfinite(_dt) || _dt < 0.0f)
        return;
    // The order matters. Expired particles go first and free their places for emit(); affectors
    // run before the move, so their changes count in the same frame. Emission comes last, so a new
    // particle is moved, drawn and aged for the first time in the next update.
    expire(_dt);
    for (ParticleAffector* affector : m_particleAffectors)
        affector->affect(*this, _dt);
    moveAndDraw(_dt);
    emit(_dt);
}

void ParticleSystem::expire(float _dt)
{
    std::lock_guard<std::mutex> lock(m_particlesMutex);
    // The inactive entries are dropped in the same walk, the others kept in
    // their order.
    std::size_t kept = 0;
    for (Particle* particle : m_particlesActive) {
        ++particle->m_updateCount;
        // The comparison is strict: with 0.5 left and a frame of 0.5 the particle drops to 0 and
        // survives this frame, then expires at the next positive one. An immortal particle whose
        // time is shorter than the frame is neither released nor counted down, so it keeps its
        // remaining time.
        if (_dt > particle->m_timeToLive) {
            if (!particle->m_immortal && m_pool)
                m_pool->release(particle->getIndex());
        } else {
            particle->m_timeToLive -= _dt;
        }
        // Packs the list in place. The write position kept never passes the entry being read, so
        // no unread entry is overwritten.
        if (particle->isActive())
            m_particlesActive[kept++] = particle;
    }
    m_particlesActive.resize(kept);
}

void ParticleSystem::moveAndDraw(float _dt)
{
    // The system's own target takes precedence over the shared render texture. With neither,
    // particles are still moved and aged, just not drawn.
    sf::RenderTarget* target = m_renderTarget;
    if (!target)
        target = SFMLManager::getInstance()->getRenderTexture();
    // The map position is added to the drawn position alone; m_position stays independent of where
    // the map is.
    sf::Vector2f offset;
    if (m_layer && m_layer->getMap())
        offset = m_layer->getMap()->getPosition();

    // Newest first, so that the oldest particles end up on top.
    for (auto it = m_particlesActive.rbegin(); it != m_particlesActive.rend(); ++it) {
        Particle& particle = **it;
        // A particle whose physic object has a group id of 0 or more is not moved by its direction
        // here. A negative group id counts like having no physic object.
        if (!particle.hasPhysicObject() || particle.getPhysicObject()->getGroupId() < 0)
            particle.m_position += particle.m_direction * _dt;

        if (particle.m_rotation != 0.0f) {
            if (particle.hasRotationCentre()) {
                const velkp::Vector3<float>& centre = particle.getRotationCentre();
                // Both offsets are taken before the position changes, because the new y needs the
                // old x as well. The angle, in radians, is applied again at each update, so the
                // particle circles its centre. For an offset of (10, 0) and a quarter turn, x
                // becomes 0 and y becomes -10.
                const float x = particle.m_position.getX() - centre.getX();
                const float y = particle.m_position.getY() - centre.getY();
                const float c = std::cos(particle.m_rotation);
                const float s = std::sin(particle.m_rotation);
                particle.m_position.setX(x * c + y * s + centre.getX());
                particle.m_position.setY(-x * s + y * c + centre.getY());
            } else if (particle.hasDrawable()) {
                particle.getGraphic()->setRelativeOrigin(
                    velkp::Vector2<float>(particle.m_scale.getX() * 0.5f, particle.m_scale.getY() * 0.5f));
                particle.getTransformable()->setRotation(particle.m_rotation);
            }
        }
        // Cleared after the affectors have run, so their first pass over a particle still sees the
        // flag as it was left at emission.
        particle.m_isNew = false;

        if (particle.hasDrawable()) {
            sf::Transformable* transform = particle.getTransformable();
            transform->setPosition(particle.m_position.getX() + offset.x, particle.m_position.getY() + offset.y);
            transform->setScale(particle.m_scale.getX(), particle.m_scale.getY());
            particle.applyColour();
            if (target)
                target->draw(*particle.getDrawable());
        }
        particle.m_age += _dt;
    }
}

// Asks the emitters how many particles they want, cuts the counts down if they exceed the pool,
// then creates the particles.
void ParticleSystem::emit(float _dt)
{
    if (!m_pool)
        return;
    if (m_emitCounts.size() != m_particleEmitters.size())
        m_emitCounts.resize(m_particleEmitters.size());

    std::uint32_t total = 0;
    for (std::size_t i = 0; i < m_particleEmitters.size(); ++i) {
        // Each count is limited to 16 bits, at most 65535, which keeps the 32-bit total from
        // overflowing with up to 65537 emitters.
        m_emitCounts[i] = m_particleEmitters[i]->emitCount(_dt) & 0xFFFFu;
        total += m_emitCounts[i];
    }
    // This is the size of the whole pool, not its free part. When fewer places are free,
    // acquireParticle() returns null below and ends that emitter's turn early.
    const std::uint32_t capacity = static_cast<std::uint32_t>(m_pool->getCount());
    if (total > capacity)
        shareThePool(capacity, total);

    std::lock_guard<std::mutex> lock(m_particlesMutex);
    for (std::size_t i = 0; i < m_particleEmitters.size(); ++i) {
        ParticleEmitter* emitter = m_particleEmitters[i];
        const std::uint32_t count = m_emitCounts[i];
        // A count of 0 has to be skipped here because the step divides by it.
        if (!emitter->isEnabled() || count == 0)
            continue;
        // Spreads the particles of one frame along their paths instead of starting them in one
        // clump. With a frame of 0.04 and 4 particles the step is 0.01, and they are advanced by
        // 0, 0.01, 0.02 and 0.03 times their direction.
        const float step = _dt / static_cast<float>(count);
        float offset = 0.0f;
        for (std::uint32_t n = 0; n < count; ++n) {
            Particle* particle = acquireParticle();
            if (!particle)
                break;
            // The emitter comes first, since the advance below needs the direction it sets; the
            // affectors then see the particle at its final starting place.
            emitter->initParticle(*particle);
            particle->m_position += particle->m_direction * offset;
            for (ParticleAffector* affector : m_particleAffectors)
                affector->initParticle(*particle);
            offset += step;
        }
    }
}

// Every emitter gets the same share of the pool; what the truncated shares
// leave goes one particle each to the emitters that asked for more, taken in
// turn from one update to the next, so that the pool is still filled (many
// emitters of one particle each would otherwise all get 0).
void ParticleSystem::shareThePool(std::uint32_t _capacity, std::uint32_t _total)
{
    // With a capacity of 10 and three emitters asking for 8 each, the scale is 10 / 24. Each share
    // of 3.33 is cut to 3, which gives 9, and the remaining particle goes to the emitter whose
    // turn it is: 4, 3, 3. The next update that has to share starts with the second emitter.
    const float scale = static_cast<float>(static_cast<long double>(_capacity) / _total);
    // The wishes are kept because the loop below overwrites the counts, and the leftovers must not
    // raise an emitter above what it asked for.
    m_askedCounts.assign(m_emitCounts.begin(), m_emitCounts.end());
    std::uint32_t given = 0;
    for (std::uint32_t& count : m_emitCounts) {
        count = static_cast<std::uint32_t>(static_cast<float>(count) * scale);
        given += count;
    }
    const std::size_t emitters = m_emitCounts.size();
    // Emitters may have been removed since the last sharing, so the stored turn can lie past the
    // end.
    if (m_nextShare >= emitters)
        m_nextShare = 0;
    // Cutting the shares loses less than one particle per emitter, so a single round is enough
    // unless disabled emitters are passed over.
    for (std::size_t n = 0; n < emitters && given < _capacity; ++n) {
        const std::size_t i = (m_nextShare + n) % emitters;
        if (m_emitCounts[i] < m_askedCounts[i] && m_particleEmitters[i]->isEnabled()) {
            ++m_emitCounts[i];
            ++given;
            m_nextShare = (i + 1) % emitters;
        }
    }
}

// Takes ownership. The emitter must not already be listed, since the destructor deletes each
// entry. Null is ignored.
void ParticleSystem::addEmitter(ParticleEmitter* _emitter)
{
    if (!_emitter)
        return;
    m_particleEmitters.push_back(_emitter);
    _emitter->setSystem(this);
}

void ParticleSystem::addAffector(ParticleAffector* _affector)
{
    if (!_affector)
        return;
    m_particleAffectors.push_back(_affector);
    _affector->setSystem(this);
}

// Lets the manager build the emitter from its type word. If it returns null, nothing is listed and
// the null is passed on to the caller.
ParticleEmitter* ParticleSystem::addEmitter(const std::string& _typeWord)
{
    ParticleEmitter* emitter = ParticleManager::getInstance()->createEmitter(_typeWord, this);
    if (emitter)
        m_particleEmitters.push_back(emitter);
    return emitter;
}

ParticleAffector* ParticleSystem::addAffector(const std::string& _typeWord)
{
    ParticleAffector* affector = ParticleManager::getInstance()->createAffector(_typeWord, this);
    if (affector)
        m_particleAffectors.push_back(affector);
    return affector;
}

// Destroys the emitter, unlike the overload taking a pointer. The cast makes a negative index huge
// (-1 becomes 4294967295), so one comparison covers both bounds.
void ParticleSystem::removeEmitter(std::int32_t _index)
{
    VELKP_CHECK(static_cast<unsigned int>(_index) < m_particleEmitters.size(), "Emitter index out of bounds!");
    ParticleManager::getInstance()->destroyEmitter(m_particleEmitters[static_cast<std::size_t>(_index)]);
    m_particleEmitters.erase(m_particleEmitters.begin() + _index);
}

void ParticleSystem::removeAffector(std::int32_t _index)
{
    VELKP_CHECK(static_cast<unsigned int>(_index) < m_particleAffectors.size(), "Affector index out of bounds!");
    ParticleManager::getInstance()->destroyAffector(m_particleAffectors[static_cast<std::size_t>(_index)]);
    m_particleAffectors.erase(m_particleAffectors.begin() + _index);
}

// Takes the emitter off the list without destroying it, so the caller is responsible for it
// afterwards. A pointer that is not listed changes nothing.
void ParticleSystem::removeEmitter(ParticleEmitter* _emitter)
{
    auto found = std::find(m_particleEmitters.begin(), m_particleEmitters.end(), _emitter);
    if (found != m_particleEmitters.end())
        m_particleEmitters.erase(found);
}

// As with emitters, the affector is unlisted but not destroyed.
void ParticleSystem::removeAffector(ParticleAffector* _affector)
{
    auto found = std::find(m_particleAffectors.begin(), m_particleAffectors.end(), _affector);
    if (found != m_particleAffectors.end())
        m_particleAffectors.erase(found);
}

void ParticleSystem::clearEmitters()
{
    for (ParticleEmitter* emitter : m_particleEmitters)
        ParticleManager::getInstance()->destroyEmitter(emitter);
    m_particleEmitters.clear();
}

void ParticleSystem::clearAffectors()
{
    for (ParticleAffector* affector : m_particleAffectors)
        ParticleManager::getInstance()->destroyAffector(affector);
    m_particleAffectors.clear();
}

ParticleEmitter* ParticleSystem::getEmitter(std::int32_t _index) const
{
    VELKP_CHECK(static_cast<unsigned int>(_index) < m_particleEmitters.size(), "Emitter index out of bounds!");
    return m_particleEmitters[static_cast<std::size_t>(_index)];
}

ParticleAffector* ParticleSystem::getAffector(std::int32_t _index) const
{
    VELKP_CHECK(static_cast<unsigned int>(_index) < m_particleAffectors.size(), "Affector index out of bounds!");
    return m_particleAffectors[static_cast<std::size_t>(_index)];
}

// Replaces the children with fresh ones of the same types and copies the settings over. The
// present children are destroyed first, so the other system must not be this one. A type the
// manager cannot create is skipped.
void ParticleSystem::copyChildrenFrom(const ParticleSystem& _other)
{
    clearEmitters();
    clearAffectors();
    for (const ParticleEmitter* source : _other.m_particleEmitters) {
        if (ParticleEmitter* emitter = addEmitter(source->getTypeName())) {
            source->copyTo(*emitter);
            // The copy belongs here, not to the other system.
            emitter->setOwner(this);
        }
    }
    for (const ParticleAffector* source : _other.m_particleAffectors) {
        if (ParticleAffector* affector = addAffector(source->getTypeName()))
            source->copyTo(*affector);
    }
}

// Takes a particle from the pool and lists it as active, or returns null when the pool is missing
// or used up. It does not lock: emit() calls it with m_particlesMutex held, and locking that mutex
// twice in one thread is not allowed.
Particle* ParticleSystem::acquireParticle()
{
    if (!m_pool || m_pool->isExhausted())
        return nullptr;
    Particle* particle = m_pool->acquire();
    if (particle)
        m_particlesActive.push_back(particle);
    return particle;
}

// The index is a place in the active list, not in the pool. It may mean another particle after the
// next update, when expire() has packed the list.
Particle* ParticleSystem::getParticle(std::uint32_t _index)
{
    VELKP_CHECK(_index < m_particlesActive.size(), "Index out of bounds!");
    return m_particlesActive[_index];
}

// The iterator refers to the live list, so it must not be kept across calls that add or drop
// particles.
ParticleIterator ParticleSystem::getParticleIterator()
{
    return ParticleIterator(m_particlesActive.begin(), m_particlesActive.end());
}

// The list goes with the pool: a particle taken again must be listed once.
void ParticleSystem::resetPool()
{
    if (!m_pool)
        return;
    m_pool->resetAll();
    m_particlesActive.clear();
}

// Switches the system off for either value of the argument; passing false does not switch it on
// again.
void ParticleSystem::markRemoved(bool _removed)
{
    m_active = false;
    m_removed = _removed;
}

void ParticleSystem::setAllowedParticles(std::int32_t _count)
{
    if (_count < 1 || _count > MaxAllowedParticles) {
        tools::logWarning("Warning : allowedParticles %d is outside 1 to %d, %d particles kept.\n", _count,
                          MaxAllowedParticles, m_allowedParticles);
        return;
    }
    // An existing pool keeps its size; the new limit is used when start() next creates one.
    m_allowedParticles = _count;
}

// Shifts the emitters by the full new position, not by the difference to the old one. An emitter
// at x = 5 moves to 15 after a call with x = 10, and to 25 after the same call again.
void ParticleSystem::setPosition(const velkp::Vector3<float>& _position)
{
    m_position = _position;
    for (ParticleEmitter* emitter : m_particleEmitters)
        emitter->setPosition(emitter->getPosition() + m_position);
}

} // namespace velko
