// The batch calculation's core through the real workers, without windows and report writers:
// wall and CPU time (this process's threads and the workers') of each stage and of the whole
// run, medians of several runs, on all the cores the bench may use and confined to two.
//   analysis_bench [runs]           20 layers (about 60 sublayers), 8192 samples, 256 periods
//   analysis_bench large [runs]     98 sublayers, 32768 samples, 1024 periods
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
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "main/analysis/analysis_run.h"
#include "main/project/project_file.h"
#include "main/project/reset.h"

// Builds a synthetic soil model and times repeated batch calculations on it. bench has timeRuns
// drive the calculation through a BenchHost, which starts the workers and turns the calculation's
// callbacks into stages: the time since the previous callback is booked under the step that just
// ended. timeRuns collects these lists run by run and reduces them to medians, which bench prints
// as a table. The list of allowed cores must be read before confine narrows it, because the same
// list restores the affinity afterwards. A missed target is only visible in the printout, not in
// the exit status.
extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using bench_support::allowedCores;
using bench_support::median;

// Times the run between the host's calls: each worker, and each step the progress text names.
class BenchHost : public analysis::RunHost {
public:
    // Keeps a reference to the data, so the ProjectData must outlive the host; timeRuns declares
    // its copy just before it.
    BenchHost(fs::path dir, project::ProjectData& data) : m_dir(std::move(dir)), m_data(data) {}

    bool runWorker(const std::string& program, bool) override {
        // Closes the stretch of in-process work since the last mark, so the worker's own stage
        // starts at its launch.
        mark("(core)");
        const std::string path = (m_dir / program).string();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = (m_dir / (program + ".log")).string();
        // The worker's stdout goes to its log, truncated at each start, and stderr is then
        // duplicated onto it, keeping the bench's table free of worker output.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const fs::path cwd = fs::current_path();
        // A spawned process inherits the current folder, so it is switched to the scratch folder
        // just for the spawn and put back whether or not the spawn succeeds.
        fs::current_path(m_dir);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
        fs::current_path(cwd);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return false;
        int status = 0;
        // The wait must come before the mark: RUSAGE_CHILDREN counts a child only once it has been
        // waited for, so marking earlier would leave the worker's CPU time out of its stage.
        waitpid(pid, &status, 0);
        mark(program);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    void openProgress(const std::string& m) override {
        mark("(before the engine)");
        m_open = true;
        m_step = m;
    }
    void setProgressMessage(const std::string& m) override {
        // The elapsed time belongs to the message shown until now, so the old step is marked
        // before the new text replaces it.
        mark(m_step);
        m_step = m;
    }
    void setProgressBar(int, int) override {}
    void hideProgressBar() override {}
    void closeProgress() override {
        mark(m_step);
        m_open = false;
    }
    bool progressOpen() const override { return m_open; }
    void setCommandsEnabled(bool) override {}
    void warning(const std::string& text) override { std::printf("message: %s\n", text.c_str()); }
    void message(const std::string& text) override { warning(text); }
    bool writeSnapshot(const char* ext) override {
        return static_cast<bool>(project::writeConditionFile(m_data, ext, 1, m_dir));
    }
    bool runSmacFilterStep() override { return false; }
    common::Status saveFilterPicture(const analysis::FilterPicture&) override { return {}; }

    struct Stage {
        std::string name;
        double wall = 0;  // ms
        double cpu = 0;   // ms, this process and the workers it waited for
    };
    void start() {
        m_stages.clear();
        m_last = Clock::now();
        m_lastCpu = cpuMs();
    }
    // Appends a stage holding the wall and CPU time since the last mark. The same two readings
    // become the next baseline, so consecutive stages join without a gap; time after the last mark
    // shows up only in the "whole run" row.
    void mark(const std::string& what) {
        const auto now = Clock::now();
        const double cpu = cpuMs();
        m_stages.push_back({what, std::chrono::duration<double, std::milli>(now - m_last).count(),
                            cpu - m_lastCpu});
        m_last = now;
        m_lastCpu = cpu;
    }
    const std::vector<Stage>& stages() const { return m_stages; }

    static double cpuMs() {
        rusage self{}, children{};
        getrusage(RUSAGE_SELF, &self);
        getrusage(RUSAGE_CHILDREN, &children);
        // Seconds and microseconds to milliseconds: 1 s and 250000 us give 1000 + 250 = 1250.
        auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec * 1e-3; };
        return ms(self.ru_utime) + ms(self.ru_stime) + ms(children.ru_utime) +
               ms(children.ru_stime);
    }

private:
    fs::path m_dir;
    project::ProjectData& m_data;
    bool m_open = false;
    std::string m_step = "(core)";
    Clock::time_point m_last;
    double m_lastCpu = 0;
    std::vector<Stage> m_stages;
};

