#pragma once
// What the benchmarks share: the median of a set of timings and the cores this process may
// run on.
#include <sched.h>

#include <algorithm>
#include <vector>

namespace bench_support {

// The middle timing (the upper one of an even count); 0 for none.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The cores this process may run on (taskset, a container's CPU set), in order.
inline std::vector<int> allowedCores() {
    std::vector<int> cores;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) cores.push_back(c);
    if (cores.empty()) cores.push_back(0);
    return cores;
}

}  // namespace bench_support
