/*
 * Keeps one integer that threads can read without a lock and wait on; both setters go through one
 * helper that also wakes the waiters.
 */
#include "frontend/loading.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

std::atomic<int> g_loadingFlag{0};
// Wakes a thread that waits for the flag to change.
std::mutex g_changeLock;
std::condition_variable g_changed;

void store(int _value)
{
    {
        // Storing under the lock keeps a waiter from missing the wake between its test and its
        // sleep.
        std::lock_guard<std::mutex> lock(g_changeLock);
        g_loadingFlag.store(_value);
    }
    g_changed.notify_all();
}

} // namespace

void loadingSetDone()
{
    store(0);
}

void loadingSetFlag(int _value)
{
    store(_value);
}

int loadingGetFlag()
{
    return g_loadingFlag.load();
}

void loadingWaitWhileFlag(int _value)
{
    std::unique_lock<std::mutex> lock(g_changeLock);
    g_changed.wait(lock, [_value] { return g_loadingFlag.load() != _value; });
}
