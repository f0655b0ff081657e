#include "calculator/heap_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace merenix {
namespace {

void* volatile spacer = nullptr;

}  // namespace

// A run of the longest record holds a few megabytes of arrays, tables and text, and on a
// virtual machine each fresh 4 KiB page that it touches costs tens of microseconds: more than
// all the arithmetic on it. So the heap is extended once, far enough for the run (the address
// space only), and the 2 MiB blocks inside it are offered as large pages, one fault each. The
// arrays come from the heap instead of a mapping each (which would also be given back and
// faulted in anew between the two transforms). Where the system has no large pages the advice
// does nothing, and a longer record simply grows the heap further.
void prepareHeap() {
    constexpr std::size_t kReserve = std::size_t{64} << 20;
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    constexpr std::size_t kGrowth = std::size_t{1} << 20;
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_TOP_PAD, static_cast<int>(kReserve));
    // A block larger than what the heap has left makes it grow, by the block and the pad.
    const auto start = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void* volatile block = std::malloc(kGrowth);  // volatile: kept, not optimised away
    std::free(block);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t from = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t to = end & ~(kLargePage - 1);
    if (to <= from || madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0) return;
    // The stretch of the heap below the first large page would give the first arrays small
    // pages: one block that is never used or freed fills it, so that they start above.
    void* volatile probe = std::malloc(64);
    const auto at = reinterpret_cast<std::uintptr_t>(probe);
    std::free(probe);
    if (from > at + 4096) spacer = std::malloc(from - at - 64);
}

}  // namespace merenix
