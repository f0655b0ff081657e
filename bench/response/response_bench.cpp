// Runs Dravolt on the largest input it takes (98 layers, 32768 samples, output points in every
// layer, 1024 spectrum periods) with both methods and prints wall time and peak memory.
//   response_bench [points-per-layer (1..97, default 1)] [passes (default 10)]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engines/response/exchange/files.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLayers = 98;
constexpr int kSamples = 32768;

std::string inputDat(bool shake, int points, int passes) {
    std::ostringstream s;
    s << (shake ? "SHAKE   " : "RAVEX   ") << "6.0\r\n";
    // The limit lets passes - 2 ordinary passes run past it, then one final pass; a tolerance
    // of 1e-9 keeps the layers from counting as converged before that.
    s << kLayers << "," << kLayers << ",6,2,1,1,1," << std::max(passes - 2, 1) << ",1e-9\r\n";
    s << "0,0\r\n";
    for (int i = 1; i <= kLayers; ++i) {
        const double vs = 120.0 + 4.0 * i;
        const double h = i == kLayers ? 0.0 : 1.0 + 0.02 * (i % 7);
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
    s << "1024,0.02,5.0,0.05\r\n";
    return s.str();
}

std::string waveFile() {
    std::ostringstream s;
    s << kSamples << ",0.01,3.5\r\n";
    s.precision(8);
    for (int i = 0; i < kSamples; ++i) {
        const double t = i * 0.01;
        s << std::exp(-std::pow((t - 60.0) / 40.0, 2)) *
                 (150 * std::sin(2 * M_PI * 1.1 * t) + 80 * std::sin(2 * M_PI * 3.7 * t + 1) +
                  30 * std::sin(2 * M_PI * 9.3 * t))
          << "\r\n";
    }
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    const int points = argc > 1 ? std::atoi(argv[1]) : 1;
    const int passes = argc > 2 ? std::atoi(argv[2]) : 10;
    const fs::path dir = fs::temp_directory_path() / ("response_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(SORVENDA_PROGRAM_DIR) / "Dravolt", dir / "Dravolt");
    std::ofstream(dir / dravolt::kWaveFile, std::ios::binary) << waveFile();
    std::printf(
        "Dravolt: %d layers, %d samples, %d acceleration and %d stress points a layer, "
        "1024 periods, %d passes\n",
        kLayers, kSamples, points, points, passes);
    for (bool shake : {true, false}) {
        std::ofstream(dir / dravolt::kInputFile, std::ios::binary)
            << inputDat(shake, points, passes);
        const auto start = std::chrono::steady_clock::now();
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            if (!std::freopen((dir / "console.out").c_str(), "w", stdout)) _exit(127);
            execl((dir / "Dravolt").c_str(), "Dravolt", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::ifstream eps(dir / dravolt::kEpsmaxFile);
        std::string epsmax;
        std::getline(eps, epsmax);
        if (!epsmax.empty() && epsmax.back() == '\r') epsmax.pop_back();
        std::printf(
            "  %-20s exit %d  wall %.3f s  cpu %.3f s  peak memory %.1f MB  EPSMAX \"%s\"\n",
            shake ? "SHAKE-compatible" : "strain-interpolating",
            WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds,
            usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
                usage.ru_stime.tv_usec * 1e-6,
            usage.ru_maxrss / 1024.0, epsmax.c_str());
    }
    if (!std::getenv("RESPONSE_BENCH_KEEP"))
        fs::remove_all(dir);
    else
        std::printf("files kept in %s\n", dir.c_str());
    return 0;
}
