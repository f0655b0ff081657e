/*
 * Resets records, moves whole data sets between the working, saved and FLIP places, and maps
 * structure types to codes. The resets build a fresh record and carry over the fields that must
 * survive. The four save and load functions all go through copyDataSet, and the working set is the
 * one swapped, so its content has to be saved before another set is loaded over it. Options,
 * curves and response results lie outside the sets and are not swapped.
 */
#include "main/project/model.h"

#include <algorithm>

namespace project {

std::string defaultCurveName(int index) { return "オリジナル" + std::to_string(index + 1); }

void resetSptRecord(SptRecord& record) {
    SptRecord fresh;
    fresh.correctionBranch = record.correctionBranch;
    fresh.correctionCoef = record.correctionCoef;
    fresh.sptExtraC = record.sptExtraC;
    fresh.chartBounds = record.chartBounds;
    record = fresh;
}

// Fields not carried over below fall back to their defaults, among them the structure type, the
// three coefficients and khLimited. A new field that must survive a reset needs its own line here.
void resetConditionsRecord(ConditionsRecord& c) {
    ConditionsRecord fresh;
    // The calculator's intermediate values and the pier's spectral acceleration are never reset.
    fresh.khFilterB = c.khFilterB;
    fresh.filteredPeakAcc = c.filteredPeakAcc;
    fresh.filteredRss = c.filteredRss;
    fresh.reductionRatio = c.reductionRatio;
    fresh.correctedPeakAcc = c.correctedPeakAcc;
    fresh.improvementReduction = c.improvementReduction;
    fresh.reducedPeakAcc = c.reducedPeakAcc;
    fresh.filteredMax = c.filteredMax;
    fresh.filteredMin = c.filteredMin;
    fresh.filteredAbsMax = c.filteredAbsMax;
    fresh.rawMax = c.rawMax;
    fresh.rawMin = c.rawMin;
    fresh.rawAbsMax = c.rawAbsMax;
    fresh.maxDeformation = c.maxDeformation;
    fresh.breakwaterFilterA = c.breakwaterFilterA;
    fresh.breakwaterFilterB = c.breakwaterFilterB;
    fresh.pierSa = c.pierSa;
    c = fresh;
}

namespace {

// Rows 0..count - 1; a count outside the table copies what fits.
template <typename Table>
void copyRows(const Table& from, Table& to, int count) {
    // A count of 150 copies 101 rows and a negative one copies none, so a bad count never runs
    // past the table.
    int n = std::clamp(count, 0, static_cast<int>(from.size()));
    std::copy_n(from.begin(), n, to.begin());
}

}  // namespace

void copyDataSet(const DataSet& from, DataSet& to) {
    if (&from == &to) return;
    to.counts = from.counts;
    to.conditions = from.conditions;
    // Rows of the target beyond the source's count keep their old content, so two sets can compare
    // unequal right after a copy.
    copyRows(from.layers, to.layers, from.counts.layerCount);
    copyRows(from.sptRecords, to.sptRecords, from.counts.sptCount);
    copyRows(from.tbLayers, to.tbLayers, from.counts.tbLayerCount);
    copyRows(from.tuLayers, to.tuLayers, from.counts.tuLayerCount);
    to.site = from.site;
    to.inputWave = from.inputWave;
    to.outputWave = from.outputWave;
    to.fourierSpectrum = from.fourierSpectrum;
}

int pointsAboveBase(const DataSet& set) { return pointsAboveBase(set, set.counts.sptCount); }

int pointsAboveBase(const DataSet& set, int rows) {
    const int points = std::clamp<int>(rows, 0, kTableRows);
    const int layers = std::clamp<int>(set.counts.layerCount, 0, kTableRows);
    // Without a layer there is no base to compare with, and layers - 1 would index before the
    // table.
    if (layers == 0) return points;
    const double top = set.layers[0].topElevation;
    // With one layer, top and base are the same row, so a point at depth 0 or more never counts.
    // With top 3.0 and base -7.0, depth 9.9 leaves 0.1 and counts, while depth 10.0 leaves 0 and
    // ends the count.
    const double base = set.layers[static_cast<size_t>(layers - 1)].topElevation;
    int n = 0;
    while (n < points && top - set.sptRecords[static_cast<size_t>(n)].depth - base >= 0.0001) ++n;
    return n;
}

void saveNormalModel(ProjectData& data) { copyDataSet(data.working, data.saved); }

// Overwrites the working set: FLIP changes made there are lost unless saveFlipModel ran first.
void restoreNormalModel(ProjectData& data) {
    copyDataSet(data.saved, data.working);
    data.normalModelLoaded = true;
}

void loadFlipModel(ProjectData& data) {
    copyDataSet(data.flip, data.working);
    data.normalModelLoaded = false;
}

void saveFlipModel(ProjectData& data) { copyDataSet(data.working, data.flip); }

void initFlipValues(ProjectData& data) {
    DataSet& f = data.flip;
    const bool keepSpt = data.options.keepSoilPropsOnFlipRead;

    // Only the fields named here are set; others, such as khCoefA and pierRetaining, keep what the
    // FLIP set held.
    ConditionsRecord& c = f.conditions;
    c.structureType = kStructureNone;
    c.structParams = defaultStructParams();
    c.targetResidual = 30.0;
    c.frictionMat = 0;
    c.designKh = 0;
    c.bodyKh = 0;
    c.improvedBodyKh = 0;
    c.periodFromGround = false;
    c.pierPeriod = 0;
    c.pierDamping = 0.2;
    c.lateralK25 = 1000.0;
    c.lateralK35 = 550.0;

    f.site = SiteRecord{};
    f.layers.fill(LayerRecord{});
    f.tbLayers.fill(PeriodLayerRecord{});
    f.tuLayers.fill(PeriodLayerRecord{});
    for (SptRecord& r : f.sptRecords) {
        // The copy is taken before the reset, which clears the five inputs that keepSpt may put
        // back.
        SptRecord inputs = r;
        resetSptRecord(r);
        if (keepSpt) {
            r.depth = inputs.depth;
            r.n = inputs.n;
            r.fc = inputs.fc;
            r.ip = inputs.ip;
            r.excluded = inputs.excluded;
        }
    }

    // The engine's judged-point count and the wave editor's component counts are not the FLIP
    // set's own: they keep their values.
    const CountsRecord before = f.counts;
    // The layer count drops to 0 even when the SPT rows are kept, so pointsAboveBase then counts
    // all the kept points.
    f.counts = CountsRecord{};
    if (keepSpt) f.counts.sptCount = before.sptCount;
    f.counts.judgedSptCount = before.judgedSptCount;
    f.counts.nsWaveCount = before.nsWaveCount;
    f.counts.ewWaveCount = before.ewWaveCount;
    f.counts.dampingSetCount = kDampingSetCount;

    f.inputWave.dt = 0;
    // The sample count went to 0 with the counts above, which leaves just the one spare element.
    f.inputWave.acc.assign(1, 0.0);
    f.inputWave.targetMax = 0;
    f.inputWave.scaleToMax = false;
    f.inputWave.waveType = kWave2E;

    // The arrays take their lengths from the working set's spectrum and hold zeros, while the
    // count of 0 marks them as unused.
    const SpectrumRecord& shape = data.working.fourierSpectrum;
    f.fourierSpectrum.count = 0;
    f.fourierSpectrum.freq.assign(shape.freq.size(), 0.0);
    f.fourierSpectrum.amp.assign(shape.amp.size(), 0.0);
    f.fourierSpectrum.ampFiltered.assign(shape.ampFiltered.size(), 0.0);
    f.outputWave = OutputWaveRecord{};

    // The imported layer columns, the mismatch flag and the stress history are left as they are.
    FlipData& fd = data.flipData;
    fd.flipWaveCond[0] = fd.flipWaveCond[1] = fd.flipWaveCond[2] = 0;
    fd.flipPointCount = 0;
    fd.flipElevation.fill(0);
    fd.flipMaxVel.fill(0);
    fd.flipMaxRelDisp.fill(0);
    fd.flipMaxAcc.fill(0);
    fd.flipMaxStrain.fill(0);
    fd.flipMaxStress.fill(0);
    fd.flipDataFile = "ファイル名";
}

StructureType fishingStructureType(int fishingStructure) {
    return fishingStructure == 1 ? kFishingGravityQuayWall : kFishingGeneralStructure;
}

// Reverses fishingStructureType for its two types only; any other type also gives 0.
int fishingStructureCode(StructureType type) { return type == kFishingGravityQuayWall ? 1 : 0; }

std::optional<int> calculatorFilterCode(StructureType type, bool pierRetaining) {
    switch (type) {
        case kGravityBreakwater:
            return 0;
        case kGravityQuayWall:
            return pierRetaining ? 7 : 1;
        case kSheetPileVerticalAnchor:
            return 2;
        case kSheetPileCoupledAnchor:
            return 3;
        case kDeepMixing:
            return 4;
        case kOpenTypePier:
        case kFishingGeneralStructure:
            // This code is -1, a real answer, so callers must tell it from the empty optional and
            // not test for a negative number.
            return kSpectrumOnlyFilterCode;
        case kCantileverSheetPileC:
        case kCantileverSheetPileS:
            return 6;
        case kDoubleSheetPile:
            return 9;
        case kFishingGravityQuayWall:
            return 11;
        // Listed without a default label; a value outside the enumerators also leaves the switch
        // and gets no code.
        case kArbitraryQuay:
        case kStructureNone:
            break;
    }
    return std::nullopt;
}

}  // namespace project
