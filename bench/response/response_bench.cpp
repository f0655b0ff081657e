// Runs Dravolt on the largest input it takes (98 layers, 32768 samples, output points in every
// layer, 1024 spectrum periods) and on a typical model (60 sublayers, 8192 samples, 200
// periods, the tolerance the main program writes), with both methods, confined to one core and on
// all cores (each run in a folder without the results of the last, as the main program starts
// it), and prints the best and the median wall and CPU time of several runs, peak memory,
// EPSMAX and the time of the engine's transform on its own. For the largest input it prints the
// one-core CPU time against the time its transforms alone take with a library transform (FFTW
// where the bench was built with it, else the engine's own), and it also runs
// one one-core run on every core at once, separate processes: what the host itself adds to the
// CPU time of that work when all cores are busy.
//   response_bench [points-per-layer (1..97, default 1)] [passes (default 10)] [runs (default 5)]
// The typical model is run five times as often: its runs take a few tens of milliseconds, and
// the host's noise moves the median of a few of them by more than a change to the engine does.
//   response_bench --write-inputs FOLDER [points-per-layer]: only writes the inputs of each case
// RESPONSE_BENCH_ENGINE=path runs that engine instead of this build's; RESPONSE_BENCH_KEEP=1
// keeps the files of the last run.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "engines/response/exchange/files.h"
#include "engines/response/signal.h"

#ifdef RESPONSE_BENCH_FFTW
#include <fftw3.h>
#endif

namespace fs = std::filesystem;

