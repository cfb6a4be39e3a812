/*
 * Binds concrete emitter and affector classes to the type words that select them. A template
 * supplies getType and create on top of ParticleFactory, and a local macro stamps out one
 * default-constructible class per pairing, so the word is fixed at construction. The macro is
 * undefined again at the end and does not leak into including code.
 */
#ifndef VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEFACTORIES_H
#define VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEFACTORIES_H

#include <string>

#include "velko/graphic/particle/basics/particlefactory.h"

namespace velko {

// A factory that makes Made under a fixed type word; the ten factories the
// particle manager registers at start-up are named forms of it.
template <typename Base, typename Made>
class TypedParticleFactory : public ParticleFactory<Base> {
public:
    // The pointer is kept, not copied, so the text must outlive the factory; the string literals
    // passed below last for the whole program.
    explicit TypedParticleFactory(const char* _type) : m_type(_type) {}

    std::string getType() const override { return m_type; }
    // Only declared here, because constructing a Made needs its complete type and this header has
    // just forward declarations.
    Base* create(ParticleSystem* _system) override;

private:
    const char* m_type;
};

class CircleEmitter;
class RectangleEmitter;
class RingEmitter;
class PointEmitter;
class LinearForceAffector;
class DirectionRandomizerAffector;
class ColourFaderAffector;
class RotationAffector;
class ScaleAffector;
class DynamicAffector;

// The closing semicolon is part of the macro, so its uses take none.
#define VELKO_PARTICLE_FACTORY(Name, Base, Made, Word)                                                               \
    class Name : public TypedParticleFactory<Base, Made> {                                                           \
    public:                                                                                                          \
        Name() : TypedParticleFactory<Base, Made>(Word) {}                                                           \
    };

// Words need not match class names: RotationAffector answers to "Rotator" and DynamicAffector to
// "Physicalize".
VELKO_PARTICLE_FACTORY(CircleEmitterFactory, ParticleEmitter, CircleEmitter, "Circle")
VELKO_PARTICLE_FACTORY(RectangleEmitterFactory, ParticleEmitter, RectangleEmitter, "Rectangle")
VELKO_PARTICLE_FACTORY(RingEmitterFactory, ParticleEmitter, RingEmitter, "Ring")
VELKO_PARTICLE_FACTORY(PointEmitterFactory, ParticleEmitter, PointEmitter, "Point")
VELKO_PARTICLE_FACTORY(LinearForceAffectorFactory, ParticleAffector, LinearForceAffector, "LinearForce")
VELKO_PARTICLE_FACTORY(DirectionRandomizerAffectorFactory, ParticleAffector, DirectionRandomizerAffector,
                       "DirectionRandomizer")
VELKO_PARTICLE_FACTORY(ColourFaderAffectorFactory, ParticleAffector, ColourFaderAffector, "ColourFader")
VELKO_PARTICLE_FACTORY(RotationAffectorFactory, ParticleAffector, RotationAffector, "Rotator")
VELKO_PARTICLE_FACTORY(ScaleAffectorFactory, ParticleAffector, ScaleAffector, "Scaler")
VELKO_PARTICLE_FACTORY(DynamicAffectorFactory, ParticleAffector, DynamicAffector, "Physicalize")

#undef VELKO_PARTICLE_FACTORY

} // namespace velko

#endif
