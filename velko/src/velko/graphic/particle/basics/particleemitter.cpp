/*
 * Decides how many particles to emit per step and what values they start with. Settings come from
 * setters or from a script block, which read passes statement by statement to setParameter and
 * object by object to addChild. countEmissions runs the clock: it adds up fractions of particles
 * and switches between an emitting phase and a waiting phase, whose lengths drawPhaseTime picks
 * whenever the state or a bound is set. initParticle fills a particle with start values, while the
 * other random helpers draw a lifetime, speed, direction or colour on request.
 */
#include "velko/graphic/particle/basics/particleemitter.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "utils/loghook.h"
#include "utils/utils.h"
#include "velko/graphic/color.h"
#include "velko/graphic/particle/basics/particle.h"
#include "velko/graphic/particle/basics/particlescript.h"
#include "velko/graphic/particle/basics/particlesystem.h"
#include "velko/graphic/shape.h"
#include "velko/graphic/sprite.h"
#include "velko/resources/datamanager.h"
#include "velkp/maths/rotationmatrix.h"

namespace velko {

namespace {

// Starts from the previous colour, so that is what remains if readColor leaves its target alone.
sf::Color readColour(const std::string& _text, const sf::Color& _previous)
{
    std::istringstream in(_text);
    sf::Color colour = _previous;
    readColor(in, colour);
    return colour;
}

template <typename T>
void readNumber(T& _target, const std::string& _text)
{
    tools::fromString(_target, _text);
}

// The last word of a header line ("Color colourRangeStart" gives the name).
std::string lastWord(const std::string& _header)
{
    std::istringstream in(_header);
    std::string word;
    std::string last;
    while (in >> word)
        last = word;
    return last;
}

// Works in whole hundredths because drawFrom draws integers. Bounds 0.5 and 1.25 become 50 and
// 125, and a draw of 80 gives 0.8. Digits past the second decimal of a bound are cut off.
float drawHundredths(float _min, float _max)
{
    return static_cast<float>(drawFrom(toHundredths(_min), toHundredths(_max))) / 100.0f;
}

} // namespace

ParticleEmitter::ParticleEmitter() = default;

ParticleEmitter::ParticleEmitter(ParticleSystem* _system) : m_system(_system) {}

// The shape is cloned because each emitter deletes its own in the destructor. The system pointer
// is shared, and the copy is not registered with that system here. m_missingImages is not copied,
// so the copy gives its own warnings about unknown images.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& _other)
    : tools::Scriptable(_other),
      m_imageNames(_other.m_imageNames),
      m_shape(_other.m_shape ? _other.m_shape->clone() : nullptr),
      m_system(_other.m_system),
      m_type(_other.m_type),
      m_particleIsEmitter(_other.m_particleIsEmitter),
      m_emissionRate(_other.m_emissionRate),
      m_imageIdx(_other.m_imageIdx),
      m_direction(_other.m_direction),
      m_up(_other.m_up),
      m_minScale(_other.m_minScale),
      m_maxScale(_other.m_maxScale),
      m_minSpeed(_other.m_minSpeed),
      m_maxSpeed(_other.m_maxSpeed),
      m_minTimeToLive(_other.m_minTimeToLive),
      m_maxTimeToLive(_other.m_maxTimeToLive),
      m_colourRangeStart(_other.m_colourRangeStart),
      m_colourRangeEnd(_other.m_colourRangeEnd),
      m_startTime(_other.m_startTime),
      m_durationMin(_other.m_durationMin),
      m_durationMax(_other.m_durationMax),
      m_durationLeft(_other.m_durationLeft),
      m_repeatDelayMin(_other.m_repeatDelayMin),
      m_repeatDelayMax(_other.m_repeatDelayMax),
      m_delayLeft(_other.m_delayLeft),
      m_angle(_other.m_angle),
      m_enabled(_other.m_enabled),
      m_emissionCarry(_other.m_emissionCarry),
      m_name(_other.m_name),
      m_emitted(_other.m_emitted),
      m_position(_other.m_position)
{
}

ParticleEmitter::~ParticleEmitter()
{
    delete m_shape;
}

std::istream& ParticleEmitter::read(std::istream& _in)
{
    // Children are named by their header line, so that addChild can tell "Color colourRangeStart"
    // from "Color colourRangeEnd"; the type name would be the same for both.
    return readParticleBlock(_in, *this, tools::Scriptable::getTypeName(),
                             ParticleChildName::HeaderLine);
}

std::ostream& ParticleEmitter::write(std::ostream& _out) const
{
    writeHeader(_out);
    writeKeys(_out);
    return writeFooter(_out);
}

// The keys match those setParameter and addChild understand, so a new setting has to be added on
// both sides. The running timers and the emission carry are not written.
void ParticleEmitter::writeKeys(std::ostream& _out) const
{
    if (m_particleIsEmitter)
        _out << "\tparticle emitter\n";
    for (const std::string& name : m_imageNames)
        _out << "\timageName " << name << '\n';
    _out << "\timageIdx " << m_imageIdx << '\n';
    if (m_shape)
        writeShape(_out, *m_shape);
    _out << "\temissionRate " << m_emissionRate << '\n';
    const std::pair<const char*, const velkp::Vector3<float>*> vectors[] = {
        {"direction", &m_direction}, {"up", &m_up},           {"position", &m_position},
        {"minScale", &m_minScale},   {"maxScale", &m_maxScale}};
    for (const auto& vector : vectors)
        _out << '\t' << vector.first << ' ' << formatVector3(*vector.second) << '\n';
    const std::pair<const char*, float> numbers[] = {
        {"minSpeed", m_minSpeed},           {"maxSpeed", m_maxSpeed},          {"minTTL", m_minTimeToLive},
        {"maxTTL", m_maxTimeToLive},        {"startTime", m_startTime},        {"durationMin", m_durationMin},
        {"durationMax", m_durationMax},     {"repeatDelayMin", m_repeatDelayMin},
        {"repeatDelayMax", m_repeatDelayMax}};
    for (const auto& number : numbers)
        _out << '\t' << number.first << ' ' << formatFloat(number.second) << '\n';
    _out << "\tangle " << m_angle << '\n';
    // Comes after the duration and delay keys on purpose: reading it calls setEnabled, which draws
    // a phase time from the bounds read so far.
    _out << "\tenabled " << (m_enabled ? 1 : 0) << '\n';
    _out << "\tname " << m_name << '\n';
    _out << "\temitted " << (m_emitted ? 1 : 0) << '\n';
    _out << "\tcolourRangeStart ";
    writeColor(_out, m_colourRangeStart) << '\n';
    _out << "\tcolourRangeEnd ";
    writeColor(_out, m_colourRangeEnd) << '\n';
}

// Takes ownership of the children it accepts. A shape is kept as it is, while a colour is copied
// by value and then deleted. A known name with an object of the wrong type falls through to the
// base class, like an unknown name.
void ParticleEmitter::addChild(const std::string& _name, tools::Scriptable* _child)
{
    const std::string name = lastWord(_name);
    if (name == "Shape") {
        if (Shape* shape = dynamic_cast<Shape*>(_child)) {
            // Guards against deleting the very shape that is being handed in.
            if (shape != m_shape)
                delete m_shape;
            m_shape = shape;
            return;
        }
    } else if (name == "colourRangeStart" || name == "colourRangeEnd") {
        if (const Color* colour = dynamic_cast<const Color*>(_child)) {
            (name == "colourRangeStart" ? m_colourRangeStart : m_colourRangeEnd) = *colour;
            delete colour;
            return;
        }
    }
    // Dropped: the reader deletes what the base refused.
    tools::Scriptable::addChild(_name, _child);
}

// Keys outside this list are ignored without a warning. The bounded readers leave the old value in
// place when they refuse a text, so a bad line does not disturb the setting.
void ParticleEmitter::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "particle") {
        m_particleIsEmitter = _value == "emitter" ? 1 : 0;
    } else if (_key == "imageName") {
        // Each imageName line adds one more name to the pool initParticle picks from; none
        // replaces an earlier one.
        m_imageNames.push_back(_value);
    } else if (_key == "imageIdx") {
        readNumber(m_imageIdx, _value);
    } else if (_key == "Shape") {
        std::string body = _value;
        // splitParticleStatement leaves the opening brace at the front of the value, so it is
        // removed before the shape is read.
        if (!body.empty() && body[0] == '{')
            body.erase(0, 1);
        std::istringstream in(body);
        Shape* shape = new Shape();
        readShape(in, *shape);
        delete m_shape;
        m_shape = shape;
    } else if (_key == "emissionRate") {
        // Whole particles per second; the setter refuses a negative rate
        // with its own warning.
        float rate = static_cast<float>(m_emissionRate);
        // Cut toward zero before the setter sees it: 2.9 becomes 2, and -0.5 becomes 0 and draws
        // no warning.
        if (readBoundedNumber(_value, rate, _key))
            setEmissionRate(std::trunc(rate));
    } else if (_key == "direction") {
        readBoundedVector3(_value, m_direction, _key);
    } else if (_key == "up") {
        readBoundedVector3(_value, m_up, _key);
    } else if (_key == "position") {
        readBoundedVector3(_value, m_position, _key);
    } else if (_key == "minScale") {
        readBoundedVector3(_value, m_minScale, _key);
    } else if (_key == "maxScale") {
        readBoundedVector3(_value, m_maxScale, _key);
    } else if (_key == "minSpeed") {
        readBoundedNumber(_value, m_minSpeed, _key);
    } else if (_key == "maxSpeed") {
        readBoundedNumber(_value, m_maxSpeed, _key);
    } else if (_key == "minTTL") {
        readNonNegative(_value, m_minTimeToLive, _key);
    } else if (_key == "maxTTL") {
        readNonNegative(_value, m_maxTimeToLive, _key);
    } else if (_key == "startTime") {
        readNonNegative(_value, m_startTime, _key);
    } else if (_key == "durationMin") {
        readNonNegative(_value, m_durationMin, _key);
    } else if (_key == "durationMax") {
        readNonNegative(_value, m_durationMax, _key);
    } else if (_key == "repeatDelayMin") {
        readNonNegative(_value, m_repeatDelayMin, _key);
    } else if (_key == "repeatDelayMax") {
        readNonNegative(_value, m_repeatDelayMax, _key);
    } else if (_key == "angle") {
        readNumber(m_angle, _value);
    } else if (_key == "enabled") {
        // Only the exact text "1" enables. The call also draws a new phase time.
        setEnabled(_value == "1");
    } else if (_key == "name") {
        std::istringstream in(_value);
        in >> m_name;
    } else if (_key == "emitted") {
        m_emitted = _value == "1";
    } else if (_key == "colourRangeStart") {
        m_colourRangeStart = readColour(_value, m_colourRangeStart);
    } else if (_key == "colourRangeEnd") {
        m_colourRangeEnd = readColour(_value, m_colourRangeEnd);
    }
}

