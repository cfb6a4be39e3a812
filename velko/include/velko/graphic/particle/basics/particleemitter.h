#ifndef VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEEMITTER_H
#define VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEEMITTER_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <SFML/Graphics/Color.hpp>

#include "utils/scriptable.h"
#include "velkp/maths/vector3.h"

namespace velko {

class Particle;
class ParticleSystem;
class Shape;

// Base of the emitters: how many particles its system makes per update (the
// on and off phases) and the random start of each new particle. An emitter
// belongs to one system (not owned here) and owns the shape it read.
class ParticleEmitter : public tools::Scriptable {
public:
    ParticleEmitter();
    explicit ParticleEmitter(ParticleSystem* _system);
    ParticleEmitter(const ParticleEmitter& _other);
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    ~ParticleEmitter() override;

    ParticleEmitter* clone() const override = 0;
    // The header, one line per key in reading order, the footer.
    std::ostream& write(std::ostream& _out) const override;
    std::istream& read(std::istream& _in) override;
    void addChild(const std::string& _name, tools::Scriptable* _child) override;
    void setParameter(const std::string& _key, const std::string& _value) override;

    // Gives a new particle its start (no body: the physicalize affector
    // makes one); the system holds its particle lock.
    virtual void initParticle(Particle& _particle);
    // How many particles to emit now; also advances the phase timers.
    virtual std::uint16_t emitCount(float _dt) = 0;

    // Leaves the previous system (nothing when it is the same one).
    void setSystem(ParticleSystem* _system);
    // Stores the system without asking the previous one to let go.
    void setOwner(ParticleSystem* _system) { m_system = _system; }
    ParticleSystem* getSystem() const { return m_system; }
    // The type word of the emitter's factory ("Point", "Ring", ...).
    std::string getTypeName() const { return m_type; }
    void copyTo(ParticleEmitter& _target) const;

    void setPosition(const velkp::Vector3<float>& _position) { m_position = _position; }
    velkp::Vector3<float> getPosition() const { return m_position; }
    // Normalised; the up vector becomes (0, 0, 1).
    virtual void setDirection(const velkp::Vector3<float>& _direction);
    const velkp::Vector3<float>& getDirection() const { return m_direction; }
    const velkp::Vector3<float>& getUp() const { return m_up; }
    void setAngle(float _angle);
    float getAngle() const { return static_cast<float>(m_angle); }
    // A negative rate is stored as 0, with a warning.
    void setEmissionRate(float _rate);
    float getEmissionRate() const { return static_cast<float>(m_emissionRate); }
    void setScale(const velkp::Vector3<float>& _min, const velkp::Vector3<float>& _max);
    const velkp::Vector3<float>& getMinScale() const { return m_minScale; }
    const velkp::Vector3<float>& getMaxScale() const { return m_maxScale; }
    void setSpeed(float _speed) { setSpeed(_speed, _speed); }
    void setSpeed(float _min, float _max);
    void setMinSpeed(float _speed) { m_minSpeed = _speed; }
    void setMaxSpeed(float _speed) { m_maxSpeed = _speed; }
    float getMinSpeed() const { return m_minSpeed; }
    float getMaxSpeed() const { return m_maxSpeed; }
    void setTimeToLive(float _time) { setTimeToLive(_time, _time); }
    void setTimeToLive(float _min, float _max);
    void setMinTimeToLive(float _time) { m_minTimeToLive = _time; }
    void setMaxTimeToLive(float _time) { m_maxTimeToLive = _time; }
    float getMinTimeToLive() const { return m_minTimeToLive; }
    float getMaxTimeToLive() const { return m_maxTimeToLive; }
    void setColourRange(const sf::Color& _colour) { setColourRange(_colour, _colour); }
    void setColourRange(const sf::Color& _start, const sf::Color& _end);
    void setColourRangeStart(const sf::Color& _colour) { m_colourRangeStart = _colour; }
    void setColourRangeEnd(const sf::Color& _colour) { m_colourRangeEnd = _colour; }
    const sf::Color& getColourRangeStart() const { return m_colourRangeStart; }
    const sf::Color& getColourRangeEnd() const { return m_colourRangeEnd; }
    void setDuration(float _duration) { setDuration(_duration, _duration); }
    void setDuration(float _min, float _max);
    void setDurationMin(float _duration);
    void setDurationMax(float _duration);
    float getDurationMin() const { return m_durationMin; }
    float getDurationMax() const { return m_durationMax; }
    float getDurationLeft() const { return m_durationLeft; }
    void setRepeatDelay(float _delay) { setRepeatDelay(_delay, _delay); }
    void setRepeatDelay(float _min, float _max);
    void setRepeatDelayMin(float _delay);
    void setRepeatDelayMax(float _delay);
    float getRepeatDelayMin() const { return m_repeatDelayMin; }
    float getRepeatDelayMax() const { return m_repeatDelayMax; }
    float getDelayLeft() const { return m_delayLeft; }
    // Turns the emitter off and arms the start time.
    void setStartTime(float _time);
    float getStartTime() const { return m_startTime; }
    // Stores the flag and draws the new phase's length.
    void setEnabled(bool _enabled);
    bool isEnabled() const { return m_enabled; }
    float getEmissionCarry() const { return m_emissionCarry; }
    void setName(const std::string& _name) { m_name = _name; }
    const std::string& getName() const { return m_name; }
    void addImageName(const std::string& _name) { m_imageNames.push_back(_name); }
    const std::vector<std::string>& getImageNames() const { return m_imageNames; }
    Shape* getShape() const { return m_shape; }
    bool isParticleEmitter() const { return m_particleIsEmitter != 0; }
    std::int32_t getImageIndex() const { return m_imageIdx; }
    bool isEmitted() const { return m_emitted; }

protected:
    // The key lines of write.
    virtual void writeKeys(std::ostream& _out) const;
    // The emission count of an update and the phase timers.
    std::uint16_t countEmissions(float _dt);
    void drawPhaseTime();

