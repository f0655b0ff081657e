/*
 * Carries a button press from click() through dispatch() to its action and turns the returned End
 * into a message or silence. It also holds the helpers the actions share: the calculator run,
 * error reports, the result boxes and the clearing of FLIP results. m_running shuts out a second
 * action while one runs, and m_busy records that the busy display is on, so click() can take it
 * down after an action that threw.
 */
#include <exception>
#include <utility>

#include "common/listline.h"
#include "main/flip/navigator/action_support.h"
#include "main/flip/navigator/navigator.h"
#include "main/flip/results/flip_run_files.h"
#include "main/platform/prompter.h"
#include "main/project/reset.h"

// The action frame: every click runs one action (one file each) with the FLIP switch on and
// the one-dimensional set current at its start and end, and shows the message of a failure.
namespace flip {

namespace fs = std::filesystem;
using detail::qs;

Navigator::Navigator(project::ProjectData& data, fs::path programDir, NavigatorServices& services)
    : m_data(data), m_dir(std::move(programDir)), m_services(services) {}

fs::path Navigator::workFolder() const { return flip::workFolder(m_dir); }

void Navigator::resetResultFields() {
    m_fields.inputPeak = m_fields.surfacePeak = m_fields.filteredPeak = "0.000";
    m_fields.kh = {"0.000", "0.000", "0.000"};
}

// The box shows the peak the wave will have after scaling, with the sign of the recorded peak. A
// peak of -250 with a target of 300 shows -300 when scaling is on and -250 when it is off.
void Navigator::updateInputPeak() {
    const project::WaveRecord& wave = m_data.flip.inputWave;
    const double shown =
        wave.scaleToMax ? (wave.peak < 0 ? -wave.targetMax : wave.targetMax) : wave.peak;
    m_fields.inputPeak = common::formatGeneral(shown);
}

void Navigator::warning(const std::string& text) {
    m_services.prompter().warning(QString(), qs(text));
}

void Navigator::click(int index) {
    if (m_running) return;
    m_running = true;
    m_data.switches.flipSw = true;
    m_data.normalModelLoaded = true;
    End end = silent();
    try {
        // An exception unwinds the action's scope guards before the handler runs, so the working
        // set and the options are already back when the End becomes silent.
        end = dispatch(index);
    } catch (const std::exception&) {
        end = silent();
    }
    if (m_busy) {
        m_services.setBusy(false, {});
        m_busy = false;
    }
    if (end.kind == End::Message) warning(end.text);
    m_data.switches.flipSw = false;
    m_running = false;
    m_services.pageChanged();
}

Navigator::End Navigator::dispatch(int index) {
    switch (index) {
        case kImportDeck:
            return importDeck();
        case kRun:
            return run();
        // Both wave buttons share one action, which tells them apart by the index passed on.
        case kReadSimpleWave:
        case kReadPortLabWave:
            return readWave(index);
        case kUnitWeight:
            m_services.showUnitWeightDialog();
            return normal();
        case kSoilData:
            m_services.showSoilDataDialog();
            return normal();
        case kJudgeLiquefaction:
            return judgeLiquefaction();
        case kShowInputWave:
            return showInputWave();
        case kShowResults:
            return showResults();
        case kSeismicCoefficient:
            return seismicCoefficient();
        case kFilterSettings:
            m_services.showFilterDialog();
            return normal();
        case kShowProcessedWave:
            return showProcessedWave();
        case kShowSoilColumn:
            return showSoilColumn();
        case kConvert:
            return convert();
        case kEditVs:
            m_services.showVsDialog();
            return normal();
        default:
            return normal();
    }
}

void Navigator::chooseProgram() {
    if (m_running) return;
    const QString chosen = m_services.fileDialogs().openFile(
        QString(), detail::qpath(workFolder()), QStringLiteral("FLIP解析ﾌﾟﾛｸﾞﾗﾑ (*.exe)|*.exe"));
    // Closed without a file: the stored program stays.
    if (chosen.isEmpty()) return;
    auto installed = installFlipProgram(m_dir, detail::pathOf(chosen));
    // A failed installation leaves the program name and its box as they were.
    if (!installed) return;
    m_fields.programName = installed.value();
    (void)writeExeNameFile(m_dir, m_fields.programName, m_fields.is64Bit);
    m_services.pageChanged();
}

bool Navigator::runCalculator() {
    m_services.setBusy(true, kCalculatorRunning);
    // Set for the length of the run, so that click() ends the busy display if the runner throws.
    m_busy = true;
    const platform::WorkerResult result =
        m_services.runner().run(QStringLiteral("Merenix"), platform::WindowMode::Hidden);
    m_services.setBusy(false, {});
    m_busy = false;
    return result.finished();
}

void Navigator::report(const common::Status& status) {
    // An error already marked as reported is skipped, so the user does not see the same failure
    // twice.
    if (!status && !status.error().reported)
        m_services.prompter().info(platform::kProductTitle, qs(status.error().message));
}

void Navigator::clearFlipResults() {
    project::DataSet& f = m_data.flip;
    // A fresh record has no samples, and seismicCoefficient() refuses to compute from such a wave
    // until a new run supplies one.
    f.outputWave = project::OutputWaveRecord{};
    f.fourierSpectrum.count = 0;
    project::FlipData& r = m_data.flipData;
    r.flipMaxAcc.fill(0);
    r.flipMaxStrain.fill(0);
    r.flipMaxStress.fill(0);
    r.flipMaxVel.fill(0);
    r.flipMaxRelDisp.fill(0);
    r.flipStressHistory.clear();
    f.counts.judgedSptCount = 0;
    m_data.switches.filterSw = false;
}

}  // namespace flip
