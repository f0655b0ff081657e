#include <iostream>

#include "calculator/run.h"
#include "common/filecase.h"
#include "common/large_page_heap.h"

// Merenix takes no arguments: its input and result files live beside the executable.
int main() {
    // A run of the longest record holds a few megabytes of arrays, tables and text.
    common::reserveLargePageHeap(std::size_t{64} << 20);
    return merenix::run(common::programFolder(), std::cerr);
}
