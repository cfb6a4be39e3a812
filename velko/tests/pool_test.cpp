/*
 * Checks how a pool makes, hands out, takes back and deletes its elements, and how a pool of
 * threads stops. Item counts constructions and destructions in the shared globals, Spark shows
 * whether an overridden setActive is called, and Worker runs a thread body that loops while its
 * element is active. Elements have to be made by allocateElements before acquire can hand one out.
 * For threads, stopAll must switch the elements off and wait for the started bodies, which
 * bodiesEnded counts.
 */
#include "velko/resources/pool.h"
#include "velko/resources/poolelement.h"
#include "velko/resources/threadpool.h"

#include "utils/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

using velko::Pool;
using velko::PoolElement;
using velko::ThreadPool;

namespace {

int made = 0;
int unmade = 0;

struct Item : PoolElement {
    Item() { ++made; }
    ~Item() override { ++unmade; }
};

// Does its own work on (de)activation, like a particle resetting itself.
struct Spark : PoolElement {
    void setActive(bool _active) override
    {
        if (!_active)
            life = 0;
        // Counts calls rather than real changes, so switching off an element that is already off
        // still adds one.
        ++switches;
        PoolElement::setActive(_active);
    }
    int life = 0;
    int switches = 0;
};

// In the shape of the engine's pooled workers.
std::atomic<int> bodiesEnded{0};
struct Worker : PoolElement, tools::Thread {
    Worker() { setHandler(new tools::Handler<Worker>(&Worker::run, this)); }

    // Converts to PoolElement* before the address becomes an integer, because run() casts the void
    // pointer straight back to that type. Passing the Worker address would work only if both
    // addresses happened to be equal.
    void startWorker() { start(reinterpret_cast<std::intptr_t>(static_cast<PoolElement*>(this))); }

    void run(void* _argument)
    {
        PoolElement* self = static_cast<PoolElement*>(_argument);
        setRunning(true);
        while (self->isActive()) {
            passes.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // The pause comes after the element was switched off, so a stopAll that merely cleared
        // flags would return before the count below is raised.
        std::this_thread::sleep_for(std::chrono::milliseconds(lingerMs));
        // Counted before the two ways out part, so a body that leaves through exit is counted too.
        bodiesEnded.fetch_add(1);
        if (leaveThroughExit)
            exit(0);
        setRunning(false);
    }

    std::atomic<int> passes{0};
    // Set before startWorker(), so the new thread reads a settled value without a lock.
    int lingerMs = 0;
    // Ends the body through Thread::exit, before the flag is cleared.
    bool leaveThroughExit = false;
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        made = 0;
        unmade = 0;
        bodiesEnded = 0;
    }
};

} // namespace

TEST_F(PoolTest, HandsOutTheFirstFreeElementUntilExhausted)
{
    Pool<Item> pool(3);
    pool.allocateElements();
    for (int i = 0; i < 3; ++i) {
        Item* item = pool.acquire();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item, pool.getElement(i));
        EXPECT_EQ(item->getIndex(), i);
        EXPECT_TRUE(item->isActive());
        // Handing out the last element does not yet exhaust the pool: at i = 2 all three are taken
        // and this is still false. The failing fourth acquire turns it true.
        EXPECT_FALSE(pool.isExhausted());
    }
    EXPECT_EQ(pool.acquire(), nullptr);
    EXPECT_TRUE(pool.isExhausted());

    pool.release(1);
    EXPECT_FALSE(pool.isExhausted());
    EXPECT_FALSE(pool.getElement(1)->isActive());
    EXPECT_EQ(pool.getElement(1)->getIndex(), 1) << "release keeps the index";
    EXPECT_EQ(pool.acquire(), pool.getElement(1));
    EXPECT_EQ(pool.acquire(), nullptr);
    EXPECT_TRUE(pool.isExhausted());
    EXPECT_EQ(made, 3);
}

TEST_F(PoolTest, ResetAllDeactivatesAndRenumbersEveryElement)
{
    Pool<Item> pool(4);
    pool.allocateElements();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pool.getElement(i)->getIndex(), -1) << "unnumbered until handed out";
    while (pool.acquire())
        ;
    ASSERT_TRUE(pool.isExhausted());
    pool.resetAll();
    EXPECT_FALSE(pool.isExhausted());
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(pool.getElement(i)->isActive());
        EXPECT_EQ(pool.getElement(i)->getIndex(), i);
    }
    // After resetAll the first free element is number 0, so this acquire takes the one checked
    // below.
    pool.acquire();
    pool.stopAll();
    EXPECT_FALSE(pool.getElement(0)->isActive()) << "a plain pool's stopAll resets";
}

TEST_F(PoolTest, GetElementAnswersNullOutsideThePool)
{
    Pool<Item> pool(3);
    EXPECT_EQ(pool.getElement(0), nullptr) << "before the elements are made";
    pool.allocateElements();
    struct Case {
        int index;
        bool present;
    };
    for (Case c : {Case{-1, false}, Case{0, true}, Case{2, true}, Case{3, false}, Case{1000, false}})
        EXPECT_EQ(pool.getElement(c.index) != nullptr, c.present) << c.index;
    std::set<Item*> distinct = {pool.getElement(0), pool.getElement(1), pool.getElement(2)};
    EXPECT_EQ(distinct.size(), 3u);
}

