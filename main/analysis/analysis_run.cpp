#include "main/analysis/analysis_run.h"

#include <ctime>
#include <span>

#include "calculator/exchange/input_files.h"
#include "calculator/exchange/output_files.h"
#include "common/file_holds.h"
#include "common/filecase.h"
#include "engines/response/exchange/files.h"
#include "main/analysis/calculator_input.h"
#include "main/analysis/calculator_step.h"
#include "main/analysis/kh_settlement.h"
#include "main/analysis/response_spectrum.h"
#include "main/analysis/result_files.h"
#include "main/analysis/run_input_checks.h"
#include "main/reports/exchange/report_names.h"

namespace analysis {

namespace {

namespace fs = std::filesystem;

constexpr const char* kDravolt = "Dravolt";
constexpr const char* kTarvixF = "tarvix_f";
constexpr const char* kMerenix = "Merenix";

constexpr const char* kStageResponse = "応答解析にて異常終了しました";
constexpr const char* kStageSurfaceWave = "地表面波形の画面表示にてエラーが発生しました。";
constexpr const char* kStageTarvixA = "液状化判定／最大加速度の取出しで異常終了しました";
constexpr const char* kStageTarvixS =
    "液状化判定／最大ひずみ、最大せん断応力の取出しで異常終了しました";
constexpr const char* kStageTarvixF = "任意標高の波形取り出しで異常終了しました";
constexpr const char* kStageElevationWave = "任意標高波形の画面表示にてエラーが発生しました。";
constexpr const char* kStageElevationSpectrum =
    "任意標高波形の応答スペクトル画面表示にてエラーが発生しました。";
constexpr const char* kStageMerenix = "照査用設計震度の算出にて異常終了しました";
constexpr const char* kStageFourier = "加速度フーリエスペクトル読込みにてエラーが発生しました。";
constexpr const char* kStageFiltered =
    "フィルター処理後の地表面加速度時刻歴読込みにてエラーが発生しました。";
constexpr const char* kStageFourierView =
    "加速度フーリエスペクトルの画面表示にてエラーが発生しました。";
constexpr const char* kStageSpectrumPictures =
    "加速度応答スペクトルのBMP出力にてエラーが発生しました。";
constexpr const char* kStagePier =
    "桟橋用応答スペクトルの計算においてエラーが発生しました。固有周期と減衰定数を確認して下さい。";
constexpr const char* kStageKh = "照査用設計震度の読込みにてエラーが発生しました。";
constexpr const char* kStageFilteredView =
    "フィルター処理後の地表面波形の画面表示にてエラーが発生しました。";
constexpr const char* kStageFilterParams =
    "フィルター処理のパラメータ異常。地表面波形とフィルター係数を確認して下さい。";

constexpr const char* kMsgInputSpectrum = "入力波形を応答スペクトルに変換";
constexpr const char* kMsgOutputSpectrum = "出力波形を応答スペクトルに変換";
constexpr const char* kMsgReports = "帳票作成";
constexpr const char* kMsgAnalysing = "解析中...しばらくお待ち下さい";
constexpr const char* kNoResults = "未解析のため表示する項目がありません";
constexpr const char* kCalSnapshot = "ZQT_JKN.CAL";
constexpr const char* kBatchCancelled = "「中止」が押されたため、一括計算を中止しました。";
constexpr const char* kFilterCancelled = "「中止」が押されたため、フィルター処理を中止しました。";

// The run's own state: its stage text, the switch it turned off, what it must undo.
class Run {
public:
    explicit Run(RunContext& ctx) : m(ctx), d(ctx.data) {}

    ~Run() { restoreKh(); }

