// The liquefaction step at its largest: 101 judged points, 32768 steps. Times tarvix_s on a
// STRAS record file of that size (target: under 1 s), then the judgement with the wave-form
// correction (STRAS.TXT parsed once) and the 101 pictures (target: under 5 s together).
//   QT_QPA_PLATFORM=offscreen liquefaction_bench
#include <QGuiApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/cp932.h"
#include "engines/response/exchange/record_file.h"
#include "main/liquefaction/judgement_files.h"
#include "main/liquefaction/ui/stress_history_picture.h"

namespace fs = std::filesystem;

namespace {

// Must equal the sum of the points per layer in writeInputs, 51 + 50.
constexpr int kPoints = 101;
constexpr int kSteps = 32768;
constexpr float kDt = 0.01f;

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Two layers holding 51 and 50 stress points, histories of a decaying wave.
void writeInputs(const fs::path& dir) {
    const int perLayer[] = {51, 50};
    dravolt::RecordWriter w;
    w.put(std::int32_t{2}).end();
    // The order of the records is fixed: the layers with their point counts, the step count and
    // interval, then for each point the strain's peak and history followed by the stress's.
    for (int count : perLayer) {
        w.put(std::int32_t{count}).put(10.0f).end();
        w.put(std::vector<float>(count, 1.0f)).end();
    }
    w.put(std::int32_t{kSteps}).put(kDt).end();
    std::vector<float> strain(kSteps), stress(kSteps);
    std::string list = "S\r\n " + std::to_string(kPoints) + " \r\n";
    int point = 0;
    for (int layer = 0; layer < 2; ++layer) {
        for (int p = 0; p < perLayer[layer]; ++p, ++point) {
            // Peaks grow from 10 to 110, so each point has a history of its own; the strain is the
            // same curve times 1e-5.
            const float amplitude = 10.0f + point;
            for (int i = 0; i < kSteps; ++i) {
                const double t = i * kDt;
                stress[i] = static_cast<float>(amplitude * std::sin(6.0 * t) * std::exp(-t / 60.0));
                strain[i] = stress[i] * 1e-5f;
            }
            w.put(amplitude * 1e-5f).end();
            w.put(strain).end();
            w.put(amplitude).end();
            w.put(stress).end();
            list += " " + std::to_string(layer + 1) + " , " + std::to_string(p + 1) + " ";
            // Ten pairs of layer and point number to a line, with commas between them.
            list += p % 10 == 9 ? "\r\n" : ",";
        }
        // Ends a layer's unfinished line by turning its trailing comma into a line end. The 51
        // points of the first layer leave one pair on a sixth line, which needs this; the 50 of
        // the second end on a full line and do not.
        if (list.back() == ',') list.back() = '\r', list += "\n";
    }
    common::writeFileAtomic(dir / "STRAS", w.bytes());
    common::writeFileAtomic(dir / "mdat_s.dat", list);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before GUI work such as drawing text, so it is created first
    // and lives until the pictures are saved.
    QGuiApplication app(argc, argv);
    const fs::path dir =
        fs::temp_directory_path() / ("liquefaction_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(SORVENDA_PROGRAM_DIR) / "tarvix_s", dir / "tarvix_s");
    writeInputs(dir);

    auto start = std::chrono::steady_clock::now();
    // The quotes keep a folder name with blanks in one piece for the shell. Starting that shell is
    // part of the measured time.
    const std::string command = "\"" + (dir / "tarvix_s").string() + "\" > /dev/null";
    const int code = std::system(command.c_str());
    std::printf("tarvix_s, %d points x %d steps: %.3f s (exit %d, target < 1 s)\n", kPoints, kSteps,
                seconds(start), code);

    project::ProjectData data;
    data.options.judgeLiquefaction = 1;
    auto& set = data.working;
    set.counts.layerCount = 2;
    set.layers[0] = {0.0, 18.0, 9.0};
    set.layers[1] = {-120.0, 20.0, 10.0};
    set.counts.sptCount = set.counts.judgedSptCount = kPoints;
    // Depths run from 1 to 101, all above the second layer's top at -120. The steps of 7 and 3
    // share no factor with 40 and 25, so fc takes every value from 0 to 39 and ip every one from 0
    // to 24.
    for (int i = 0; i < kPoints; ++i) {
        set.sptRecords[i].depth = 1.0 + i;
        set.sptRecords[i].n = 5 + i % 20;
        set.sptRecords[i].fc = (i * 7) % 40;
        set.sptRecords[i].ip = (i * 3) % 25;
    }
    // The same step count and interval as in the record file, so the wave and the stress histories
    // cover the same time.
    set.outputWave.count = kSteps;
    set.outputWave.dt = kDt;

    start = std::chrono::steady_clock::now();
    // Works from what the timed program left in the folder, so it has to come after that run.
    auto judged = liquefaction::judgeFromFiles(data, dir, {});
    const double judging = seconds(start);
    if (!judged) {
        std::printf("judgement failed: %s\n", judged.error().text().c_str());
        return 1;
    }
    start = std::chrono::steady_clock::now();
    // Draws from the histories the judgement already holds in memory, so this time contains no
    // second parse of the stress file.
    auto pictures =
        liquefaction::saveStressPictures(set, judged->stresses.histories, kDt, true, false, dir);
    const double drawing = seconds(start);
    std::printf(
        "judgement and correction: %.3f s; %d pictures: %.3f s; together %.3f s "
        "(target < 5 s)\n",
        judging, pictures.saved, drawing, judging + drawing);
    fs::remove_all(dir);
    return 0;
}
