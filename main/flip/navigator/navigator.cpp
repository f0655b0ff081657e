/*
 * Runs the FLIP work behind the navigator's buttons: click() sets the switches, dispatch() picks
 * the action, and the returned End decides whether a message appears. Actions bring the FLIP set
 * into m_data.working with saveNormalModel and loadFlipModel, then call saveFlipModel if changes
 * count, and restoreNormalModel. An action that returns early may leave the FLIP set current;
 * click() then stores it and swaps back. run() needs the deck that importDeck() places in the work
 * folder, and the surface wave it imports feeds seismicCoefficient(). Box texts collect in
 * m_fields and are shown by pageChanged().
 */
#include "main/flip/navigator/navigator.h"

#include <cmath>
#include <system_error>
#include <utility>

#include "common/filecase.h"
#include "common/listline.h"
#include "common/numfmt.h"
#include "main/analysis/calculator_input.h"
#include "main/analysis/response_spectrum.h"
#include "main/analysis/result_files.h"
#include "main/flip/deck/flip_deck.h"
#include "main/flip/results/flip_results.h"
#include "main/flip/results/flip_run_files.h"
#include "main/liquefaction/judgement.h"
#include "main/liquefaction/overburden.h"
#include "main/project/flip_display.h"
#include "main/project/reset.h"
#include "main/reports/kh_report.h"
#include "main/reports/liquefaction_report.h"
#include "main/reports/response_report.h"

