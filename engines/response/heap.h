#pragma once

namespace dravolt {

// Makes the run's allocations come from one heap grown once, backed by large pages where the
// system has them. Called once at the start of the process, before any thread starts.
void reserveHeap();

}  // namespace dravolt
