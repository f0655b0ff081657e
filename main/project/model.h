#pragma once
// The project data model of Quorvane: one plain value that the program owns and hands to
// pages, dialogs, writers and readers by reference. Every table has a fixed number of rows;
// its count in CountsRecord says how many rows from index 0 are in use, and rows beyond the
// count keep whatever they hold.
//
// Kinds follow the files: 16-bit switches and codes are std::int16_t, sample counts
// std::int32_t, reals double, texts UTF-8 std::string (CP932 only at the file boundary).
// Option switches hold 0 or 1 as in the file; the main window's own switches are bool.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engines/response/exchange/wave_limits.h"

namespace project {

// Rows of every fixed table (index 0 to 100).
inline constexpr int kTableRows = 101;
// Rows of the FLIP output-point tables that are indexed by node (0 to 200).
inline constexpr int kFlipNodeRows = 201;
// Ten user strain-dependence curves; the table holds one spare element (0 to 10).
inline constexpr int kUserCurves = 10;
inline constexpr int kCurveTableSize = 11;
inline constexpr int kCurvePoints = 101;
// The one-dimensional input wave goes to the response engine: the engine's limit.
inline constexpr int kMaxInputWaveSamples = dravolt::kMaxSamples;
inline constexpr int kMaxPeriodDivisions = 1024;
// A wave longer than the engine takes, in a wave file or in a project file.
inline constexpr const char* kWaveTooLongMessage = "32768件以上の波形ﾌｧｲﾙは読み込み出来ません。";
// The engine input always carries eleven scattering-damping sets.
inline constexpr std::int16_t kDampingSetCount = 11;

// Empty-result markers of the SPT records.
inline constexpr double kEmptySptValue = -99.0;
inline constexpr double kEmptyFl = -1.0;

struct CountsRecord {
    std::int16_t layerCount = 0;
    std::int16_t tuLayerCount = 0;
    std::int16_t tbLayerCount = 0;
    std::int16_t sptCount = 0;
    std::int16_t judgedSptCount = 0;  // set by the engine-input writer; not in the project file
    std::int16_t reservedCountA = 0;
    std::int16_t reservedCountB = 0;
    std::int32_t inputWaveCount = 0;
    std::int32_t nsWaveCount = 0;  // wave editor components; not in the project file
    std::int32_t ewWaveCount = 0;
    std::int16_t reservedCountC = 0;
    std::int16_t dampingSetCount = 11;

