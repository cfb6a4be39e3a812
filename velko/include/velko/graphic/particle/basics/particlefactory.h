#ifndef VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEFACTORY_H
#define VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEFACTORY_H

#include <algorithm>
#include <string>
#include <vector>

namespace velko {

class ParticleAffector;
class ParticleEmitter;
class ParticleSystem;

// Makes emitters or affectors of one type word for the particle manager.
// What create makes belongs to the caller (its system); the list holds only
// objects handed to the factory itself, deleted with it.
template <typename T>
class ParticleFactory {
public:
    ParticleFactory() = default;
    ParticleFactory(const ParticleFactory&) = delete;
    ParticleFactory& operator=(const ParticleFactory&) = delete;
    virtual ~ParticleFactory()
    {
        for (T* object : m_objects)
            delete object;
        m_objects.clear();
    }

    virtual std::string getType() const = 0;
    // A new object made with its owning system.
    virtual T* create(ParticleSystem* _system) = 0;
    // Deletes the object when the list holds it; nothing otherwise.
    virtual void destroy(T* _object)
    {
        auto found = std::find(m_objects.begin(), m_objects.end(), _object);
        if (found == m_objects.end())
            return;
        m_objects.erase(found);
        delete _object;
    }

protected:
    std::vector<T*> m_objects;
};

using ParticleEmitterFactory = ParticleFactory<ParticleEmitter>;
using ParticleAffectorFactory = ParticleFactory<ParticleAffector>;

} // namespace velko

#endif
