#include <iostream>

#include "calculator/run.h"
#include "common/large_page_heap.h"
#include "common/start_folder.h"

// Merenix takes no arguments: its input and result files are in the folder it is started in.
int main() {
    // A run of the longest record holds a few megabytes of arrays, tables and text.
    common::reserveLargePageHeap(std::size_t{64} << 20);
    return merenix::run(common::startFolder(), std::cerr);
}