void ParticleEmitter::setSystem(ParticleSystem* _system)
{
    if (_system == m_system)
        return;
    // The old system lets go of the emitter before the pointer changes, as it could not be reached
    // afterwards.
    if (m_system)
        m_system->removeEmitter(this);
    m_system = _system;
}

// Copies settings and running timers into an emitter that already exists. The fields are assigned
// directly, since the setters would draw new phase times over the copied ones. The target keeps
// its own shape, so no shape ends up with two owners.
void ParticleEmitter::copyTo(ParticleEmitter& _target) const
{
    _target.m_system = m_system;
    _target.m_type = m_type;
    _target.m_particleIsEmitter = m_particleIsEmitter;
    _target.m_emissionRate = m_emissionRate;
    _target.m_direction = m_direction;
    _target.m_up = m_up;
    _target.m_minScale = m_minScale;
    _target.m_maxScale = m_maxScale;
    _target.m_minSpeed = m_minSpeed;
    _target.m_maxSpeed = m_maxSpeed;
    _target.m_minTimeToLive = m_minTimeToLive;
    _target.m_maxTimeToLive = m_maxTimeToLive;
    _target.m_colourRangeStart = m_colourRangeStart;
    _target.m_colourRangeEnd = m_colourRangeEnd;
    _target.m_position = m_position;
    _target.m_startTime = m_startTime;
    _target.m_durationMin = m_durationMin;
    _target.m_durationMax = m_durationMax;
    _target.m_durationLeft = m_durationLeft;
    _target.m_repeatDelayMin = m_repeatDelayMin;
    _target.m_repeatDelayMax = m_repeatDelayMax;
    _target.m_delayLeft = m_delayLeft;
    _target.m_angle = m_angle;
    _target.m_enabled = m_enabled;
    _target.m_emissionCarry = m_emissionCarry;
    _target.m_name = m_name;
    _target.m_emitted = m_emitted;
    _target.m_imageNames = m_imageNames;
}

