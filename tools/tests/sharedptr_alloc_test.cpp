// A failed allocation of the count block: this binary replaces the global
// allocation functions so that one allocation can be made to fail.
#include "utils/sharedptr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

bool failNext = false;
int destroyed = 0;

struct Tracked {
    virtual ~Tracked() { ++destroyed; }
};
struct Derived : Tracked {
    ~Derived() override { ++destroyed; }
};

} // namespace

void* operator new(std::size_t _size)
{
    // The flag is cleared before the throw, so one allocation fails and later ones, including
    // those of the test framework, succeed again.
    if (failNext) {
        failNext = false;
        throw std::bad_alloc();
    }
    // malloc may return null for a size of zero, which would look like a failure here, so at least
    // one byte is requested.
    if (void* memory = std::malloc(_size ? _size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* _memory) noexcept
{
    std::free(_memory);
}

void operator delete(void* _memory, std::size_t) noexcept
{
    std::free(_memory);
}

TEST(SharedPtrAllocation, FailedBlockAllocationDeletesTheObjectAndRethrows)
{
    destroyed = 0;
    Derived* object = new Derived;
    failNext = true;
    EXPECT_THROW(tools::SharedPtr<Tracked> pointer(object), std::bad_alloc);
    // Deleting one Derived runs its own destructor and then that of Tracked, and each adds one.
    EXPECT_EQ(destroyed, 2) << "the object must be deleted, as the type it was made as";

    // With a null object the block allocation still fails, but there is nothing to delete, so the
    // count stays at 2.
    failNext = true;
    EXPECT_THROW(tools::SharedPtr<Tracked> pointer(static_cast<Tracked*>(nullptr)), std::bad_alloc);
    EXPECT_EQ(destroyed, 2);

    tools::SharedPtr<Tracked> fine(new Tracked);
    EXPECT_NE(fine.get(), nullptr);
}
