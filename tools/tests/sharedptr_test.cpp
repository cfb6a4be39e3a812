/*
 * Checks that tools::SharedPtr deletes its object exactly once, when the last holder lets go,
 * through copies, assignments, resets, swaps and conversions between types. The destructors of the
 * tracked types raise global counters, which the fixture zeroes before each test, so the tests
 * judge ownership by reading a counter after each step. The last test moves the same question to
 * several threads, where start flags make the copies and the final releases overlap.
 */
#include "utils/sharedptr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

using tools::SharedPtr;

namespace {

std::atomic<int> destroyed{0};

struct Tracked {
    explicit Tracked(int _value = 0) : value(_value) {}
    ~Tracked() { destroyed.fetch_add(1); }
    int value;
};

// Non-virtual destructors: only deleting as the made type runs both.
std::atomic<int> shapeDestroyed{0};
// Kept apart from the Shape counter, so that a delete through the base type shows up as a Box
// destructor that never ran.
std::atomic<int> boxDestroyed{0};
struct Shape {
    ~Shape() { shapeDestroyed.fetch_add(1); }
    int corners = 0;
};
struct Box : Shape {
    Box() { corners = 4; }
    ~Box() { boxDestroyed.fetch_add(1); }
};

class SharedPtrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        destroyed = 0;
        shapeDestroyed = 0;
        boxDestroyed = 0;
    }
};

} // namespace

TEST_F(SharedPtrTest, EmptyPointersStayEmptyThroughCopyAndAssignment)
{
    SharedPtr<Tracked> empty;
    EXPECT_EQ(empty.get(), nullptr);
    SharedPtr<Tracked> copy(empty);
    EXPECT_EQ(copy.get(), nullptr);

    SharedPtr<Tracked> full(new Tracked(1));
    full = empty;
    EXPECT_EQ(full.get(), nullptr);
    EXPECT_EQ(destroyed, 1) << "assigning an empty pointer must release the old object";

    empty = copy;
    empty.reset();
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(SharedPtrTest, ObjectDiesOnceWithTheLastHolderWhateverTheOrder)
{
    // The numbers are indexes into holders: oldest first, newest first, and a mixed order. No
    // holder may have a special role, not even the one that was made from the raw pointer.
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}};
    for (const std::vector<int>& order : orders) {
        destroyed = 0;
        std::vector<SharedPtr<Tracked>*> holders;
        holders.push_back(new SharedPtr<Tracked>(new Tracked(7)));
        holders.push_back(new SharedPtr<Tracked>(*holders[0]));
        // This holder starts empty and joins by assignment, so construction, copying and
        // assignment all contribute to the count of four.
        holders.push_back(new SharedPtr<Tracked>());
        *holders[2] = *holders[1];
        holders.push_back(new SharedPtr<Tracked>(*holders[2]));
        for (SharedPtr<Tracked>* holder : holders)
            EXPECT_EQ((*holder)->value, 7);

        for (size_t i = 0; i < order.size(); ++i) {
            delete holders[order[i]];
            // With four holders, the counter must read 0 after i = 0, 1 and 2, and 1 after i = 3.
            EXPECT_EQ(destroyed, i + 1 == order.size() ? 1 : 0) << "after deleting holder " << i;
        }
    }
}

TEST_F(SharedPtrTest, AssigningWithinOneBlockChangesNoCount)
{
    {
        SharedPtr<Tracked> p(new Tracked);
        SharedPtr<Tracked>& alias = p;
        // The reference makes this a true self-assignment. If the old object were released before
        // the new one was taken, the sole holder would delete it here.
        p = alias;
        EXPECT_NE(p.get(), nullptr);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1) << "self-assignment changed the count";

    destroyed = 0;
    // Both holders live on the heap so that the test picks the moment each one lets go.
    auto* p = new SharedPtr<Tracked>(new Tracked);
    auto* q = new SharedPtr<Tracked>(*p);
    for (int i = 0; i < 3; ++i) {
        *p = *q;
        *q = *p;
    }
    // Two holders remain after six assignments. A count that had dropped would delete the object
    // with q; one that had grown would keep it alive past p.
    delete q;
    EXPECT_EQ(destroyed, 0) << "assignment between sharers lost a count";
    delete p;
    EXPECT_EQ(destroyed, 1) << "assignment between sharers added a count";
}