void ParticleEmitter::setDirection(const velkp::Vector3<float>& _direction)
{
    m_direction = _direction;
    // Brought to length one so that applyRandomSpeed, which multiplies the vector, gives it the
    // drawn speed as its length.
    m_direction.normalize();
    m_up = velkp::Vector3<float>(0.0f, 0.0f, 1.0f);
}

void ParticleEmitter::setAngle(float _angle)
{
    // The fraction is dropped, 30.9 becoming 30. truncateBounded stops at a billion, which still
    // fits 32 bits.
    m_angle = static_cast<std::int32_t>(truncateBounded(_angle));
}

void ParticleEmitter::setEmissionRate(float _rate)
{
    // Truncated before the sign test, so a rate between -1 and 0 counts as 0 and passes quietly,
    // while -1 is refused and stored as 0.
    const std::int64_t rate = truncateBounded(_rate);
    if (rate < 0) {
        tools::logWarning("Warning : emission rate %lld is negative, the emitter emits nothing.\n",
                          static_cast<long long>(rate));
        m_emissionRate = 0;
        return;
    }
    m_emissionRate = static_cast<std::int32_t>(rate);
}

void ParticleEmitter::setScale(const velkp::Vector3<float>& _min, const velkp::Vector3<float>& _max)
{
    m_minScale = _min;
    m_maxScale = _max;
}

