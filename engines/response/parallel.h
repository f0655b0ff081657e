#pragma once
// Runs independent pieces of work on all cores. Each index is handled by exactly one worker
// and the pieces write to separate places, so results do not depend on the thread count.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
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
class WorkerPool {
public:
    static WorkerPool& instance() {
        static WorkerPool pool;
        return pool;
    }
    // call(context, index, worker) for index in [0, count) on workers threads, this one
    // included as worker 0.
    void run(int count, int workers, void (*call)(void*, int, int), void* context) {
        std::lock_guard<std::mutex> one(m_runMutex);
        std::unique_lock<std::mutex> lock(m_mutex);
        while (static_cast<int>(m_threads.size()) < workers - 1) {
            const int index = static_cast<int>(m_threads.size()) + 1;
            m_threads.emplace_back([this, index] { loop(index); });
        }
        m_count = count;
        m_workers = workers;
        m_next = 0;
        m_call = call;
        m_context = context;
        m_running = workers - 1;
        ++m_generation;
        lock.unlock();
        m_wake.notify_all();
        work(0);
        lock.lock();
        m_done.wait(lock, [this] { return m_running == 0; });
        // A piece that threw stops the handing out; its exception reaches the caller once
        // every thread has let go of the work.
        if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
    }
    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads) t.join();
    }

private:
    WorkerPool() = default;
    void work(int worker) {
        try {
            for (int i = m_next++; i < m_count; i = m_next++) m_call(m_context, i, worker);
        } catch (...) {
            m_next = m_count;
            std::lock_guard<std::mutex> lock(m_errorMutex);
            if (!m_error) m_error = std::current_exception();
        }
    }
    void loop(int index) {
        long seen = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
            if (m_stop) return;
            seen = m_generation;
            if (index >= m_workers) continue;
            lock.unlock();
            work(index);
            lock.lock();
            if (--m_running == 0) m_done.notify_one();
        }
    }

    std::mutex m_runMutex;
    std::mutex m_errorMutex;
    std::exception_ptr m_error;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::vector<std::thread> m_threads;
    long m_generation = 0;
    int m_count = 0, m_workers = 0, m_running = 0;
    std::atomic<int> m_next{0};
    void (*m_call)(void*, int, int) = nullptr;
    void* m_context = nullptr;
    bool m_stop = false;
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
