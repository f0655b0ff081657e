// One acceleration response spectrum of 1024 periods of a 32768-sample record, confined to one
// core: CPU time of the spectrum (target at most 80 ms), against the one-at-a-time recurrence
// it replaces, whose peaks it must equal to the bit.
//   spectrum_bench [runs]
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "bench/bench_support.h"
#include "main/analysis/response_spectrum.h"
#include "main/analysis/tests/peak_reference.h"

namespace {

using bench_support::median;

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // The first core this process may use, and only that one.
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    int core = 0;
    while (core < CPU_SETSIZE && !CPU_ISSET(core, &set)) ++core;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    sched_setaffinity(0, sizeof set, &set);

    const int n = 32768;
    const double dt = 0.01, h = 0.05;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        const double t = i * dt;
        x[static_cast<size_t>(i)] =
            200 * std::exp(-0.05 * t) * std::sin(2 * M_PI * 1.7 * t) * std::sin(0.9 * t + 0.3);
    }
    const analysis::PeriodAxis axis{0.1, 10.0, 1024};

    std::vector<double> cpu;
    analysis::SpectrumResult result;
    for (int r = 0; r < runs; ++r) {
        const double c0 = cpuMs();
        auto s = analysis::responseSpectrum(x, dt, h, axis);
        cpu.push_back(cpuMs() - c0);
        if (!s) {
            std::printf("the spectrum was refused: %s\n", s.error().message.c_str());
            return 1;
        }
        result = std::move(*s);
    }
    // The old form on the record as the spectrum sees it (detrended), once.
    auto detrended = x;
    {
        double tm = 0, xm = 0, sxy = 0, sxx = 0;
        for (int i = 0; i < n; ++i) {
            tm += static_cast<double>(i) * dt;
            xm += detrended[static_cast<size_t>(i)];
        }
        tm /= n;
        xm /= n;
        for (int i = 0; i < n; ++i) {
            const double ti = static_cast<double>(i) * dt;
            sxy += (ti - tm) * (detrended[static_cast<size_t>(i)] - xm);
            sxx += (ti - tm) * (ti - tm);
        }
        const double b = sxy / sxx, a = xm - b * tm;
        for (int i = 0; i < n; ++i)
            detrended[static_cast<size_t>(i)] =
                (detrended[static_cast<size_t>(i)] - a) - b * (static_cast<double>(i) * dt);
    }
    const double c0 = cpuMs();
    int differ = 0;
    for (size_t k = 0; k < result.periods.size(); ++k) {
        const double old =
            analysis::testing::peakOneAtATime(detrended, dt, h, 2 * 3.14159265 / result.periods[k]);
        if (std::memcmp(&old, &result.values[k], sizeof old) != 0) ++differ;
    }
    const double oldMs = cpuMs() - c0;
    std::printf("response spectrum, 1024 periods x 32768 samples, one core (core %d)\n", core);
    std::printf("  CPU median %.1f ms, best %.1f ms over %d runs (target at most 80 ms)\n",
                median(cpu), *std::min_element(cpu.begin(), cpu.end()), runs);
    std::printf("  one period at a time: %.1f ms; peaks that differ in any bit: %d of %zu\n", oldMs,
                differ, result.periods.size());
    return differ == 0 ? 0 : 1;
}
