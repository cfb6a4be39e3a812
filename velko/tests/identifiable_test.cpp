/*
 * Checks the shared id counter, how objects read and print their ids, and a registry that finds
 * objects by name or id. Objects draw from one counter that steps over reserved values, so
 * expected ids follow from where the counter stands. The threaded test draws and reserves at once
 * and judges the merged result after joining. The registry test ends by releasing the singleton,
 * which drops its entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>
#include <vector>

#include "velko/core/identifiable.h"
#include "velko/core/identifiablemanager.h"

namespace {

class Thing : public velko::Identifiable {
public:
    Thing* clone() const override { return new Thing(*this); }
};

// The allocator is process-wide: this file's tests read ids relative to the
// counter's position when they start.
TEST(Identifiable, IdsComeFromTheCounterAndSkipReservedOnes)
{
    // nextFreeId uses up the id it returns, so the next object gets one more than that value.
    const std::uint64_t start = velko::nextFreeId() + 1;
    Thing first;
    Thing second;
    EXPECT_EQ(first.getId(), start);
    EXPECT_EQ(second.getId(), start + 1);

    // A script id reserves it; an object made before may already hold it.
    Thing scripted;
    scripted.setParameter("id", "5000");
    EXPECT_EQ(scripted.getId(), 5000u);
    // The counter gives 4999 to a, steps over 5000, which the script id reserved, and gives 5001
    // to b.
    velko::setNextId(4999);
    Thing a, b;
    EXPECT_EQ(a.getId(), 4999u);
    EXPECT_EQ(b.getId(), 5001u);

    // A copy draws its own id instead of sharing the source's. newId also draws one but only
    // returns it, while assignNewId stores it in the object.
    Thing copy(a);
    EXPECT_EQ(copy.getId(), 5002u);
    EXPECT_EQ(a.newId(), 5003u);
    EXPECT_EQ(a.getId(), 4999u);
    EXPECT_EQ(a.assignNewId(), 5004u);
    EXPECT_EQ(a.getId(), 5004u);

    // Handed-out ids are not reserved.
    velko::setNextId(5002);
    EXPECT_EQ(velko::nextFreeId(), 5002u);
    // With false the id is set but not reserved, so the counter still hands out 6000; reserveId
    // does block 6001, and the next draw is 6002.
    a.setId(6000, false);
    velko::setNextId(6000);
    EXPECT_EQ(velko::nextFreeId(), 6000u);
    a.reserveId(6001);
    EXPECT_EQ(velko::nextFreeId(), 6002u);
}

// Threads take ids and reserve script ids at once (the map worker beside the
// main thread): no id is handed out twice, and none that was reserved first.
TEST(Identifiable, IdsFromManyThreadsAreHandedOutOnce)
{
    const int kThreads = 4;
    const int kEach = 20000;
    const std::uint64_t start = velko::nextFreeId() + 1;
    // Sized before the threads start, and each thread appends only to its own inner vector, so no
    // lock is needed here.
    std::vector<std::vector<std::uint64_t>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&taken, t, start] {
            for (int i = 0; i < kEach; ++i) {
                taken[t].push_back(velko::nextFreeId());
                // Far ahead of the counter: reserved before anyone reaches them.
                if (i % 100 == 0)
                    velko::reserveIdInSet(start + 1000000 + static_cast<std::uint64_t>(t * kEach + i));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<std::uint64_t> all;
    for (const std::vector<std::uint64_t>& list : taken)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
    // With 80000 distinct ids, a smallest of start and a largest of start + 79999 leave no room
    // for a gap.
    EXPECT_EQ(all.front(), start);
    EXPECT_EQ(all.back(), start + kThreads * kEach - 1);
}

TEST(Identifiable, ScriptIdValues)
{
    // The second value is 2^64 - 2, beyond any signed 64-bit number. Text that is no valid id
    // overwrites the drawn id with kNoId, and "-3" must not wrap round to a huge unsigned value.
    const struct {
        const char* value;
        std::uint64_t id;
    } cases[] = {
        {"42", 42u},
        {"18446744073709551614", 18446744073709551614u},
        {"abc", velko::Identifiable::kNoId},
        {"", velko::Identifiable::kNoId},
        {"-3", velko::Identifiable::kNoId},
    };
    for (const auto& c : cases) {
        Thing thing;
        thing.setParameter("id", c.value);
        EXPECT_EQ(thing.getId(), c.id) << c.value;
    }
    // Other keys go to the script base.
    Thing named;
    named.setParameter("objectName", "hero");
    EXPECT_EQ(named.getObjectName(), "hero");
}

TEST(Identifiable, TextForm)
{
    Thing thing;
    thing.setId(77, false);
    std::ostringstream out;
    out << thing;
    EXPECT_EQ(out.str(), "id 77\n");

    // A wrong keyword or a missing number leaves the previous id, 77, in place.
    const struct {
        const char* text;
        std::uint64_t id;
    } cases[] = {{"id 12", 12u}, {"name 12", 77u}, {"id", 77u}};
    for (const auto& c : cases) {
        Thing read;
        read.setId(77, false);
        std::istringstream in(c.text);
        in >> read;
        EXPECT_EQ(read.getId(), c.id) << c.text;
    }
}

TEST(IdentifiableManager, RegistersByNameAndLowId)
{
    velko::IdentifiableManager* registry = velko::IdentifiableManager::getInstance();
    Thing first, second, anonymous;
    first.setId(7, false);
    second.setId(7, false);
    anonymous.setId(velko::Identifiable::kNoId, false);

    registry->registerObject("first", &first);
    registry->registerObject("second", &second);
    // The later registration keeps the shared id 7; the earlier holder is moved to a new id and
    // stays reachable under it.
    EXPECT_EQ(second.getId(), 7u);
    EXPECT_NE(first.getId(), 7u);
    EXPECT_EQ(registry->findById(7), &second);
    EXPECT_EQ(registry->findById(static_cast<std::int32_t>(first.getId())), &first);
    EXPECT_EQ(registry->findByName("first"), &first);
    EXPECT_EQ(registry->findByName("second"), &second);
    EXPECT_EQ(registry->findByName("never"), nullptr);

    // Registering an object that has no id gives it one.
    registry->registerObject("anonymous", &anonymous);
    EXPECT_NE(anonymous.getId(), velko::Identifiable::kNoId);
    EXPECT_EQ(registry->findByName("anonymous"), &anonymous);

    // A taken name and a null object change nothing.
    Thing other;
    registry->registerObject("first", &other);
    registry->registerObject("null", nullptr);
    EXPECT_EQ(registry->findByName("first"), &first);
    EXPECT_EQ(registry->findByName("null"), nullptr);

    // Dropping the name also drops the id entry, so 7 no longer finds the object.
    registry->unregisterName("second");
    EXPECT_EQ(registry->findByName("second"), nullptr);
    EXPECT_EQ(registry->findById(7), nullptr);
    registry->unregisterObject(&first);
    EXPECT_EQ(registry->findByName("first"), nullptr);
    // This object was never accepted, so unregistering it must be harmless. The registered objects
    // are locals, so release must not delete them.
    registry->unregisterObject(&other);
    velko::IdentifiableManager::release();
    EXPECT_EQ(velko::IdentifiableManager::getInstance()->findByName("anonymous"), nullptr);
    velko::IdentifiableManager::release();
}

} // namespace
