#include <malloc.h>

#include <iostream>

#include "common/filecase.h"
#include "engines/response/engine.h"

int main() {
    std::ios::sync_with_stdio(false);
#ifdef M_MMAP_THRESHOLD
    // A run allocates and frees record-sized buffers over and over: kept in the heap instead of
    // handed back to the system, they are not faulted in and cleared page by page each time.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
    return dravolt::runEngine(common::programFolder(), std::cout);
}
