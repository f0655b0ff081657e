// After reserveLargePageHeap the heap's stretch marked for large pages is untouched (a small page
// touched in a large page's stretch before the advice keeps the whole stretch in small pages),
// the first large buffer takes a fault or so for every 2 MiB instead of one for every 4 KiB
// page, and allocation still works for any size.
#include "common/large_page_heap.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/tests/large_pages_offered.h"

namespace {

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The resident kilobytes of the heap's mappings marked for large pages, read without allocating
// (an allocation would touch the heap being looked at); -1 where there is none.
long markedHeapResident() {
    static char text[1 << 20];
    const int fd = ::open("/proc/self/smaps", O_RDONLY);
    if (fd < 0) return -1;
    size_t size = 0;
    for (ssize_t n; (n = ::read(fd, text + size, sizeof text - 1 - size)) > 0;)
        size += static_cast<size_t>(n);
    ::close(fd);
    text[size] = '\0';
    long resident = -1, rss = 0;
    bool heap = false;
    for (char* line = text; line && *line;) {
        char* next = std::strchr(line, '\n');
        if (next) *next++ = '\0';
        if (std::strstr(line, "[heap]"))
            heap = true;
        else if (std::strncmp(line, "Rss:", 4) == 0)
            rss = std::atol(line + 4);
        else if (std::strncmp(line, "VmFlags:", 8) == 0) {
            if (heap && std::strstr(line, " hg")) resident = (resident < 0 ? 0 : resident) + rss;
            heap = false;
        }
        line = next;
    }
    return resident;
}

TEST(LargePageHeap, MarkedHeapIsUntouchedAndItsFirstBufferTakesLargePages) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's allocator is not the C library's";
#endif
    if (!common::testing::largePagesOffered())
        GTEST_SKIP() << "the system has no transparent huge pages";
    // The heap's end half a megabyte below a 2 MiB boundary: a block of a megabyte allocated to
    // grow the heap would reach into the large page above.
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t large = std::uintptr_t{2} << 20;
    const std::uintptr_t target = ((end + large - 1) & ~(large - 1)) + large - (large / 4);
    ASSERT_NE(sbrk(static_cast<intptr_t>(target - end)), reinterpret_cast<void*>(-1));
    common::reserveLargePageHeap(std::size_t{64} << 20);
    EXPECT_EQ(markedHeapResident(), 0);
    const std::size_t bytes = std::size_t{6} << 20;
    auto* block = static_cast<volatile char*>(std::malloc(bytes));
    ASSERT_NE(block, nullptr);
    const long before = minorFaults();
    for (std::size_t i = 0; i < bytes; i += 4096) block[i] = static_cast<char>(i);
    const long faults = minorFaults() - before;
    EXPECT_EQ(block[4096 * 7], static_cast<char>(4096 * 7));
    std::free(const_cast<char*>(block));
    void* larger = std::malloc(std::size_t{200} << 20);  // beyond the reserve: the heap grows
    ASSERT_NE(larger, nullptr);
    std::free(larger);
    // 1536 small pages; on large pages three or four faults, and a few for the odd small page.
    EXPECT_LT(faults, 64) << "faults on a fresh 6 MiB buffer";
}

}  // namespace
