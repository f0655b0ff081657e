#include "calculator/exchange/output_files.h"
#include "common/filecase.h"
#include "engines/response/exchange/files.h"
#include "main/analysis/calculator_input.h"
#include "main/analysis/calculator_step.h"
#include "main/analysis/result_files.h"
#include "main/flip/deck/flip_deck.h"
#include "main/flip/navigator/action_frame.h"
#include "main/flip/navigator/action_support.h"
#include "main/flip/navigator/navigator.h"
#include "main/flip/results/flip_results.h"
#include "main/flip/results/flip_run_files.h"
#include "main/reports/condition_report.h"

// Button 1 "解析実行": the FLIP run and the calculator's spectrum of its surface wave.
namespace flip {

namespace {

// Every file of the previous run that a run makes stale (program folder).
constexpr const char* kStaleRunFiles[] = {reports::kFlipConditionChapter,
                                          reports::kFlipLiquefactionChapter,
                                          reports::kFlipResponseChapter,
                                          reports::kFlipKhChapter,
                                          merenix::kKhFile,
                                          merenix::kFourierCsv,
                                          merenix::kFilteredWaveCsv,
                                          dravolt::kAcspAnsFile,
                                          dravolt::kSoepAnsFile,
                                          dravolt::kWaveAnsFile};

}  // namespace

Navigator::End Navigator::run() {
    const std::filesystem::path work = workFolder();
    // A run file the disk does not take is named with why, and nothing is started.
    if (common::Status exeName = writeExeNameFile(m_dir, m_fields.programName, m_fields.is64Bit);
        !exeName)
        return failed(exeName.error());
    const bool longForm = flipCalHasAccMaxCard(m_dir);
    if (m_data.flip.counts.inputWaveCount > 0) {
        // A wave FLIP cannot use (all zeros, a zero peak) is refused with a reason before FLIP
        // is started.
        if (auto unusable = unusableWaveReason(m_data, longForm); !unusable.empty()) {
            warning(unusable);
            return normal();
        }
        // A wave the writer refuses (a sample too wide for its field) or the disk does not take
        // is told, and the run ends.
        if (common::Status wave = writeFlipWaveFile(m_dir, m_data, longForm); !wave)
            return failed(wave.error());
    }
    if (m_fields.programName == kNotSet) return warning(kNoProgram), normal();
    if (!common::existsNoCase(work, kWaveFile)) return warning(kNoWaveFile), normal();
    if (!common::existsNoCase(work, kDeckFile)) return warning(kNoDeck), normal();
    if (m_data.flipData.flipWaveMismatch) return warning(kWaveMismatch), normal();
    if (!isInstalledFlipProgram(m_dir, m_fields.programName)) {
        warning(kProgramMissing);
        m_fields.programName = kNotSet;
        common::removeNoCase(work, kExeNameFile);
        return normal();
    }
    if (common::Status patch = patchFlipCalStressOutput(m_dir, m_data.flip.counts.inputWaveCount);
        !patch)
        return failed(patch.error());

    // From here the previous run's results are gone, in memory as on disk: a run that ends
    // early leaves nothing a later step could take for its results.
    for (const char* name : kStaleRunFiles) common::removeNoCase(m_dir, name);
    common::removeMatchingNoCase(m_dir, "*F.BMP");
    clearFlipResults();
    m_fields.surfacePeak = m_fields.filteredPeak = "0.000";
    m_fields.kh = {"0.000", "0.000", "0.000"};
    m_services.pageChanged();
    {
        const FlipSetCurrent flipSet(m_data, FlipSetCurrent::Changes::Store);
        report(m_services.saveInputWavePicture());
    }
    common::removeMatchingNoCase(work, kResultPattern);
    if (!startFlip()) return normal();
    return importRun(longForm);
}

// FLIP through its batch file, the program's name one argument of its own.
// False after its message when FLIP did not finish.
bool Navigator::startFlip() {
    const std::filesystem::path work = workFolder();
    platform::WorkerRequest request;
    request.program = detail::qpath(work / (m_fields.is64Bit ? kBatch64File : kBatch32File));
    request.arguments = {detail::qs(m_fields.programName)};
    request.mode = platform::WindowMode::Shown;
    request.workingDirectory = work;
    m_services.setBusy(true, kFlipRunning);
    m_busy = true;
    const platform::WorkerResult flip = m_services.runner().run(request);
    m_services.setBusy(false, {});
    m_busy = false;
    if (flip.outcome == platform::WorkerResult::Outcome::NotStarted) {
        warning(kFlipNotStarted);
        return false;
    }
    if (flip.failed()) {
        std::string text = kFlipFailed;
        if (flip.outcome == platform::WorkerResult::Outcome::ExitCode)
            text += "（終了コード " + std::to_string(flip.exitCode) + "）";
        // What the program wrote into its log about the input it refused.
        if (const std::string reason = runFailureReason(m_dir); !reason.empty())
            text += "\n" + reason;
        warning(text);
        return false;
    }
    return true;
}

// FLIP's results into the FLIP set, the calculator's spectrum, the chapters, the views.
Navigator::End Navigator::importRun(bool longForm) {
    const std::filesystem::path work = workFolder();
    if (!longForm) {
        // A malformed or empty ff.21 leaves no ff.24: the deck is not one FLIP can read.
        if (!convertFf21ToFf24(m_dir) || !common::existsNoCase(work, kFf24File)) {
            warning(kVer33Message);
            return normal();
        }
    }
    if (common::Status imported = importFlipResultWave(m_dir, m_data); !imported) {
        warning(imported.error().message);
        return normal();
    }
    if (common::Status results = readFlipResults(m_dir, m_data); !results)
        warning(results.error().message);

    {
        // The calculator's condition file for the spectrum only; the user's choice is put back.
        const FlipSetCurrent flipSet(m_data, FlipSetCurrent::Changes::Store);
        const KeptKhOptions kept(m_data.options);
        m_data.options.calculateKh = false;
        if (auto khFile = analysis::writeKhConditionFile(m_dir, m_data); !khFile)
            return message(khFile.error().message);
    }
    const auto fault =
        analysis::runCalculatorStep(m_data.flip, m_dir, false, [this] { return runCalculator(); });
    m_data.switches.filterSw = false;
    if (fault == analysis::CalculatorFault::Run) return message(kCalculatorFailed);
    if (fault) return message(kFourierReadFailed);
    {
        const FlipSetCurrent flipSet(m_data, FlipSetCurrent::Changes::Store);
        m_flipEki = 0;
        writeConditionChapters(0);
        report(reports::writeOutputWaveForm(m_data, widgets(), m_dir));
        writeResponseChapter();
        report(m_services.saveFourierPicture());
    }
    m_services.redrawFourier();
    m_fields.surfacePeak = detail::fixed3(m_data.flip.outputWave.peak);
    m_services.pageChanged();
    m_services.runViewLoop(ViewLoop::Results);
    return normal();
}

}  // namespace flip
