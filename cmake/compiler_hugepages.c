/* Preloaded into the compilers and linkers of the test command's builds
 * (ZMARA_COMPILER_PRELOAD). GCC's collector takes its memory from the kernel
 * 2 MB at a time and fills it a small page at a time: a compile of a test
 * file touches about 300 MB of fresh pages, and on a virtual machine each
 * first touch is a costly trip through the page-fault handler. Where the
 * kernel gives huge pages only on request, large private anonymous mappings
 * ask for them here; malloc's own are asked for through glibc's
 * "glibc.malloc.hugetlb" setting, which the same launcher sets. */
#define _GNU_SOURCE
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { kHugePage = 2 * 1024 * 1024 };

void* mmap(void* _address, size_t _length, int _protection, int _flags, int _fd, off_t _offset)
{
    /* The system call itself: glibc's mmap cannot be reached from here
     * without a look-up that may allocate, and so map, first. */
    void* const mapped =
        (void*)syscall(SYS_mmap, _address, _length, (long)_protection, (long)_flags, (long)_fd, _offset);
    if (mapped != MAP_FAILED && (_flags & MAP_ANONYMOUS) != 0 && (_flags & MAP_TYPE) == MAP_PRIVATE &&
        _length >= kHugePage)
        madvise(mapped, _length, MADV_HUGEPAGE);
    return mapped;
}

void* mmap64(void* _address, size_t _length, int _protection, int _flags, int _fd, off_t _offset)
    __attribute__((alias("mmap")));
