// Times the wave editor's combination of two 32768-sample components: the computation with
// its files (角度補正.csv of about 40 MB, 補正最大値.csv, WAVE_360.PZK, WAVE_EDIT.PDR), then the
// whole "最大補正" command of the dialog with its graphs and picture files. Targets: under 1 s
// and under 2 s on one core. Run with QT_QPA_PLATFORM=offscreen where there is no display.
#include <QApplication>
#include <QPushButton>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/listline.h"
#include "main/platform/settings_store.h"
#include "main/project/model.h"
#include "main/waves/editor/wave_editor.h"
#include "main/waves/editor/wave_editor_files.h"
#include "main/waves/ui/wave_editor_dialog.h"
#include "tests/support/fake_worker_runner.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/scripted_prompter.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Both components get this length; at the 0.01 s step used below, a record lasts 327.68 s.
constexpr long long kSamples = 32768;

// Elapsed wall time, not processor time; the steady clock keeps a change of system time from
// distorting a reading.
double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

std::vector<double> record(double a, double w, double phase) {
    std::vector<double> v(kSamples);
    for (long long i = 0; i < kSamples; ++i)
        v[i] = a * std::sin(w * i + phase) * std::exp(-0.0001 * i) + 0.37 * std::cos(0.9 * i);
    return v;
}

fs::path writeWave(const fs::path& dir, const char* name, const std::vector<double>& v) {
    std::string s = std::to_string(v.size()) + ",0.01\r\n";
    for (double x : v) s += common::formatGeneral(x) + "\r\n";
    std::ofstream(dir / name, std::ios::binary) << s;
    return dir / name;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const fs::path dir = fs::temp_directory_path() / "wave_editor_bench";
    // Clears what an interrupted run may have left, so the files measured below come from this
    // run.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto ns = record(412.5, 0.031, 0.2), ew = record(655.25, 0.017, 1.1);

    project::ProjectData data;
    waves::WaveFile w;
    w.dt = 0.01;
    w.acc = ns;
    waves::editor::storeComponent(data, waves::editor::Component::Ns, w, "NS");
    w.acc = ew;
    waves::editor::storeComponent(data, waves::editor::Component::Ew, w, "EW");

    // Started after the components are generated and stored, so neither is counted.
    auto start = Clock::now();
    std::string rows;
    const auto r = waves::editor::combineDirections(data, &rows);
    const bool ok =
        waves::editor::writeAngleCsv(dir, rows).ok() && waves::editor::writeMaximumCsv(dir, r).ok();
    // The rotation changes data before the report values are taken from it, and writePolar needs
    // the peakMagnitude found there.
    waves::editor::rotateInto(data, r.resultantAngle, common::formatGeneral(r.resultantAngle));
    waves::editor::ReportValues values = waves::editor::reportValues(data);
    const bool ok2 =
        waves::editor::writePolar(dir, r.maximum, values.peakMagnitude).ok() &&
        waves::editor::writeReport(dir, waves::editor::ReportForm::Combination, values).ok();
    // Read before printing, which keeps the console and the file size query out of the result.
    const double compute = seconds(start);
    std::printf("combination and files: %.3f s (target < 1 s), 角度補正.csv %.1f MB%s\n", compute,
                fs::file_size(dir / waves::editor::kAngleCsvName) / 1e6,
                ok && ok2 ? "" : "  WRITE FAILED");

    // A fresh project: the dialog gets its components through its own load buttons, not from the
    // first part.
    project::ProjectData dialogData;
    platform::ScriptedPrompter prompter;
    platform::MemorySettingsStore settings;
    platform::ScriptedFileDialogs dialogs;
    platform::FakeWorkerRunner runner;
    platform::PageServices services;
    services.data = &dialogData;
    services.prompter = &prompter;
    services.settings = &settings;
    services.dialogs = &dialogs;
    services.runner = &runner;
    services.programDir = dir;
    // Declared after the objects that services points to, so it is destroyed before them.
    waves::WaveEditorDialog dialog(services);
    // The path must be queued before the click, which runs directly connected slots before it
    // returns. Buttons are found by object name, and findChild gives null when a name no longer
    // matches.
    dialogs.queue(QString::fromStdString(writeWave(dir, "ns.txt", ns).string()));
    dialog.findChild<QPushButton*>("cmd_ns")->click();
    dialogs.queue(QString::fromStdString(writeWave(dir, "ew.txt", ew).string()));
    dialog.findChild<QPushButton*>("cmd_ew")->click();
    // Restarted here to leave loading the two text files out of the second time.
    start = Clock::now();
    dialog.findChild<QPushButton*>("cmd_nsew")->click();
    const double click = seconds(start);
    // A message from the loads or the command marks the line, since the time may then not cover a
    // full run.
    std::printf("\"最大補正\" with graphs and pictures: %.3f s (target < 2 s)%s\n", click,
                prompter.asked().empty() ? "" : "  MESSAGE SHOWN");
    fs::remove_all(dir);
    // Both limits are strict: a computation of exactly 1.0 s returns 1.
    return compute < 1.0 && click < 2.0 ? 0 : 1;
}