    bool operator==(const CountsRecord&) const = default;
};

// Structure types of StructureType. The FLIP set also uses 10, 11 and kStructureNone.
enum StructureType : std::int16_t {
    kGravityBreakwater = 0,
    kGravityQuayWall = 1,
    kSheetPileVerticalAnchor = 2,
    kSheetPileCoupledAnchor = 3,
    kDeepMixing = 4,
    kArbitraryQuay = 5,
    kOpenTypePier = 6,
    kCantileverSheetPileC = 7,
    kCantileverSheetPileS = 8,
    kDoubleSheetPile = 9,
    kFishingGravityQuayWall = 10,
    kFishingGeneralStructure = 11,
    kStructureNone = -1,
};

// The fishing-port standard keeps its structure in FishingStructure: 0 general structure,
// 1 gravity quay wall.
StructureType fishingStructureType(int fishingStructure);
int fishingStructureCode(StructureType type);

// The calculator's filter code: which filter and which seismic-coefficient rule it applies.
// The spectrum-only code asks for the response spectrum alone.
inline constexpr int kSpectrumOnlyFilterCode = -1;
// The filter code of a structure type (the gravity quay wall with a retaining pier has its
// own). The arbitrary quay and unknown types have none: nothing is computed for them.
std::optional<int> calculatorFilterCode(StructureType type, bool pierRetaining);

// StructParams[parameter][frame slot].
enum StructParam { kParamH = 0, kParamTb = 1, kParamTu = 2, kParamDa = 3, kParamAs = 4 };
inline constexpr int kStructParamCount = 5;
inline constexpr int kStructSlotCount = 5;
using StructParamTable = std::array<std::array<double, kStructSlotCount>, kStructParamCount>;

// Defaults of StructParams: H, Tb, Tu 0; Da 15, 10, 10, 20, 20 by slot; as 1.0.
constexpr StructParamTable defaultStructParams() {
    StructParamTable t{};
    t[kParamDa] = {15.0, 10.0, 10.0, 20.0, 20.0};
    t[kParamAs] = {1.0, 1.0, 1.0, 1.0, 1.0};
    return t;
}

// Member defaults are the values a reset gives the working set.
struct ConditionsRecord {
    std::int16_t structureType = 0;
    std::int16_t fishingStructure = 0;  // 0 general structure, 1 gravity quay wall
    StructParamTable structParams = defaultStructParams();
    double targetResidual = 30.0;
    std::int16_t frictionMat = 0;
    // Filter-formula coefficients of the arbitrary quay.
    std::array<double, 6> khCoefA{1.05, -0.88, 0.96, -0.23, 1.0, 6.8};
    std::array<double, 5> khCoefB{0.36, -0.29, 1.78, -0.55, 0.04};
    std::array<double, 5> khCoefC{0.04, 0.08, 0.04, 0.44, 0.28};
    // Results of the seismic-coefficient calculation.
    double designKh = 0;
    double bodyKh = 0;
    double improvedBodyKh = 0;
    // Whether "/ulno" moved the breakwater's coefficient to one of its limits in this run.
    bool khLimited = false;
    // Intermediate values read back from the calculator; never reset, never stored.
    double khFilterB = 0;
    double filteredPeakAcc = 0;
    double filteredRss = 0;
    double reductionRatio = 0;
    double correctedPeakAcc = 0;
    double improvementReduction = 0;
    double reducedPeakAcc = 0;
    double filteredMax = 0;
    double filteredMin = 0;
    double filteredAbsMax = 0;
    double rawMax = 0;
    double rawMin = 0;
    double rawAbsMax = 0;
    double maxDeformation = 0;
    double breakwaterFilterA = 0;
    double breakwaterFilterB = 0;
    bool periodFromGround = false;
    double pierPeriod = 0;
    double pierDamping = 0.2;
    double pierSa = 0;  // computed; never reset, never stored
    double lateralK25 = 1000.0;
    double lateralK35 = 550.0;
    bool pierRetaining = false;

    bool operator==(const ConditionsRecord&) const = default;
};

struct LayerRecord {
    double topElevation = 0;
    double unitWeight = 0;
    double submergedUnitWeight = 0;
    double vs = 0;
    std::int16_t materialNo = 0;  // 0..2 built-in curves, 3..12 materialCurves[n - 3]
    std::int16_t dampingNo = 0;
    double rayleighAlpha = 0;
    double rayleighBeta = 0;
    double k0 = 0;
    // Thickness of the computation sublayers (m); in the FLIP set the number of elements of the
    // layer in the FLIP deck.
    double sublayerThickness = 0;

    bool operator==(const LayerRecord&) const = default;
};

// The point's boundary values on the liquefaction judgement chart (SptRecord::chartBounds).
enum ChartBound {
    kBoundaryNAtAcc = 0,
    kBoundaryAccAtN = 1,
    kCorrectedBoundaryNAtAcc = 2,
    kCorrectedBoundaryAccAtN = 3,
};

struct SptRecord {
    // Inputs (stored in the project file): depth, n, fc, ip, excluded.
    double depth = 0;
    double n = 0;
    double overburdenForN = 0;
    double overburdenAtPoint = 0;
    double n65 = 0;
    double equivN = kEmptySptValue;
    double finesCorrectedN = kEmptySptValue;
    double addedCorrectedN = kEmptySptValue;
    double reCorrectedN = kEmptySptValue;
    double sptExtraA = 0;  // reserved result values: no step sets them
    double sptExtraB = 0;
    double tauMax = 0;
    double equivAcc = 0;
    double correctedEquivAcc = 0;
    double fc = 0;
    double ip = 0;
    bool excluded = false;
    std::int16_t resultClass = 0;  // -3..0, 1..4 for regions I..IV
    std::int16_t correctedClass = 0;
    std::int16_t chartFlag = 0;
    std::int16_t correctionBranch = 0;  // not reset
    double correctionCoef = 0;          // not reset
    double fl = kEmptyFl;
    double flCorrected = kEmptyFl;
    double dr = 0;
    double d1 = 0;
    double nef = 0;
    double cAlpha = 0;
    std::int16_t waveShape = 0;  // 1 shock type, 2 vibration type, 0 none computed by this run
    // Peak of the point's shear-stress history (kN/m2, signed), stored when its picture is drawn.
    double sptExtraC = 0;                 // not reset
    std::array<double, 4> chartBounds{};  // by ChartBound; -1.0 when not applicable; not reset

