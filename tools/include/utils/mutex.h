#ifndef TOOLS_UTILS_MUTEX_H
#define TOOLS_UTILS_MUTEX_H

#include <mutex>

namespace tools {

// Non-recursive mutual-exclusion lock. Only the holder unlocks, and a thread
// must not lock a mutex that it already holds.
class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    // Takes the lock when it is free; never blocks.
    bool tryLock() { return m_mutex.try_lock(); }
    // Same as unlock.
    void release() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

// Holds a mutex locked for the length of a scope.
class ScopedMutexLock {
public:
    explicit ScopedMutexLock(Mutex* _mutex) : m_mutex(_mutex) { m_mutex->lock(); }
    ~ScopedMutexLock() { m_mutex->unlock(); }
    ScopedMutexLock(const ScopedMutexLock&) = delete;
    ScopedMutexLock& operator=(const ScopedMutexLock&) = delete;

private:
    Mutex* m_mutex;
};

} // namespace tools

using tools::ScopedMutexLock;

#endif
