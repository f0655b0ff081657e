/*
 * Turns a ProjectData into the text of a condition file and puts it on disk, as a saved project or
 * as a work file in the program folder. The whole content is built in memory first, in CP932 with
 * CRLF line ends, so bad data is found before the target file is touched. The file carries no
 * labels: a value is known by its position alone, and the order of the write calls is therefore
 * the format. The working set and the FLIP set go through the same functions, one after the other.
 * Failures inside the formatting are thrown as WriteFailure and leave formatBytes as
 * common::Error.
 */
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "main/project/project_file.h"
#include "main/project/reset.h"

namespace project {
namespace fs = std::filesystem;

namespace {

// Strips only the ASCII blank; tabs and full-width blanks stay. For "  AB " b is 2 and e is 3, so
// two characters are kept; a text of blanks alone gives an empty string.
std::string trimBlanks(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

// A text item ends at the next double quote and a line at its line end, so neither may appear
// inside a text: a quote becomes an apostrophe and a line break a blank. Otherwise the file
// would not read back at all.
std::string lineSafe(std::string_view s) {
    // The text is still UTF-8 here, where the bytes of a multi-byte character are all 0x80 or
    // above, so a bytewise comparison cannot hit the middle of one. The length stays the same: a
    // CR LF pair becomes two blanks.
    std::string out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

// For quoted list items only. The job name is written as a bare line and goes through lineSafe
// alone, so it keeps its double quotes.
std::string itemSafe(std::string_view s) {
    std::string out = lineSafe(s);
    for (char& c : out)
        if (c == '"') c = '\'';
    return out;
}

// Thrown by the write functions to give up the whole file from any depth and caught in
// formatBytes. It does not derive from std::exception, so a handler for that type would let it
// pass. `detail` is the technical text of the resulting error, `reason` its message.
struct WriteFailure {
    explicit WriteFailure(std::string d, std::string r = {})
        : detail(std::move(d)), reason(std::move(r)) {}
    std::string detail;
    std::string reason;  // a second line of the message, for the user; empty when none
};

// Both ways of writing a double, real and reals, pass through here, so one NaN or infinity refuses
// the whole file instead of leaving a token in it that is no number.
double finite(double v) {
    if (!std::isfinite(v)) throw WriteFailure{"a value is not a finite number"};
    return v;
}

class FileBuilder {
public:
    // Holds a reference and empties the caller's string at once: the string must outlive the
    // builder, and anything it held before is lost.
    explicit FileBuilder(std::string& bytes) : m_bytes(bytes) { m_bytes.clear(); }

    // Converts, then adds the line end. Bytes that are already CP932, such as the deck's lines,
    // must go to raw directly, since a second conversion would garble them.
    void plain(std::string_view utf8) { raw(common::utf8ToCp932(utf8)); }
    void raw(std::string_view cp932) {
        m_bytes.append(cp932);
        m_bytes.append("\r\n");
    }
    // Each call uses a fresh ListWriter, so integer, real and text put exactly one value on a
    // line.
    void integer(long long v) { plain(common::ListWriter().integer(v).str()); }
    void real(double v) { plain(common::ListWriter().real(finite(v)).str()); }
    void text(std::string_view s) { plain(common::ListWriter().text(itemSafe(s)).str()); }
    template <typename Range>
    void reals(const Range& values) {
        // One writer for the whole range puts all its values on a single line, unlike repeated
        // calls of real, which give a line each.
        common::ListWriter w;
        for (double v : values) w.real(finite(v));
        plain(w.str());
    }

private:
    std::string& m_bytes;
};

// 23 lines, one value each, with flags as 1 or 0. The options are common to both sets and so are
// written once, before the working set. A value inserted in the middle would shift everything
// after it.
void writeOptions(FileBuilder& out, const AnalysisOptions& o) {
    out.integer(o.analysisMethod);
    out.real(o.elasticLimitFrequency);
    out.integer(o.judgeLiquefaction ? 1 : 0);
    out.integer(o.waveformCorrection ? 1 : 0);
    out.integer(o.flipWaveformCorrection ? 1 : 0);
    out.integer(o.nRangeCheck ? 1 : 0);
    out.integer(o.flipNRangeCheck ? 1 : 0);
    out.integer(o.calculateKh ? 1 : 0);
    out.integer(o.outputAtElevation ? 1 : 0);
    out.real(o.outputElevation);
    out.integer(o.computeResponseSpectrum ? 1 : 0);
    out.integer(o.periodDivisions);
    out.real(o.periodMin);
    out.real(o.periodMax);
    out.real(o.spectrumDamping);
    // The reserved values are written as they are held; leaving them out would move the lines that
    // follow.
    out.integer(o.reservedOptionA);
    out.integer(o.reservedOptionB);
    out.real(o.flipOutputElevation);
    out.integer(o.roundingRule);
    out.integer(o.roundingDigits);
    out.integer(o.designStandard);
    out.integer(o.applySmacFilter ? 1 : 0);
    out.integer(o.outputWave2E ? 1 : 0);
}

// Called once for each set. Scalars take a line each, while the coefficient tables take a line per
// table.
void writeConditions(FileBuilder& out, const ConditionsRecord& c) {
    out.integer(c.structureType);
    // The number of lines here follows the size of structParams, so changing that size changes the
    // file layout.
    for (const auto& slots : c.structParams) out.reals(slots);
    out.real(c.targetResidual);
    out.integer(c.frictionMat);
    out.reals(c.khCoefA);
    out.reals(c.khCoefB);
    out.reals(c.khCoefC);
    out.integer(c.periodFromGround ? 1 : 0);
    out.real(c.pierPeriod);
    out.real(c.pierDamping);
    out.real(c.lateralK25);
    out.real(c.lateralK35);
    out.integer(c.pierRetaining ? 1 : 0);
}

// Both ends are allowed: 0 means an empty table and kTableRows a full one, whose last index in the
// loops of writeGround is kTableRows - 1.
void checkCount(int count, const char* what) {
    if (count < 0 || count > kTableRows) throw WriteFailure{std::string(what) + " out of range"};
}

// Must run before writeGround for the same set: the counts checked here are the loop bounds there,
// and they tell a reader how many rows follow. The nsWaveCount and ewWaveCount fields of the
// record are not written.
void writeCounts(FileBuilder& out, const CountsRecord& c) {
    checkCount(c.layerCount, "layer count");
    checkCount(c.sptCount, "SPT count");
    checkCount(c.tbLayerCount, "Tb table count");
    checkCount(c.tuLayerCount, "Tu table count");
    // The wave is not bound by kTableRows, so only the sign is checked here; writeGround compares
    // the count with the samples held.
    if (c.inputWaveCount < 0) throw WriteFailure{"negative input-wave count"};
    out.integer(c.layerCount);
    out.integer(c.sptCount);
    out.integer(c.reservedCountA);
    out.integer(c.reservedCountB);
    out.integer(c.inputWaveCount);
    out.integer(c.reservedCountC);
    out.integer(c.dampingSetCount);
    out.integer(c.tbLayerCount);
    out.integer(c.tuLayerCount);
}

// Writes the rows announced by writeCounts: layers, Tb table, Tu table, site values, SPT points,
// then the input wave. A layer takes ten lines, so a layerCount of 3 gives 30; a count of 0 writes
// no line for its table.
void writeGround(FileBuilder& out, const DataSet& set) {
    const CountsRecord& n = set.counts;
    for (int i = 0; i < n.layerCount; ++i) {
        const LayerRecord& l = set.layers[i];
        out.real(l.topElevation);
        out.real(l.unitWeight);
        out.real(l.submergedUnitWeight);
        out.real(l.vs);
        out.integer(l.materialNo);
        out.integer(l.dampingNo);
        out.real(l.rayleighAlpha);
        out.real(l.rayleighBeta);
        out.real(l.k0);
        out.real(l.sublayerThickness);
    }
    for (int i = 0; i < n.tbLayerCount; ++i) {
        out.real(set.tbLayers[i].thickness);
        out.real(set.tbLayers[i].vs);
    }
    for (int i = 0; i < n.tuLayerCount; ++i) {
        out.real(set.tuLayers[i].thickness);
        out.real(set.tuLayers[i].vs);
    }
    // The site values are written whatever the counts are, including the SPT ones when there are
    // no SPT points.
    const SiteRecord& s = set.site;
    out.real(s.groundWaterElevation);
    out.real(s.surcharge);
    out.real(s.reservedSiteValue);
    out.real(s.baseDamping);
    out.real(s.sptGroundElevation);
    out.integer(s.sptOwnSurface);
    out.real(s.extraOverburden);
    for (int i = 0; i < n.sptCount; ++i) {
        const SptRecord& p = set.sptRecords[i];
        out.real(p.depth);
        out.real(p.n);
        out.real(p.fc);
        out.real(p.ip);
        out.integer(p.excluded ? 1 : 0);
    }
    const WaveRecord& w = set.inputWave;
    // The count may be smaller than the number of samples, and the rest is then not written. After
    // a reset the count is 0 with one sample held: that passes, and only the title and wave
    // settings are written. The cast is sound because writeCounts has refused negative counts.
    if (static_cast<size_t>(n.inputWaveCount) > w.acc.size())
        throw WriteFailure{"input-wave count larger than the samples held"};
    out.text(w.title);
    out.real(w.dt);
    out.integer(w.waveType);
    out.real(w.targetMax);
    out.integer(w.scaleToMax ? 1 : 0);
    out.real(w.peak);
    out.real(w.peakTime);
    for (int i = 0; i < n.inputWaveCount; ++i) out.real(w.acc[i]);
}

void writeCurves(FileBuilder& out, const ProjectData& data) {
    // All kUserCurves curves are written, used or not; one without points still takes its name
    // line and a 0.
    for (int i = 0; i < kUserCurves; ++i) {
        const MaterialCurveRecord& c = data.materialCurves[i];
        // pointCount indexes the strain, gRatio and damping arrays below, so it is checked before
        // use.
        if (c.pointCount < 0 || c.pointCount > kCurvePoints)
            throw WriteFailure{"curve point count out of range"};
        out.text(c.name);
        out.integer(c.pointCount);
        // One line per point with its three values: a curve of 3 points takes 5 lines together
        // with its name and count.
        for (int p = 0; p < c.pointCount; ++p)
            out.reals(std::array<double, 3>{c.strain[p], c.gRatio[p], c.damping[p]});
    }
}

// Relies on the FLIP layer count, which writeCounts has checked and written earlier in the file;
// no count is repeated here.
void writeFlipExtras(FileBuilder& out, const ProjectData& data) {
    const FlipData& f = data.flipData;
    out.reals(std::array<double, 3>{f.flipWaveCond[0], f.flipWaveCond[1], f.flipWaveCond[2]});
    out.text(f.flipDataFile);
    for (int i = 0; i < data.flip.counts.layerCount; ++i) {
        std::array<double, 7> row{};
        for (int k = 0; k < 7; ++k) {
            // The data is held by column and written by row. A column may be shorter than the
            // layer table: with 5 layers and 3 entries, rows 3 and 4 get 0.0, so each row still
            // has seven values.
            const auto& column = f.flipLayerColumns[k];
            row[k] = static_cast<size_t>(i) < column.size() ? column[i] : 0.0;
        }
        out.reals(row);
    }
}

// The deck's lines as the project file holds them; nullopt without a deck, or when it cannot
// be read (`unreadable` then says which).
std::optional<std::vector<std::string>> deckLines(const fs::path& programDir, bool& unreadable) {
    const fs::path folder = flipFolder(programDir);
    unreadable = false;
    // Testing for existence first separates the two empty results: no deck leaves `unreadable`
    // false, a deck that fails to read sets it.
    if (!common::existsNoCase(folder, flip::kDeckFile)) return std::nullopt;
    auto bytes = common::readFileBytes(common::findNoCase(folder, flip::kDeckFile));
    if (!bytes) {
        unreadable = true;
        return std::nullopt;
    }
    return common::splitLines(*bytes);
}

void writeDeck(FileBuilder& out, const fs::path& programDir) {
    bool unreadable = false;
    const auto lines = deckLines(programDir, unreadable);
    // Has to come before the test of `lines`, which is empty in this case too. Otherwise an
    // unreadable deck would be saved as 0 lines and the project would lose it without notice.
    if (unreadable) throw WriteFailure{"FLIP deck cannot be read"};
    if (!lines) {
        out.integer(0);
        return;
    }
    // A deck of exactly kMaxFlipDeckLines lines is still accepted. The second argument is the
    // reason shown to the user.
    if (lines->size() > static_cast<size_t>(kMaxFlipDeckLines))
        throw WriteFailure{"FLIP deck longer than 32767 lines",
                           flipDeckTooLongReason(lines->size())};
    out.integer(static_cast<long long>(lines->size()));
    // The lines are the deck's own bytes and are passed on without conversion; only their line
    // ends are made uniform.
    for (const auto& line : *lines) out.raw(line);
}

// The fixed message, and the reason on a second line when there is one.
std::string headline(const char* message, const std::string& reason) {
    return reason.empty() ? std::string(message) : std::string(message) + "\n" + reason;
}

// The file's bytes; a failure carries its reason as the message (empty when it has none).
common::Result<std::string> formatBytes(ProjectData& data, const fs::path& programDir) {
    std::string bytes;
    try {
        FileBuilder out(bytes);
        // Changes the caller's data, which is why it is not const; the trimmed name stays even if
        // the formatting fails later.
        data.options.jobName = trimBlanks(data.options.jobName);
        out.plain("000012");
        // An empty job name is written as 64 blanks, so its line is not empty.
        out.plain(data.options.jobName.empty() ? std::string(64, ' ')
                                               : lineSafe(data.options.jobName));
        writeOptions(out, data.options);
        writeConditions(out, data.working.conditions);
        writeCounts(out, data.working.counts);
        writeGround(out, data.working);
        writeCurves(out, data);
        // The FLIP set repeats the layout of the working set. Its extras and the deck follow, as
        // they exist once only.
        writeConditions(out, data.flip.conditions);
        writeCounts(out, data.flip.counts);
        writeGround(out, data.flip);
        writeFlipExtras(out, data);
        writeDeck(out, programDir);
    } catch (const WriteFailure& f) {
        // The file field stays empty because no path is known here; writeFailure fills it in and
        // puts its headline above the reason.
        return common::Error{f.reason, {}, 0, f.detail};
    }
    return bytes;
}

}  // namespace

fs::path projectFilePath(const std::string& basePath) {
    // The extension is appended to the string, not substituted, so a dot in the base name
    // survives: "A.1" gives "A.1.ZQT".
    const fs::path wanted = fs::path(basePath + ".ZQT");
    return common::findNoCase(wanted.parent_path(), wanted.filename().string());
}

fs::path snapshotPath(const fs::path& programDir, const std::string& ext) {
    return common::findNoCase(programDir, "ZQT_JKN." + ext);
}

std::vector<std::string> unheldTexts(const ProjectData& data) {
    // Pairs the label shown to the user with a pointer to the text in `data`; the pointers are
    // used only within this call.
    std::vector<std::pair<std::string, const std::string*>> texts = {
        {"業務名称", &data.options.jobName}};
    for (int i = 0; i < kUserCurves; ++i)
        texts.emplace_back("任意の材料特性 オリジナル" + std::to_string(i + 1) + "の名称",
                           &data.materialCurves[i].name);
    texts.emplace_back("入力波形のタイトル", &data.working.inputWave.title);
    texts.emplace_back("FLIP解析データの入力波形のタイトル", &data.flip.inputWave.title);
    texts.emplace_back("FLIP解析ﾌｧｲﾙ名", &data.flipData.flipDataFile);
    std::vector<std::string> named;
    for (const auto& [name, text] : texts) {
        const std::vector<std::string> unheld = common::cp932Unheld(*text);
        if (unheld.empty()) continue;
        std::string characters;
        for (const std::string& c : unheld) characters += c;
        // Names the field and only the characters CP932 cannot hold, not the whole text, so the
        // user sees what to replace.
        named.push_back(name + "「" + characters + "」");
    }
    return named;
}

std::string unheldTextsMessage(const ProjectData& data) {
    const std::vector<std::string> named = unheldTexts(data);
    // An empty result means every text fits; a caller can test for it before showing anything.
    if (named.empty()) return {};
    std::string message = kUnheldTextsMessage;
    for (const std::string& line : named) message += "\n" + line;
    return message;
}

std::string flipDeckTooLongReason(size_t lines) {
    return "FLIP解析ﾌｧｲﾙ(" + std::string(flip::kDeckFile) + ")が" + std::to_string(lines) +
           "行あり、条件ﾌｧｲﾙに保存できる" + std::to_string(kMaxFlipDeckLines) +
           "行を超えています。";
}

// Gives 0 both without a deck and when it cannot be read; writeDeck, in contrast, fails for the
// second case.
size_t flipDeckLines(const fs::path& programDir) {
    bool unreadable = false;
    const auto lines = deckLines(programDir, unreadable);
    return lines ? lines->size() : 0;
}

// Gives the bytes a save would write without writing a file. Even so it trims the job name in
// `data` and reads the deck from the FLIP folder.
common::Result<std::string> formatConditionFile(ProjectData& data, const fs::path& programDir) {
    auto bytes = formatBytes(data, programDir);
    if (!bytes) {
        common::Error failed = bytes.error();
        failed.message = headline(kProjectWriteFailed, failed.message);
        return failed;
    }
    return bytes;
}

namespace {

// Why the file could not be written, under the fixed message; nothing when it was written. The
// system's reason goes to `why` where there is one.
std::optional<common::Error> writeFailure(ProjectData& data, const fs::path& path,
                                          const char* message, const fs::path& programDir,
                                          common::FileRole role, std::error_code& why) {
    // Formatting comes before any access to the target, so a bad value or an overlong deck leaves
    // the existing file as it was.
    auto bytes = formatBytes(data, programDir);
    if (!bytes) {
        common::Error failed = bytes.error();
        failed.message = headline(message, failed.message);
        failed.file = path.string();
        return failed;
    }
    // A rename would get past a project the user made read-only: refuse it as rewriting the file
    // in place would.
    std::error_code ec;
    const fs::file_status existing = fs::status(path, ec);
    // Applies to saved projects only. If the status cannot be read or there is no regular file
    // yet, the write goes ahead and reports its own failure.
    if (role == common::FileRole::Saved && !ec && fs::is_regular_file(existing) &&
        (existing.permissions() & fs::perms::owner_write) == fs::perms::none)
        return common::Error{headline(message, "ファイルが読み取り専用です。"), path.string(), 0,
                             "the file is read-only"};
    if (!common::writeFileAtomic(path, *bytes, why, role))
        return common::Error{headline(message, common::writeFailureCause(path, why)), path.string(),
                             0, "the file cannot be written: " + why.message()};
    return std::nullopt;
}

// A project (`snapshot` false) or one of the program's work files, which the program writes
// anew whoever wrote the one before (a folder of programs that two users share). A project
// saved before is never cut short by a failed save: the user is told it stands, or, where its
// new contents went whole to a copy beside it and the write into the file itself failed half
// way, where they are (the cause names the copy).
common::Status writeFileAt(ProjectData& data, const fs::path& path, bool snapshot,
                           const fs::path& programDir) {
    std::error_code ec;
    // Must be taken before the write, as it tells whether there was an earlier project to reassure
    // the user about. Its error code is dropped; `why` is kept apart for the cause of the write
    // failure.
    const bool hadFile = !snapshot && fs::is_regular_file(fs::status(path, ec));
    std::error_code why;
    std::optional<common::Error> failure =
        writeFailure(data, path, snapshot ? kSnapshotWriteFailed : kProjectWriteFailed, programDir,
                     snapshot ? common::FileRole::Work : common::FileRole::Saved, why);
    if (!failure) return {};
    // Skipped when the cause reports a kept copy, because the old file may then be half
    // overwritten and the sentence would be false.
    if (hadFile && !common::keptCopy(why))
        failure->message += "\n以前の " + path.filename().string() + " はそのまま残っています。";
    return *failure;
}

}  // namespace

// An existing project wins, whatever the case of its name. For a new file the user's spelling is
// kept if it differs only in case: base "abc" with chosen "abc.zqt" gives "abc.zqt", while chosen
// "abc.txt" gives "abc.ZQT".
fs::path projectSaveTarget(const std::string& basePath, const fs::path& chosen) {
    const fs::path file = projectFilePath(basePath);
    std::error_code ec;
    if (fs::exists(file, ec) ||
        !common::equalsNoCase(file.filename().string(), chosen.filename().string()))
        return file;
    return chosen;
}

// The meaning of `name` depends on the flag: nonzero makes it the extension of a ZQT_JKN work file
// in the program folder, 0 the path of a project without its extension.
common::Status writeConditionFile(ProjectData& data, const std::string& name,
                                  std::int16_t workFileFlag, const fs::path& programDir) {
    const bool snapshot = workFileFlag != 0;
    const fs::path path = snapshot ? snapshotPath(programDir, name) : projectFilePath(name);
    return writeFileAt(data, path, snapshot, programDir);
}

// Takes the path as given, with no extension added and no search for another case, so it suits a
// path settled by projectSaveTarget.
common::Status writeProjectFileTo(ProjectData& data, const fs::path& file,
                                  const fs::path& programDir) {
    return writeFileAt(data, file, false, programDir);
}

}  // namespace project
