// The engine's heap: after reserveHeap() a large buffer lies in memory marked for large pages
// wherever the system offers them, and allocation still works for any size. bringIn backs a
// block with memory and leaves its contents alone.
#include "engines/response/heap.h"

#include <gtest/gtest.h>
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/tests/large_pages_offered.h"

namespace {

// The VmFlags line of the mapping that holds address.
std::string flagsOf(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        std::uintptr_t begin = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> begin >> dash >> end && dash == '-') {
            inside = begin <= at && at < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return line;
    }
    return {};
}

TEST(Heap, LargeBuffersComeFromLargePages) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's allocator is not the C library's";
#endif
    dravolt::reserveHeap();
    std::vector<float> large(std::size_t(16) << 20, 1.0f);
    std::vector<float> larger(std::size_t(80) << 20, 2.0f);
    EXPECT_EQ(large[12345] + larger[54321], 3.0f);
    if (!common::testing::largePagesOffered())
        GTEST_SKIP() << "the system has no transparent huge pages";
    EXPECT_NE(flagsOf(large.data() + large.size() / 2).find(" hg"), std::string::npos);
    EXPECT_NE(flagsOf(larger.data() + larger.size() / 2).find(" hg"), std::string::npos);
}

TEST(Heap, BringInBacksABlockAndKeepsItsContents) {
#ifndef __linux__
    GTEST_SKIP() << "the test maps its memory itself";
#else
    // Memory fresh from the system, written at its start only: the rest is untouched.
    const std::size_t bytes = std::size_t(6) << 20;
    void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    char* block = static_cast<char*>(map);
    block[7] = 'x';
    dravolt::bringIn(block + 3, bytes - 5);  // any start and length
    dravolt::bringIn(block, 0);
    EXPECT_EQ(block[7], 'x');
#ifdef MADV_POPULATE_WRITE
    // Every whole page inside the block is in memory.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::size_t pages = bytes / page;
    std::vector<unsigned char> resident(pages);
    ASSERT_EQ(mincore(block, bytes, resident.data()), 0);
    for (std::size_t p = 1; p + 1 < pages; ++p) ASSERT_TRUE(resident[p] & 1) << p;
#endif
    munmap(map, bytes);
#endif
}

}  // namespace
