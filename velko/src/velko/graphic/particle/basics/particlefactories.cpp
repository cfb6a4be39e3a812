/*
 * Supplies the create method that makes one concrete emitter or affector for a system and returns
 * it as its base type. Code holding a factory can thus make objects without knowing their class.
 */
#include "velko/graphic/particle/basics/particlefactories.h"

#include "velko/graphic/particle/affectors/colourfaderaffector.h"
#include "velko/graphic/particle/affectors/directionrandomizeraffector.h"
#include "velko/graphic/particle/affectors/dynamicaffector.h"
#include "velko/graphic/particle/affectors/linearforceaffector.h"
#include "velko/graphic/particle/affectors/rotationaffector.h"
#include "velko/graphic/particle/affectors/scaleaffector.h"
#include "velko/graphic/particle/emitters/circleemitter.h"
#include "velko/graphic/particle/emitters/pointemitter.h"
#include "velko/graphic/particle/emitters/rectangleemitter.h"
#include "velko/graphic/particle/emitters/ringemitter.h"

namespace velko {

template <typename Base, typename Made>
Base* TypedParticleFactory<Base, Made>::create(ParticleSystem* _system)
{
    // The object is allocated here, and ownership passes to the caller.
    return new Made(_system);
}

// The template body is visible only in this source file, so each pair must be instantiated here. A
// new emitter or affector without its line would fail at link time.
template class TypedParticleFactory<ParticleEmitter, CircleEmitter>;
template class TypedParticleFactory<ParticleEmitter, RectangleEmitter>;
template class TypedParticleFactory<ParticleEmitter, RingEmitter>;
template class TypedParticleFactory<ParticleEmitter, PointEmitter>;
template class TypedParticleFactory<ParticleAffector, LinearForceAffector>;
template class TypedParticleFactory<ParticleAffector, DirectionRandomizerAffector>;
template class TypedParticleFactory<ParticleAffector, ColourFaderAffector>;
template class TypedParticleFactory<ParticleAffector, RotationAffector>;
template class TypedParticleFactory<ParticleAffector, ScaleAffector>;
template class TypedParticleFactory<ParticleAffector, DynamicAffector>;

} // namespace velko
