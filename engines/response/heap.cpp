#include "engines/response/heap.h"

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>

#include "common/large_page_heap.h"

namespace dravolt {

// A run's buffers are few and large (from a few to a hundred megabytes) and all of them are
// touched within milliseconds; the largest model needs about a third of the reserve.
void reserveHeap() { common::reserveLargePageHeap(std::size_t(256) << 20); }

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
