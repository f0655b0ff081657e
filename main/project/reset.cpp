/*
 * Returns a project to its defaults and deletes the files an earlier one left in the program
 * folder and the FLIP folder. A full reset runs in a fixed order: working values, work files, FLIP
 * values, FLIP files. Deletion stops at the first failure, and a failure among the work files also
 * keeps the FLIP part from starting.
 */
#include "main/project/reset.h"

#include <cctype>
#include <string>
#include <system_error>
#include <vector>

#include "calculator/exchange/input_files.h"
#include "calculator/exchange/output_files.h"
#include "common/filecase.h"
#include "engines/extract/exchange/extract_files.h"
#include "engines/response/exchange/files.h"
#include "main/reports/exchange/report_names.h"
#include "standins/exchange/point_text.h"

namespace project {
namespace fs = std::filesystem;

namespace {

// The program folder's work, exchange and result files of one project, in deletion order.
const char* const kWorkFiles[] = {
    "ZQT_JKN.CAL",
    "ZQT_JKN.ORG",
    "ZQT_JKN.EDT",
    dravolt::kInputFile,
    tarvix::kAccelPointFile,
    tarvix::kStressPointFile,
    tarvix::kSelectionFile,
    merenix::kKhFile,
    merenix::kFourierCsv,
    merenix::kFilteredWaveCsv,
    dravolt::kAcspAnsFile,
    dravolt::kSoepAnsFile,
    dravolt::kWaveAnsFile,
    tarvix::kAccelerationTextFile,
    tarvix::kShearStressTextFile,
    merenix::kSettingsFile,
    dravolt::kAccelFile,
    dravolt::kStrasFile,
    dravolt::kWaveFile,
    merenix::kSmacOut,
    reports::kAnyChapter,
    reports::kStressDrawings,
    "*S.BMP",
};

const char* const kFlipFolderFiles[] = {flip::kWaveFile, flip::kDeckFile, flip::kResultPattern};
// The SMAC output is in this list and in kWorkFiles, so either cleanup removes it.
const char* const kFlipProgramFiles[] = {reports::kFlipConditionChapter,
                                         reports::kFlipLiquefactionChapter,
                                         reports::kFlipResponseChapter,
                                         reports::kFlipKhChapter,
                                         reports::kFlipStressDrawings,
                                         "*F.BMP",
                                         merenix::kSmacOut};

// Taking the array by reference lets the compiler supply its length, so a list can grow without a
// count to maintain. The order of a list decides which files remain after a failure.
template <size_t N>
bool deleteAll(const fs::path& dir, const char* const (&patterns)[N]) {
    for (const char* p : patterns)
        if (!common::deleteMatchingNoCase(dir, p)) return false;
    return true;
}

}  // namespace

fs::path flipFolder(const fs::path& programDir) { return flip::workFolder(programDir); }

void resetConditionValues(ProjectData& data, const RoundingDefaults& rounding) {
    data.projectTitle.clear();
    for (int i = 0; i < 3; ++i) data.calcDate[i] = data.calcTime[i] = 0;

    AnalysisOptions& o = data.options;
    // Replaces all options at once, so the rounding values have to be set after it or they would
    // be lost.
    o = AnalysisOptions{};
    o.roundingRule = rounding.rule;
    o.roundingDigits = rounding.digits;
    data.switches.roundingDefaultMark = rounding.rule;

    DataSet& w = data.working;
    resetConditionsRecord(w.conditions);
    w.site = SiteRecord{};
    w.layers.fill(LayerRecord{});
    w.tbLayers.fill(PeriodLayerRecord{});
    w.tuLayers.fill(PeriodLayerRecord{});
    for (SptRecord& r : w.sptRecords) resetSptRecord(r);
    for (SptRecord& r : data.saved.sptRecords) resetSptRecord(r);

    // These two counts outlive the reset: they are saved before the record is replaced and put
    // back afterwards.
    const std::int32_t ns = w.counts.nsWaveCount;
    const std::int32_t ew = w.counts.ewWaveCount;
    w.counts = CountsRecord{};
    w.counts.nsWaveCount = ns;
    w.counts.ewWaveCount = ew;
    w.counts.dampingSetCount = kDampingSetCount;

    // The wave keeps its title, peak and result time step while its count is 0.
    w.inputWave.dt = 0;
    // Leaves one zero sample, not an empty list, while the count is 0; the count therefore stays
    // within the samples held, as the project writer demands.
    w.inputWave.acc.assign(1, 0.0);
    w.inputWave.targetMax = 0;
    w.inputWave.scaleToMax = false;
    w.inputWave.waveType = kWave2E;

    for (int i = 0; i < kUserCurves; ++i) {
        MaterialCurveRecord& c = data.materialCurves[i];
        c.pointCount = 0;
        c.name = defaultCurveName(i);
        c.strain.fill(0);
        c.gRatio.fill(0);
        c.damping.fill(0);
    }

    // The shown damping is carried over the replacement of the spectra in the same way; the other
    // spectrum values return to their defaults.
    const double shownDamping = data.spectra.specDampingShown;
    data.spectra = ResponseSpectra{};
    data.spectra.specDampingShown = shownDamping;
    w.fourierSpectrum = SpectrumRecord{};
    w.outputWave = OutputWaveRecord{};
    data.response = ResponseList{};
}

bool deleteWorkFiles(const fs::path& programDir) { return deleteAll(programDir, kWorkFiles); }

bool deleteFlipWorkFiles(const fs::path& programDir, bool keepDeck) {
    std::error_code ec;
    const fs::path flip = flipFolder(programDir);
    // A FLIP folder that does not exist is no failure, and the FLIP files in the program folder
    // are still deleted.
    if (fs::is_directory(flip, ec)) {
        for (const char* p : kFlipFolderFiles) {
            // Compared as std::string because comparing two const char pointers would compare
            // addresses, not names.
            if (keepDeck && std::string(p) == flip::kDeckFile) continue;
            if (!common::deleteMatchingNoCase(flip, p)) return false;
        }
    }
    return deleteAll(programDir, kFlipProgramFiles);
}

// The values are reset first, so they have their defaults even when the deletion fails and false
// is returned.
bool initFlipData(ProjectData& data, const fs::path& programDir) {
    initFlipValues(data);
    return deleteFlipWorkFiles(programDir);
}

ResetOutcome resetConditions(ProjectData& data, const fs::path& programDir) {
    resetConditionValues(data, readRoundingDefaults(programDir));
    // Returns before the FLIP set is touched. The working values are already reset by then, so the
    // caller is left with new conditions beside the old FLIP data.
    if (!deleteWorkFiles(programDir)) return {false, false};
    return {true, initFlipData(data, programDir)};
}

}  // namespace project
