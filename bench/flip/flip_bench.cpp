// A FLIP run's files at their largest wave: a soil column of 20 output points (40 nodes, 19
// elements) and 32768 samples. Times the conversion of ff.21 into ff.24 (target: under 0.2 s)
// and the result import, WAVE_ANS and the output wave from ff.24 and the tables and 32768-step
// stress histories from ff.32 to ff.36 and ff.10 (target: under 2 s).
//   flip_bench
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/cp932.h"
#include "main/flip/results/flip_results.h"
#include "main/flip/results/flip_run_files.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The sizes hang together: 40 nodes form 20 levels of two, and the 19 elements fill the gaps
// between neighbouring levels.
constexpr int kSamples = 32768;
constexpr int kNodes = 40;
constexpr int kElements = kNodes / 2 - 1;
constexpr double kDt = 0.01;

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The size stays within 3.0 + 0.4 = 3.4, the factor writeResults uses for the absolute maxima.
double wave(int i) {
    const double t = i * kDt;
    return 3.0 * std::sin(7.0 * t) * std::exp(-t / 80.0) + 0.4 * std::sin(31.0 * t);
}

// Appends the low byte first whatever the machine's own order: 32768 becomes the bytes 00 80 00
// 00.
void put32(std::string& s, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) s += static_cast<char>(v >> (8 * k));
}

// Frames the data as a Fortran unformatted sequential record, its byte length both before and
// after it. The 60-byte header thus takes 68 bytes in the file.
void record(std::string& out, const std::string& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    out += data;
    put32(out, static_cast<std::uint32_t>(data.size()));
}

// FLIP's unformatted time histories: the acceleration of the surface node, as a short-form
// deck makes FLIP write them.
std::string ff21() {
    std::string out, header(60, '\0');
    // Pairs of byte offset and value in the header: the sample count at 4, a 1 at 16 and node
    // number 39 at 20, the node the title names. The other bytes before the title stay zero.
    const std::uint32_t fields[][2] = {{4, kSamples}, {16, 1}, {20, kNodes - 1}};
    for (const auto& f : fields) {
        std::string v;
        put32(v, f[1]);
        std::memcpy(&header[f[0]], v.data(), 4);
    }
    std::string title = "ACC. OF NODE 39 (FLIP BENCH)";
    // Padded with blanks to exactly 36 characters, since the copy to offset 24 reads that many and
    // fills the header up to its end at 60.
    title.resize(36, ' ');
    std::memcpy(&header[24], title.data(), 36);
    record(out, header);
    std::string data;
    for (int i = 0; i < kSamples; ++i) {
        const double pair[2] = {i * kDt, wave(i)};
        data.append(reinterpret_cast<const char*>(pair), sizeof pair);
        // 64 pairs of time and value, two 8-byte doubles each, make a record of 1024 bytes, so the
        // samples fill 512 records.
        if ((i + 1) % 64 == 0) {
            record(out, data);
            data.clear();
        }
    }
    record(out, data);
    return out;
}

// A fixed-column row: the number in 5 columns, skipFields blank fields of 10, then the value in
// 10. With two skipped fields the value ends at column 35, so a reader must go by columns and not
// by words.
std::string fixedRow(int no, int skipFields, double v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%5d%*s%10.4f", no, skipFields * 10, "", v);
    return std::string(buf) + "\r\n";
}

std::string table(int rows, int skipFields, double scale) {
    // Only the first 5 columns of a row are kept, which leaves the row count alone on the first
    // line.
    std::string s = fixedRow(rows, 0, 0).substr(0, 5) + "\r\n";
    for (int i = 0; i < rows; ++i) s += fixedRow(i + 1, skipFields, scale * (i + 1));
    return s;
}

void writeResults(const fs::path& folder) {
    common::writeFileAtomic(folder / flip::kMaxAccFile, table(kNodes, 0, 0.05));
    common::writeFileAtomic(folder / flip::kMaxStrainFile, table(kElements, 2, 0.001));
    common::writeFileAtomic(folder / flip::kMaxDispFile, table(kNodes, 0, 0.01));
    common::writeFileAtomic(folder / flip::kMaxVelFile, table(kNodes, 0, 0.02));
    std::string ff36;
    // A row with three skipped fields takes 5 + 30 + 10 characters and a line end, 47 in all, so
    // 48 for each row and heading avoids regrowing a string of about 30 MB.
    ff36.reserve(static_cast<size_t>(kSamples) * (kElements + 1) * 48);
    char head[64];
    std::snprintf(head, sizeof head, "%5d, STRESS & FORCE\r\n", kElements);
    // One block per time step, a heading and then 19 rows, with element e + 1 carrying the wave
    // scaled by its number.
    for (int s = 0; s < kSamples; ++s) {
        ff36 += head;
        for (int e = 0; e < kElements; ++e) ff36 += fixedRow(e + 1, 3, (e + 1) * wave(s));
    }
    std::snprintf(head, sizeof head, "%5d ABS.MAX STRESS & FORCE\r\n", kElements);
    ff36 += head;
    for (int e = 0; e < kElements; ++e) ff36 += fixedRow(e + 1, 3, 3.4 * (e + 1));
    common::writeFileAtomic(folder / flip::kStressFile, ff36);
    std::string ff10 = "FLIP BENCH COLUMN\r\nCOOR\r\n";
    for (int n = 1; n <= kNodes; ++n) {
        // Odd nodes lie at x = 0 and even ones at x = 1. The integer division gives both nodes of
        // a pair one level: nodes 1 and 2 at 0, nodes 39 and 40 at -28.5.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%5d     %10.3f%10.3f\r\n", n, (n - 1) % 2 * 1.0,
                      -((n - 1) / 2) * 1.5);
        ff10 += buf;
    }
    common::writeFileAtomic(folder / flip::kNodeFile, ff10 + "     \r\nELEM\r\n");
}

}  // namespace

int main() {
    testsupport::TempDir dir{"flip_bench"};
    const fs::path folder = flip::workFolder(dir.path());
    fs::create_directories(folder);
    common::writeFileAtomic(folder / flip::kFf21File, ff21());
    writeResults(folder);

    auto start = std::chrono::steady_clock::now();
    // Must run before the import, which reads the ff.24 made here. Writing the input files lies
    // outside the timed part.
    auto converted = flip::convertFf21ToFf24(dir.path());
    const double convertTime = seconds(start);
    if (!converted) {
        std::printf("conversion failed: %s\n", converted.error().text().c_str());
        return 1;
    }
    std::printf("ff.21 -> ff.24, %d samples: %.3f s (target < 0.2 s)\n", kSamples, convertTime);

    project::ProjectData data;
    start = std::chrono::steady_clock::now();
    auto wave = flip::importFlipResultWave(dir.path(), data);
    // The tables are read only after the wave was imported. Otherwise results is a plain default
    // status, and the message below takes its error from wave.
    auto results = wave ? flip::readFlipResults(dir.path(), data) : common::Status{};
    const double importTime = seconds(start);
    if (!wave || !results) {
        std::printf("import failed: %s\n", (!wave ? wave.error() : results.error()).text().c_str());
        return 1;
    }
    // The sample and step counts come from the imported data, so the line also shows how much was
    // really read.
    std::printf("result import, %d samples, %d elements x %d steps: %.3f s (target < 2 s)\n",
                data.flip.outputWave.count, kElements,
                static_cast<int>(data.flipData.flipStressHistory.empty()
                                     ? 0
                                     : data.flipData.flipStressHistory[0].size()),
                importTime);
    return 0;
}
