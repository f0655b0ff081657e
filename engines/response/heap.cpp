#include "engines/response/heap.h"

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#define DRAVOLT_RESERVE_HEAP 1
#include <fcntl.h>
#include <malloc.h>
#endif

#include <cstdint>
#include <cstdlib>

namespace dravolt {

#ifdef DRAVOLT_RESERVE_HEAP
namespace {

// The heap is grown by this much at once. Only what is touched takes memory; the largest model
// needs about a third of it, and a run that needs more simply grows the heap further.
constexpr std::size_t kReserve = std::size_t(256) << 20;

std::uintptr_t largePageSize() {
#if defined(__x86_64__)
    // Fixed by the architecture; the system's file would take a fifth of a millisecond to read.
    return std::uintptr_t(2) << 20;
#else
    std::uintptr_t size = 0;
    const int fd = ::open("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", O_RDONLY);
    if (fd >= 0) {
        char text[32] = {};
        if (::read(fd, text, sizeof text - 1) > 0) size = std::strtoull(text, nullptr, 10);
        ::close(fd);
    }
    return size != 0 && (size & (size - 1)) == 0 ? size : std::uintptr_t(2) << 20;
#endif
}

}  // namespace
#endif

// A run's buffers are few and large (from a few to a hundred megabytes) and all of them are
// touched within milliseconds. Handed out by the system page by page, each first touch of a
// 4 KiB page is a fault (on a virtual machine about 10 us, more than a small model's arithmetic
// on that page), and a large block freed back to the system is faulted in again at its next
// use. So: no separate mapping for a large block and no arena per thread, nothing trimmed, and
// the heap grown once, starting on a large-page boundary and marked for large pages (with the
// system's transparent huge pages in "madvise" or "always" mode one fault then brings in 2 MiB).
// Where the system refuses any step, allocation works as before. (Under AddressSanitizer the
// allocator is not the C library's: nothing to do.)
void reserveHeap() {
#ifdef DRAVOLT_RESERVE_HEAP
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 64 << 20);
    const std::uintptr_t large = largePageSize();
    const auto small = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    void* const breakNow = sbrk(0);
    if (breakNow == reinterpret_cast<void*>(-1)) return;
    const auto at = reinterpret_cast<std::uintptr_t>(breakNow);
    // The growth starts one small page below a large-page boundary, so that the allocator's own
    // bookkeeping at the start of the new block lands there: a large page that already has a
    // small page in it stays in small pages.
    const std::uintptr_t start = (at + small + large - 1) & ~(large - 1);
    if (sbrk(static_cast<intptr_t>(start - small - at)) == reinterpret_cast<void*>(-1)) return;
    void* volatile block = std::malloc(kReserve);
    std::free(block);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(large - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

void bringIn(void* block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const auto small = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (at + small - 1) & ~(small - 1);
    const std::uintptr_t last = (at + bytes) & ~(small - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)bytes;
#endif
}

}  // namespace dravolt
