#include "common/large_page_heap.h"

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#define COMMON_RESERVE_HEAP 1
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace common {

#ifdef COMMON_RESERVE_HEAP
namespace {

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

void reserveLargePageHeap(std::size_t reserve) {
#ifdef COMMON_RESERVE_HEAP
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
    // small page in it stays in small pages. The bookkeeping after the block, which the
    // allocator writes when it splits the block off the heap's growth, lies past the stretch
    // marked, which ends at the last large page the block holds whole.
    const std::uintptr_t start = (at + small + large - 1) & ~(large - 1);
    if (sbrk(static_cast<intptr_t>(start - small - at)) == reinterpret_cast<void*>(-1)) return;
    void* volatile block = std::malloc(reserve);
    std::free(block);
    const std::uintptr_t grown = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t end =
        std::min<std::uintptr_t>(start - small + reserve, grown) & ~(large - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)reserve;
#endif
}

}  // namespace common