TEST_F(PoolTest, ElementsAreMadeOnceAndDeletedWithThePool)
{
    {
        Pool<Item> pool(5);
        EXPECT_EQ(made, 0) << "the constructor makes no element";
        pool.allocateElements();
        Item* first = pool.getElement(0);
        // A second call must change nothing: made stays at 5 and element 0 keeps its address.
        pool.allocateElements();
        EXPECT_EQ(made, 5);
        EXPECT_EQ(pool.getElement(0), first);
    }
    EXPECT_EQ(unmade, 5);

    Pool<Item> pool(2);
    pool.allocateElements();
    pool.destroyElements();
    // Five from the pool that left its scope plus the two destroyed here.
    EXPECT_EQ(unmade, 7);
    EXPECT_EQ(pool.getCount(), 0);
    EXPECT_EQ(pool.getElement(0), nullptr);
    EXPECT_EQ(pool.acquire(), nullptr);
    EXPECT_TRUE(pool.isExhausted());
}

TEST_F(PoolTest, EmptyOrUnmadePoolsHandOutNothing)
{
    Pool<Item> none(0);
    none.allocateElements();
    EXPECT_EQ(none.acquire(), nullptr);
    EXPECT_TRUE(none.isExhausted());

    Pool<Item> unmadePool(2);
    EXPECT_EQ(unmadePool.acquire(), nullptr);
    unmadePool.release(0);
    unmadePool.resetAll();
    // The pool still counts two elements, so it does not report exhaustion although acquire gave
    // null. Callers have to test the pointer itself.
    EXPECT_FALSE(unmadePool.isExhausted());
}

TEST_F(PoolTest, ReleaseOutsideThePoolIsIgnored)
{
    Pool<Item> pool(2);
    pool.allocateElements();
    pool.acquire();
    pool.acquire();
    pool.acquire();
    ASSERT_TRUE(pool.isExhausted());
    // Index 2 is the first one past the end of a pool of two.
    for (int index : {-1, 2, 99}) {
        pool.release(index);
        EXPECT_TRUE(pool.getElement(0)->isActive());
        EXPECT_TRUE(pool.getElement(1)->isActive());
    }
}

TEST_F(PoolTest, OverriddenSetActiveRunsOnEveryChange)
{
    Pool<Spark> pool(2);
    pool.allocateElements();
    Spark* spark = pool.acquire();
    spark->life = 9;
    EXPECT_EQ(spark->switches, 1);
    pool.release(spark->getIndex());
    EXPECT_EQ(spark->life, 0);
    EXPECT_FALSE(spark->isActive());
    pool.acquire()->life = 5;
    pool.resetAll();
    EXPECT_EQ(spark->life, 0);
    // Acquire, release, acquire and resetAll make four calls on element 0. Element 1 was never
    // handed out, and its single call shows that resetAll also switches off idle elements.
    EXPECT_EQ(spark->switches, 4);
    EXPECT_EQ(pool.getElement(1)->switches, 1);
}

TEST_F(PoolTest, ThreadPoolStopAllReturnsAfterEveryThreadEnded)
{
    const int count = 4;
    ThreadPool<Worker> pool(count);
    pool.allocateElements();
    for (int round = 0; round < 20; ++round) {
        bodiesEnded = 0;
        for (int i = 0; i < count; ++i) {
            Worker* worker = pool.acquire();
            ASSERT_NE(worker, nullptr);
            // In rounds 0, 5, 10 and 15 the first worker ends 30 ms late, so stopAll has to
            // outwait one slow thread among quick ones.
            worker->lingerMs = i == 0 && round % 5 == 0 ? 30 : 0;
            worker->startWorker();
        }
        // Even rounds let the threads get going; odd rounds stop at once, perhaps before a body
        // has begun. The count must come to four either way.
        if (round % 2 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pool.stopAll();
        EXPECT_EQ(bodiesEnded, count) << "round " << round;
        for (int i = 0; i < count; ++i) {
            EXPECT_FALSE(pool.getElement(i)->isRunning());
            EXPECT_FALSE(pool.getElement(i)->isActive());
        }
    }
}

TEST_F(PoolTest, ThreadPoolStopAllReturnsWhateverWayTheBodiesEnded)
{
    ThreadPool<Worker> pool(3);
    pool.allocateElements();
    // One body returns normally; the other two leave through exit and never reach
    // setRunning(false), yet stopAll must still return with their running flags down.
    const bool throughExit[] = {false, true, true};
    for (bool exits : throughExit) {
        Worker* worker = pool.acquire();
        ASSERT_NE(worker, nullptr);
        worker->leaveThroughExit = exits;
        worker->startWorker();
    }
    pool.stopAll();
    EXPECT_EQ(bodiesEnded, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(pool.getElement(i)->isRunning()) << i;
}

TEST_F(PoolTest, ThreadPoolStopAllSkipsElementsNeverStarted)
{
    ThreadPool<Worker> pool(3);
    pool.allocateElements();
    pool.stopAll(); // none started

    Worker* started = pool.acquire();
    pool.acquire(); // handed out but never started
    started->startWorker();
    auto before = std::chrono::steady_clock::now();
    pool.stopAll();
    // The bound tells a stopAll that waits for the unstarted but active element from one that
    // skips it.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_EQ(bodiesEnded, 1);
    pool.stopAll(); // a second stop finds nothing to wait for
}

TEST_F(PoolTest, DestroyingAThreadPoolStopsItsThreads)
{
    {
        ThreadPool<Worker> pool(2);
        pool.allocateElements();
        pool.acquire()->startWorker();
        pool.acquire()->startWorker();
    }
    EXPECT_EQ(bodiesEnded, 2);
}
