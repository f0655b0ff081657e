#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "common/user_file.h"
#include "main/project/marume.h"
#include "main/project/project_file.h"
#include "main/project/reset.h"

namespace project {
namespace fs = std::filesystem;

namespace {

// A table cell as the notes of the reader name it.
struct Cell {
    const char* table;
    int row;  // 0-based
    const char* column;
};

constexpr const char* kLayerTable = "地盤条件";
constexpr std::array<const char*, 10> kLayerColumns = {
    "層上限標高(m)", "空中重量(kN/m3)", "水中重量(kN/m3)", "せん断波速度(m/sec)", "材料特性",
    "散乱減衰",      "ﾚｰﾚｰ減衰 α",      "ﾚｰﾚｰ減衰 β",      "静止土圧係数",        "層分割厚(m)"};
constexpr const char* kSptTable = "液状化条件";
constexpr std::array<const char*, 4> kSptColumns = {"深度(m)", "Ｎ値", "細粒分含有率(%)",
                                                    "塑性指数IP"};
constexpr const char* kTbTable = "背後地の地盤条件";
constexpr const char* kTuTable = "海底面下の地盤条件";
constexpr std::array<const char*, 2> kPeriodColumns = {"層厚(m)", "せん断波速度(m/sec)"};
// A long list is cut: the first cells tell the user where to look.
constexpr size_t kNamedCells = 10;

struct ReadFailure {
    std::string detail;
    int line = 0;
    // A second line of the message, naming the limit the file breaks.
    const char* limit = nullptr;
};

// Items of the project file, read from its CP932 bytes (commas, quotes and line ends are
// single bytes that never occur inside a CP932 double-byte character).
class ItemReader {
public:
    explicit ItemReader(std::string_view bytes) : m_reader(bytes) {}

    // The line of the item read last (or about to be read).
    int line() const { return m_line; }