TEST_F(SharedPtrTest, AssignmentReleasesThePreviousObject)
{
    SharedPtr<Tracked> a(new Tracked(1));
    SharedPtr<Tracked> b(new Tracked(2));
    // A second holder of object 2, so after the assignment a, b and keepB share it, and resetting
    // two of them must leave it alive.
    SharedPtr<Tracked> keepB(b);
    a = b;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(a->value, 2);
    b.reset();
    keepB.reset();
    EXPECT_EQ(destroyed, 1);
    a.reset();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(SharedPtrTest, ResetDeletesAtOnceOnlyForTheLastHolder)
{
    SharedPtr<Tracked> only(new Tracked);
    only.reset();
    EXPECT_EQ(only.get(), nullptr);
    EXPECT_EQ(destroyed, 1);
    // Resetting an already empty pointer must do nothing; the counter stays at 1.
    only.reset();
    EXPECT_EQ(destroyed, 1);

    SharedPtr<Tracked> first(new Tracked);
    SharedPtr<Tracked> second(first);
    first.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(second.get(), nullptr);
    second.reset();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(SharedPtrTest, SwapExchangesObjectsWithoutChangingCounts)
{
    Tracked* one = new Tracked(1);
    Tracked* two = new Tracked(2);
    SharedPtr<Tracked> a(one);
    SharedPtr<Tracked> b(two);
    SharedPtr<Tracked> empty;
    a.swap(b);
    EXPECT_EQ(a.get(), two);
    EXPECT_EQ(b.get(), one);
    // Swapping with an empty pointer moves ownership: object 1 now belongs to the pointer named
    // empty, so resetting that one deletes it.
    b.swap(empty);
    EXPECT_EQ(b.get(), nullptr);
    EXPECT_EQ(empty.get(), one);
    EXPECT_EQ(destroyed, 0);
    empty.reset();
    EXPECT_EQ(destroyed, 1);
    a.reset();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(SharedPtrTest, ObjectIsDeletedAsTheTypeItWasMadeFrom)
{
    {
        // The destructors are not virtual, so deleting through a Shape pointer would leave
        // boxDestroyed at 0. The pointer has to remember that it was given a Box.
        SharedPtr<Shape> shape(new Box);
        EXPECT_EQ(shape->corners, 4);
    }
    EXPECT_EQ(boxDestroyed, 1);
    EXPECT_EQ(shapeDestroyed, 1);

    {
        SharedPtr<Box> box(new Box);
        // One holder comes from converting construction and one from converting assignment; both
        // must join the count of box. The counter still reads 1 from the block above after box
        // lets go.
        SharedPtr<Shape> shape(box);
        SharedPtr<Shape> assigned;
        assigned = box;
        box.reset();
        EXPECT_EQ(boxDestroyed, 1) << "a converted copy must keep the object alive";
        EXPECT_EQ(shape.get(), assigned.get());
    }
    EXPECT_EQ(boxDestroyed, 2);
    EXPECT_EQ(shapeDestroyed, 2);
}

TEST_F(SharedPtrTest, PointerMadeFromNullOwnsNothing)
{
    SharedPtr<Tracked> null(static_cast<Tracked*>(nullptr));
    EXPECT_EQ(null.get(), nullptr);
    // Copying and resetting a pointer made from null must not reach any destructor.
    SharedPtr<Tracked> copy(null);
    null.reset();
    copy.reset();
    EXPECT_EQ(destroyed, 0);
}

#ifndef NDEBUG
// The check relies on an assertion, which NDEBUG removes, so the test is compiled only without it.
TEST_F(SharedPtrTest, ArrowOnAnEmptyPointerAssertsInDebugBuilds)
{
    SharedPtr<Tracked> empty;
    EXPECT_DEATH((void)empty->value, "m_pointer != 0");
}
#endif

// Many threads copy, assign and drop copies of one pointer; the object must
// die exactly once, and only after the last copy is gone.
TEST_F(SharedPtrTest, CountsSurviveConcurrentCopiesAndReleases)
{
    const int threadCount = 8;
    const int rounds = 20000;
    for (int pass = 0; pass < 3; ++pass) {
        destroyed = 0;
        auto* source = new SharedPtr<Tracked>(new Tracked(42));
        std::atomic<bool> go{false};
        std::atomic<int> started{0};
        std::atomic<int> badValues{0};
        // One slot per thread. The threads write to different elements and the vector never
        // changes size meanwhile, so it needs no lock.
        std::vector<SharedPtr<Tracked>> lastCopies(threadCount);
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back([&, t] {
                // The copy must be taken before started is raised, because the main thread deletes
                // source once all eight have reported.
                SharedPtr<Tracked> mine(*source);
                started.fetch_add(1);
                while (!go.load())
                    std::this_thread::yield();
                std::vector<SharedPtr<Tracked>> copies(4);
                for (int i = 0; i < rounds; ++i) {
                    // The slot indexes rotate so that copying, assigning and releasing keep
                    // mixing: i = 0 fills slot 0, copies slot 1 and resets slot 2.
                    copies[i % 4] = mine;
                    SharedPtr<Tracked> temporary(copies[(i + 1) % 4]);
                    // The slot may still be empty or have been reset, so the pointer is tested
                    // before its value is read.
                    if (temporary.get() && temporary->value != 42)
                        badValues.fetch_add(1);
                    if (i % 3 == 0)
                        copies[(i + 2) % 4].reset();
                }
                // Hands one reference out of the thread; mine and copies are gone by the time join
                // returns, leaving eight holders.
                lastCopies[t] = mine;
            });
        while (started.load() < threadCount)
            std::this_thread::yield();
        delete source; // the threads' copies keep the object
        go.store(true);
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(badValues, 0);
        EXPECT_EQ(destroyed, 0);

        // The last holders let go at the same moment on different threads.
        std::atomic<int> ready{0};
        // The threads are already joined; destroying a joinable std::thread would end the program.
        threads.clear();
        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                // Each thread spins until all eight have arrived, so the resets compete to be the
                // last one.
                while (ready.load() < threadCount)
                    std::this_thread::yield();
                lastCopies[t].reset();
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(destroyed, 1);
    }
}