    bool operator==(const SptRecord&) const = default;
};

struct PeriodLayerRecord {
    double thickness = 0;
    double vs = 0;

    bool operator==(const PeriodLayerRecord&) const = default;
};

struct SiteRecord {
    double groundWaterElevation = 0;
    double surcharge = 0;
    double reservedSiteValue = 0;
    double baseDamping = 0;
    double sptGroundElevation = 0;
    // One-dimensional sets: nonzero = use sptGroundElevation. FLIP set: 0-based index of the
    // layer taken as the ground surface before quay construction.
    std::int16_t sptOwnSurface = 0;
    double extraOverburden = 0;

    bool operator==(const SiteRecord&) const = default;
};

enum WaveType : std::int16_t { kWaveE = 1, kWaveEF = 2, kWave2E = 3, kWaveF = 4 };

struct WaveRecord {
    double dt = 0;
    double resultDt = 0;  // time step handed to the calculator; not in the project file
    // Sized count + 1 (one spare element); samples are elements 0..count - 1, the count being
    // held in the data set's CountsRecord.
    std::vector<double> acc = std::vector<double>(1, 0.0);
    double targetMax = 0;
    bool scaleToMax = false;
    double peak = 0;
    double peakTime = 0;
    std::int16_t waveType = kWave2E;
    std::string title;

    bool operator==(const WaveRecord&) const = default;
};

struct OutputWaveRecord {
    double dt = 0;
    std::vector<double> acc = std::vector<double>(1, 0.0);
    std::vector<double> accFiltered = std::vector<double>(1, 0.0);
    std::int32_t count = 0;
    double peak = 0;
    double peakTime = 0;
    double peakFiltered = 0;

    bool operator==(const OutputWaveRecord&) const = default;
};

struct SpectrumRecord {
    std::int32_t count = 0;
    std::vector<double> freq = std::vector<double>(1, 0.0);
    std::vector<double> amp = std::vector<double>(1, 0.0);
    std::vector<double> ampFiltered = std::vector<double>(1, 0.0);

    bool operator==(const SpectrumRecord&) const = default;
};

struct MaterialCurveRecord {
    std::string name;
    std::int16_t pointCount = 0;
    std::array<double, kCurvePoints> strain{};
    std::array<double, kCurvePoints> gRatio{};
    std::array<double, kCurvePoints> damping{};

    bool operator==(const MaterialCurveRecord&) const = default;
};

// "オリジナル" followed by the curve number 1..10 (index 0..9).
std::string defaultCurveName(int index);

// One data set: working, saved (the one-dimensional data parked while the FLIP navigator
// works, and the staging area of the project reader) and FLIP share this layout.
struct DataSet {
    CountsRecord counts;
    ConditionsRecord conditions;
    std::array<LayerRecord, kTableRows> layers{};
    std::array<SptRecord, kTableRows> sptRecords{};
    std::array<PeriodLayerRecord, kTableRows> tuLayers{};
    std::array<PeriodLayerRecord, kTableRows> tbLayers{};
    SiteRecord site;
    WaveRecord inputWave;
    OutputWaveRecord outputWave;
    SpectrumRecord fourierSpectrum;