void ParticleEmitter::setSpeed(float _min, float _max)
{
    m_minSpeed = _min;
    m_maxSpeed = _max;
}

void ParticleEmitter::setTimeToLive(float _min, float _max)
{
    m_minTimeToLive = _min;
    m_maxTimeToLive = _max;
}

void ParticleEmitter::setColourRange(const sf::Color& _start, const sf::Color& _end)
{
    m_colourRangeStart = _start;
    m_colourRangeEnd = _end;
}

void ParticleEmitter::setDuration(float _min, float _max)
{
    m_durationMin = _min;
    m_durationMax = _max;
    // New bounds take effect at once: the running phase starts over with a fresh time. While the
    // emitter is off, this draws the waiting time instead.
    drawPhaseTime();
}

void ParticleEmitter::setDurationMin(float _duration)
{
    m_durationMin = _duration;
    drawPhaseTime();
}

void ParticleEmitter::setDurationMax(float _duration)
{
    m_durationMax = _duration;
    drawPhaseTime();
}

void ParticleEmitter::setRepeatDelay(float _min, float _max)
{
    m_repeatDelayMin = _min;
    m_repeatDelayMax = _max;
    drawPhaseTime();
}

void ParticleEmitter::setRepeatDelayMin(float _delay)
{
    // Setting one bound alone already draws from the new bound and the old other one. Use
    // setRepeatDelay to change both with a single draw.
    m_repeatDelayMin = _delay;
    drawPhaseTime();
}

void ParticleEmitter::setRepeatDelayMax(float _delay)
{
    m_repeatDelayMax = _delay;
    drawPhaseTime();
}

void ParticleEmitter::setStartTime(float _time)
{
    // Switched off first because countEmissions runs the start time down only while the emitter is
    // disabled.
    setEnabled(false);
    m_startTime = _time;
}

