#ifndef TOOLS_UTILS_SHAREDPTR_H
#define TOOLS_UTILS_SHAREDPTR_H

#include <atomic>
#include <cassert>
#include <cstdint>

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define TOOLS_SHAREDPTR_SINGLE_THREADED() (__libc_single_threaded != 0)
#else
#define TOOLS_SHAREDPTR_SINGLE_THREADED() false
#endif

namespace tools {

// Count block of a shared object: a use count and a weak count, both 1 when
// made. The weak count is held by the use count as a whole.
class SharedCountedBase {
public:
    SharedCountedBase() : m_useCount(1), m_weakCount(1) {}
    SharedCountedBase(const SharedCountedBase&) = delete;
    SharedCountedBase& operator=(const SharedCountedBase&) = delete;
    virtual ~SharedCountedBase() {}

    // Deletes the owned object.
    virtual void dispose() = 0;
    // Deletes the block itself.
    virtual void destroy() { delete this; }

    void addReference()
    {
        if (TOOLS_SHAREDPTR_SINGLE_THREADED())
            m_useCount.store(m_useCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        else
            m_useCount.fetch_add(1, std::memory_order_relaxed);
    }

    // Drops one use; the last one disposes of the object, then of the block.
    void release()
    {
        if (decrement(m_useCount) != 0)
            return;
        dispose();
        if (decrement(m_weakCount) == 0)
            destroy();
    }

private:
    // While the process has a single thread no other thread can see the
    // counts, and plain updates are enough.
    static std::int32_t decrement(std::atomic<std::int32_t>& _count)
    {
        if (TOOLS_SHAREDPTR_SINGLE_THREADED()) {
            std::int32_t value = _count.load(std::memory_order_relaxed) - 1;
            _count.store(value, std::memory_order_relaxed);
            return value;
        }
        return _count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    }

    std::atomic<std::int32_t> m_useCount;
    std::atomic<std::int32_t> m_weakCount;
};

// Block owning an object of the type that the shared pointer was made from,
// so that the object is deleted as that type.
template <typename Y>
class SharedCountedImpl : public SharedCountedBase {
public:
    explicit SharedCountedImpl(Y* _pointer) : m_pointer(_pointer) {}

    void dispose() override { delete m_pointer; }

private:
    Y* m_pointer;
};

// Holder of one use of a count block; null for an empty pointer.
class SharedCount {
public:
    SharedCount() : m_block(nullptr) {}

    // Makes the block owning _pointer; deletes the object if that fails.
    template <typename Y>
    explicit SharedCount(Y* _pointer) : m_block(nullptr)
    {
        try {
            m_block = new SharedCountedImpl<Y>(_pointer);
        } catch (...) {
            delete _pointer;
            throw;
        }
    }

    SharedCount(const SharedCount& _other) : m_block(_other.m_block)
    {
        if (m_block)
            m_block->addReference();
    }

    SharedCount& operator=(const SharedCount& _other)
    {
        SharedCountedBase* block = _other.m_block;
        if (block != m_block) {
            if (block)
                block->addReference();
            if (m_block)
                m_block->release();
            m_block = block;
        }
        return *this;
    }

    ~SharedCount()
    {
        if (m_block)
            m_block->release();
        m_block = nullptr;
    }

    void swap(SharedCount& _other)
    {
        SharedCountedBase* block = _other.m_block;
        _other.m_block = m_block;
        m_block = block;
    }

private:
    SharedCountedBase* m_block;
};

// Reference-counted owning pointer. Copies made and destroyed on different
// threads are safe; one pointer object must not be written on one thread
// while another reads it.
template <typename T>
class SharedPtr {
public:
    SharedPtr() : m_pointer(nullptr), m_count() {}

    // Takes ownership of _pointer; it is deleted as a Y.
    template <typename Y>
    explicit SharedPtr(Y* _pointer) : m_pointer(_pointer), m_count(_pointer)
    {
    }

    SharedPtr(const SharedPtr& _other) : m_pointer(_other.m_pointer), m_count(_other.m_count) {}

    template <typename Y>
    SharedPtr(const SharedPtr<Y>& _other) : m_pointer(_other.m_pointer), m_count(_other.m_count)
    {
    }

    SharedPtr& operator=(const SharedPtr& _other)
    {
        m_pointer = _other.m_pointer;
        m_count = _other.m_count;
        return *this;
    }

    template <typename Y>
    SharedPtr& operator=(const SharedPtr<Y>& _other)
    {
        m_pointer = _other.m_pointer;
        m_count = _other.m_count;
        return *this;
    }

    // Empties this pointer, releasing the object it shared.
    void reset() { SharedPtr().swap(*this); }

    void swap(SharedPtr& _other)
    {
        T* pointer = _other.m_pointer;
        _other.m_pointer = m_pointer;
        m_pointer = pointer;
        m_count.swap(_other.m_count);
    }

    T* operator->() const
    {
        assert(m_pointer != 0);
        return m_pointer;
    }

    T* get() const { return m_pointer; }

private:
    template <typename Y>
    friend class SharedPtr;

    T* m_pointer;
    SharedCount m_count;
};

} // namespace tools

#endif
