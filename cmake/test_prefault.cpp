// Linked into every test program of the AddressSanitizer build, and into the
// data generator there. The sanitizer maps each large block afresh, so the
// game's runs touch gigabytes of new pages (decoded images, textures), and
// on a virtual machine every first touch is a costly trip through the
// page-fault handler. A large block has its pages made present in one call
// as it is handed out, and huge pages are asked for where a block spans
// them.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*_malloc)(const volatile void*, std::size_t),
                                                         void (*_free)(const volatile void*));

namespace {

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
// Smaller blocks come from the sanitizer's reused pools; larger ones may
// well be reserved and left untouched.
constexpr std::size_t kMinBytes = 256 * 1024;
constexpr std::size_t kMaxBytes = 64 * 1024 * 1024;

void populate(const volatile void* _block, std::size_t _bytes)
{
    if (_bytes < kMinBytes || _bytes > kMaxBytes)
        return;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(_block);
    const std::uintptr_t end = begin + _bytes;
    const std::uintptr_t hugeBegin = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t hugeEnd = end & ~(kHugePage - 1);
    if (hugeEnd > hugeBegin)
        madvise(reinterpret_cast<void*>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
    const std::uintptr_t pageBegin = (begin + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t pageEnd = end & ~(kPage - 1);
    if (pageEnd > pageBegin)
        madvise(reinterpret_cast<void*>(pageBegin), pageEnd - pageBegin, MADV_POPULATE_WRITE);
}

void ignore(const volatile void*) {}

[[maybe_unused]] const int g_installed = __sanitizer_install_malloc_and_free_hooks(populate, ignore);

} // namespace