    RunEnd batch();
    RunEnd filter();

private:
    // Deletes the result files; false (after a message) when one of them stays.
    bool deleteResults(const std::vector<const char*>& names);
    void dropBatchResults();
    void dropFilterResults();
    bool writeCalculatorInput(bool withWave);
    void switchOffKhForGeneralStructure();
    void restoreKh() {
        if (m_khSwitchedOff) d.options.calculateKh = 1;
        m_khSwitchedOff = false;
    }
    bool isGeneralStructure() const {
        return d.options.designStandard == 1 && d.working.conditions.fishingStructure == 0;
    }
    bool isPortPier() const {
        return d.options.designStandard == 0 &&
               d.working.conditions.structureType == project::kOpenTypePier;
    }
    // A stage's reason belongs to that stage: a failure of a later stage is not its.
    void stage(const char* text) {
        m_stage = text;
        m_reason.clear();
    }
    // A step that refuses with its own message: the stage text is shown, the message under it.
    bool saysWhy(const common::Status& st) {
        if (!st) m_reason = st.error().message;
        return st.ok();
    }
    void progress(const char* text) {
        if (m.host.progressOpen()) m.host.setProgressMessage(text);
    }
    bool worker(const char* program, bool shown = false) {
        const bool finished = m.host.runWorker(program, shown);
        m_reason = m.host.lastWorkerWords();
        if (program == std::string_view(kDravolt)) m_reason = engineWordsForUser(m_reason);
        return finished;
    }
    bool spectrum(SpectrumMode mode);
    bool spectra(std::span<const SpectrumMode> modes);
    bool readSurface();
    bool calculator(bool filtered);
    bool kh(bool pier);
    bool fourierViews(bool filtered);
    void showKh() {
        const auto& c = d.working.conditions;
        m.views.showKh(c.designKh, c.bodyKh, c.improvedBodyKh);
    }
    // Refuses, before anything is removed, a run whose coefficient could not be computed.
    bool deformationRefused() {
        if (d.options.calculateKh != 1) return false;
        auto st = checkAllowableDeformation(d);
        if (st) return false;
        m.host.warning(st.error().message);
        return true;
    }
    // Refuses, before anything is removed, a run that would hand a worker a value out of its
    // range, and a batch whose ground model the engine-input writer would refuse (in its own
    // words).
    bool valuesRefused(bool batch) {
        auto st = checkRunValues(d, m.controls, batch);
        if (st && batch) st = checkAnalysisInput(d, m.controls);
        if (st) return false;
        m.host.warning(st.error().message);
        return true;
    }
    // Ends a run that reached the snapshot without a result.
    RunEnd refuse() {
        common::removeNoCase(m.programDir, kCalSnapshot);
        restoreKh();
        return RunEnd::Refused;
    }
    RunEnd fail();
    RunEnd succeed() {
        m.views.showKhFrame();
        m.host.closeProgress();
        m.host.setCommandsEnabled(true);
        return RunEnd::Success;
    }
    void setStamp();