    bool operator==(const DataSet&) const = default;
};

// Analysis options: single values shared by both sets. The three Flip* members are the FLIP
// navigator's twins of waveformCorrection, nRangeCheck and outputElevation.
struct AnalysisOptions {
    std::string jobName;
    std::int16_t analysisMethod = 0;  // 0 SHAKE-compatible, 1 strain-interpolating, 2 FLIP
    double elasticLimitFrequency = 6.0;
    bool judgeLiquefaction = false;
    bool waveformCorrection = true;
    bool flipWaveformCorrection = true;
    bool nRangeCheck = false;
    bool flipNRangeCheck = false;
    bool calculateKh = false;
    bool outputAtElevation = false;  // 0 ground surface, 1 outputElevation
    double outputElevation = 0;
    bool computeResponseSpectrum = false;
    std::int16_t reservedOptionA = 0;
    std::int16_t reservedOptionB = 0;
    std::int16_t periodDivisions = 256;
    double periodMin = 0.1;
    double periodMax = 10.0;
    double spectrumDamping = 0.05;
    double flipOutputElevation = 0;
    std::int16_t roundingRule = 0;  // 0 四捨五入, 1 五捨五入, 2 切り上げ, 3 切り捨て
    std::int16_t roundingDigits = 2;       // 1..3
    bool keepSoilPropsOnFlipRead = false;  // not in the project file
    std::int16_t designStandard = 0;       // 0 port, 1 fishing port
    bool applySmacFilter = false;
    bool outputWave2E = false;             // 0 E+F, 1 2E
    std::int16_t liqChartPrintOption = 0;  // copy of the setting Eki_PdfFlag; not stored

    bool operator==(const AnalysisOptions&) const = default;
};

// The response list read from the engine's SOEP_ANS, in its column order.
struct ResponseList {
    std::int16_t respPointCount = 0;
    std::array<double, kTableRows> respElevation{};
    std::array<double, kTableRows> respMaxAcc{};
    std::array<double, kTableRows> respMaxDisp{};
    std::array<double, kTableRows> respMaxRelDisp{};
    std::array<double, kTableRows> respMaxStress{};
    std::array<double, kTableRows> respMaxStrain{};
    std::array<double, kTableRows> respExtraG{};  // small-strain G0, kept but not shown
    std::array<double, kTableRows> respConvG{};
    std::array<double, kTableRows> respConvDamping{};
    std::array<double, kTableRows> respConvError{};

    bool operator==(const ResponseList&) const = default;
};

// Computed acceleration response spectra.
struct ResponseSpectra {
    std::int32_t specCount = 0;
    std::vector<double> specPeriod = std::vector<double>(1, 0.0);
    std::vector<double> specInput = std::vector<double>(1, 0.0);
    std::vector<double> specOutput = std::vector<double>(1, 0.0);
    std::vector<double> specPier = std::vector<double>(1, 0.0);
    double specDampingShown = 0;  // not reset
    // The periods each spectrum was computed on (specPeriod is the axis of the last one only):
    // a graph draws a spectrum against its own periods and never past its own length.
    std::vector<double> inputPeriods = std::vector<double>(1, 0.0);
    std::vector<double> outputPeriods = std::vector<double>(1, 0.0);
    std::vector<double> pierPeriods = std::vector<double>(1, 0.0);

    bool operator==(const ResponseSpectra&) const = default;
};

// The imported FLIP deck's layers and wave card, and FLIP's own results.
struct FlipData {
    std::string flipDataFile;  // "ファイル名" when no deck is imported
    // Columns 1..7 at index 0..6, each sized layer count + 1: top elevation, σma', Gma, ρ, c,
    // φ, Vs.
    std::array<std::vector<double>, 7> flipLayerColumns{};
    std::array<double, 4> flipWaveCond{};  // peak (gal), sample count, time step; 3 unused
    bool flipWaveMismatch = false;
    std::int16_t flipPointCount = 0;
    std::array<double, kFlipNodeRows> flipElevation{};
    std::array<double, kFlipNodeRows> flipMaxVel{};
    std::array<double, kFlipNodeRows> flipMaxRelDisp{};
    std::array<double, kTableRows> flipMaxAcc{};
    std::array<double, kTableRows> flipMaxStrain{};
    std::array<double, kTableRows> flipMaxStress{};
    // [output point][time step]; not reset.
    std::vector<std::vector<double>> flipStressHistory;

