#pragma once
// Runs independent pieces of work on all cores. Each index is handled by exactly one worker
// and the pieces write to separate places, so results do not depend on the thread count.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace dravolt {

// The cores this process may run on: a run confined to fewer cores (taskset, a container's
// CPU set) then does not start more threads than it has cores to run them.
inline int workerCount() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return std::min(CPU_COUNT(&set), 64);
#endif
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 64u));
}

// fn(index, worker) for index in [0, count); worker in [0, workers).
template <typename Fn>
void parallelFor(int count, int workers, Fn&& fn) {
    workers = std::max(1, std::min(workers, count));
    if (workers == 1) {
        for (int i = 0; i < count; ++i) fn(i, 0);
        return;
    }
    std::atomic<int> next{0};
    auto run = [&](int worker) {
        for (int i = next++; i < count; i = next++) fn(i, worker);
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w) threads.emplace_back(run, w);
    run(0);
    for (auto& t : threads) t.join();
}

}  // namespace dravolt
