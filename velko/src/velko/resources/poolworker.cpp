/*
 * Starts a pool worker's thread and keeps its working flag behind a mutex, so that other threads
 * can ask for it.
 */
#include "velko/resources/poolworker.h"

namespace velko {

tools::ThreadHandle PoolWorker::start(std::intptr_t)
{
    // Converted before the cast, so the integer holds the PoolElement address even where it
    // differs from this.
    PoolElement* element = this;
    return tools::Thread::start(reinterpret_cast<std::intptr_t>(element));
}

void PoolWorker::setWorking(bool _working)
{
    ScopedMutexLock lock(&m_workingMutex);
    m_working = _working;
}

bool PoolWorker::isWorking() const
{
    ScopedMutexLock lock(&m_workingMutex);
    return m_working;
}

} // namespace velko