namespace {

using bench_support::allowedCores;
using bench_support::median;

struct Model {
    const char* name;
    int layers;
    int samples;
    int periods;
    int passes;     // with the worst case: ordinary passes forced by the limit
    bool converge;  // typical: a real tolerance, the passes it takes
    // The column: sublayer thickness, Vs of the top sublayer and its growth per sublayer
    // (the base is the last one), and the target peak of the input wave (m/s2).
    double thickness, vsTop, vsStep, peak;
};

// The worst case's soft column shakes past any convergence; it runs a fixed number of passes.
const Model kWorst{"worst case", 98, 32768, 1024, 10, false, 1.0, 120.0, 4.0, 3.5};
// About 31 m of ground, Vs 165 m/s at the top to 465 m/s in the base, 200 gal at the base:
// 6 passes with the SHAKE-compatible method and 8 with the strain-interpolating one at the
// main program's tolerance.
const Model kTypical{"typical model", 61, 8192, 200, 15, true, 0.5, 160.0, 5.0, 2.0};
constexpr double kTolerance = 0.05;  // as the main program writes it

std::string inputDat(const Model& m, bool shake, int points) {
    const int kLayers = m.layers;
    std::ostringstream s;
    s << (shake ? "SHAKE   " : "RAVEX   ") << "6.0\r\n";
    // The worst case: the limit lets passes - 2 ordinary passes run past it, then one final
    // pass; a tolerance of 1e-9 keeps the layers from counting as converged before that.
    if (m.converge)
        s << kLayers << "," << kLayers << ",6,2,1,1,1," << m.passes << "," << kTolerance << "\r\n";
    else
        s << kLayers << "," << kLayers << ",6,2,1,1,1," << std::max(m.passes - 2, 1) << ",1e-9\r\n";
    s << "0,0\r\n";
    for (int i = 1; i <= kLayers; ++i) {
        const double vs = m.vsTop + m.vsStep * i;
        const double h = i == kLayers ? 0.0 : m.thickness * (1.0 + 0.02 * (i % 7));
        // As the main program writes it: damping models with the strain-interpolating method only.
        s << 1.8 + 0.002 * i << "," << vs << "," << h << "," << i << "," << (shake ? 0 : 1 + i % 6)
          << "\r\n";
    }
    for (int i = 1; i <= kLayers; ++i) {
        s << "0,0\r\n";
        if (i == kLayers) {
            s << "-1\r\n0.02\r\n";
        } else if (i % 3 == 0) {
            s << "0\r\n5\r\n";
            s << "1e-6,1e-5,1e-4,1e-3,1e-2\r\n1,0.95,0.75,0.35,0.1\r\n0.02,0.03,0.07,0.15,0.22\r\n";
        } else {
            s << "4\r\n" << (i % 2 ? 5.0 : 35.0) << "," << 10.0 * i << ",0.5,98\r\n";
        }
    }
    const char* sets[] = {"0.07396,-0.57,0,0.5,5.0,0,0", "0.04775,-0.53,0,0.5,5.0,0,0",
                          "0.06745,-0.73,0,0.5,5.0,0,0", "0.07924,-0.46,0,0.5,5.0,0,0",
                          "0.11721,-0.51,0,0.5,5.0,0,0", "0.01377,-0.68,0,0.5,5.0,0,0"};
    for (const char* set : sets) s << "1\r\n" << set << "\r\n";
    for (int kind = 0; kind < 2; ++kind)
        for (int i = 1; i <= kLayers; ++i) {
            s << points << "\r\n";
            for (int p = 0; p < points; ++p) s << (p ? "," : "") << 0.01 * (p + 1);
            s << "\r\n";
        }
    s << m.periods << ",0.02,5.0,0.05\r\n";
    return s.str();
}

std::string waveFile(const Model& m) {
    const int samples = m.samples;
    std::ostringstream s;
    s << samples << ",0.01," << m.peak << "\r\n";
    s.precision(8);
    for (int i = 0; i < samples; ++i) {
        const double t = i * 0.01;
        s << std::exp(-std::pow((t - 60.0) / 40.0, 2)) *
                 (150 * std::sin(2 * M_PI * 1.1 * t) + 80 * std::sin(2 * M_PI * 3.7 * t + 1) +
                  30 * std::sin(2 * M_PI * 9.3 * t))
          << "\r\n";
    }
    return s.str();
}

struct Run {
    double wall = 0.0, cpu = 0.0, memory = 0.0;
    int exitCode = -1;
    std::string epsmax;
};

// The main program removes the results of the last run before it starts the engine (a run
// that fails can then never leave them to be taken for its own): each timed run starts so too,
// outside its time. Writing over the files of an earlier run would also time the system's
// freeing of their pages.
void removeOutputs(const fs::path& dir) {
    for (const char* name :
         {dravolt::kEpsmaxFile, dravolt::kWaveAnsFile, dravolt::kAcspAnsFile, dravolt::kSoepAnsFile,
          dravolt::kTransFile, dravolt::kAccelFile, dravolt::kAcce2File, dravolt::kStrasFile})
        fs::remove(dir / name);
}

// Confines the calling thread to one core for its lifetime, then gives it back the cores it had.
class PinnedTo {
public:
    explicit PinnedTo(int core) {
        CPU_ZERO(&m_before);
        m_pinned = sched_getaffinity(0, sizeof m_before, &m_before) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        m_pinned = m_pinned && sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~PinnedTo() {
        if (m_pinned) sched_setaffinity(0, sizeof m_before, &m_before);
    }
    bool pinned() const { return m_pinned; }
    PinnedTo(const PinnedTo&) = delete;
    PinnedTo& operator=(const PinnedTo&) = delete;

private:
    cpu_set_t m_before;
    bool m_pinned = false;
};

// The engines are started by a small process of the bench's own, forked before the bench grows
// (Launcher::begin, first thing in main), and spawned from it rather than forked: a forked
// child's time up to its exec (a copy of the bench's page tables, each page of it the child
// touches, taking the copy down again) would be charged to the engine, some milliseconds in a
// run of some tens; and a spawned child's peak memory counts that of the process it was started
// from, which for this small one is below any engine's.
class Launcher {
public:
    static void begin() {
        int ask[2], tell[2];
        if (pipe(ask) != 0 || pipe(tell) != 0) {
            std::perror("response_bench: pipe");
            std::exit(1);
        }
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("response_bench: fork");
            std::exit(1);
        }
        if (pid == 0) {
            ::close(ask[1]);
            ::close(tell[0]);
            serve(ask[0], tell[1]);
            _exit(0);
        }
        ::close(ask[0]);
        ::close(tell[1]);
        s_ask = ask[1];
        s_tell = tell[0];
    }
    // Starts the engine in dir, confined to the given core (-1: all cores); -1 where it cannot
    // be started.
    static pid_t start(const fs::path& dir, int core) {
        Request q{};
        q.core = core;
        const std::string path = dir.string();
        if (path.size() >= sizeof q.dir) return -1;
        std::memcpy(q.dir, path.c_str(), path.size() + 1);
        Reply r{};
        return exchange(q, r) ? r.pid : -1;
    }
    // Waits for an engine started; false where it cannot.
    static bool wait(pid_t pid, int& status, rusage& usage) {
        Request q{};
        q.wait = pid;
        Reply r{};
        if (!exchange(q, r) || r.pid != pid) return false;
        status = r.status;
        usage = r.usage;
        return true;
    }

private:
    struct Request {
        pid_t wait = 0;  // the engine to wait for, or 0: start one
        int core = -1;
        char dir[4096];
    };
    struct Reply {
        pid_t pid = -1;
        int status = 0;
        rusage usage{};
    };
    static bool exchange(const Request& q, Reply& r) {
        return ::write(s_ask, &q, sizeof q) == static_cast<ssize_t>(sizeof q) &&
               ::read(s_tell, &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    }
    // Serves the requests until the bench has gone (its end of the pipe closed).
    [[noreturn]] static void serve(int in, int out) {
        Request q{};
        while (::read(in, &q, sizeof q) == static_cast<ssize_t>(sizeof q)) {
            Reply r{};
            if (q.wait > 0) {
                r.pid = wait4(q.wait, &r.status, 0, &r.usage);
            } else {
                // The engine takes the core from the process that starts it.
                std::optional<PinnedTo> pin;
                if (q.core >= 0) pin.emplace(q.core);
                const bool placed = !pin || pin->pinned();
                const std::string dir = q.dir;
                const std::string console = dir + "/console.out";
                const std::string engine = dir + "/Dravolt";
                char* argv[] = {const_cast<char*>("Dravolt"), nullptr};
                posix_spawn_file_actions_t actions;
                if (placed && posix_spawn_file_actions_init(&actions) == 0) {
                    // The engine works in the folder it is started in.
                    if (posix_spawn_file_actions_addchdir_np(&actions, dir.c_str()) != 0 ||
                        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, console.c_str(),
                                                         O_WRONLY | O_CREAT | O_TRUNC, 0666) != 0 ||
                        posix_spawn(&r.pid, engine.c_str(), &actions, nullptr, argv, environ) != 0)
                        r.pid = -1;
                    posix_spawn_file_actions_destroy(&actions);
                }
            }
            if (::write(out, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) break;
        }
        _exit(0);
    }
    static inline int s_ask = -1, s_tell = -1;
};

pid_t startEngine(const fs::path& dir, int core) { return Launcher::start(dir, core); }

// Waits for the engine started in dir.
Run finishEngine(pid_t pid, const fs::path& dir, std::chrono::steady_clock::time_point start) {
    Run run;
    int status = 0;
    rusage usage{};
    if (pid < 0 || !Launcher::wait(pid, status, usage)) return run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
              usage.ru_stime.tv_usec * 1e-6;
    run.memory = usage.ru_maxrss / 1024.0;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream eps(dir / dravolt::kEpsmaxFile);
    std::getline(eps, run.epsmax);
    if (!run.epsmax.empty() && run.epsmax.back() == '\r') run.epsmax.pop_back();
    return run;
}

// One run of the engine in dir, confined to the first core it may use when oneCore.
Run runEngine(const fs::path& dir, bool oneCore) {
    removeOutputs(dir);
    const auto start = std::chrono::steady_clock::now();
    return finishEngine(startEngine(dir, oneCore ? allowedCores().front() : -1), dir, start);
}

// The host's own cost of the same work on all cores, without a thread of ours: one one-core run
// per core at once, each in a folder of its own. Their CPU time against a one-core run alone is
// what the host's sharing of memory, caches and vector units adds when every core is busy, the
// floor for the all-core run's CPU time. Returns the median CPU time of those runs.
double separateRunsCpu(const fs::path& dir, int runs, int& exitCode) {
    const std::vector<int> allowed = allowedCores();
    const int cores = static_cast<int>(allowed.size());
    std::vector<fs::path> dirs;
    for (int c = 0; c < cores; ++c) {
        const fs::path d = dir / ("separate" + std::to_string(c));
        fs::create_directories(d);
        for (const char* name : {"Dravolt", dravolt::kInputFile, dravolt::kWaveFile})
            fs::copy_file(dir / name, d / name, fs::copy_options::overwrite_existing);
        dirs.push_back(d);
    }
    std::vector<double> cpu;
    exitCode = 0;
    for (int r = 0; r < runs; ++r) {
        for (const fs::path& d : dirs) removeOutputs(d);
        const auto start = std::chrono::steady_clock::now();
        std::vector<pid_t> pids;
        for (int c = 0; c < cores; ++c) pids.push_back(startEngine(dirs[c], allowed[c]));
        for (int c = 0; c < cores; ++c) {
            const Run run = finishEngine(pids[c], dirs[c], start);
            cpu.push_back(run.cpu);
            if (run.exitCode != 0) exitCode = run.exitCode;
        }
    }
    for (const fs::path& d : dirs) fs::remove_all(d);
    return median(cpu);
}

// What the transforms of a run take on one thread: one real inverse transform of a half
// spectrum and one complex transform, seconds each, by a library or the engine's own. retime
// times the same transforms again (the same plan, on the calling thread): the worst case's
// one-core runs take it before each run, so that the engine and its yardstick are timed at the
// same moments of a host whose speed drifts by tens of percent within minutes.
struct Times {
    double inverse = 0.0, complex = 0.0;
};
struct Yardstick {
    std::string name;
    Times times;
    std::function<Times()> retime;
};

// The transforms a run of the worst case makes: the input's complex transform; per pass one
// real inverse per layer above the base (two with the strain-interpolating method, which also
// takes the filtered strain); three for the surface motion; and per layer two per acceleration
// point, two at its top, one at its middle (not in the base) and two per stress point.
int inverseTransforms(const Model& m, bool shake, int points) {
    const int passes = std::max(m.passes - 2, 1) + 2;  // the limit's passes and the final one
    const int strained = m.layers - 1;
    const int pointTransforms = m.layers * (2 * points + 2 + 2 * points) + strained;
    return passes * strained * (shake ? 1 : 2) + 3 + pointTransforms;
}

void benchModel(const fs::path& dir, const Model& m, int points, int runs,
                const Yardstick& yardstick) {
    std::ofstream(dir / dravolt::kWaveFile, std::ios::binary) << waveFile(m);
    std::printf("%s: %d layers, %d samples, %d periods, %d runs each, %s\n", m.name, m.layers,
                m.samples, m.periods, runs,
                m.converge ? "tolerance 0.05"
                           : (std::to_string(m.passes) + " passes, " + std::to_string(points) +
                              " acceleration and stress points a layer")
                                 .c_str());
    for (bool shake : {true, false}) {
        std::ofstream(dir / dravolt::kInputFile, std::ios::binary) << inputDat(m, shake, points);
        double oneCoreCpu = 0.0;
        std::vector<double> inverseTimes, complexTimes;
        for (bool oneCore : {true, false}) {
            std::vector<double> wall, cpu;
            Run last;
            for (int r = 0; r < runs; ++r) {
                if (oneCore && !m.converge && yardstick.retime) {
                    // On the core the run takes, just before it.
                    const PinnedTo pin(allowedCores().front());
                    const Times t = yardstick.retime();
                    inverseTimes.push_back(t.inverse);
                    complexTimes.push_back(t.complex);
                }
                last = runEngine(dir, oneCore);
                wall.push_back(last.wall);
                cpu.push_back(last.cpu);
            }
            std::printf(
                "  %-20s %-9s exit %d  wall best %.3f median %.3f s  cpu best %.3f median "
                "%.3f s  %.1f MB  EPSMAX \"%s\"\n",
                shake ? "SHAKE-compatible" : "strain-interpolating",
                oneCore ? "one core" : "all cores", last.exitCode,
                *std::min_element(wall.begin(), wall.end()), median(wall),
                *std::min_element(cpu.begin(), cpu.end()), median(cpu), last.memory,
                last.epsmax.c_str());
            if (oneCore) oneCoreCpu = median(cpu);
        }
        if (m.converge) continue;
        // The passes are known only when the limit ended them (EPSMAX's flag 1).
        const std::string epsmax = [&] {
            std::ifstream eps(dir / dravolt::kEpsmaxFile);
            std::string line;
            std::getline(eps, line);
            return line;
        }();
        if (!epsmax.empty() && epsmax[0] == '1') {
            const int inverses = inverseTransforms(m, shake, points);
            const bool between = !inverseTimes.empty();
            const double inverse = between ? median(inverseTimes) : yardstick.times.inverse;
            const double complex = between ? median(complexTimes) : yardstick.times.complex;
            const double transforms = inverses * inverse + complex;
            std::printf(
                "  %-20s its transforms alone (%d real inverse of %.1f us and 1 complex, %s%s): "
                "%.1f ms; one-core CPU median %.1f ms = %.2f x that (target: at most 2)\n",
                shake ? "SHAKE-compatible" : "strain-interpolating", inverses, inverse * 1e6,
                yardstick.name.c_str(), between ? ", median of its times before each run" : "",
                transforms * 1e3, oneCoreCpu * 1e3, oneCoreCpu / transforms);
        }
        int exitCode = 0;
        const double separate = separateRunsCpu(dir, runs, exitCode);
        std::printf(
            "  %-20s one-core runs on every core at once: exit %d  cpu median %.3f s, %.2f x "
            "one alone\n",
            shake ? "SHAKE-compatible" : "strain-interpolating", exitCode, separate,
            separate / oneCoreCpu);
    }
}

// This thread's CPU time: on a shared machine the wall clock also counts other processes.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// One call's thread CPU time: the best of 7 rounds of 200 calls.
template <class Fn>
double bestOf7x200(Fn&& fn) {
    std::vector<double> t;
    for (int r = 0; r < 7; ++r) {
        const int reps = 200;
        const double start = threadSeconds();
        for (int i = 0; i < reps; ++i) fn();
        t.push_back((threadSeconds() - start) / reps);
    }
    return *std::min_element(t.begin(), t.end());
}

// The transform on its own, in this process on one thread: the engine's inverse of a
// half spectrum (one per layer and pass) and the full complex transform.
Yardstick benchTransform(int n) {
    using dravolt::Complex;
    struct Own {
        explicit Own(int length) : plan(length), half(length / 2 + 1), full(length), out(length) {}
        dravolt::FftPlan plan;
        std::vector<Complex> half, full;
        std::vector<float> out;
        Times time() {
            Times t;
            t.inverse = bestOf7x200([&] { plan.inverseReal(half, out); });
            t.complex = bestOf7x200([&] {
                for (size_t k = 0; k < full.size(); ++k) full[k] = Complex(out[k], 0.0f);
                plan.transform(full, -1);
            });
            return t;
        }
    };
    const auto own = std::make_shared<Own>(n);
    std::vector<Complex>& half = own->half;
    std::vector<float>& out = own->out;
    const dravolt::FftPlan& plan = own->plan;
    for (int k = 0; k <= n / 2; ++k)
        half[k] = Complex(std::sin(0.37f * k), std::cos(0.11f * k)) / (1.0f + 0.01f * k);
    const Times times = own->time();
    std::printf("  transform n = %5d: real inverse %.1f us, complex %.1f us (with the copy in)\n",
                n, times.inverse * 1e6, times.complex * 1e6);
    // The strain-interpolating method's filtered strain: the lines below 6 Hz at a step of
    // 0.01 s kept (an eighth of the lines or fewer is where the first stages leave work out).
    const int kept = static_cast<int>(n * 0.01 * 6.0);
    std::vector<float> re(n / 2 + 1, 0.0f), im(n / 2 + 1, 0.0f);
    for (int k = 0; k < kept; ++k) re[k] = half[k].real(), im[k] = half[k].imag();
    re[n / 2] = half[n / 2].real();
    const double whole = bestOf7x200([&] { plan.inverseReal(re.data(), im.data(), out); });
    const double cut = bestOf7x200([&] { plan.inverseReal(re.data(), im.data(), out, kept); });
    std::printf(
        "  transform n = %5d: real inverse of %d lines of %d, %.1f us, %.1f us with the "
        "rest declared zero\n",
        n, kept, n / 2 + 1, whole * 1e6, cut * 1e6);
    return {"Dravolt's own transform", times, [own] { return own->time(); }};
}

#ifdef RESPONSE_BENCH_FFTW
// FFTW's single-precision transforms of the same kinds, planned with its most thorough search:
// the real inverse with the copy of the half spectrum in (FFTW's overwrites its input, the
// engine's does not), the complex one in place. The search chooses its plan by timing its
// candidates, so a busy moment can leave it a slower one: it plans three times, forgetting what
// it learnt in between, and the yardstick is its best plan's time.
Yardstick benchLibraryTransform(int n) {
    struct Library {
        explicit Library(int length)
            : n(length),
              half(fftwf_alloc_complex(length / 2 + 1)),
              spectrum(fftwf_alloc_complex(length / 2 + 1)),
              full(fftwf_alloc_complex(length)),
              out(fftwf_alloc_real(length)) {}
        ~Library() {
            for (fftwf_plan p : {inversePlan, complexPlan})
                if (p) fftwf_destroy_plan(p);
            fftwf_free(half);
            fftwf_free(spectrum);
            fftwf_free(full);
            fftwf_free(out);
        }
        Library(const Library&) = delete;
        Library& operator=(const Library&) = delete;
        int n;
        fftwf_complex *half, *spectrum, *full;
        float* out;
        fftwf_plan inversePlan = nullptr, complexPlan = nullptr;
        Times time(fftwf_plan inverse, fftwf_plan complex) {
            Times t;
            t.inverse = bestOf7x200([&] {
                std::copy_n(&spectrum[0][0], 2 * (n / 2 + 1), &half[0][0]);
                fftwf_execute(inverse);
            });
            t.complex = bestOf7x200([&] {
                for (int k = 0; k < n; ++k) full[k][0] = out[k], full[k][1] = 0.0f;
                fftwf_execute(complex);
            });
            return t;
        }
    };
    const auto lib = std::make_shared<Library>(n);
    for (int k = 0; k <= n / 2; ++k) {
        const float scale = 1.0f / (1.0f + 0.01f * k);
        lib->spectrum[k][0] = std::sin(0.37f * k) * scale;
        lib->spectrum[k][1] = std::cos(0.11f * k) * scale;
    }
    // The fastest plan of each kind is kept for the times taken between the runs.
    Times best;
    for (int plan = 0; plan < 3; ++plan) {
        fftwf_forget_wisdom();
        fftwf_plan inversePlan = fftwf_plan_dft_c2r_1d(n, lib->half, lib->out, FFTW_PATIENT);
        fftwf_plan complexPlan =
            fftwf_plan_dft_1d(n, lib->full, lib->full, FFTW_FORWARD, FFTW_PATIENT);
        const Times now = lib->time(inversePlan, complexPlan);
        if (plan == 0 || now.inverse < best.inverse) {
            best.inverse = now.inverse;
            std::swap(lib->inversePlan, inversePlan);
        }
        if (plan == 0 || now.complex < best.complex) {
            best.complex = now.complex;
            std::swap(lib->complexPlan, complexPlan);
        }
        for (fftwf_plan p : {inversePlan, complexPlan})
            if (p) fftwf_destroy_plan(p);
    }
    std::printf(
        "  FFTW %s, n = %5d, best of 3 plans: real inverse %.1f us, complex %.1f us (with the copy "
        "in)\n",
        fftwf_version, n, best.inverse * 1e6, best.complex * 1e6);
    return {"FFTW", best, [lib] { return lib->time(lib->inversePlan, lib->complexPlan); }};
}
#endif

// The machine's own cost of running all cores at once: the same work once per core, first one
// after the other on one thread, then on one thread per core, each with data of its own and
// nothing shared. On a virtual machine the all-core clock and the host's sharing of cores (and
// of their vector units and caches) make the second cost more CPU time; no program can do better
// than that. Two kinds of work: a chain of scalar arithmetic, which leaves most of a core idle,
// and Dravolt's own transform (vector arithmetic on a cache-sized buffer), the engine's kind of
// work and so the floor for its all-core CPU time.
double allCoresCost(int cores, const std::function<void()>& work) {
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec + t.tv_nsec * 1e-9;
    };
    double one = 1e30, all = 1e30;
    for (int r = 0; r < 3; ++r) {
        double start = cpuNow();
        for (int c = 0; c < cores; ++c) work();
        one = std::min(one, cpuNow() - start);
        start = cpuNow();
        std::vector<std::thread> threads;
        for (int c = 0; c < cores; ++c) threads.emplace_back(work);
        for (auto& t : threads) t.join();
        all = std::min(all, cpuNow() - start);
    }
    return all / one;
}

void benchHardware() {
    const int cores = std::max(1u, std::thread::hardware_concurrency());
    const double scalar = allCoresCost(cores, [] {
        volatile double sink = 0.0;
        double a = 1.0001, b = 0.0;
        for (long i = 0; i < 25'000'000; ++i) {
            b = b * a + 1e-9;
            a = a * 0.9999999 + 1e-7;
        }
        sink = b;
        (void)sink;
    });
    const dravolt::FftPlan plan(32768);
    const double transform = allCoresCost(cores, [&plan] {
        std::vector<dravolt::Complex> half(32768 / 2 + 1);
        for (size_t k = 0; k < half.size(); ++k)
            half[k] = dravolt::Complex(std::sin(0.37f * k), std::cos(0.11f * k));
        std::vector<float> out(32768);
        for (int i = 0; i < 3000; ++i) plan.inverseReal(half, out);
    });
    std::printf(
        "machine: the same work on %d cores costs x the CPU time of one core: %.2f for "
        "scalar arithmetic, %.2f for Dravolt's transform\n",
        cores, scalar, transform);
}

}  // namespace