    bool operator==(const FlipData&) const = default;
};

// Main-window values that the dialogs and the navigator share.
struct MainSwitches {
    bool filterSw = false;  // a filtered surface wave exists
    std::string flipPath;   // folders where the file dialogs start
    std::string filePath;
    std::string ghPath;
    // The wave dialog's folder before the dialog, the chosen file's full name after it.
    std::string wavePath;
    bool flipSw = false;  // the FLIP set is being worked on
    // The rule the rounding dialog shows in bold as the default: the one a reset read from
    // marume.dat or "既定値とする" wrote; -1 (none) once the dialog has been closed.
    std::int16_t roundingDefaultMark = -1;

    bool operator==(const MainSwitches&) const = default;
};

inline constexpr const char* kUntitled = "無題";

// The whole model. The program folder is not part of it: routines that touch files take it as
// an argument. A default-constructed value is not a reset project (curve names are empty, the
// FLIP set is not initialised): call resetConditionValues (reset.h) or resetConditions.
struct ProjectData {
    DataSet working;
    DataSet saved;
    DataSet flip;
    // True while the one-dimensional data is in `working`, false while the FLIP set is. Only
    // the FLIP navigator sets it.
    bool normalModelLoaded = false;

    AnalysisOptions options;

    std::string projectPath;      // full path of the open project, "無題" when untitled
    std::string projectBasePath;  // projectPath without its extension
    std::string projectTitle;     // file name before the first '.', "無題" when untitled
    std::int16_t projectFileVersion = 0;
    std::string versionText;
    std::string commandLineText;
    std::array<std::int16_t, 4> calcDate{};  // two-digit year, month, day (0..2 used)
    std::array<std::int16_t, 4> calcTime{};  // hour, minute, second (0..2 used)

    std::array<MaterialCurveRecord, kCurveTableSize> materialCurves{};

    // The wave editor's components and result; counts in working.counts.ns/ewWaveCount.
    WaveRecord nsWave;
    WaveRecord ewWave;
    WaveRecord combinedWave;

    ResponseList response;
    ResponseSpectra spectra;
    FlipData flipData;
    MainSwitches switches;

    bool operator==(const ProjectData&) const = default;
};

// Default values of a freshly reset SPT record, keeping the four fields that a reset leaves.
void resetSptRecord(SptRecord& record);
// Defaults of the conditions, keeping the intermediate results and pierSa.
void resetConditionsRecord(ConditionsRecord& conditions);

// Copies of whole data sets (the FLIP navigator's switch between the sets): counts,
// conditions, site and waves whole, the table rows 0..count - 1 of the source.
void copyDataSet(const DataSet& from, DataSet& to);
void saveNormalModel(ProjectData& data);     // working -> saved
void restoreNormalModel(ProjectData& data);  // saved -> working; normalModelLoaded = true
void loadFlipModel(ProjectData& data);       // flip -> working; normalModelLoaded = false
void saveFlipModel(ProjectData& data);       // working -> flip

// The SPT points above the base: the leading rows of the table whose elevation (the first
// layer's top less the depth) lies at least 0.0001 m above the top of the base, the last layer
// row in use. The first row that does not ends them, however the rows below it lie, so the
// judged points are rows 0..n - 1 and none of them is at or below the base. Without layers
// every row counts. The first form looks at the points entered (sptCount), the second at the
// first `rows` rows (the points a run judged).
int pointsAboveBase(const DataSet& set);
int pointsAboveBase(const DataSet& set, int rows);

// Gives the FLIP set and the FLIP results their defaults (no files touched).
void initFlipValues(ProjectData& data);

}  // namespace project