    std::string text() {
        m_line = m_reader.lineNumber();
        auto s = m_reader.item();
        if (!s) fail("file ends before a text item");
        return common::cp932ToUtf8(*s);
    }
    // The rest of the current line, as written (CP932).
    std::string rawLine() {
        m_line = m_reader.lineNumber();
        auto s = m_reader.lineText();
        if (!s) fail("file ends before a line");
        return *s;
    }
    double real() {
        m_line = m_reader.lineNumber();
        auto v = m_reader.real();
        if (!v) fail("a number is missing or not a number");
        return *v;
    }
    std::int16_t int16() {
        return static_cast<std::int16_t>(integer(std::numeric_limits<std::int16_t>::min(),
                                                 std::numeric_limits<std::int16_t>::max()));
    }
    // A switch of the file: 0 off, any other value on.
    bool flag() { return int16() != 0; }
    // A switch whose check box is ticked only by the value 1: any other value reads as off, so
    // the next save writes 0.
    bool onlyOne() { return int16() == 1; }
    std::int32_t int32() {
        return static_cast<std::int32_t>(integer(std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
    }
    // A table cell. Builds of a while saved a cell's typed text as a text item in place of its
    // number: the cell takes the number the text begins with (0 when none), and is named.
    double cell(const Cell& place) {
        if (!m_reader.nextIsText()) return real();
        const std::string t = text();
        const double value = common::leadingNumber(t);
        note(place, t, value);
        return value;
    }
    std::int16_t cellCount(const Cell& place) {
        if (!m_reader.nextIsText()) return int16();
        const std::string t = text();
        const auto value = static_cast<std::int16_t>(
            std::clamp<long long>(common::roundHalfEven(common::leadingNumber(t)), -32768, 32767));
        note(place, t, value);
        return value;
    }
    // The data set whose cells are being read, as the notes name it.
    void setSetName(std::string name) { m_setName = std::move(name); }
    const std::vector<TextCell>& textCells() const { return m_textCells; }
    template <typename Range>
    void reals(Range& values, size_t count) {
        for (size_t i = 0; i < count; ++i) values[i] = real();
    }

    [[noreturn]] void fail(std::string detail, const char* limit = nullptr) {
        throw ReadFailure{std::move(detail), m_line, limit};
    }

private:
    long long integer(long long lo, long long hi) {
        const double v = real();
        if (!(v >= lo - 0.5 && v <= hi + 0.5)) fail("an integer is out of range");
        const long long n = common::roundHalfEven(v);
        if (n < lo || n > hi) fail("an integer is out of range");
        return n;
    }

    void note(const Cell& place, const std::string& text, double value) {
        m_textCells.push_back({m_setName + place.table + " " + std::to_string(place.row + 1) +
                                   "行目「" + place.column + "」",
                               text, value});
    }

    common::ListReader m_reader;
    int m_line = 1;
    std::string m_setName;
    std::vector<TextCell> m_textCells;
};

void readOptions(ItemReader& in, AnalysisOptions& o, int v) {
    o.analysisMethod = in.int16();
    o.elasticLimitFrequency = in.real();
    o.judgeLiquefaction = in.onlyOne();
    if (v >= 9) {
        o.waveformCorrection = in.onlyOne();
        o.flipWaveformCorrection = in.onlyOne();
    } else {
        o.waveformCorrection = o.flipWaveformCorrection = true;
    }
    if (v >= 10) {
        o.nRangeCheck = in.flag();
        o.flipNRangeCheck = in.flag();
    } else {
        // Older projects always applied the validity range.
        o.nRangeCheck = o.flipNRangeCheck = true;
    }
    o.calculateKh = in.onlyOne();
    o.outputAtElevation = in.flag();
    o.outputElevation = in.real();
    o.computeResponseSpectrum = in.onlyOne();
    o.periodDivisions = in.int16();
    o.periodMin = in.real();
    o.periodMax = in.real();
    o.spectrumDamping = in.real();
    o.reservedOptionA = in.int16();
    o.reservedOptionB = in.int16();
    if (v >= 3) o.flipOutputElevation = in.real();
    if (v >= 6) o.roundingRule = in.int16();
    if (v >= 7) o.roundingDigits = in.int16();
    if (v >= 11) {
        o.designStandard = in.int16();
        o.applySmacFilter = in.flag();
    }
    if (v >= 12) o.outputWave2E = in.flag();
}

void readConditions(ItemReader& in, ConditionsRecord& c, int v) {
    c.structureType = in.int16();
    const int slots = v >= 4 ? kStructSlotCount : 3;
    for (auto& row : c.structParams) in.reals(row, slots);
    if (v < 4) {
        for (int s = 3; s < kStructSlotCount; ++s) {
            c.structParams[kParamH][s] = 0;
            c.structParams[kParamTb][s] = 0;
            c.structParams[kParamTu][s] = 0;
            c.structParams[kParamDa][s] = 20.0;
            c.structParams[kParamAs][s] = 1.0;
        }
    }
    c.targetResidual = in.real();
    c.frictionMat = in.int16();
    in.reals(c.khCoefA, c.khCoefA.size());
    in.reals(c.khCoefB, c.khCoefB.size());
    in.reals(c.khCoefC, c.khCoefC.size());
    c.periodFromGround = in.flag();
    if (v >= 3) {
        c.pierPeriod = in.real();
        c.pierDamping = in.real();
    } else {
        c.pierPeriod = 0;
        c.pierDamping = 0.2;
    }
    if (v >= 4) {
        c.lateralK25 = in.real();
        c.lateralK35 = in.real();
    } else {
        c.lateralK25 = 1000.0;
        c.lateralK35 = 550.0;
    }
    c.pierRetaining = v >= 8 ? in.flag() : false;
}

std::int16_t tableCount(ItemReader& in) {
    const std::int16_t n = in.int16();
    if (n < 0 || n > kTableRows) in.fail("a table count is out of range");
    return n;
}

// `engineWave`: the set's input wave goes to the response engine, which takes no more than its
// limit; a longer one is refused here, before its samples take memory.
void readCounts(ItemReader& in, CountsRecord& c, bool engineWave) {
    c.layerCount = tableCount(in);
    c.sptCount = tableCount(in);
    c.reservedCountA = in.int16();
    c.reservedCountB = in.int16();
    c.inputWaveCount = in.int32();
    if (c.inputWaveCount < 0) in.fail("the input-wave count is negative");
    if (engineWave && c.inputWaveCount > kMaxInputWaveSamples)
        in.fail("the input-wave count " + std::to_string(c.inputWaveCount) + " is above " +
                    std::to_string(kMaxInputWaveSamples),
                kWaveTooLongMessage);
    c.reservedCountC = in.int16();
    c.dampingSetCount = in.int16();
    c.tbLayerCount = tableCount(in);
    c.tuLayerCount = tableCount(in);
}

void readGround(ItemReader& in, DataSet& set, bool withExtraOverburden) {
    const CountsRecord& n = set.counts;
    for (int i = 0; i < n.layerCount; ++i) {
        LayerRecord& l = set.layers[i];
        const auto cell = [&](int k) { return Cell{kLayerTable, i, kLayerColumns[k]}; };
        l.topElevation = in.cell(cell(0));
        l.unitWeight = in.cell(cell(1));
        l.submergedUnitWeight = in.cell(cell(2));
        l.vs = in.cell(cell(3));
        l.materialNo = in.cellCount(cell(4));
        l.dampingNo = in.cellCount(cell(5));
        l.rayleighAlpha = in.cell(cell(6));
        l.rayleighBeta = in.cell(cell(7));
        l.k0 = in.cell(cell(8));
        l.sublayerThickness = in.cell(cell(9));
    }
    for (int i = 0; i < n.tbLayerCount; ++i) {
        set.tbLayers[i].thickness = in.cell({kTbTable, i, kPeriodColumns[0]});
        set.tbLayers[i].vs = in.cell({kTbTable, i, kPeriodColumns[1]});
    }
    for (int i = 0; i < n.tuLayerCount; ++i) {
        set.tuLayers[i].thickness = in.cell({kTuTable, i, kPeriodColumns[0]});
        set.tuLayers[i].vs = in.cell({kTuTable, i, kPeriodColumns[1]});
    }
    SiteRecord& s = set.site;
    s.groundWaterElevation = in.real();
    s.surcharge = in.real();
    s.reservedSiteValue = in.real();
    s.baseDamping = in.real();
    s.sptGroundElevation = in.real();
    s.sptOwnSurface = in.int16();
    s.extraOverburden = withExtraOverburden ? in.real() : 0.0;
    for (int i = 0; i < n.sptCount; ++i) {
        SptRecord& p = set.sptRecords[i];
        p.depth = in.cell({kSptTable, i, kSptColumns[0]});
        p.n = in.cell({kSptTable, i, kSptColumns[1]});
        p.fc = in.cell({kSptTable, i, kSptColumns[2]});
        p.ip = in.cell({kSptTable, i, kSptColumns[3]});
        p.excluded = in.flag();
    }
    WaveRecord& w = set.inputWave;
    w.title = in.text();
    w.dt = in.real();
    w.waveType = in.int16();
    w.targetMax = in.real();
    w.scaleToMax = in.flag();
    w.peak = in.real();
    w.peakTime = in.real();
    // Grown while reading, so that a damaged count cannot claim memory the file does not back.
    std::vector<double> acc;
    acc.reserve(std::min<std::int32_t>(n.inputWaveCount, kMaxInputWaveSamples) + 1);
    for (std::int32_t i = 0; i < n.inputWaveCount; ++i) acc.push_back(in.real());
    acc.push_back(0.0);
    w.acc = std::move(acc);
}

void readCurves(ItemReader& in, ProjectData& data, int v) {
    const int curves = v >= 5 ? kUserCurves : 6;
    for (int i = 0; i < curves; ++i) {
        MaterialCurveRecord& c = data.materialCurves[i];
        if (v >= 1) c.name = in.text();
        c.pointCount = in.int16();
        if (c.pointCount < 0 || c.pointCount > kCurvePoints)
            in.fail("a curve point count is out of range");
        for (int p = 0; p < c.pointCount; ++p) {
            c.strain[p] = in.real();
            c.gRatio[p] = in.real();
            c.damping[p] = in.real();
        }
    }
}

// Characters `first` (1-based) to `first + count - 1` of a UTF-8 text.
std::string characters(std::string_view s, size_t first, size_t count) {
    std::string out;
    size_t index = 0;
    for (size_t i = 0; i < s.size();) {
        size_t len = 1;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        ++index;
        if (index >= first && index < first + count) out.append(s.substr(i, len));
        i += len;
    }
    return out;
}

bool blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

// The FLIP output points: the node elevations of the deck's "COOR" card, every second node.
// `firstLine` is the line of the project file that holds the deck's first line.
void takeOutputPoints(int firstLine, const std::vector<std::string>& deck, FlipData& f) {
    auto line = deck.begin();
    while (line != deck.end() && common::cp932ToUtf8(*line).rfind("COOR", 0) != 0) ++line;
    if (line != deck.end()) ++line;
    std::array<double, kFlipNodeRows> elevation{};
    long long lastNode = -1;
    for (; line != deck.end(); ++line) {
        const std::string text = common::cp932ToUtf8(*line);
        const std::string number = characters(text, 1, 5);
        if (blank(number)) break;
        const long long node = common::roundHalfEven(common::leadingNumber(number));
        if (node < 0 || node >= kFlipNodeRows)
            throw ReadFailure{"a FLIP node number is out of range",
                              firstLine + static_cast<int>(line - deck.begin())};
        elevation[node] = common::leadingNumber(characters(text, 21, 10));
        lastNode = node;
    }
    // A deck without node lines names no output points.
    if (lastNode < 0) return;
    const long long last = common::roundHalfEven(lastNode / 2.0 - 1);
    for (long long m = 0; m <= last; ++m) f.flipElevation[m] = elevation[m + 1];
    f.flipPointCount = static_cast<std::int16_t>(common::roundHalfEven(lastNode / 2.0));
}

// The project's FLIP deck lines (CP932, without line ends).
std::vector<std::string> readFlipPart(ItemReader& in, ProjectData& data, int v) {
    DataSet& flip = data.flip;
    readConditions(in, flip.conditions, v);
    readCounts(in, flip.counts, false);
    in.setSetName("FLIP解析データ ");
    readGround(in, flip, true);
    FlipData& f = data.flipData;
    for (int i = 0; i < 3; ++i) f.flipWaveCond[i] = in.real();
    const int layers = flip.counts.layerCount;
    for (auto& column : f.flipLayerColumns) column.assign(layers + 1, 0.0);
    f.flipDataFile = in.text();
    for (int i = 0; i < layers; ++i)
        for (auto& column : f.flipLayerColumns) column[i] = in.real();
    std::vector<std::string> deck;
    const std::int16_t n = in.int16();
    const int firstLine = in.line() + 1;
    for (int i = 0; i < n; ++i) deck.push_back(in.rawLine());
    if (!deck.empty()) takeOutputPoints(firstLine, deck, f);
    return deck;
}

// The file's one-dimensional part goes to the saved set first, then into the working set.
void copySavedToWorking(ProjectData& data) {
    DataSet& w = data.working;
    const DataSet& s = data.saved;
    const std::int32_t ns = w.counts.nsWaveCount;
    const std::int32_t ew = w.counts.ewWaveCount;
    w.counts = s.counts;
    // The wave editor's components are not project data; opening a project keeps them.
    w.counts.nsWaveCount = ns;
    w.counts.ewWaveCount = ew;
    w.conditions = s.conditions;
    std::copy_n(s.tbLayers.begin(), s.counts.tbLayerCount, w.tbLayers.begin());
    std::copy_n(s.tuLayers.begin(), s.counts.tuLayerCount, w.tuLayers.begin());
    w.site = s.site;
    std::copy_n(s.layers.begin(), s.counts.layerCount, w.layers.begin());
    std::copy_n(s.sptRecords.begin(), s.counts.sptCount, w.sptRecords.begin());
    w.inputWave = s.inputWave;
}

std::string trimBlanks(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> parseProject(ProjectData& data, ItemReader& in) {
    auto first = in.text();
    const double version = common::leadingNumber(first);
    const int v =
        version >= 0 && version < 32767 ? static_cast<int>(common::roundHalfEven(version)) : 0;
    data.projectFileVersion = static_cast<std::int16_t>(v);
    // The job name is a plain line: read whole, so that commas and blanks in it survive.
    data.options.jobName = trimBlanks(common::cp932ToUtf8(in.rawLine()));
    readOptions(in, data.options, v);
    readConditions(in, data.saved.conditions, v);
    readCounts(in, data.saved.counts, true);
    data.saved.counts.reservedCountC = 0;
    data.saved.counts.dampingSetCount = kDampingSetCount;
    readGround(in, data.saved, v >= 2);
    readCurves(in, data, v);
    std::vector<std::string> deck;
    if (v >= 3) deck = readFlipPart(in, data, v);
    copySavedToWorking(data);
    return deck;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

}  // namespace

std::string textCellsMessage(const std::vector<TextCell>& cells) {
    if (cells.empty()) return {};
    std::string message = kTextCellsReadMessage;
    for (size_t i = 0; i < cells.size() && i < kNamedCells; ++i)
        message += "\n" + cells[i].cell + "の「" + cells[i].text + "」→ " +
                   common::formatGeneral(cells[i].value);
    if (cells.size() > kNamedCells)
        message += "\n（ほか " + std::to_string(cells.size() - kNamedCells) + " セル）";
    return message;
}

common::Status readProjectFile(ProjectData& data, const std::string& basePath,
                               const fs::path& programDir, ResetOutcome* reset,
                               std::vector<TextCell>* textCells) {
    const fs::path path = projectFilePath(basePath);
    auto file = common::readUserFile(path);
    if (!file)
        return common::Error{std::string(kProjectReadFailed) + "\n" + file.error().message,
                             path.string(), 0, file.error().detail};
    const std::string_view bytes = common::withoutUtf8Mark(*file);
    const std::string name = path.filename().string();
    if (auto utf16 = common::utf16Reason(bytes, name); !utf16.empty())
        return common::Error{std::string(kProjectReadFailed) + "\n" + utf16, path.string(), 0,
                             "UTF-16"};

    ProjectData fresh = data;
    resetConditionValues(fresh, readRoundingDefaults(programDir));
    initFlipValues(fresh);
    // The file does not carry the fishing-port structure, the seismic-coefficient results or the
    // engine's judged-point count. They start from the reset working set, not from whatever the
    // FLIP navigator last parked in the saved set: another project's coefficient must never come
    // back with this one.
    fresh.saved.conditions = fresh.working.conditions;
    fresh.saved.counts.judgedSptCount = 0;
    fresh.flip.counts.judgedSptCount = 0;
    ItemReader in(bytes);
    std::vector<std::string> deck;
    try {
        deck = parseProject(fresh, in);
    } catch (const ReadFailure& f) {
        std::string message = kProjectReadFailed;
        if (f.limit) message += std::string("\n") + f.limit;
        if (auto foreign = common::foreignEncodingReason(bytes, name); !foreign.empty())
            message += "\n" + foreign;
        return common::Error{message, path.string(), f.line, f.detail};
    }

    // The whole file is read: only now touch the program folder.
    const fs::path folder = flipFolder(programDir);
    if (!deck.empty() && !common::writeFileAtomic(common::findNoCase(folder, flip::kDeckFile),
                                                  joinLines(deck), common::FileRole::Work))
        return common::Error{kProjectReadFailed, (folder / flip::kDeckFile).string(), 0,
                             "the FLIP deck cannot be written"};
    // The FLIP folder is cleared even when a program-folder file stayed: a previous project's
    // FLIP_CAL.dat left there would be saved into this project with its next save.
    const bool workDeleted = deleteWorkFiles(programDir);
    const bool flipDeleted = deleteFlipWorkFiles(programDir, !deck.empty());
    if (reset) *reset = {workDeleted, flipDeleted};
    if (textCells) *textCells = in.textCells();
    data = std::move(fresh);
    return {};
}

}  // namespace project