// Fills layers + 1 entries, so the layer array must have room for one more than `layers`. With 20
// layers, entries 0 to 19 get vs 120 to 310 and entry 20 gets 600. Tops lie 2 apart, which puts
// the ground water at -3 inside entry 1, between -2 and -4.
project::ProjectData model(int layers, double sublayer, int samples, int periods) {
    project::ProjectData data;
    project::resetConditionValues(data, {});
    auto& set = data.working;
    for (int i = 0; i <= layers; ++i) {
        auto& l = set.layers[static_cast<size_t>(i)];
        l.topElevation = -2.0 * i;
        l.unitWeight = 18 + 0.1 * i;
        l.submergedUnitWeight = 9 + 0.1 * i;
        l.vs = i == layers ? 600 : 120 + 10.0 * i;
        l.materialNo = static_cast<std::int16_t>(i % 3);
        l.dampingNo = static_cast<std::int16_t>(1 + i % 6);
        l.k0 = 0.5;
        l.sublayerThickness = sublayer;
    }
    set.counts.layerCount = static_cast<std::int16_t>(layers + 1);
    set.site.groundWaterElevation = -3.0;
    set.site.baseDamping = 0.02;
    set.inputWave.dt = 0.01;
    // One element more than there are samples; the loop fills the first `samples` and the last
    // stays 0.
    set.inputWave.acc.assign(static_cast<size_t>(samples) + 1, 0.0);
    for (int i = 0; i < samples; ++i) {
        const double t = i * 0.01;
        set.inputWave.acc[static_cast<size_t>(i)] =
            200 * std::exp(-0.05 * t) * std::sin(2 * M_PI * 1.7 * t) * std::sin(0.9 * t + 0.3);
    }
    set.counts.inputWaveCount = samples;
    // The bound of the formula above, whose exponential and sines never exceed 1 in size, not a
    // maximum searched for in the samples.
    set.inputWave.peak = 200;
    set.inputWave.waveType = project::kWaveEF;
    data.options.calculateKh = 1;
    data.options.periodDivisions = static_cast<std::int16_t>(periods);
    auto& c = set.conditions;
    c.structureType = project::kGravityQuayWall;
    c.structParams[project::kParamH][1] = 10;
    c.structParams[project::kParamTb][1] = 0.5;
    c.structParams[project::kParamTu][1] = 0.8;
    return data;
}

// Confines this process, and the workers it starts from now on, to the given cores.
void confine(const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cores) CPU_SET(c, &set);
    // Process id 0 means the calling thread; threads and processes it creates later inherit the
    // mask, which is how the workers get confined too.
    sched_setaffinity(0, sizeof set, &set);
}

// wall and cpu run parallel to names, one median per stage.
struct Medians {
    std::vector<std::string> names;  // the stages of the first run, "whole run" last
    std::vector<double> wall, cpu;
    bool failed = false;
    int sublayers = 0, periods = 0;
};

