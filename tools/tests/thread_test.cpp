/*
 * Exercises the Thread wrapper: passing the start argument, the running flag, waiting, early exit,
 * refused operations and ownership of the handler. Worker is a Thread whose handler calls back
 * into its own run(), which raises the running flag, loops until stop is set and then lowers the
 * flag. Tests start a worker, poll until it reports that it runs, set stop and wait. The fields
 * shared during the run are atomic; the plain ones are written before the start or read after the
 * wait.
 */
#include "utils/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using tools::BaseHandler;
using tools::Handler;
using tools::Thread;

namespace {

// A worker in the shape of the engine's pooled workers: its body owns the
// running flag and loops until told to stop.
class Worker : public Thread {
public:
    // The handler keeps this worker's address, so a Worker must stay where it was built.
    Worker() { setHandler(new Handler<Worker>(&Worker::run, this)); }
    // The body uses members of Worker, so it must have ended before they are destroyed; waiting in
    // the base destructor would come too late. A running worker needs stop set first, or this
    // blocks for good.
    ~Worker() override { wait(); }

    void run(void* _argument)
    {
        setRunning(true);
        argument.store(_argument);
        // A plain field: tests may read it only after wait() has returned.
        thread = currentThreadId();
        calls.fetch_add(1);
        while (!stop.load()) {
            passes.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // exit() is expected not to return, so the flag below stays raised, which is how a test
        // can tell that the rest was skipped.
        if (exitEarly)
            exit(3);
        setRunning(false);
    }

    std::atomic<void*> argument{nullptr};
    std::atomic<int> calls{0};
    std::atomic<int> passes{0};
    std::atomic<bool> stop{false};
    bool exitEarly = false;
    std::thread::id thread;
};

std::atomic<int> handlersDeleted{0};

struct CountedHandler : BaseHandler {
    ~CountedHandler() override { handlersDeleted.fetch_add(1); }
};

// Gives up after 5000 sleeps of 1 ms, at least five seconds, so a broken thread cannot hang the
// test here. It reports nothing, so callers check the condition again.
void waitUntil(const std::function<bool()>& _condition)
{
    for (int i = 0; i < 5000 && !_condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

TEST(Thread, HandlerCallsTheMemberWithTheStartArgument)
{
    // Addresses and plain numbers both reach the body unchanged.
    Worker worker;
    const std::vector<std::intptr_t> arguments = {reinterpret_cast<std::intptr_t>(&worker), 0, -1, 12345};
    for (std::intptr_t argument : arguments) {
        // Setting stop before the start makes the body return without a pass. The same worker is
        // started four times, each time after a completed wait.
        worker.stop = true;
        ASSERT_NE(worker.start(argument), tools::ThreadHandle()) << argument;
        EXPECT_TRUE(worker.wait());
        EXPECT_EQ(worker.argument.load(), reinterpret_cast<void*>(argument));
        EXPECT_NE(worker.thread, Thread::currentThreadId());
    }
    EXPECT_EQ(worker.calls, int(arguments.size()));
}

TEST(Thread, RunningFlagFollowsTheBodyAndWaitBlocksUntilItEnds)
{
    Worker worker;
    EXPECT_FALSE(worker.isRunning()) << "never started";
    EXPECT_FALSE(worker.wait()) << "waiting for a thread never started must return at once";

    worker.start(0);
    waitUntil([&] { return worker.isRunning(); });
    EXPECT_TRUE(worker.isRunning());
    // Only the first start may reach the body; the call count of 1 at the end confirms it.
    EXPECT_EQ(worker.start(0), tools::ThreadHandle()) << "a second start while the first runs";

    auto before = std::chrono::steady_clock::now();
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        worker.stop = true;
    });
    EXPECT_TRUE(worker.wait());
    // The clock is read before the stopper starts its 40 ms sleep, so a wait that truly blocks
    // lasts about that long; 1 ms is left for rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(39));
    stopper.join();
    EXPECT_FALSE(worker.isRunning());
    EXPECT_EQ(worker.calls, 1);
    EXPECT_FALSE(worker.wait()) << "already waited for";
}

TEST(Thread, ExitEndsTheBodyAtOnce)
{
    Worker worker;
    worker.exitEarly = true;
    worker.stop = true;
    worker.start(0);
    EXPECT_TRUE(worker.wait());
    EXPECT_TRUE(worker.isRunning()) << "the code after exit ran";
}

TEST(Thread, PlainFunctionHandler)
{
    // Static storage lets the lambda use the variable without a capture.
    static std::atomic<std::intptr_t> seen{0};
    Thread thread;
    thread.setHandler(new BaseHandler([](void* _argument) { seen = reinterpret_cast<std::intptr_t>(_argument); }));
    thread.start(77);
    EXPECT_TRUE(thread.wait());
    EXPECT_EQ(seen, 77);

    // A thread with no handler must still start and be waited for, though it has nothing to run.
    Thread withoutHandler;
    withoutHandler.start(1);
    EXPECT_TRUE(withoutHandler.wait());
}

TEST(Thread, UnsupportedOperationsLeaveTheThreadRunningAndWaitable)
{
    Worker worker;
    worker.start(0);
    waitUntil([&] { return worker.isRunning(); });
    // Suspend, resume and signal refuse; close releases nothing.
    EXPECT_EQ(worker.suspend(), -1);
    EXPECT_FALSE(worker.signal());
    EXPECT_TRUE(worker.close());
    const int before = worker.passes.load();
    // One pass could already be under way when before is read. A rise of more than two shows that
    // the loop really goes on.
    waitUntil([&] { return worker.passes.load() > before + 2; });
    EXPECT_GT(worker.passes.load(), before + 2) << "the body did not go on after suspend";
    EXPECT_EQ(worker.resume(), -1);
    worker.stop = true;
    EXPECT_TRUE(worker.wait()) << "close must leave the thread to wait for";
    EXPECT_FALSE(worker.isRunning());
}

TEST(Thread, HandlerIsDeletedOnceWithTheThread)
{
    handlersDeleted = 0;
    {
        Thread thread;
        thread.setHandler(new CountedHandler);
        // The second call replaces the first handler, which must die at once (1). The second dies
        // with the thread (2), and a handler that never ran must die too (3).
        thread.setHandler(new CountedHandler);
        EXPECT_EQ(handlersDeleted, 1) << "a replaced handler must be deleted";
        thread.start(0);
        thread.wait();
        EXPECT_EQ(handlersDeleted, 1);
    }
    EXPECT_EQ(handlersDeleted, 2);
    {
        Thread neverStarted;
        neverStarted.setHandler(new CountedHandler);
    }
    EXPECT_EQ(handlersDeleted, 3);
}

TEST(Thread, ManyWorkersStartAndStopTogether)
{
    const int count = 16;
    for (int round = 0; round < 5; ++round) {
        // Worker holds atomics and cannot be moved, so the vector stores pointers.
        std::vector<std::unique_ptr<Worker>> workers;
        for (int i = 0; i < count; ++i) {
            workers.push_back(std::make_unique<Worker>());
            workers.back()->start(i);
        }
        // All sixteen must be running before any is told to stop, so that they truly overlap.
        for (auto& worker : workers)
            waitUntil([&] { return worker->isRunning(); });
        for (auto& worker : workers)
            worker->stop = true;
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(workers[i]->wait());
            EXPECT_FALSE(workers[i]->isRunning());
            EXPECT_EQ(workers[i]->argument.load(), reinterpret_cast<void*>(std::intptr_t(i)));
            EXPECT_EQ(workers[i]->calls, 1);
        }
    }
}
