#pragma once
// Threads kept for work shared out again and again: each run, every one of them and the thread
// that asks does a share, and the run ends when all have.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pallodex::chart {

class HelperThreads {
public:
    // Starts up to `count` threads (fewer where the system gives fewer).
    explicit HelperThreads(size_t count);
    ~HelperThreads();
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;

    // How many helpers there are.
    size_t size() const { return m_threads.size(); }
    // Runs `work(i)` on each helper i and `work(size())` on this thread; returns when all are
    // done. A helper whose work throws has failed that run.
    void run(const std::function<void(size_t)>& work);
    bool failed(size_t i) const { return m_failed[i]; }

private:
    void serve(size_t i);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_started, m_finished;
    const std::function<void(size_t)>* m_work = nullptr;
    // Written under the mutex; read without it too, by a thread waiting a little without
    // sleeping.
    std::atomic<unsigned long> m_run{0};  // counts the runs, so that each helper joins each once
    std::atomic<size_t> m_busy{0};
    std::atomic<bool> m_stop{false};
    std::vector<char> m_failed;
};

// Helpers for one chart at a time, kept from one chart to the next: a chart does not wait for
// threads to start. A chart asking for them while another has them gets threads of its own.
class LentHelpers {
public:
    // The kept helpers where no other chart has them (started with up to `count` threads the
    // first time), else up to `count` of its own.
    explicit LentHelpers(size_t count);
    // Gives the kept helpers back.
    ~LentHelpers();
    LentHelpers(const LentHelpers&) = delete;
    LentHelpers& operator=(const LentHelpers&) = delete;

    HelperThreads& operator*() const { return *m_threads; }
    HelperThreads* operator->() const { return m_threads; }

private:
    std::unique_ptr<HelperThreads> m_own;
    HelperThreads* m_threads = nullptr;
};

}  // namespace pallodex::chart