// Writes the inputs of every case, one folder each, for comparing two engines' files.
int writeInputs(const fs::path& root, int points) {
    for (const Model* m : {&kWorst, &kTypical})
        for (bool shake : {true, false}) {
            const fs::path dir = root / ((m == &kWorst ? std::string("worst-") : "typical-") +
                                         (shake ? "shake" : "interpolating"));
            fs::create_directories(dir);
            std::ofstream(dir / dravolt::kWaveFile, std::ios::binary) << waveFile(*m);
            std::ofstream(dir / dravolt::kInputFile, std::ios::binary)
                << inputDat(*m, shake, m == &kWorst ? points : 0);
        }
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--write-inputs")
        return writeInputs(argv[2], argc > 3 ? std::atoi(argv[3]) : 1);
    Launcher::begin();
    const int points = argc > 1 ? std::atoi(argv[1]) : 1;
    const int passes = argc > 2 ? std::atoi(argv[2]) : 10;
    const int runs = std::max(argc > 3 ? std::atoi(argv[3]) : 5, 1);
    const fs::path dir = fs::temp_directory_path() / ("response_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // RESPONSE_BENCH_ENGINE names another build's engine to compare with.
    const char* engine = std::getenv("RESPONSE_BENCH_ENGINE");
    fs::copy_file(engine ? fs::path(engine) : fs::path(SORVENDA_PROGRAM_DIR) / "Dravolt",
                  dir / "Dravolt");
    benchHardware();
    std::printf("transform, one thread, CPU time, best of 7 x 200:\n");
    benchTransform(8192);
    Yardstick yardstick = benchTransform(dravolt::transformLength(kWorst.samples));
#ifdef RESPONSE_BENCH_FFTW
    yardstick = benchLibraryTransform(dravolt::transformLength(kWorst.samples));
#else
    std::printf(
        "  (built without FFTW: the worst case's transforms are timed with Dravolt's own)\n");
#endif
    Model worst = kWorst;
    worst.passes = passes;
    benchModel(dir, worst, points, runs, yardstick);
    benchModel(dir, kTypical, 0, runs * 5, yardstick);
    if (!std::getenv("RESPONSE_BENCH_KEEP"))
        fs::remove_all(dir);
    else
        std::printf("files kept in %s\n", dir.c_str());
    return 0;
}
