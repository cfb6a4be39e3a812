#ifndef VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEITERATOR_H
#define VELKO_GRAPHIC_PARTICLE_BASICS_PARTICLEITERATOR_H

#include <vector>

namespace velko {

class Particle;

// Walks a system's particles in use, from the oldest to the newest. It
// borrows the system's list: no particle may be taken or given back while
// it walks.
class ParticleIterator {
public:
    using List = std::vector<Particle*>;

    ParticleIterator(List::iterator _begin, List::iterator _end) : m_current(_begin), m_start(_begin), m_end(_end) {}

    bool atEnd() const { return m_current == m_end; }
    // The particle at the current position; the position moves one step on.
    Particle* next() { return *m_current++; }

private:
    List::iterator m_current;
    List::iterator m_start;
    List::iterator m_end;
};

} // namespace velko

#endif