// Draws a phase time even if the state does not change, so enabling an emitter that is already on
// restarts its duration.
void ParticleEmitter::setEnabled(bool _enabled)
{
    m_enabled = _enabled;
    drawPhaseTime();
}

// Returns the particles due for this step and moves the phase timers on. The fraction left over is
// carried: at rate 5 and steps of 0.25 the carry reaches 1.25, 1.5, 1.75 and 2, so four calls
// return 1, 1, 1 and 2, five in all. A disabled emitter returns 0, even on the call that switches
// it on, so emission starts with the next one.
std::uint16_t ParticleEmitter::countEmissions(float _dt)
{
    // Such a time would make the carry and the timers not a number for good.
    if (!std::isfinite(_dt) || _dt < 0.0f)
        return 0;
    if (m_enabled) {
        m_emissionCarry += static_cast<float>(m_emissionRate) * _dt;
        std::uint16_t count = 0;
        if (m_emissionCarry >= 1.0f) {
            const std::int64_t whole = truncateBounded(m_emissionCarry);
            count = static_cast<std::uint16_t>(whole & 0xFFFF);
            // Only what is handed out is taken off, which keeps the fraction for the next call.
            m_emissionCarry -= static_cast<float>(count);
        }
        // A maximum of 0 means no time limit. When the time runs out, the count worked out above
        // is still returned, and setEnabled draws the delay for the wait that follows.
        if (m_durationMax != 0.0f) {
            m_durationLeft -= _dt;
            if (m_durationLeft <= 0.0f)
                setEnabled(false);
        }
        return count;
    }
    // A maximum of 0 means no repeat: once off, the emitter stays off unless a start time is
    // pending or someone enables it.
    if (m_repeatDelayMax != 0.0f) {
        m_delayLeft -= _dt;
        if (m_delayLeft <= 0.0f)
            setEnabled(true);
    }
    // Works once: the time is set to 0 after it fires, so later pauses are ended by the repeat
    // delay and not by this.
    if (m_startTime != 0.0f) {
        m_startTime -= _dt;
        if (m_startTime <= 0.0f) {
            setEnabled(true);
            m_startTime = 0.0f;
        }
    }
    return 0;
}

void ParticleEmitter::drawPhaseTime()
{
    // One call serves both phases: it sets the emitting time when enabled and the waiting time
    // otherwise, and leaves the other timer alone. Equal bounds skip the draw and keep their exact
    // value, which hundredths might cut.
    if (m_enabled) {
        m_durationLeft = m_durationMin == m_durationMax ? m_durationMin : drawHundredths(m_durationMin, m_durationMax);
    } else if (m_repeatDelayMin == m_repeatDelayMax) {
        m_delayLeft = m_repeatDelayMin;
    } else {
        // The delay is drawn from the upper bound on.
        m_delayLeft = drawHundredths(m_repeatDelayMax, m_repeatDelayMin);
    }
}

void ParticleEmitter::randomScale(velkp::Vector3<float>& _out) const
{
    if (!(m_minScale != m_maxScale)) {
        _out = m_minScale;
        return;
    }
    // The axes are drawn separately, so the proportions can vary. Named locals fix the order of
    // the draws, which would be unspecified if they were arguments of the constructor.
    const float x = drawHundredths(m_minScale.getX(), m_maxScale.getX());
    const float y = drawHundredths(m_minScale.getY(), m_maxScale.getY());
    const float z = drawHundredths(m_minScale.getZ(), m_maxScale.getZ());
    _out = velkp::Vector3<float>(x, y, z);
}

float ParticleEmitter::randomTimeToLive() const
{
    if (m_minTimeToLive == m_maxTimeToLive)
        return m_minTimeToLive;
    // One of 101 even steps from the minimum to the maximum. With bounds 2 and 4, a remainder of
    // 50 gives about 3.
    return m_minTimeToLive + static_cast<float>(std::rand() % 101) * 0.1f * 0.1f * (m_maxTimeToLive - m_minTimeToLive);
}

