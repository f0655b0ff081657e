#pragma once

namespace merenix {

// Lays the heap out for a run's few large arrays: they come from the heap, not mappings of
// their own, on large pages where the system offers them.
void prepareHeap();

}  // namespace merenix
