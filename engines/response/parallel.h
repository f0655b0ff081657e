#pragma once
// Runs independent pieces of work on all cores. Each index is handled by exactly one worker
// and the pieces write to separate places, so results do not depend on the thread count.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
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

// Threads kept for the whole run: a pass hands out its pieces with a wake-up instead of
// starting and joining threads, which would cost more than a small model's pieces.
//
// A run ends when all its pieces are done, whichever threads did them: a thread that is not
// there yet, or wakes late, has no part in it. Pieces are claimed from a counter that carries the
// run's number, so a thread still holding an earlier run's work claims nothing of a later one.
// Starting a thread costs a fifth of a millisecond or more, so the first run starts one thread,
// which starts the others, and goes on with its own share of the work meanwhile.
class WorkerPool {
public:
    using Call = void (*)(void*, int, int);
    static WorkerPool& instance() {
        static WorkerPool pool;
        return pool;
    }
    // call(context, index, worker) for index in [0, count) on up to workers threads, this one
    // included as worker 0.
    void run(int count, int workers, Call call, void* context) {
        std::lock_guard<std::mutex> one(m_runMutex);
        const std::uint32_t run = m_run.load(std::memory_order_relaxed) + 1;
        m_done.store(0, std::memory_order_relaxed);
        // The run's number goes on the claims before its parameters are written: a thread that
        // reads a parameter of this run while still taking itself for an earlier one then finds
        // the number changed when it claims, and claims nothing.
        m_claims.store(std::uint64_t(run) << 32, std::memory_order_release);
        m_count.store(count, std::memory_order_release);
        m_workers.store(workers, std::memory_order_release);
        m_call.store(call, std::memory_order_release);
        m_context.store(context, std::memory_order_release);
        // The numbers a thread sleeps on change in one total order with its check for
        // sleepers (sequentially consistent): no wake-up is lost.
        m_run.store(run, std::memory_order_seq_cst);
        m_run.notify_all();
        grow(workers);
        work(0, run, count, call, context);
        for (int done = 0; (done = m_done.load(std::memory_order_acquire)) != count;)
            m_done.wait(done, std::memory_order_seq_cst);
        // A piece that threw stops the handing out; its exception reaches the caller once every
        // piece handed out is done.
        std::lock_guard<std::mutex> error(m_errorMutex);
        if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
    }
    ~WorkerPool() {
        m_stop.store(true, std::memory_order_release);
        m_run.fetch_add(1, std::memory_order_seq_cst);
        m_run.notify_all();
        std::vector<std::thread> threads;
        {
            std::unique_lock<std::mutex> spawn(m_spawnMutex);
            m_spawned.wait(spawn, [this] { return !m_spawning; });
            threads.swap(m_threads);
        }
        for (auto& t : threads) t.join();
    }

private:
    static constexpr std::uint64_t kIndexMask = 0xFFFFFFFFu;
    WorkerPool() = default;

    // Threads for workers 1 .. workers - 1. A thread the system refuses to start is done
    // without: a run's pieces are done by the threads there are.
    void grow(int workers) {
        const int wanted = workers - 1;
        if (m_planned >= wanted) return;
        const int first = m_planned + 1;
        m_planned = wanted;
        std::lock_guard<std::mutex> spawn(m_spawnMutex);
        if (first == 1 && wanted > 1) {
            m_spawning = true;
            try {
                m_threads.emplace_back([this, wanted] {
                    {
                        std::lock_guard<std::mutex> others(m_spawnMutex);
                        startThreads(2, wanted);
                        m_spawning = false;
                    }
                    m_spawned.notify_all();
                    loop(1);
                });
            } catch (const std::system_error&) {
                m_spawning = false;
            }
            return;
        }
        startThreads(first, wanted);
    }
    // With m_spawnMutex held.
    void startThreads(int first, int last) {
        try {
            for (int index = first; index <= last; ++index)
                m_threads.emplace_back([this, index] { loop(index); });
        } catch (const std::system_error&) {
        }
    }

    void work(int worker, std::uint32_t run, int count, Call call, void* context) {
        for (;;) {
            std::uint64_t claims = m_claims.load(std::memory_order_acquire);
            int index = 0;
            do {
                if ((claims >> 32) != run) return;
                index = static_cast<int>(claims & kIndexMask);
                if (index >= count) return;
            } while (!m_claims.compare_exchange_weak(claims, claims + 1, std::memory_order_acq_rel,
                                                     std::memory_order_acquire));
            try {
                call(context, index, worker);
            } catch (...) {
                {
                    std::lock_guard<std::mutex> lock(m_errorMutex);
                    if (!m_error) m_error = std::current_exception();
                }
                // Nothing more is handed out: the pieces left count as done.
                int skipped = 0;
                std::uint64_t left = m_claims.load(std::memory_order_acquire);
                while ((left >> 32) == run && static_cast<int>(left & kIndexMask) < count) {
                    if (m_claims.compare_exchange_weak(left, (std::uint64_t(run) << 32) | count,
                                                       std::memory_order_acq_rel,
                                                       std::memory_order_acquire)) {
                        skipped = count - static_cast<int>(left & kIndexMask);
                        break;
                    }
                }
                finish(1 + skipped, count);
                return;
            }
            finish(1, count);
        }
    }
    void finish(int pieces, int count) {
        if (m_done.fetch_add(pieces, std::memory_order_seq_cst) + pieces == count)
            m_done.notify_one();
    }
    // The threads sleep on the run's number itself: a new run wakes them with one call to the
    // system, and none of them has to take a lock to learn what to do.
    void loop(int index) {
        std::uint32_t seen = 0;
        for (;;) {
            m_run.wait(seen, std::memory_order_seq_cst);
            if (m_stop.load(std::memory_order_acquire)) return;
            const std::uint32_t run = m_run.load(std::memory_order_acquire);
            if (run == seen) continue;
            seen = run;
            const int count = m_count.load(std::memory_order_acquire);
            const int workers = m_workers.load(std::memory_order_acquire);
            const Call call = m_call.load(std::memory_order_acquire);
            void* const context = m_context.load(std::memory_order_acquire);
            if (index < workers) work(index, run, count, call, context);
        }
    }

    std::mutex m_runMutex;    // one run at a time
    std::mutex m_errorMutex;  // m_error
    std::mutex m_spawnMutex;  // m_threads
    std::condition_variable m_spawned;
    std::vector<std::thread> m_threads;
    bool m_spawning = false;  // the first thread is still starting the others
    int m_planned = 0;        // threads started or being started (the running caller's only)
    std::atomic<std::uint32_t> m_run{0};  // the number of the run last handed out
    std::atomic<int> m_count{0}, m_workers{0};
    std::atomic<Call> m_call{nullptr};
    std::atomic<void*> m_context{nullptr};
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_claims{0};  // the run's number, then the next piece
    std::atomic<int> m_done{0};              // pieces done (or skipped) of the run
    std::exception_ptr m_error;
};

// fn(index, worker) for index in [0, count); worker in [0, workers).
template <typename Fn>
void parallelFor(int count, int workers, Fn&& fn) {
    workers = std::max(1, std::min(workers, count));
    if (workers == 1) {
        for (int i = 0; i < count; ++i) fn(i, 0);
        return;
    }
    using F = std::remove_reference_t<Fn>;
    WorkerPool::instance().run(
        count, workers,
        [](void* context, int index, int worker) { (*static_cast<F*>(context))(index, worker); },
        const_cast<void*>(static_cast<const void*>(&fn)));
}

}  // namespace dravolt
