#ifndef VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLESYSTEM_H
#define VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLESYSTEM_H

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "utils/scriptable.h"
#include "velko/graphic/particle/basics/particle.h"
#include "velko/graphic/particle/basics/particleiterator.h"
#include "velko/resources/pool.h"
#include "velkp/maths/vector3.h"

namespace sf {
class RenderTarget;
}

namespace velko {

class MapLayer;
class ParticleAffector;
class ParticleEmitter;

// One particle effect: emitters that make particles, affectors that change
// them, and a fixed pool of particles made by start and deleted by stop.
// The system owns its emitters, affectors and pool; the particles in use
// are borrowed from the pool. The layer and render target are borrowed.
class ParticleSystem : public tools::Scriptable {
public:
    ParticleSystem();
    ~ParticleSystem() override;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // A copy of the settings and of every emitter and affector; not started.
    ParticleSystem* clone() const override;
    // Without a header name: name, active flag, pool size, position and
    // direction, then every emitter and affector block; with one, only the
    // name, position and direction.
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;
    void addChild(const std::string& _name, tools::Scriptable* _child) override;
    void setParameter(const std::string& _key, const std::string& _value) override;

    // Makes the pool when there is none.
    virtual void start();
    // Gives every particle back and deletes the pool.
    virtual void stop();
    // Expiry, affectors, move and draw, emission; only while active and
    // started, and for a finite frame time of at least 0.
    void update(float _dt);

    // Takes ownership; the emitter leaves its previous system.
    void addEmitter(ParticleEmitter* _emitter);
    void addAffector(ParticleAffector* _affector);
    // Made by the particle manager's factory of that type word; null when
    // no factory has it.
    ParticleEmitter* addEmitter(const std::string& _typeWord);
    ParticleAffector* addAffector(const std::string& _typeWord);
    // The index must be below the count; the entry is destroyed.
    void removeEmitter(std::int32_t _index);
    void removeAffector(std::int32_t _index);
    // Takes the entry out without deleting it; nothing when it is not held.
    void removeEmitter(ParticleEmitter* _emitter);
    void removeAffector(ParticleAffector* _affector);
    void clearEmitters();
    void clearAffectors();
    ParticleEmitter* getEmitter(std::int32_t _index) const;
    ParticleAffector* getAffector(std::int32_t _index) const;
    std::int32_t getEmitterCount() const { return static_cast<std::int32_t>(m_particleEmitters.size()); }
    std::int32_t getAffectorCount() const { return static_cast<std::int32_t>(m_particleAffectors.size()); }
    const std::vector<ParticleEmitter*>& getEmitters() const { return m_particleEmitters; }
    const std::vector<ParticleAffector*>& getAffectors() const { return m_particleAffectors; }
    // Replaces the emitters and affectors by ones of the other system's
    // type words, made through the particle manager.
    void copyChildrenFrom(const ParticleSystem& _other);

    // A free particle of the pool, now in use; null when the pool is
    // exhausted (or not made).
    Particle* acquireParticle();
    // The index must be below the number of particles in use.
    Particle* getParticle(std::uint32_t _index);
    std::uint32_t getParticleCount() const { return static_cast<std::uint32_t>(m_particlesActive.size()); }
    ParticleIterator getParticleIterator();
    // Gives every particle back and empties the list of those in use.
    void resetPool();
    const Pool<Particle>* getPool() const { return m_pool; }

    const std::string& getName() const { return m_name; }
    void setName(const std::string& _name) { m_name = _name; }
    bool isActive() const { return m_active; }
    void setActive(bool _active) { m_active = _active; }
    bool isStarted() const { return m_started; }
    bool isRemoved() const { return m_removed; }
    // Clears active and sets removed.
    void markRemoved(bool _removed);
    MapLayer* getLayer() const { return m_layer; }
    void setLayer(MapLayer* _layer) { m_layer = _layer; }
    // Null draws into the window manager's render texture of the moment.
    void setRenderTarget(sf::RenderTarget* _target) { m_renderTarget = _target; }
    // Refused, with a warning, below 1 or above 1,000,000.
    void setAllowedParticles(std::int32_t _count);
    std::int32_t getAllowedParticles() const { return m_allowedParticles; }
    // Also moves every emitter by the new position.
    void setPosition(const velkp::Vector3<float>& _position);
    const velkp::Vector3<float>& getPosition() const { return m_position; }
    void setDirection(const velkp::Vector3<float>& _direction) { m_direction = _direction; }
    const velkp::Vector3<float>& getDirection() const { return m_direction; }

    static constexpr std::int32_t MaxAllowedParticles = 1000000;

private:
    void expire(float _dt);
    void moveAndDraw(float _dt);
    void emit(float _dt);
    void shareThePool(std::uint32_t _capacity, std::uint32_t _total);

    sf::RenderTarget* m_renderTarget = nullptr;
    bool m_active = false;
    bool m_removed = false;
    bool m_started = false;
    std::string m_name;
    std::int32_t m_allowedParticles = 500;
    velkp::Vector3<float> m_position;
    velkp::Vector3<float> m_direction{1.0f, 0.0f, 0.0f};
    MapLayer* m_layer = nullptr;
    std::vector<ParticleEmitter*> m_particleEmitters;
    std::vector<ParticleAffector*> m_particleAffectors;
    Pool<Particle>* m_pool = nullptr;
    // In the order they were taken; reserved to the pool's size.
    std::vector<Particle*> m_particlesActive;
    // Per-emitter counts of the update being emitted (one list per system).
    std::vector<std::uint32_t> m_emitCounts;
    // What the emitters asked for before a short pool was shared out, and
    // the emitter that gets the next particle left over.
    std::vector<std::uint32_t> m_askedCounts;
    std::size_t m_nextShare = 0;
    // Held while the particles' times are counted down and while new ones
    // are initialised: one lock for the whole pass.
    std::mutex m_particlesMutex;
};

} // namespace velko

#endif
