// Times the built Merenix on a record of the longest input wave (32768 samples), for the
// filter codes that a batch calculation and the input-wave filter run. Target: 30 ms CPU time
// (user and system) a run; on a machine shared with other work the CPU time is the figure to
// compare, the wall time also counts the others.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calculator/exchange/input_files.h"

namespace fs = std::filesystem;

namespace {

void writeRecord(const fs::path& file, int n) {
    std::ofstream out(file, std::ios::binary);
    out << " " << n << "          .01 \r\n";
    for (int i = 0; i < n; ++i) {
        const double t = i * 0.01;
        const double v = 300 * std::sin(2 * M_PI * 1.3 * t) * std::exp(-0.02 * t) +
                         80 * std::sin(2 * M_PI * 4.7 * t + 0.3);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.8f\r\n", v);
        out << buf;
    }
}

struct Timing {
    double wall = -1;  // negative when the run failed
    double cpu = 0;    // user and system time of the process
};

double seconds(const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; }

// One run of the program in `dir`. The CPU time is the steadier figure on a loaded machine.
Timing timeRun(const fs::path& dir) {
    const std::string exe = (dir / "Merenix").string();
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    // Merenix works in the folder it is started in.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return {};
    pid_t pid = 0;
    const bool started = posix_spawn_file_actions_addchdir_np(&actions, dir.c_str()) == 0 &&
                         posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) return {};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {std::chrono::duration<double>(end - start).count(),
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

}  // namespace

int main() {
    const fs::path dir =
        fs::temp_directory_path() / ("calculator_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(SORVENDA_PROGRAM_DIR) / "Merenix", dir / "Merenix");
    writeRecord(dir / "wave_ans", 32768);
    writeRecord(dir / merenix::kSmacWaveFile, 32768);

    struct Case {
        const char* name;
        const char* settings;
    };
    const Case cases[] = {
        {"gravity quay (code 1)", "0.01\r\n1\r\n10\r\n0.5\r\n0.3\r\n10\r\n1\r\n"},
        {"breakwater (code 0)", "0.01\r\n0\r\n0\r\n30\r\n1\r\n"},
        {"input-wave filter (code 99)", "0.01\r\n99\r\n"},
    };
    constexpr double kTargetCpu = 0.030;
    bool ok = true;
    std::printf("Merenix on 32768 samples (transform length 65536), 7 runs each\n");
    for (const Case& c : cases) {
        std::ofstream(dir / merenix::kSettingsFile, std::ios::binary) << c.settings;
        std::vector<double> wall, cpu;
        for (int i = 0; i < 7; ++i) {
            const Timing t = timeRun(dir);
            wall.push_back(t.wall);
            cpu.push_back(t.cpu);
        }
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        if (wall.front() < 0) {
            std::printf("  %-28s FAILED\n", c.name);
            ok = false;
            continue;
        }
        std::printf(
            "  %-28s wall min %.3f s median %.3f s max %.3f s | cpu min %.3f s median %.3f s%s\n",
            c.name, wall.front(), wall[3], wall.back(), cpu.front(), cpu[3],
            cpu[3] <= kTargetCpu ? "" : "  (above the 0.030 s target)");
    }
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
