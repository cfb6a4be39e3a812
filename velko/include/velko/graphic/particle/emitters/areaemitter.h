#ifndef VELKO_GRAPHIC_PARTICLE_EMITTERS_AREAEMITTER_H
#define VELKO_GRAPHIC_PARTICLE_EMITTERS_AREAEMITTER_H

#include "velko/graphic/particle/basics/particleemitter.h"
#include "velkp/maths/geomshape.h"

namespace velko {

// An emitter that spreads its particles over an area shape around its
// position. The emitter owns the area shape; a copy gets a clone of it.
class AreaEmitter : public ParticleEmitter {
public:
    AreaEmitter();
    explicit AreaEmitter(ParticleSystem* _system);
    AreaEmitter(const AreaEmitter& _other);
    ~AreaEmitter() override;

    void addChild(const std::string& _name, tools::Scriptable* _child) override;
    void setParameter(const std::string& _key, const std::string& _value) override;
    std::uint16_t emitCount(float _dt) override;

    void setDirection(const velkp::Vector3<float>& _direction) override;
    void setSize(const velkp::Vector3<float>& _size);
    // The depth is not used.
    void setSize(float _width, float _height, float _depth);
    void setWidth(float _width);
    void setHeight(float _height);
    void setDepth(float _depth);
    float getWidth() const;
    float getHeight() const;
    float getDepth() const { return 1.0f; }
    // The area's size as the shape reports it; (0, 0) without a shape.
    void getAreaSize(float& _width, float& _height) const;
    const velkp::GeomShape<float>* getArea() const { return m_area; }

    const velkp::Vector3<float>& getXRange() const { return m_xRange; }
    const velkp::Vector3<float>& getYRange() const { return m_yRange; }
    const velkp::Vector3<float>& getZRange() const { return m_zRange; }

protected:
    // Takes ownership of the shape made by the concrete constructor and sets
    // the direction, up vector, size and type word.
    void initArea(velkp::GeomShape<float>* _area, const std::string& _type);
    void updateRanges();
    // Replaces the area (the previous one is deleted).
    void setArea(velkp::GeomShape<float>* _area);

    velkp::GeomShape<float>* m_area = nullptr;
    velkp::Vector3<float> m_xRange;
    velkp::Vector3<float> m_yRange;
    velkp::Vector3<float> m_zRange;
};

} // namespace velko

#endif