// `runs` runs of the batch calculation on a copy of `data`, in a scratch folder with the
// workers; the median wall and CPU time of each stage.
Medians timeRuns(const project::ProjectData& data, int runs) {
    const fs::path dir =
        fs::temp_directory_path() / ("sorvenda_analysis_bench_" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* worker : {"Dravolt", "tarvix_f", "Merenix"})
        fs::copy_file(fs::path(SORVENDA_PROGRAM_DIR) / worker, dir / worker);
    Medians m;
    std::vector<std::vector<double>> wall, cpu;
    for (int r = 0; r < runs && !m.failed; ++r) {
        // Each run starts from a fresh copy, because the calculation writes its results into the
        // project data; the sublayer and period counts are read back from that copy below.
        project::ProjectData copy = data;
        BenchHost host(dir, copy);
        analysis::ResultViews views;
        analysis::LiquefactionSteps liquefaction;
        analysis::ReportWriters reports;
        analysis::RunContext ctx{
            copy,  dir,          host,
            views, liquefaction, reports,
            {},    {},           [] { return std::chrono::system_clock::now(); }};
        const auto t0 = Clock::now();
        const double c0 = BenchHost::cpuMs();
        host.start();
        const auto end = analysis::runBatchCalculation(ctx);
        const double total = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        const double totalCpu = BenchHost::cpuMs() - c0;
        // A failed run ends the loop. Its times are still collected, but bench checks the flag
        // before it prints a table.
        if (end != analysis::RunEnd::Success) m.failed = true;
        auto stages = host.stages();
        stages.push_back({"whole run", total, totalCpu});
        // The first run fixes the row names and the number of rows; the bound on names in the loop
        // below keeps a longer later list from writing past them.
        if (r == 0) {
            for (const auto& s : stages) m.names.push_back(s.name);
            wall.resize(stages.size());
            cpu.resize(stages.size());
        }
        // Every run passes the same stages in the same order.
        for (size_t i = 0; i < stages.size() && i < m.names.size(); ++i) {
            wall[i].push_back(stages[i].wall);
            cpu[i].push_back(stages[i].cpu);
        }
        m.sublayers = copy.response.respPointCount;
        m.periods = copy.spectra.specCount;
    }
    // Each row gets its own median, so the stage medians need not add up to the median of the
    // whole run.
    for (size_t i = 0; i < m.names.size(); ++i) {
        m.wall.push_back(median(wall[i]));
        m.cpu.push_back(median(cpu[i]));
    }
    fs::remove_all(dir);
    return m;
}

int bench(const char* title, const project::ProjectData& data, int runs, double targetAll,
          double targetTwo) {
    const std::vector<int> cores = allowedCores();
    std::printf("%s: medians of %d runs\n", title, runs);
    const Medians all = timeRuns(data, runs);
    Medians two;
    // With one or two cores a confined pass would tell nothing new; `two` then stays empty and not
    // failed, and its columns are left blank.
    if (cores.size() > 2) {
        confine({cores[0], cores[1]});
        two = timeRuns(data, runs);
        confine(cores);
    }
    if (all.failed || two.failed) {
        std::printf("  the run failed\n");
        return 1;
    }
    // The stage names last: they are Japanese, and the columns count bytes.
    std::printf("  %-21s %-21s stage\n", (std::to_string(cores.size()) + " cores").c_str(),
                two.names.empty() ? "" : "2 cores");
    std::printf("  %9s %10s  %9s %10s\n", "wall ms", "CPU ms", "wall ms", "CPU ms");
    // The two-core runs pass the same stages as the others.
    const bool paired = two.names == all.names;
    for (size_t i = 0; i < all.names.size(); ++i) {
        // Drops rows that would be next to nothing on all cores. Both figures must be small, so a
        // stage that mostly waits but takes wall time is kept.
        if (all.wall[i] < 0.05 && all.cpu[i] < 0.05) continue;
        std::printf("  %9.1f %10.1f  ", all.wall[i], all.cpu[i]);
        // The blank filler is 20 wide, matching the 9 + 1 + 10 columns it replaces, so the stage
        // names stay aligned.
        if (paired)
            std::printf("%9.1f %10.1f", two.wall[i], two.cpu[i]);
        else
            std::printf("%20s", "");
        std::printf("  %s\n", all.names[i].c_str());
    }
    std::printf("  (%d sublayers, %d samples, %d periods)\n", all.sublayers,
                data.working.counts.inputWaveCount, all.periods);
    std::printf("  target: whole run at most %.0f ms on all cores", targetAll);
    // A target of 0 means that none is set for two cores.
    if (targetTwo > 0) std::printf(", %.0f ms on 2 cores", targetTwo);
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int arg = 1;
    const bool large = argc > arg && std::strcmp(argv[arg], "large") == 0;
    if (large) ++arg;
    // With "large 3" the count is taken from the second argument. Text that atoi reads as 0, like
    // any negative number, becomes one run.
    const int runs = argc > arg ? std::max(1, std::atoi(argv[arg])) : 5;
    if (large)
        return bench("98 sublayers, 32768 samples, 1024 periods", model(48, 1.0, 32768, 1024), runs,
                     250, 400);
    return bench("20 layers, 8192 samples, 256 periods", model(20, 0.7, 8192, 256), runs, 60, 0);
}