    RunContext& m;
    project::ProjectData& d;
    std::string m_stage;
    // Under the stage text: the worker's words (a full disk or a read-only folder, told apart
    // from a fault in the data; the engine ends its own input checks with code 0 too, and says
    // why), or why a step of the stage refused.
    std::string m_reason;
    bool m_khSwitchedOff = false;
    bool m_batch = false;
    InputSpectrumAhead* m_inputSpectrum = nullptr;  // a batch run's, while the engine runs
    // The files the run removes or replaces before the workers start: their names go at once,
    // their disk blocks on threads of their own (the run waits for those at its end).
    common::FileHolds m_holds;
};

bool Run::deleteResults(const std::vector<const char*>& names) {
    const auto stays = m_holds.deleteMatchingNoCase(m.programDir, names);
    if (!stays) return true;
    m.host.warning(std::string("前回の計算結果ファイル(") + names[*stays] +
                   ")を削除できません。他のプログラムで開かれていないか確認して下さい。");
    return false;
}

void Run::dropBatchResults() {
    auto& set = d.working;
    set.outputWave = project::OutputWaveRecord{};
    set.fourierSpectrum = project::SpectrumRecord{};
    d.response = project::ResponseList{};
    dropFilterResults();
}

void Run::dropFilterResults() {
    auto& set = d.working;
    set.outputWave.accFiltered.assign(1, 0.0);
    set.outputWave.peakFiltered = 0;
    set.fourierSpectrum = project::SpectrumRecord{};
    // Both runs compute the output wave's spectrum again, and the pier's.
    auto& s = d.spectra;
    s.specOutput.assign(1, 0.0);
    s.outputPeriods.assign(1, 0.0);
    s.specPier.assign(1, 0.0);
    s.pierPeriods.assign(1, 0.0);
    auto& c = set.conditions;
    c.designKh = c.bodyKh = c.improvedBodyKh = 0;
    c.pierSa = 0;
    d.switches.filterSw = false;
}

bool Run::writeCalculatorInput(bool withWave) {
    auto ksq = writeKhConditionFile(m.programDir, d, &m_holds);
    if (!ksq) {
        m.host.warning(ksq.error().message);
        return false;
    }
    if (ksq->picture.formula) {
        if (auto st = m.host.saveFilterPicture(ksq->picture); !st) {
            m.host.warning(std::string(kCalculationFileError) + "\n" + st.error().message);
            return false;
        }
    }
    if (withWave) {
        if (auto st = writeResponseWaveFile(m.programDir, d.working.outputWave, &m_holds); !st) {
            m.host.warning(st.error().message);
            return false;
        }
    }
    return true;
}

void Run::switchOffKhForGeneralStructure() {
    if (d.options.designStandard == 1 && d.options.calculateKh == 1 &&
        d.working.conditions.fishingStructure == 0) {
        d.options.calculateKh = 0;
        m_khSwitchedOff = true;
    }
}

bool Run::spectrum(SpectrumMode mode) {
    const SpectrumMode modes[] = {mode};
    return spectra(modes);
}

bool Run::spectra(std::span<const SpectrumMode> modes) {
    auto bar = [this](int done, int total) {
        if (m.host.progressOpen()) m.host.setProgressBar(done, total);
    };
    auto stored = [&](SpectrumMode mode) {
        m.views.spectrumChanged(mode);
        if (mode == SpectrumMode::Input && modes.size() > 1) progress(kMsgOutputSpectrum);
    };
    // The computation names what it could not work with (a period range, a damping).
    return saysWhy(calcResponseSpectra(d, modes, m.programDir, bar, stored, m_inputSpectrum));
}

bool Run::readSurface() {
    auto wave = readSurfaceWave(m.programDir);
    if (!wave) {
        // A wave that cannot be read is named as such; the run stops there, since every later
        // step would work on the previous wave.
        m_stage = kWaveAnsUnreadable;
        m_reason.clear();
        return false;
    }
    storeSurfaceWave(std::move(*wave), d.working.outputWave);
    m.views.outputWaveChanged();
    return true;
}

// Merenix, fu_spc.csv and, for a filtered run, kekks.csv; FILTER_SW becomes -1 only once both
// are read whole.
bool Run::calculator(bool filtered) {
    const auto fault =
        runCalculatorStep(d.working, m.programDir, filtered, [this] { return worker(kMerenix); });
    if (!fault) {
        // The stage of what the caller does next with the results.
        stage(filtered && m_batch ? kStageFiltered : kStageFourier);
        if (filtered) d.switches.filterSw = true;
        return true;
    }
    switch (*fault) {
        case CalculatorFault::Run:
            // Merenix's own words stay under its stage: they say why it failed.
            m_stage = kStageMerenix;
            break;
        case CalculatorFault::Spectrum:
            stage(kStageFourier);
            break;
        case CalculatorFault::Filtered:
            stage(m_batch ? kStageFiltered : kStageFourier);
            break;
    }
    return false;
}

// sek_kh.dat, or the pier's response spectrum and its picture; then the settled coefficient. A
// failure to read or compute keeps the caller's stage; a refused coefficient says why.
bool Run::kh(bool pier) {
    const auto fault = takeCalculatorKh(d, m.programDir, pier, [this] {
        return spectrum(SpectrumMode::Pier) && saysWhy(m.views.savePierSpectrumPicture());
    });
    if (!fault) return true;
    if (fault->stage == KhStage::Settle) m_reason = fault->message;
    return false;
}

bool Run::fourierViews(bool filtered) {
    stage(kStageFourierView);
    if (filtered) {
        // The unfiltered picture first, then the filtered one; the switch is back on whichever
        // way the first one ends.
        struct Unfiltered {
            bool& filterSw;
            ~Unfiltered() { filterSw = true; }
        } unfiltered{d.switches.filterSw};
        d.switches.filterSw = false;
        m.views.fourierChanged();
        if (!saysWhy(m.views.saveFourierPicture())) return false;
    }
    m.views.fourierChanged();
    return saysWhy(m.views.saveFourierPicture());
}

RunEnd Run::fail() {
    if (m.host.progressOpen()) m.host.closeProgress();
    restoreKh();
    // Results of a run that did not finish must not pass for the results of its conditions.
    common::removeNoCase(m.programDir, kCalSnapshot);
    m.views.showKhFrame();
    if (m.host.cancelled())
        m.host.message(m_batch ? kBatchCancelled : kFilterCancelled);
    else
        m.host.warning(m_reason.empty() ? m_stage : m_stage + "\n" + m_reason);
    m.host.setCommandsEnabled(true);
    return RunEnd::Failed;
}

void Run::setStamp() {
    const std::time_t t = std::chrono::system_clock::to_time_t(m.now());
    std::tm tm{};
    localtime_r(&t, &tm);
    d.calcDate = {static_cast<std::int16_t>(tm.tm_year % 100),
                  static_cast<std::int16_t>(tm.tm_mon + 1), static_cast<std::int16_t>(tm.tm_mday),
                  d.calcDate[3]};
    d.calcTime = {static_cast<std::int16_t>(tm.tm_hour), static_cast<std::int16_t>(tm.tm_min),
                  static_cast<std::int16_t>(tm.tm_sec), d.calcTime[3]};
}

RunEnd Run::batch() {
    m_batch = true;
    auto& set = d.working;
    d.switches.flipSw = false;
    if (deformationRefused() || valuesRefused(true)) return RunEnd::Refused;
    d.switches.filterSw = false;
    EngineWaveAhead engineWave(d, m.controls);
    // ZQT_JKN.CAL goes first: a run that stops while deleting must not leave the old stamp of
    // "calculated" beside deleted results.
    m_holds.removeNoCase(m.programDir, kCalSnapshot);
    const bool removed = deleteResults(batchResultFiles());
    m_holds.releaseInBackground();
    if (!removed) return RunEnd::Refused;
    if (!m.reports.removeCalculationFiles()) return RunEnd::Refused;
    dropBatchResults();
    m.views.clearOutputWavePage();
    showKh();
    if (!m.host.writeSnapshot("CAL")) return refuse();

    if (m.controls.smacFilter) {
        if (!m.host.runSmacFilterStep()) return refuse();
    } else {
        m.views.repaintInputWave();
    }
    if (auto st = writeAnalysisInput(m.programDir, d, m.controls, &engineWave, &m_holds); !st) {
        m.host.warning(st.error().message);
        return refuse();
    }
    set.inputWave.resultDt = set.inputWave.dt;
    if (!writeCalculatorInput(false)) return refuse();
    setStamp();
    m.reports.checkList();
    switchOffKhForGeneralStructure();
    if (auto st = m.views.saveInputWavePicture(); !st) {
        m.host.warning(st.error().message);
        return refuse();
    }

    m_holds.releaseInBackground();

    // From here every failure leaves through the failure exit with the stage text.
    m.host.setCommandsEnabled(false);
    m.host.openProgress(kMsgAnalysing);
    // The input spectrum needs only the input wave: it is computed while the engine runs.
    InputSpectrumAhead inputSpectrum(d);
    m_inputSpectrum = &inputSpectrum;
    stage(kStageResponse);
    if (!worker(kDravolt, true)) return fail();
    {
        auto list = readResponseList(m.programDir, set.layers[0].topElevation);
        if (!list) {
            // A file the engine wrote but that cannot be read is named: the engine's last console
            // line says nothing about it. Without the file, the engine's words say why.
            if (common::existsNoCase(m.programDir, dravolt::kSoepAnsFile))
                m_reason = responseListUnreadable(list.error());
            return fail();
        }
        d.response = std::move(*list);
    }
    if (d.response.respPointCount >= 1)
        m.views.showResponseList();
    else
        m.host.message(kNoResults);
    m.reports.conditions();
    m.reports.inputWave();
    m.reports.ground();

    stage(kStageSurfaceWave);
    if (!readSurface()) return fail();
    progress(kMsgInputSpectrum);
    const bool atElevation = d.options.outputAtElevation == 1;
    if (atElevation) {
        if (!spectrum(SpectrumMode::Input)) return fail();
    } else {
        // The two spectra are independent: computed together, stored one after the other.
        const SpectrumMode both[] = {SpectrumMode::Input, SpectrumMode::Output};
        if (!spectra(both)) return fail();
    }
    m.host.hideProgressBar();
    progress(kMsgReports);

    m.liquefaction.initGrids();
    m.liquefaction.clearResults();
    if (d.options.judgeLiquefaction == 1 && set.counts.judgedSptCount > 0) {
        // The judgement starts tarvix_a and tarvix_s itself and names the stage that failed.
        stage(kStageTarvixA);
        if (auto judged = m.liquefaction.judge(); !judged.ok()) {
            m_stage = judged.error().message;
            return fail();
        }
        stage(kStageTarvixS);
        m.liquefaction.stressPictures();
        m.reports.liquefaction();
    }
    if (atElevation) {
        stage(kStageTarvixF);
        if (!worker(kTarvixF)) return fail();
        stage(kStageElevationWave);
        if (!readSurface()) return fail();
        stage(kStageElevationSpectrum);
        progress(kMsgOutputSpectrum);
        if (!spectrum(SpectrumMode::Output)) return fail();
    }
    m.host.hideProgressBar();
    progress(kMsgReports);
    if (!saysWhy(m.views.saveOutputWavePicture())) return fail();
    m.reports.outputWaveForm();
    m.reports.startResponse();
    // A copy that cannot be made ends the run under the latest stage, naming the file.
    if (auto st = copySurfaceWave(m.programDir, m.outputFolder); !st) {
        m_reason = st.error().file;
        return fail();
    }

    const bool filtered = !spectrumOnly(d);
    if (!calculator(filtered)) return fail();
    if (!fourierViews(filtered)) return fail();
    m.reports.response();
    stage(kStageSpectrumPictures);
    if (!saysWhy(m.views.saveResponseSpectrumPictures())) return fail();

    if (isPortPier() && d.options.calculateKh == 1) {
        stage(kStagePier);
        if (!kh(true)) return fail();
        m.reports.kh();
        showKh();
        return succeed();
    }
    if (d.options.calculateKh == 1) {
        stage(kStageKh);
        if (!kh(false)) return fail();
        m.reports.kh();
        showKh();
    }
    if (d.switches.filterSw) {
        stage(kStageFilteredView);
        // The wave is WAVE_ANS as read above (Merenix only reads it): drawn again, now with
        // its filtered wave, not read again.
        m.views.outputWaveChanged();
        if (!saysWhy(m.views.saveOutputWavePicture())) return fail();
    }
    if (m_khSwitchedOff) {
        restoreKh();
        if (!saysWhy(settleGeneralKh(d))) return fail();
        if (!m.reports.generalKh()) return fail();
        showKh();
    }
    return succeed();
}

RunEnd Run::filter() {
    auto& set = d.working;
    d.switches.flipSw = false;
    if (deformationRefused() || valuesRefused(false)) return RunEnd::Refused;
    m_holds.removeNoCase(m.programDir, kCalSnapshot);
    const bool removed = deleteResults(filterResultFiles());
    m_holds.releaseInBackground();
    if (!removed) return RunEnd::Refused;
    dropFilterResults();
    m.reports.checkList();
    if (!m.host.writeSnapshot("CAL")) return refuse();
    switchOffKhForGeneralStructure();
    m.views.clearOutputWavePage();
    showKh();
    if (!writeCalculatorInput(true)) return refuse();
    m_holds.releaseInBackground();

    m.host.setCommandsEnabled(false);
    stage(kStageFilterParams);
    if (set.outputWave.dt < 0.0001 || set.outputWave.count < 1) return fail();
    m.host.openProgress(kMsgOutputSpectrum);
    if (!spectrum(SpectrumMode::Output)) return fail();
    m.host.hideProgressBar();
    progress(kMsgReports);
    m.reports.outputWaveForm();
    m.reports.startResponse();
    m.reports.response();
    m.views.outputWaveChanged();
    if (!saysWhy(m.views.saveOutputWavePicture())) return fail();

    const bool filtered = !spectrumOnly(d);
    if (!calculator(filtered)) return fail();
    m.views.outputWaveChanged();
    if (!saysWhy(m.views.saveOutputWavePicture())) return fail();
    if (!fourierViews(filtered)) return fail();
    stage(kStageSpectrumPictures);
    if (!saysWhy(m.views.saveResponseSpectrumPictures())) return fail();

    if (m_khSwitchedOff) {
        restoreKh();
        if (!saysWhy(settleGeneralKh(d))) return fail();
        if (!m.reports.generalKh()) return fail();
    } else {
        const bool pier = isPortPier();
        if (!pier) stage(kStageKh);
        if (!kh(pier)) return fail();
        m.reports.kh();
    }
    showKh();
    return succeed();
}

}  // namespace

const std::vector<const char*>& batchResultFiles() {
    static const std::vector<const char*> names = {
        reports::kCheckListChapter, reports::kConditionChapter, reports::kLiquefactionChapter,
        reports::kResponseChapter, reports::kKhChapter, merenix::kKhFile, merenix::kFourierCsv,
        merenix::kFilteredWaveCsv, dravolt::kAcspAnsFile, dravolt::kSoepAnsFile,
        dravolt::kWaveAnsFile, merenix::kSmacOut, merenix::kSmacWaveFile,
        // The engine's records and its other files: a run that stops before the engine has
        // written them leaves none of an earlier run to be taken for its own, and the engine
        // writes into new files instead of emptying tens of megabytes of old ones on its own
        // time (the holds let go of them on a thread of their own).
        dravolt::kAccelFile, dravolt::kAcce2File, dravolt::kStrasFile, dravolt::kTransFile,
        dravolt::kEpsmaxFile,
        // clang-format off
        "加速度フーリエスペクトル1.BMP", "加速度フーリエスペクトル2.BMP",
        "加速度応答スペクトル1.BMP", "加速度応答スペクトル2.BMP", "加速度応答スペクトル3.BMP",
        "地表面加速度波形1.BMP", "地表面加速度波形2.BMP", "入力加速度波形.BMP", "*S.BMP"};
    // clang-format on
    return names;
}

const std::vector<const char*>& filterResultFiles() {
    static const std::vector<const char*> names = {
        reports::kKhChapter, merenix::kKhFile, merenix::kFourierCsv, merenix::kFilteredWaveCsv,
        // clang-format off
        "加速度フーリエスペクトル1.BMP", "加速度フーリエスペクトル2.BMP",
        "加速度応答スペクトル2.BMP", "加速度応答スペクトル3.BMP",
        "地表面加速度波形1.BMP", "地表面加速度波形2.BMP"};
    // clang-format on
    return names;
}

common::Status copySurfaceWave(const fs::path& programDir, const fs::path& folder) {
    if (folder.empty()) return {};
    std::error_code ec;
    if (fs::equivalent(folder, programDir, ec)) return {};
    const fs::path from = common::findNoCase(programDir, dravolt::kWaveAnsFile);
    fs::copy_file(from, folder / dravolt::kWaveAnsFile, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return common::inFile(common::fail("WAVE_ANS を出力フォルダにコピーできません。"),
                              (folder / dravolt::kWaveAnsFile).string());
    return {};
}

RunEnd runBatchCalculation(RunContext& ctx) { return Run(ctx).batch(); }

RunEnd runFilterProcessing(RunContext& ctx) { return Run(ctx).filter(); }

}  // namespace analysis
