/*
 * Common base for emitters that spread particles over a geometric shape. It owns that shape and
 * keeps three range vectors derived from the direction, the up vector and the shape's size;
 * changes of size or direction go through updateRanges() to keep them in step. Derived classes
 * call initArea() from their constructors and read the size back through getAreaSize() when
 * placing a particle.
 */
#include "velko/graphic/particle/emitters/areaemitter.h"

#include <sstream>

#include "velkp/maths/point.h"

namespace velko {

AreaEmitter::AreaEmitter() = default;

AreaEmitter::AreaEmitter(ParticleSystem* _system) : ParticleEmitter(_system) {}

// The shape is cloned because each emitter deletes its own in the destructor.
AreaEmitter::AreaEmitter(const AreaEmitter& _other)
    : ParticleEmitter(_other),
      m_area(_other.m_area ? _other.m_area->clone() : nullptr),
      m_xRange(_other.m_xRange),
      m_yRange(_other.m_yRange),
      m_zRange(_other.m_zRange)
{
}

AreaEmitter::~AreaEmitter()
{
    delete m_area;
}

// A shape arriving under a name that contains "area" replaces the current one and is owned from
// then on. The search is case-sensitive.
void AreaEmitter::addChild(const std::string& _name, tools::Scriptable* _child)
{
    if (_name.find("area") != std::string::npos) {
        if (auto* area = dynamic_cast<velkp::GeomShape<float>*>(_child)) {
            setArea(area);
            return;
        }
        // Not a shape: dropped.
        tools::Scriptable::addChild(_name, _child);
        return;
    }
    ParticleEmitter::addChild(_name, _child);
}

void AreaEmitter::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "area") {
        if (!m_area)
            return;
        // Accepts "center ..." with or without a leading "{". Any other first word leaves the
        // shape as it is.
        std::istringstream in(_value);
        std::string word;
        in >> word;
        if (word == "{")
            in >> word;
        if (word != "center")
            return;
        velkp::PoundedPoint<float> centre;
        in >> centre;
        m_area->setCenter(centre);
    } else if (_key == "XRange" || _key == "YRange" || _key == "ZRange") {
        // Ranges from a script are stored as given and hold until the next updateRanges(), which a
        // change of size or direction triggers.
        std::istringstream in(_value);
        velkp::Vector3<float> range;
        in >> range;
        (_key == "XRange" ? m_xRange : _key == "YRange" ? m_yRange : m_zRange) = range;
    } else {
        ParticleEmitter::setParameter(_key, _value);
    }
}

std::uint16_t AreaEmitter::emitCount(float _dt)
{
    return countEmissions(_dt);
}

void AreaEmitter::setDirection(const velkp::Vector3<float>& _direction)
{
    ParticleEmitter::setDirection(_direction);
    updateRanges();
}

void AreaEmitter::setSize(const velkp::Vector3<float>& _size)
{
    setSize(_size.getX(), _size.getY(), _size.getZ());
}

// The shape is flat, so the depth is not used.
void AreaEmitter::setSize(float _width, float _height, float)
{
    if (m_area)
        m_area->setSize(_width, _height);
    updateRanges();
}

void AreaEmitter::setWidth(float _width)
{
    if (m_area)
        m_area->setWidth(_width);
    updateRanges();
}

void AreaEmitter::setHeight(float _height)
{
    if (m_area)
        m_area->setHeight(_height);
    updateRanges();
}

void AreaEmitter::setDepth(float)
{
    updateRanges();
}

float AreaEmitter::getWidth() const
{
    float width = 0.0f;
    float height = 0.0f;
    getAreaSize(width, height);
    return width;
}

float AreaEmitter::getHeight() const
{
    float width = 0.0f;
    float height = 0.0f;
    getAreaSize(width, height);
    return height;
}

void AreaEmitter::getAreaSize(float& _width, float& _height) const
{
    _width = 0.0f;
    _height = 0.0f;
    if (m_area)
        m_area->getSize(_width, _height);
}

// The shape must be in place before setSize(), which resizes it, and the direction and up vector
// before it too, since it derives the ranges from them. The size set here replaces the one the
// shape was built with.
void AreaEmitter::initArea(velkp::GeomShape<float>* _area, const std::string& _type)
{
    setArea(_area);
    m_direction = velkp::Vector3<float>(0.0f, -10.0f, 0.0f);
    m_up = velkp::Vector3<float>(0.0f, 0.0f, 1.0f);
    setSize(100.0f, 100.0f, 100.0f);
    m_type = _type;
}

void AreaEmitter::updateRanges()
{
    // With up (0, 0, 1), direction (0, -10, 0) and a size of 100 by 100, the ranges become (500,
    // 0, 0), (0, 0, 50) and (0, -5, 0).
    m_xRange = m_up.crossProduct(m_direction) * (getWidth() * 0.5f);
    m_yRange = m_up * (getHeight() * 0.5f);
    m_zRange = m_direction * 0.5f;
}

void AreaEmitter::setArea(velkp::GeomShape<float>* _area)
{
    // Setting the same shape again must not delete it.
    if (_area == m_area)
        return;
    delete m_area;
    m_area = _area;
}

} // namespace velko
