#include "standins/pallodex/helper_threads.h"

#include <chrono>

namespace pallodex::chart {

namespace {

// Runs come close together: a thread that has done its share looks for the next run, or the
// asking thread for the helpers' end, for up to kSpin without sleeping (a thread woken from
// sleep starts late).
constexpr auto kSpin = std::chrono::microseconds(100);

// Whether `ready` holds within kSpin, looked at again and again.
template <typename Ready>
bool readySoon(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (unsigned k = 1;; ++k) {
        if (ready()) return true;
        if (k % 64 == 0 && std::chrono::steady_clock::now() > until) return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

// The helpers kept between charts, and whether a chart has them; they stop when the program
// ends.
struct Kept {
    std::mutex mutex;
    std::unique_ptr<HelperThreads> threads;
    bool lent = false;
};

Kept& kept() {
    static Kept helpers;
    return helpers;
}

}  // namespace

HelperThreads::HelperThreads(size_t count) {
    m_failed.reserve(count);
    try {
        for (size_t i = 0; i < count; ++i) {
            m_failed.push_back(0);
            m_threads.emplace_back([this, i] { serve(i); });
        }
    } catch (...) {
        // Fewer helpers: those started do the work with the thread that asks.
    }
    m_failed.resize(m_threads.size());
}

HelperThreads::~HelperThreads() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_started.notify_all();
    for (std::thread& t : m_threads) t.join();
}

void HelperThreads::run(const std::function<void(size_t)>& work) {
    {
        std::lock_guard lock(m_mutex);
        m_work = &work;
        m_busy = m_threads.size();
        ++m_run;
    }
    m_started.notify_all();
    // This thread's share; what it throws is thrown once the helpers are done with `work`.
    std::exception_ptr thrown;
    try {
        work(m_threads.size());
    } catch (...) {
        thrown = std::current_exception();
    }
    readySoon([&] { return m_busy.load() == 0; });
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [&] { return m_busy == 0; });
    m_work = nullptr;
    lock.unlock();
    if (thrown) std::rethrow_exception(thrown);
}

void HelperThreads::serve(size_t i) {
    unsigned long done = 0;
    for (;;) {
        const std::function<void(size_t)>* work = nullptr;
        readySoon([&] { return m_stop.load() || m_run.load() != done; });
        {
            std::unique_lock lock(m_mutex);
            m_started.wait(lock, [&] { return m_stop || m_run != done; });
            if (m_stop) return;
            done = m_run;
            work = m_work;
        }
        bool failed = false;
        try {
            (*work)(i);
        } catch (...) {
            failed = true;
        }
        {
            std::lock_guard lock(m_mutex);
            m_failed[i] = failed;
            --m_busy;
        }
        m_finished.notify_one();
    }
}

LentHelpers::LentHelpers(size_t count) {
    Kept& k = kept();
    {
        std::lock_guard lock(k.mutex);
        if (!k.lent) {
            // Fewer kept than asked for (a chart that asked for fewer started them): started
            // anew.
            if (!k.threads || k.threads->size() < count)
                k.threads = std::make_unique<HelperThreads>(count);
            k.lent = true;
            m_threads = k.threads.get();
            return;
        }
    }
    m_own = std::make_unique<HelperThreads>(count);
    m_threads = m_own.get();
}

LentHelpers::~LentHelpers() {
    if (m_own) return;
    Kept& k = kept();
    std::lock_guard lock(k.mutex);
    k.lent = false;
}

}  // namespace pallodex::chart
