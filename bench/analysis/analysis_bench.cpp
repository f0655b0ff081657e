// The batch calculation's core through the real workers, without windows and report writers:
// wall time of each stage and of the whole run.
//   analysis_bench            20 layers (about 60 sublayers), 8192 samples, 256 periods
//   analysis_bench large      98 sublayers, 32768 samples, 1024 periods
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "main/analysis/analysis_run.h"
#include "main/project/project_file.h"
#include "main/project/reset.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Times the run between the host's calls: each worker, and each step the progress text names.
class BenchHost : public analysis::RunHost {
public:
    BenchHost(fs::path dir, project::ProjectData& data) : m_dir(std::move(dir)), m_data(data) {}

    bool runWorker(const std::string& program, bool) override {
        mark("(core)");
        const std::string path = (m_dir / program).string();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = (m_dir / (program + ".log")).string();
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const fs::path cwd = fs::current_path();
        fs::current_path(m_dir);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
        fs::current_path(cwd);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return false;
        int status = 0;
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
    bool saveFilterPicture(const analysis::FilterPicture&) override { return true; }

    void start() { m_last = Clock::now(); }
    void mark(const std::string& what) {
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - m_last).count();
        if (ms >= 0.05) std::printf("  %-36s %9.1f ms\n", what.c_str(), ms);
        m_last = now;
    }

private:
    fs::path m_dir;
    project::ProjectData& m_data;
    bool m_open = false;
    std::string m_step = "(core)";
    Clock::time_point m_last;
};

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
    set.inputWave.acc.assign(static_cast<size_t>(samples) + 1, 0.0);
    for (int i = 0; i < samples; ++i) {
        const double t = i * 0.01;
        set.inputWave.acc[static_cast<size_t>(i)] =
            200 * std::exp(-0.05 * t) * std::sin(2 * M_PI * 1.7 * t) * std::sin(0.9 * t + 0.3);
    }
    set.counts.inputWaveCount = samples;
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

int bench(const char* title, project::ProjectData data) {
    const fs::path dir =
        fs::temp_directory_path() / ("sorvenda_analysis_bench_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* worker : {"Dravolt", "tarvix_f", "Merenix"})
        fs::copy_file(fs::path(SORVENDA_PROGRAM_DIR) / worker, dir / worker);
    BenchHost host(dir, data);
    analysis::ResultViews views;
    analysis::LiquefactionSteps liquefaction;
    analysis::ReportWriters reports;
    analysis::RunContext ctx{data,  dir,          host,
                             views, liquefaction, reports,
                             {},    {},           [] { return std::chrono::system_clock::now(); }};
    std::printf("%s\n", title);
    const auto t0 = Clock::now();
    host.start();
    const auto end = analysis::runBatchCalculation(ctx);
    const double total = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("  %-36s %9.1f ms  (%d sublayers, %d samples, %d periods)\n", "whole run", total,
                data.response.respPointCount, data.working.counts.inputWaveCount,
                data.spectra.specCount);
    fs::remove_all(dir);
    if (end != analysis::RunEnd::Success) {
        std::printf("  the run failed\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "large") == 0)
        return bench("98 sublayers, 32768 samples, 1024 periods", model(48, 1.0, 32768, 1024));
    return bench("20 layers, 8192 samples, 256 periods", model(20, 0.7, 8192, 256));
}