namespace flip {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRecentSection = "Recent Files";
constexpr const char* kRecentFlipKey = "RecentFile5";
constexpr const char* kDeckFilter = "FLIP解析ﾃﾞｰﾀ (*.dat; *.d33)|*.dat;*.d33";
constexpr const char* kProgramFilter = "FLIP解析ﾌﾟﾛｸﾞﾗﾑ (*.exe)|*.exe";

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string utf8(const QString& s) { return s.toStdString(); }

// The default passed to the store is the text "0", so a key that was never saved is read like a
// stored 0.
template <class Settings>
int printSetting(Settings& settings, const char* key) {
    return reports::printSettingValue(
        utf8(settings.get(QString::fromUtf8(reports::kPrintSettingsSection), QString::fromUtf8(key),
                          QStringLiteral("0"))));
}
// The path is built from UTF-16, because a path made from a narrow string is read in the system
// code page on Windows and Japanese names could be garbled.
fs::path pathOf(const QString& s) { return fs::path(s.toStdU16String()); }
std::string fileTitle(const fs::path& p) {
    return utf8(QString::fromStdU16String(p.filename().u16string()));
}

std::string fixed3(double value) { return common::formatPattern(value, "0.000"); }

// The general number form of the input-peak box.
std::string generalText(double value) { return common::formatGeneral(value); }

// The folder part of a recent entry, up to and including its last separator.
std::string folderOfEntry(const std::string& entry) {
    // For "D:\work\a.dat" this yields "D:\work\", and for a bare "a.dat" an empty text, which
    // makes importDeck() fall back to the data folder. Searching bytes works because in UTF-8
    // neither separator can occur inside a longer character.
    const auto cut = entry.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : entry.substr(0, cut + 1);
}

// Copies through a temporary file beside the target, so the target is either the old file or
// the whole new one.
bool copyReplacing(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::path temp = to;
    // Appending with += extends the file name itself, so "x.dat" becomes "x.dat.tmp" in the same
    // folder. The rename below then stays on one volume and can replace the target in one step.
    temp += ".tmp";
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, to, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

// Accepts a name only if it is a single file name and that file exists in the folder. A name such
// as "sub/a.exe" fails on its separator, and control characters are refused too, since run()
// passes the name on to a batch file.
bool isPlainProgramFile(const fs::path& folder, const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    // With an error code the test does not throw on a file system error; it answers false, as for
    // a missing file.
    std::error_code ec;
    return fs::is_regular_file(folder / fs::u8path(name), ec);
}

// Returns the reason as text, and an empty text means the wave can be used. In the long form only
// the recorded peak matters; otherwise the target maximum must not be zero and at least one sample
// must differ from zero.
std::string unusableWaveReason(const project::ProjectData& data, bool longForm) {
    const project::WaveRecord& wave = data.flip.inputWave;
    const int n = std::max<int>(0, data.flip.counts.inputWaveCount);
    if (longForm) return wave.peak == 0 ? kZeroPeak : std::string();
    if (wave.targetMax == 0) return kZeroSamples;
    // The loop stops at the smaller of the stated count and the samples held, so a count larger
    // than the array reads nothing beyond it. The first sample that is not zero settles the
    // answer.
    for (int i = 0; i < n && i < static_cast<int>(wave.acc.size()); ++i)
        if (wave.acc[i] != 0) return {};
    return kZeroSamples;
}

// Counts the points that lie above the base, which is the top elevation of the last layer. With a
// top of 10, a base of -10 and points at depths 5, 19.5 and 20, the heights above the base are 15,
// 0.5 and 0; the last falls under the 0.0001 tolerance, so the result is 2.
int judgedPointCount(const project::DataSet& set) {
    const int spt = std::clamp<int>(set.counts.sptCount, 0, project::kTableRows);
    const int layers = std::clamp<int>(set.counts.layerCount, 0, project::kTableRows);
    // Without layers there is no base to compare with, and every point counts. The return also
    // keeps the index layers - 1 below from becoming -1.
    if (layers == 0) return spt;
    const double top = set.layers[0].topElevation;
    const double base = set.layers[layers - 1].topElevation;
    int below = 0;
    for (int i = 0; i < spt; ++i)
        if (top - set.sptRecords[i].depth - base < 0.0001) ++below;
    return spt - below;
}

// The first row holds the headers; each layer adds its number, counted from 1, and seven formatted
// values. A column shorter than the layer count is filled with 0, so the rows all have eight
// cells.
std::vector<std::vector<std::string>> flipGridTexts(const project::ProjectData& data) {
    const auto& columns = data.flipData.flipLayerColumns;
    const int layers = std::clamp<int>(data.flip.counts.layerCount, 0, project::kTableRows);
    std::vector<std::vector<std::string>> grid;
    grid.emplace_back(project::kFlipLayerGridHeaders.begin(), project::kFlipLayerGridHeaders.end());
    for (int i = 0; i < layers; ++i) {
        std::vector<std::string> row{std::to_string(i + 1)};
        for (int c = 0; c < 7; ++c) {
            const double v = i < static_cast<int>(columns[c].size()) ? columns[c][i] : 0.0;
            row.push_back(common::formatPattern(v, project::kFlipLayerGridPatterns[c]));
        }
        grid.push_back(std::move(row));
    }
    return grid;
}

Navigator::Navigator(project::ProjectData& data, fs::path programDir, NavigatorServices& services)
    : m_data(data), m_dir(std::move(programDir)), m_services(services) {}

fs::path Navigator::workFolder() const { return project::flipFolder(m_dir); }

void Navigator::resetResultFields() {
    m_fields.inputPeak = m_fields.surfacePeak = m_fields.filteredPeak = "0.000";
    m_fields.kh = {"0.000", "0.000", "0.000"};
}

// When scaling is on, the target maximum takes the sign of the recorded peak: peak -180 and target
// 200 show -200. Without scaling the recorded peak is shown as it is.
void Navigator::updateInputPeak() {
    const project::WaveRecord& wave = m_data.flip.inputWave;
    if (wave.scaleToMax)
        m_fields.inputPeak = generalText(wave.peak < 0 ? -wave.targetMax : wave.targetMax);
    else
        m_fields.inputPeak = generalText(wave.peak);
}

void Navigator::warning(const std::string& text) {
    m_services.prompter().warning(QString(), qs(text));
}

// Frames one action from start to end. A click that arrives while an action is still running, for
// example from a window the action opened, is dropped, because two actions would share the one
// working set.
void Navigator::click(int index) {
    if (m_running) return;
    m_running = true;
    m_data.switches.flipSw = true;
    m_data.normalModelLoaded = true;
    End end = silent();
    try {
        end = dispatch(index);
    } catch (const std::exception&) {
        end = silent();
    }
    // Still set only if an action left between switching the busy display on and off, as an
    // exception does. It is cleared before the warning, so the message does not appear under a
    // busy display.
    if (m_busy) {
        m_services.setBusy(false, {});
        m_busy = false;
    }
    if (end.kind == End::Message) warning(end.text);
    // Here the action ended with the FLIP set still in the working set. Its changes are stored
    // first, because restoring the one-dimensional set would overwrite them. Actions rely on this
    // when they return a message halfway.
    if (!m_data.normalModelLoaded) {
        project::saveFlipModel(m_data);
        project::restoreNormalModel(m_data);
    }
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

// The grid is built anew from the FLIP data at each call, so a report should ask for the widgets
// after the data it prints has been settled.
reports::ConditionWidgets Navigator::widgets() {
    reports::ConditionWidgets w = m_services.conditionWidgets();
    w.flipProgram = m_fields.programName;
    w.flipGrid = flipGridTexts(m_data);
    return w;
}

// An error without a message is passed over in silence, and in either case the caller goes on, so
// one failed report does not stop the next.
void Navigator::report(const common::Status& status) {
    if (!status && !status.error().message.empty())
        m_services.prompter().info(QStringLiteral("Sorvenda"), qs(status.error().message));
}

// Zero count and zero dt are what seismicCoefficient() tests for, so after this call it refuses to
// compute until a run has brought a new surface wave.
void Navigator::clearFlipResults() {
    project::DataSet& f = m_data.flip;
    f.outputWave.count = 0;
    f.outputWave.dt = 0;
    f.fourierSpectrum.count = 0;
    project::FlipData& r = m_data.flipData;
    r.flipMaxAcc.fill(0);
    r.flipMaxStrain.fill(0);
    r.flipMaxStress.fill(0);
    r.flipMaxVel.fill(0);
    r.flipMaxRelDisp.fill(0);
    f.counts.judgedSptCount = 0;
}

// Button 0: the deck is read into a fresh FLIP set first; only a deck read in full replaces
// the FLIP set, FLIP_CAL.dat, the work files, the grid and the recent entry, so a refused deck
// leaves the project as it was.
Navigator::End Navigator::importDeck() {
    m_services.refreshRecentFiles();
    const std::string recent = utf8(m_services.settings().get(
        QString::fromUtf8(kRecentSection), QString::fromUtf8(kRecentFlipKey), QString()));
    std::string folder = folderOfEntry(recent);
    // The program folder's data folder, where the project files and the sample deck live
    // ("DATA" and "data" are one folder on the file systems the original ran on).
    if (folder.empty()) folder = utf8(QString::fromStdU16String((m_dir / "data").u16string()));
    m_data.switches.flipPath = folder;
    const QString chosen =
        m_services.fileDialogs().openFile(QString(), qs(folder), QString::fromUtf8(kDeckFilter));
    if (chosen.isEmpty()) return normal();
    m_data.switches.flipPath = utf8(chosen);
    const fs::path deck = pathOf(chosen);

    project::ProjectData next = m_data;
    project::initFlipValues(next);
    next.flipData.flipDataFile = fileTitle(deck);
    if (common::Status read = readFlipDeck(deck, next); !read) {
        if (!read.error().message.empty()) warning(read.error().message);
        return normal();
    }
    // The new deck replaces the old one whole, then the old deck's work and result files go.
    std::error_code ec;
    fs::create_directories(workFolder(), ec);
    // The copy comes before any deletion and before m_data is replaced, so a failure here leaves
    // the former FLIP set and its result files in place.
    if (!copyReplacing(deck, workFolder() / project::kFlipDeckName)) return silent();
    if (!project::deleteFlipWorkFiles(m_dir, true))
        m_services.prompter().info(QString(), QString::fromUtf8(project::kDeleteFailedMessage));
    // The copy was taken after flipPath received the chosen file, so the new path survives this
    // move along with the deck's data.
    m_data = std::move(next);
    resetResultFields();
    m_services.pageChanged();
    m_services.settings().save(QString::fromUtf8(kRecentSection), QString::fromUtf8(kRecentFlipKey),
                               chosen);
    m_services.refreshRecentFiles();
    m_services.writeEditSnapshot();

    // The set is loaded for drawing only. There is no saveFlipModel, so whatever drawing changes
    // in the working set is dropped.
    project::saveNormalModel(m_data);
    project::loadFlipModel(m_data);
    m_services.drawSoilColumn();
    project::restoreNormalModel(m_data);
    m_services.showSoilColumnDialog();
    return normal();
}

Navigator::End Navigator::readWave(int index) {
    // Cleared first, so that a switch found set after the reader returns was set by this reading.
    // Either the switch or a true result counts as a wave read; with neither, the old wave and its
    // results stay untouched.
    m_data.switches.readSw = false;
    project::saveNormalModel(m_data);
    project::loadFlipModel(m_data);
    const bool read = m_services.readInputWave(index - kReadSimpleWave);
    project::saveFlipModel(m_data);
    project::restoreNormalModel(m_data);
    if (!read && !m_data.switches.readSw) return normal();
    // The file in the work folder belongs to the former wave. run() writes a new one from the
    // samples just read.
    common::removeNoCase(workFolder(), "WAVEFILE.txt");
    project::WaveRecord& wave = m_data.flip.inputWave;
    if (index == kReadPortLabWave) {
        // The target is kept as a size without sign, so -300 becomes 300; updateInputPeak() takes
        // the sign from the recorded peak.
        wave.targetMax = std::fabs(wave.targetMax);
        wave.scaleToMax = 1;
    } else {
        wave.targetMax = 0;
        wave.scaleToMax = 0;
    }
    wave.waveType = 3;
    m_services.showInputWaveDialog();
    updateInputPeak();
    // The results and report chapters were computed from the former wave, so both go together.
    // Keeping either would show results that do not match the input.
    clearFlipResults();
    for (const char* chapter : reports::kFlipChapters) common::removeNoCase(m_dir, chapter);
    return normal();
}

Navigator::End Navigator::showInputWave() {
    m_services.showInputWaveDialog();
    updateInputPeak();
    return normal();
}

Navigator::End Navigator::judgeLiquefaction() {
    // The old chapter goes before the judgement starts, so an action that ends early leaves no
    // chapter from an earlier judgement to be printed.
    common::removeNoCase(m_dir, reports::kFlipLiquefactionChapter);
    project::saveNormalModel(m_data);
    project::loadFlipModel(m_data);
    // The count is written to the working copy and to the stored FLIP set, so the two agree even
    // before saveFlipModel runs.
    const int judged = judgedPointCount(m_data.working);
    m_data.working.counts.judgedSptCount = static_cast<std::int16_t>(judged);
    m_data.flip.counts.judgedSptCount = static_cast<std::int16_t>(judged);

    // The judgement of the FLIP set takes each point's maximum stress from FLIP's elements.
    const liquefaction::MessageSink show = [this](const std::string& title,
                                                  const std::string& text) {
        m_services.prompter().ask({qs(title), qs(text), platform::Icon::None, platform::Buttons::Ok,
                                   platform::Answer::Ok});
    };
    const std::vector<double> tau = liquefaction::flipTauMax(m_data.working, m_data.flipData);
    liquefaction::judgePoints(m_data.working, tau,
                              liquefaction::rangeTestApplies(m_data.options, true), show);

    // Goes up by one with each judgement and is set back to 0 by run(). seismicCoefficient()
    // passes the value on unchanged when it writes the same ground report.
    m_data.switches.flipEki = static_cast<std::int16_t>(m_data.switches.flipEki + 1);
    std::vector<common::Error> head;
    report(
        reports::writeFlipGroundReport(m_data, m_data.switches.flipEki, widgets(), m_dir, &head));
    for (const common::Error& e : head) report(e);
    // The FLIP set is stored and swapped out before the loop, so the one-dimensional set is
    // current while the views are open. It is loaded again afterwards for the pictures and the
    // chapter.
    project::saveFlipModel(m_data);
    project::restoreNormalModel(m_data);

    m_data.switches.dialog5Bsw = true;
    m_data.switches.dialog6Bsw = false;
    m_services.runLiquefactionLoop();

    project::saveNormalModel(m_data);
    project::loadFlipModel(m_data);
    m_services.saveStressPictures();
    const int flag = printSetting(m_services.settings(), reports::kLiqChartPrintKey);
    report(reports::writeLiquefactionReport(m_data, flag, m_dir));
    project::saveFlipModel(m_data);
    project::restoreNormalModel(m_data);
    return normal();
}

Navigator::End Navigator::showResults() {
    // The switch is off for the views and the report, then returns to its former value, so looking
    // at results does not undo a filter state set by seismicCoefficient().
    const bool kept = m_data.switches.filterSw;
    m_data.switches.filterSw = false;
    m_services.runViewLoop(ViewLoop::Results);
    report(reports::startResponseReport(m_data, m_dir));
    const int flag = printSetting(m_services.settings(), reports::kResponseListPrintKey);
    report(reports::writeResponseReport(m_data, flag, m_dir));
    m_data.switches.filterSw = kept;
    return normal();
}

Navigator::End Navigator::showProcessedWave() {
    if (m_data.flip.conditions.structureType == project::kOpenTypePier)
        m_services.showPierView();
    else
        m_services.runViewLoop(ViewLoop::Processed);
    return normal();
}

Navigator::End Navigator::showSoilColumn() {
    project::saveNormalModel(m_data);
    project::loadFlipModel(m_data);
    m_services.drawSoilColumn();
    project::restoreNormalModel(m_data);
    m_services.showSoilColumnDialog();
    return normal();
}

bool Navigator::runCalculator() {
    m_services.setBusy(true, kCalculatorRunning);
    // Lets click() take the busy display down if the runner throws and the lines below are not
    // reached.
    m_busy = true;
    const platform::WorkerResult result =
        m_services.runner().run(QStringLiteral("Merenix"), platform::WindowMode::Hidden);
    m_services.setBusy(false, {});
    m_busy = false;
    return result.finished();
}

// Works in two passes over the FLIP set. The first writes the calculator's input files; the
// calculator then runs with the one-dimensional set current; the second loads the FLIP set again,
// reads the results into it and writes the reports. The general structure leaves after the first
// pass, because it needs no calculator.
Navigator::End Navigator::seismicCoefficient() {
    const std::int16_t type = m_data.flip.conditions.structureType;
    if (type < 0) {
        warning(kNoFilterConditions);
        return normal();
    }
    const bool general = type == project::kFishingGeneralStructure;
    // The general structure's coefficient comes from the peak of the surface wave: without one
    // there is nothing to compute it from.
    const project::OutputWaveRecord& surface = m_data.flip.outputWave;
    if (general && (surface.dt < 0.0001 || surface.count < 1))
        return message(kFilterParameterError);
    // Both options belong to the user and are switched only for this work. click() brings back the
    // model but not the options, so the returns below put them back themselves.
    const bool keptKh = m_data.options.calculateKh;
    const std::int16_t keptStandard = m_data.options.designStandard;
    project::saveNormalModel(m_data);
    project::loadFlipModel(m_data);
    m_data.options.calculateKh = true;
    if (type == project::kFishingGravityQuayWall) {
        m_data.working.conditions.fishingStructure = 1;
        m_data.options.designStandard = 1;
    } else {
        m_data.options.designStandard = 0;
    }
    common::removeNoCase(m_dir, reports::kFlipKhChapter);
    // The general structure's coefficient comes from the peak of the wave: no filter file.
    if (!general) {
        if (auto file = analysis::writeKhConditionFile(m_dir, m_data); !file) {
            m_data.options.calculateKh = keptKh;
            m_data.options.designStandard = keptStandard;
            return message(file.error().message);
        }
    }
    if (!analysis::writeResponseWaveFile(m_dir, m_data.working.outputWave)) {
        m_data.options.calculateKh = keptKh;
        m_data.options.designStandard = keptStandard;
        return silent();
    }
    if (general) {
        // The block above chose the port standard for this type, so the fishing-port standard is
        // set here, just before the report that uses it.
        m_data.working.conditions.fishingStructure = 0;
        m_data.options.designStandard = 1;
        const common::Status written = reports::writeGeneralKhReport(m_data, m_dir);
        m_fields.kh[0] = fixed3(m_data.working.conditions.designKh);
        // The set and both options are back before the result is tested, so success and failure
        // leave the same state.
        project::saveFlipModel(m_data);
        project::restoreNormalModel(m_data);
        m_data.options.calculateKh = keptKh;
        m_data.options.designStandard = keptStandard;
        if (!written) return message(written.error().message);
        m_services.prompter().info(QString(), QString::fromUtf8(kGeneralKhDone));
        return normal();
    }
    project::saveFlipModel(m_data);
    project::restoreNormalModel(m_data);
    m_data.options.calculateKh = keptKh;
    m_data.options.designStandard = keptStandard;

    // surface refers to m_data.flip itself, so this tests the set just stored and not a copy from
    // the start of the method.
    if (surface.dt < 0.0001 || surface.count < 1) return message(kFilterParameterError);
    if (!runCalculator()) {
        m_data.switches.filterSw = false;
        return message(kCalculatorFailed);
    }
    const bool pier = type == project::kOpenTypePier;
    // Only the types with a filtered wave turn the switch on; a pier gets its value from a
    // response spectrum.
    m_data.switches.filterSw = !pier;

    // The calculator's results go into the FLIP set made current; a failure stores it back.
    project::saveNormalModel(m_data);
    project::loadFlipModel(m_data);
    auto spectrum = analysis::readFourierSpectrum(m_dir);
    if (!spectrum) return message(kFourierReadFailed);
    m_data.working.fourierSpectrum = std::move(spectrum.value());
    if (type == project::kFishingGravityQuayWall) {
        m_data.working.conditions.fishingStructure = 1;
        m_data.options.designStandard = 1;
    } else {
        m_data.options.designStandard = 0;
    }
    if (!pier) {
        project::OutputWaveRecord& wave = m_data.working.outputWave;
        auto filtered = analysis::readFilteredWave(m_dir, wave.count);
        if (!filtered) return message(kFourierReadFailed);
        wave.accFiltered = std::move(filtered->acc);
        // A peak of 0 from the file does not replace the stored one, so peakFiltered keeps its
        // earlier value in that case.
        if (filtered->peak != 0) wave.peakFiltered = filtered->peak;
        if (!analysis::readKhResults(m_dir, m_data)) return message(kKhReadFailed);
    }
    if (pier) {
        m_services.setBusy(true, kPierSpectrumRunning);
        m_busy = true;
        m_data.switches.form3LoadSw = true;
        const common::Status computed =
            analysis::calcResponseSpectrum(m_data, analysis::SpectrumMode::Pier, m_dir);
        // The picture is saved only for a spectrum that was computed. A failure is returned
        // further down, after the busy display has been cleared.
        if (computed) report(m_services.savePierSpectrumPicture());
        m_data.switches.form3LoadSw = false;
        m_services.setBusy(false, {});
        m_busy = false;
        if (!computed) return message(kPierSpectrumFailed);
    }
    report(reports::writeKhReport(m_data, m_dir));
    const project::ConditionsRecord& c = m_data.working.conditions;
    m_fields.kh = {common::formatPattern(c.designKh, "##0.000"),
                   common::formatPattern(c.bodyKh, "##0.000"),
                   common::formatPattern(c.improvedBodyKh, "##0.000")};
    m_data.options.designStandard = keptStandard;
    report(m_services.saveFourierPicture());
    // One copy of the widgets serves the three reports, so all of them print the same program name
    // and grid.
    const reports::ConditionWidgets w = widgets();
    report(reports::writeConditionReport(m_data, w, m_dir));
    report(reports::writeInputWaveReport(m_data, w, m_dir));
    std::vector<common::Error> head;
    report(reports::writeFlipGroundReport(m_data, m_data.switches.flipEki, w, m_dir, &head));
    for (const common::Error& e : head) report(e);
    project::saveFlipModel(m_data);
    project::restoreNormalModel(m_data);
    m_services.redrawFourier();
    m_fields.filteredPeak = fixed3(m_data.flip.outputWave.peakFiltered);
    if (pier) {
        // For a pier the box shows the spectrum value in place of the filtered peak set just
        // above. Both are read from m_data.flip, which holds the new values since saveFlipModel.
        m_fields.filteredPeak = fixed3(m_data.flip.conditions.pierSa);
        m_services.showPierView();
        return normal();
    }
    m_services.runViewLoop(ViewLoop::Filtered);
    return normal();
}

// Nothing changes until the user has answered Yes and the check has passed; No is the preselected
// answer.
Navigator::End Navigator::convert() {
    const platform::Answer answer = m_services.prompter().question(
        QString::fromUtf8(kConvertQuestionTitle), QString::fromUtf8(kConvertQuestion),
        platform::Buttons::YesNo, platform::Answer::No, platform::Icon::Information);
    if (answer != platform::Answer::Yes) return normal();
    if (common::Status check = checkFlipConversion(m_data); !check) {
        const common::Error& e = check.error();
        // The refusal's title travels in the error's detail.
        m_services.prompter().warning(
            qs(e.detail.empty() ? std::string(kConvertRefusedTitle) : e.detail), qs(e.message));
        return normal();
    }
    convertFlipToOneDimensional(m_data);
    m_services.showPages();
    m_services.prompter().warning(QString::fromUtf8(kConvertNoticeTitle),
                                  QString::fromUtf8(kConvertNotice));
    return normal();
}

void Navigator::chooseProgram() {
    if (m_running) return;
    const QString chosen = m_services.fileDialogs().openFile(
        QString(), QString::fromStdU16String(workFolder().u16string()),
        QString::fromUtf8(kProgramFilter));
    // Closed without a file: the stored program stays.
    if (chosen.isEmpty()) return;
    auto installed = installFlipProgram(m_dir, pathOf(chosen));
    // On failure the earlier program name stays in its box.
    if (!installed) return;
    m_fields.programName = installed.value();
    (void)writeExeNameFile(m_dir, m_fields.programName, m_fields.is64Bit);
    m_services.pageChanged();
}

// Goes through checks, clean-up, the FLIP run, the import of its results, the calculator's
// spectrum and the reports. Each stage reads files the one before it wrote, so the order is fixed.
Navigator::End Navigator::run() {
    const fs::path work = workFolder();
    if (!writeExeNameFile(m_dir, m_fields.programName, m_fields.is64Bit)) return silent();
    // Decides two things: which test the wave must pass, and whether FLIP's output has to be
    // converted after the run.
    const bool longForm = flipCalHasAccMaxCard(m_dir);
    // With no samples in the project no wave file is written, and the run goes on with a
    // WAVEFILE.txt already in the work folder, if there is one.
    if (m_data.flip.counts.inputWaveCount > 0) {
        // A wave FLIP cannot use is refused with a reason instead of a file of zeros or a
        // division by a zero peak.
        if (auto unusable = unusableWaveReason(m_data, longForm); !unusable.empty()) {
            warning(unusable);
            return normal();
        }
        if (common::Status wave = writeFlipWaveFile(m_dir, m_data, longForm); !wave) {
            // The writer's own refusals (a sample too wide for its field) carry their reason.
            if (!wave.error().message.empty()) warning(wave.error().message);
            return silent();
        }
    }
    // These checks come before the clean-up, so a refusal keeps the chapters and boxes of the
    // previous run. The comma shows the warning first and then returns normal().
    if (m_fields.programName == kNotSet) return warning(kNoProgram), normal();
    if (!common::existsNoCase(work, "WAVEFILE.txt")) return warning(kNoWaveFile), normal();
    if (!common::existsNoCase(work, project::kFlipDeckName)) return warning(kNoDeck), normal();
    if (m_data.flipData.flipWaveMismatch) return warning(kWaveMismatch), normal();
    if (!isPlainProgramFile(work, m_fields.programName)) {
        warning(kProgramMissing);
        // The name is forgotten in the box and on disk, so the next attempt reports that no
        // program is set.
        m_fields.programName = kNotSet;
        common::removeNoCase(work, "EXE_NAME.DAT");
        return normal();
    }
    if (!patchFlipCalStressOutput(m_dir, m_data.flip.counts.inputWaveCount)) return silent();
    m_data.switches.filterSw = false;
    for (const char* name : reports::kFlipChapters) common::removeNoCase(m_dir, name);
    // Removes the calculator's files of the last run, so a step that fails now cannot leave old
    // values to be read as new ones.
    for (const char* name :
         {"sek_kh.dat", "fu_spc.csv", "kekks.csv", "ACSP_ANS", "SOEP_ANS", "WAVE_ANS"})
        common::removeNoCase(m_dir, name);
    common::removeMatchingNoCase(m_dir, "*F.BMP");
    // The boxes of the previous run go with its chapters: a run that ends early shows none.
    m_fields.surfacePeak = m_fields.filteredPeak = "0.000";
    m_fields.kh = {"0.000", "0.000", "0.000"};

    project::saveNormalModel(m_data);
    project::loadFlipModel(m_data);
    report(m_services.saveInputWavePicture());
    project::saveFlipModel(m_data);
    project::restoreNormalModel(m_data);

    // With the old output gone, an ff.24 found after the run must come from this run, which the
    // check for it below depends on.
    common::removeMatchingNoCase(work, "ff.*");

    // FLIP through its batch file, the program's name one argument of its own.
    platform::WorkerRequest request;
    request.program = QString::fromStdU16String(
        (work / (m_fields.is64Bit ? "ff_cal_64bit.bat" : "ff_cal_32bit.bat")).u16string());
    request.arguments = {qs(m_fields.programName)};
    request.mode = platform::WindowMode::Shown;
    request.workingDirectory = work;
    m_services.setBusy(true, kFlipRunning);
    m_busy = true;
    const platform::WorkerResult flip = m_services.runner().run(request);
    m_services.setBusy(false, {});
    m_busy = false;
    if (flip.outcome == platform::WorkerResult::Outcome::NotStarted) {
        warning(kFlipNotStarted);
        return normal();
    }
    // The exit code is added only when the program ended with one: code 3 gives the failure text
    // followed by "（終了コード 3）". Other failures show the plain text.
    if (flip.failed()) {
        std::string text = kFlipFailed;
        if (flip.outcome == platform::WorkerResult::Outcome::ExitCode)
            text += "（終了コード " + std::to_string(flip.exitCode) + "）";
        warning(text);
        return normal();
    }

    if (!longForm) {
        // A malformed or empty ff.21 leaves no ff.24: the deck is not one FLIP can read.
        if (!convertFf21ToFf24(m_dir) || !common::existsNoCase(work, "ff.24")) {
            warning(kVer33Message);
            return normal();
        }
    }
    if (common::Status imported = importFlipResultWave(m_dir, m_data); !imported) {
        warning(imported.error().message);
        return normal();
    }
    // A failure here only warns. The surface wave was imported just before, so the spectrum and
    // the reports can still be made from it.
    if (common::Status results = readFlipResults(m_dir, m_data); !results)
        warning(results.error().message);

    // The calculator's condition file for the spectrum only; the user's choice is put back.
    project::saveNormalModel(m_data);
    project::loadFlipModel(m_data);
    const bool keptKh = m_data.options.calculateKh;
    m_data.options.calculateKh = false;
    auto khFile = analysis::writeKhConditionFile(m_dir, m_data);
    // Put back before khFile is tested, so the early return below also leaves the user's option as
    // it was.
    m_data.options.calculateKh = keptKh;
    project::saveFlipModel(m_data);
    project::restoreNormalModel(m_data);
    if (!khFile) return message(khFile.error().message);

    if (!runCalculator()) {
        m_data.switches.filterSw = false;
        return message(kCalculatorFailed);
    }
    m_data.switches.filterSw = false;
    auto spectrum = analysis::readFourierSpectrum(m_dir);
    if (!spectrum) return message(kFourierReadFailed);
    // Written straight into m_data.flip, because the one-dimensional set is current here. It must
    // happen before the next loadFlipModel, which brings it into the working set for the reports.
    m_data.flip.fourierSpectrum = std::move(spectrum.value());

    project::saveNormalModel(m_data);
    project::loadFlipModel(m_data);
    const reports::ConditionWidgets w = widgets();
    report(reports::writeConditionReport(m_data, w, m_dir));
    report(reports::writeInputWaveReport(m_data, w, m_dir));
    m_data.switches.flipEki = 0;
    report(reports::writeFlipGroundReport(m_data, 0, w, m_dir));
    report(reports::writeOutputWaveForm(m_data, w, m_dir));
    report(reports::startResponseReport(m_data, m_dir));
    const int flag = printSetting(m_services.settings(), reports::kResponseListPrintKey);
    report(reports::writeResponseReport(m_data, flag, m_dir));
    report(m_services.saveFourierPicture());
    project::saveFlipModel(m_data);
    project::restoreNormalModel(m_data);
    m_services.redrawFourier();

    m_fields.surfacePeak = fixed3(m_data.flip.outputWave.peak);
    // Shown before the view loop, because click() refreshes the page only after the action
    // returns, and the boxes would stay at 0.000 while the views are open.
    m_services.pageChanged();
    m_services.runViewLoop(ViewLoop::Results);
    return normal();
}

}  // namespace flip
