#ifndef VELKO_RESOURCES_POOL_H
#define VELKO_RESOURCES_POOL_H

#include "velko/resources/poolelement.h"

#include <cstdint>

namespace velko {

// Fixed pool of T (derived from PoolElement): hands out the first element
// that is not active and takes elements back by index. Elements are made
// once, in one array, by allocateElements; callers borrow them.
template <typename T>
class Pool {
public:
    explicit Pool(std::int32_t _count) : m_count(_count), m_elements(nullptr), m_exhausted(false), m_firstFree(0) {}
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    virtual ~Pool()
    {
        delete[] m_elements;
        m_elements = nullptr;
        m_count = 0;
    }

    // The first inactive element, activated and numbered; null when every
    // element is active (or none was made), which sets the exhausted flag.
    virtual T* acquire()
    {
        if (m_elements) {
            // Every element below m_firstFree is active unless one was
            // deactivated by hand: the scan from 0 finds that one.
            for (std::int32_t i = m_firstFree; i < m_count; ++i)
                if (!m_elements[i].isActive())
                    return take(i);
            for (std::int32_t i = 0; i < m_firstFree && i < m_count; ++i)
                if (!m_elements[i].isActive())
                    return take(i);
            m_firstFree = m_count;
        }
        m_exhausted = true;
        return nullptr;
    }

    virtual void stopAll() { resetAll(); }

    // Deactivates the element at the index (its number stays); an index
    // outside the pool is ignored.
    virtual void release(std::int32_t _index)
    {
        if (!m_elements || _index < 0 || _index >= m_count)
            return;
        m_elements[_index].setActive(false);
        m_exhausted = false;
        if (_index < m_firstFree)
            m_firstFree = _index;
    }

    // Deactivates and renumbers every element.
    virtual void resetAll()
    {
        if (m_elements) {
            for (std::int32_t i = 0; i < m_count; ++i) {
                m_exhausted = false;
                m_elements[i].setActive(false);
                m_elements[i].m_index = i;
            }
        }
        m_exhausted = false;
        m_firstFree = 0;
    }

    // Makes the elements once; later calls do nothing.
    void allocateElements()
    {
        if (!m_elements && m_count > 0)
            m_elements = new T[m_count];
    }

    void destroyElements()
    {
        delete[] m_elements;
        m_elements = nullptr;
        m_count = 0;
        m_firstFree = 0;
    }

    std::int32_t getCount() const { return m_count; }

    // Null before the elements are made or for an index outside the pool.
    T* getElement(std::int32_t _index) const
    {
        if (!m_elements || _index < 0 || _index >= m_count)
            return nullptr;
        return &m_elements[_index];
    }

    bool isExhausted() const { return m_exhausted; }

protected:
    T* take(std::int32_t _index)
    {
        T& element = m_elements[_index];
        m_exhausted = false;
        element.setActive(true);
        element.m_index = _index;
        m_firstFree = _index + 1;
        return &element;
    }

    std::int32_t m_count;
    T* m_elements;
    bool m_exhausted;
    // Where the search for a free element starts.
    std::int32_t m_firstFree;
};

} // namespace velko

#endif