    void randomScale(velkp::Vector3<float>& _out) const;
    float randomTimeToLive() const;
    void applyRandomSpeed(velkp::Vector3<float>& _direction) const;
    void spreadDirection(velkp::Vector3<float>& _out) const;
    void randomColour(sf::Color& _out) const;

    std::vector<std::string> m_imageNames;
    Shape* m_shape = nullptr;
    ParticleSystem* m_system = nullptr;
    std::string m_type;
    std::int32_t m_particleIsEmitter = 0;
    std::int32_t m_emissionRate = 100;
    std::int32_t m_imageIdx = 0;
    velkp::Vector3<float> m_direction;
    velkp::Vector3<float> m_up{0.0f, 0.0f, 1.0f};
    velkp::Vector3<float> m_minScale{1.0f, 1.0f, 1.0f};
    velkp::Vector3<float> m_maxScale{1.5f, 1.5f, 1.5f};
    float m_minSpeed = 2.0f;
    float m_maxSpeed = 1.0f;
    float m_minTimeToLive = 1.0f;
    float m_maxTimeToLive = 5.0f;
    sf::Color m_colourRangeStart = sf::Color::White;
    sf::Color m_colourRangeEnd = sf::Color::White;
    float m_startTime = 0.0f;
    float m_durationMin = 100.0f;
    float m_durationMax = 200.0f;
    float m_durationLeft = 0.0f;
    float m_repeatDelayMin = 2.0f;
    float m_repeatDelayMax = 5.0f;
    float m_delayLeft = 0.0f;
    std::int32_t m_angle = 0;
    bool m_enabled = true;
    float m_emissionCarry = 0.0f;
    std::string m_name = "Test";
    bool m_emitted = false;
    velkp::Vector3<float> m_position;
    // Image names already reported as unknown.
    std::set<std::string> m_missingImages;
};

} // namespace velko

#endif
