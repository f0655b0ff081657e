#pragma once
#include <cstddef>

namespace common {

// Makes a program's allocations come from one heap grown once by `reserve` bytes (the address
// space only: a page takes memory when it is first touched) and marked for large pages where the
// system offers them, nothing of it touched before it is marked. For programs whose buffers are
// few and large and all touched within milliseconds: on a virtual machine each fresh 4 KiB page
// costs a fault of some ten microseconds, more than the arithmetic on it, where a large page
// costs one fault for 2 MiB. No separate mapping for a large block and no arena per thread,
// nothing given back to the system before the end. Called once at the start of the process,
// before any thread starts. Where the system refuses a step, allocation works as before, and a
// run that needs more than `reserve` simply grows the heap further.
void reserveLargePageHeap(std::size_t reserve);

}  // namespace common
