#pragma once
#include <cstddef>

namespace dravolt {

// Makes the run's allocations come from one heap grown once, backed by large pages where the
// system has them. Called once at the start of the process, before any thread starts.
void reserveHeap();

// Backs the whole pages of a block just allocated with memory at once, in one call to the system,
// instead of by a fault at the first touch of each page. The contents stay as they are. Faults
// taken by several threads at once cost more than one pass over the block: on a virtual machine
// the largest model took about a twentieth less processor time on all cores with its largest
// blocks brought in. Does nothing where the system cannot.
void bringIn(void* block, std::size_t bytes);

}  // namespace dravolt
