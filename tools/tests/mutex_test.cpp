/*
 * Tests that a Mutex admits one thread at a time, makes others wait and is free again after
 * unlock, release or the end of a ScopedMutexLock. A stress test runs several locking styles over
 * a plain counter, and the smaller tests check single steps. Whether the lock is held is asked
 * from a second thread through tryLockElsewhere, which leaves the mutex as it found it. The
 * waiting test looks into /proc to see that a blocked thread really sleeps in the kernel.
 */
#include "utils/mutex.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

using tools::Mutex;

namespace {

// Answers tryLock from a thread other than the caller, releasing the lock
// again when it was taken.
bool tryLockElsewhere(Mutex& _mutex)
{
    // A plain bool is enough: join comes before the read, so the write in the thread is finished
    // and visible by then.
    bool taken = false;
    std::thread([&] {
        taken = _mutex.tryLock();
        // The thread that took the lock gives it back itself, before it ends.
        if (taken)
            _mutex.unlock();
    }).join();
    return taken;
}

enum class Style { LockUnlock, LockRelease, Scoped, TryLockSpin };

struct StressCase {
    const char* name;
    Style style;
    int threads;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of StressCase.
void PrintTo(const StressCase& _case, std::ostream* _out)
{
    *_out << _case.name;
}

class MutexStress : public ::testing::TestWithParam<StressCase> {};

} // namespace

TEST_P(MutexStress, OneHolderAtATimeAndNoLostUpdates)
{
    const StressCase& c = GetParam();
    const int iterations = 20000;
    Mutex mutex;
    long counter = 0; // plain: only the lock protects it
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<bool> go{false};

    auto critical = [&] {
        // fetch_add returns the earlier value: 0 means alone, while a second thread inside gets 1
        // and counts an overlap.
        if (inside.fetch_add(1) != 0)
            overlaps.fetch_add(1);
        // A read, an add and a write. Without the lock two threads could both read 7 and both
        // write 8, and one update would be lost.
        ++counter;
        inside.fetch_sub(1);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < c.threads; ++t)
        threads.emplace_back([&] {
            // Holds the threads at the start until they have been created, so that they compete
            // instead of running one after another.
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < iterations; ++i) {
                switch (c.style) {
                case Style::LockUnlock:
                    mutex.lock();
                    critical();
                    mutex.unlock();
                    break;
                case Style::LockRelease:
                    mutex.lock();
                    critical();
                    mutex.release();
                    break;
                // The braces end the guard's life before the next round of the loop, which is what
                // unlocks the mutex.
                case Style::Scoped: {
                    ScopedMutexLock lock(&mutex);
                    critical();
                    break;
                }
                case Style::TryLockSpin:
                    while (!mutex.tryLock())
                        std::this_thread::yield();
                    critical();
                    mutex.unlock();
                    break;
                }
            }
        });
    go.store(true);
    for (std::thread& thread : threads)
        thread.join();

    // With 8 threads the sum is 8 * 20000 = 160000. A smaller counter means lost updates even if
    // no overlap was noticed.
    EXPECT_EQ(counter, long(c.threads) * iterations);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_TRUE(tryLockElsewhere(mutex)) << "the lock was left held";
}

// The name becomes part of the test's name, so gtest needs it unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Styles, MutexStress,
                         ::testing::Values(StressCase{"lockUnlock2", Style::LockUnlock, 2},
                                           StressCase{"lockUnlock8", Style::LockUnlock, 8},
                                           StressCase{"lockRelease4", Style::LockRelease, 4},
                                           StressCase{"scoped4", Style::Scoped, 4},
                                           StressCase{"tryLockSpin4", Style::TryLockSpin, 4}),
                         [](const ::testing::TestParamInfo<StressCase>& _info) { return _info.param.name; });

TEST(Mutex, TryLockAnswersWhetherItTookTheLock)
{
    Mutex mutex;
    mutex.lock();
    EXPECT_FALSE(tryLockElsewhere(mutex)) << "a held lock was taken again";
    mutex.unlock();

    EXPECT_TRUE(mutex.tryLock());
    EXPECT_FALSE(tryLockElsewhere(mutex)) << "tryLock answered true without holding the lock";
    mutex.unlock();
    EXPECT_TRUE(tryLockElsewhere(mutex));
}

TEST(Mutex, ReleaseUnlocksLikeUnlock)
{
    Mutex mutex;
    mutex.lock();
    mutex.release();
    EXPECT_TRUE(tryLockElsewhere(mutex));
    // release has to end a lock taken by tryLock as well as one taken by lock.
    EXPECT_TRUE(mutex.tryLock());
    mutex.release();
    EXPECT_TRUE(tryLockElsewhere(mutex));
}

// Whether the thread waits in the kernel (for a lock, a condition or another
// thread's end).
bool waitsInTheKernel(pid_t _thread)
{
    // The file starts with the number of the system call the thread is blocked in. For a thread
    // that is running it holds a word instead, so the extraction fails and the answer is false.
    std::ifstream in("/proc/self/task/" + std::to_string(_thread) + "/syscall");
    long number = -1;
    return (in >> number) && number == SYS_futex;
}

TEST(Mutex, LockWaitsUntilTheHolderUnlocks)
{
    Mutex mutex;
    std::atomic<bool> entered{false};
    std::atomic<pid_t> waiterId{0};
    mutex.lock();
    std::thread waiter([&] {
        // Stored before the lock call, so that the main thread knows whom to watch while this one
        // is blocked; 0 means not started yet.
        waiterId.store(gettid());
        mutex.lock();
        entered.store(true);
        mutex.unlock();
    });
    // The waiter is in its lock, waiting (10 s at most).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Ends when the waiter got in wrongly, when it sleeps in the futex call, or at the deadline.
    // The checks after the loop tell these apart, and they must come before the unlock.
    while (!entered.load() && !(waiterId.load() != 0 && waitsInTheKernel(waiterId.load())) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(entered.load()) << "lock returned while another thread held it";
    EXPECT_TRUE(waitsInTheKernel(waiterId.load())) << "the waiter never waited";
    mutex.unlock();
    waiter.join();
    EXPECT_TRUE(entered.load());
}

TEST(ScopedMutexLock, HoldsTheMutexForItsScope)
{
    Mutex mutex;
    {
        ScopedMutexLock lock(&mutex);
        EXPECT_FALSE(tryLockElsewhere(mutex));
    }
    EXPECT_TRUE(tryLockElsewhere(mutex));
}

TEST(ScopedMutexLock, ReleasesWhenTheScopeIsLeftByAnException)
{
    Mutex mutex;
    // The guard lives inside the throwing block, so stack unwinding destroys it before the
    // exception is caught.
    EXPECT_THROW(
        {
            ScopedMutexLock lock(&mutex);
            throw std::runtime_error("leave");
        },
        std::runtime_error);
    EXPECT_TRUE(tryLockElsewhere(mutex));
}
