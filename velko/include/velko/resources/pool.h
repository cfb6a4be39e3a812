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
    explicit Pool(std::int32_t _count) : m_count(_count), m_elements(nullptr), m_exhausted(false) {}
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
            for (std::int32_t i = 0; i < m_count; ++i) {
                T& element = m_elements[i];
                if (!element.isActive()) {
                    m_exhausted = false;
                    element.setActive(true);
                    element.m_index = i;
                    return &element;
                }
            }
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
    std::int32_t m_count;
    T* m_elements;
    bool m_exhausted;
};

} // namespace velko

#endif
