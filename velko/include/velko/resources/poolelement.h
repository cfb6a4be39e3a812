#ifndef VELKO_RESOURCES_POOLELEMENT_H
#define VELKO_RESOURCES_POOLELEMENT_H

#include <atomic>
#include <cstdint>

namespace velko {

template <typename T>
class Pool;

// Base of every pooled object: whether it is handed out, and its position in
// its pool. The active flag may be cleared on one thread while a worker
// thread reads it.
class PoolElement {
public:
    PoolElement() : m_active(false), m_index(-1) {}
    PoolElement(const PoolElement& _other) : m_active(_other.isActive()), m_index(_other.m_index) {}
    PoolElement& operator=(const PoolElement& _other)
    {
        m_active.store(_other.isActive(), std::memory_order_release);
        m_index = _other.m_index;
        return *this;
    }
    virtual ~PoolElement() {}

    // Overrides do their own work and then call this one.
    virtual void setActive(bool _active) { m_active.store(_active, std::memory_order_release); }
    virtual void hook(std::int32_t) {}

    bool isActive() const { return m_active.load(std::memory_order_acquire); }
    // Position in the pool; -1 until the pool numbers the element.
    std::int32_t getIndex() const { return m_index; }

protected:
    template <typename T>
    friend class Pool;

    std::atomic<bool> m_active;
    std::int32_t m_index;
};

} // namespace velko

#endif