// Scales the vector in place, so it should come in with length one if the drawn speed is to be its
// final length.
void ParticleEmitter::applyRandomSpeed(velkp::Vector3<float>& _direction) const
{
    float speed = m_minSpeed;
    if (m_minSpeed != m_maxSpeed)
        speed = m_minSpeed + static_cast<float>(std::rand() % 101) * 0.1f * 0.1f * (m_maxSpeed - m_minSpeed);
    _direction *= speed;
}

void ParticleEmitter::spreadDirection(velkp::Vector3<float>& _out) const
{
    if (m_angle == 0) {
        _out = m_direction;
        return;
    }
    // The angle is the full width of the cone, half to each side: 30 gives whole steps from -15 to
    // 15. Integer division makes 31 behave the same, and 1 gives no spread at all.
    const std::int64_t half = m_angle / 2;
    const std::int64_t angle = drawFrom(-half, half);
    const velkp::Vector2<float> turned = velkp::RotationMatrix<float>(static_cast<float>(angle)) *
                                         velkp::Vector2<float>(m_direction.getX(), m_direction.getY());
    // Only x and y are set on this path; z keeps what the caller had in it.
    _out.setX(turned.getX());
    _out.setY(turned.getY());
}

void ParticleEmitter::randomColour(sf::Color& _out) const
{
    if (m_colourRangeStart == m_colourRangeEnd) {
        _out = m_colourRangeStart;
        return;
    }
    // Each channel has its own draw, so the result need not be a blend of the two colours. From
    // (0, 0, 0) to (200, 200, 200) it may be (10, 150, 90).
    _out.r = static_cast<sf::Uint8>(drawFrom(m_colourRangeStart.r, m_colourRangeEnd.r));
    _out.g = static_cast<sf::Uint8>(drawFrom(m_colourRangeStart.g, m_colourRangeEnd.g));
    _out.b = static_cast<sf::Uint8>(drawFrom(m_colourRangeStart.b, m_colourRangeEnd.b));
    _out.a = static_cast<sf::Uint8>(drawFrom(m_colourRangeStart.a, m_colourRangeEnd.a));
}

// Gives the particle its plain start values: the unspread direction, the longest lifetime and the
// first colour of the range. Of the random helpers, only randomScale is used here, and its z value
// is dropped.
void ParticleEmitter::initParticle(Particle& _particle)
{
    _particle.m_direction = m_direction;
    _particle.m_lifeTime = m_maxTimeToLive;
    _particle.m_timeToLive = _particle.m_lifeTime;
    _particle.m_age = 0.0f;
    _particle.m_colour = m_colourRangeStart;
    _particle.m_position = m_position;
    velkp::Vector3<float> scale;
    randomScale(scale);
    _particle.m_scale = velkp::Vector2<float>(scale.getX(), scale.getY());

    // A particle that already has a drawable keeps it, so this part is skipped when one was set
    // beforehand.
    if (!_particle.hasDrawable()) {
        if (m_imageNames.empty()) {
            const Color white(255, 255, 255, 255);
            _particle.setDrawable(createCircleShape(m_position.getX(), m_position.getY(), 1.0f, &white, true));
        } else {
            // drawFrom includes both ends, so the upper bound is the last index: three names give
            // 0 to 2.
            const std::int64_t last = static_cast<std::int64_t>(m_imageNames.size()) - 1;
            const std::string& name = m_imageNames[static_cast<std::size_t>(drawFrom(0, last))];
            ResourcePtr image = DataManager::getInstance()->getImage(name, "General");
            // Said once per name: the particles still get their empty sprite.
            if (!image.get() && m_missingImages.insert(name).second)
                tools::logWarning("Warning : particle image \"%s\" is not a known image.\n", name.c_str());
            _particle.makeSprite(image);
        }
    }
    // Cheap for particles that need no physics, as the body is built only on the first
    // getPhysicObject. The call does nothing if the particle already has a body or a promise.
    _particle.promiseBody(m_position.getX(), m_position.getY(), m_maxSpeed);
}

} // namespace velko
