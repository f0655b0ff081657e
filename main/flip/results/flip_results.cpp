#include "main/flip/results/flip_results.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "engines/response/exchange/files.h"
#include "engines/response/exchange/wave_ans_file.h"
#include "main/analysis/result_files.h"
#include "main/flip/deck/deck_lines.h"
#include "main/flip/deck/flip_deck.h"
#include "main/flip/results/flip_run_files.h"

namespace flip {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCrLf = "\r\n";
// Rows of FLIP's time histories: time 0 and one a sample of the longest wave a run takes
// (WAVE_ANS takes one fewer than the rows).
constexpr long long kMaxResultRows = kMaxWaveSamples + 1LL;
static_assert(kMaxWaveSamples == dravolt::kMaxWaveAnsSamples);

// Text lines of a file as views into its bytes (CR LF, LF or a lone CR end a line).
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    std::optional<std::string_view> next() {
        if (atEnd()) return std::nullopt;
        size_t end = m_pos;
        while (end < m_text.size() && m_text[end] != '\r' && m_text[end] != '\n') ++end;
        std::string_view line = m_text.substr(m_pos, end - m_pos);
        m_pos = end;
        if (m_pos < m_text.size() && m_text[m_pos] == '\r') ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
        ++m_number;
        return line;
    }
    int number() const { return m_number; }  // 1-based number of the line last read

private:
    std::string_view m_text;
    size_t m_pos = 0;
    int m_number = 0;
};

// Fields are cut by the deck's column rules: characters counted from 1, blanks ignored. The
// rows of FLIP's result files are plain ASCII, where a character is a byte; only a line with
// double-byte text needs the characters counted.
std::string_view columns(std::string_view line, int from, int to) {
    const size_t end = std::min(line.size(), static_cast<size_t>(to));
    for (size_t k = 0; k < end; ++k)
        if (static_cast<unsigned char>(line[k]) >= 0x80) return detail::columns(line, from, to);
    if (line.size() < static_cast<size_t>(from)) return {};
    return line.substr(static_cast<size_t>(from - 1), end - static_cast<size_t>(from - 1));
}

double field(std::string_view line, int from, int to) {
    return common::leadingNumber(columns(line, from, to));
}

long long intField(std::string_view line, int from, int to) {
    return common::roundHalfEven(field(line, from, to));
}

common::Error failure(const char* message, const std::string& file, int line, std::string detail,
                      std::string extra = {}) {
    common::Error e = common::fail(extra.empty() ? message : message + ("\n" + extra), file, line);
    e.detail = std::move(detail);
    return e;
}

// "ff.35：行数 102（上限 101）": what a table would have been asked to hold.
std::string limitText(const std::string& file, const char* what, long long value, long long limit) {
    return file + "：" + what + " " + std::to_string(value) + "（上限 " + std::to_string(limit) +
           "）";
}

}  // namespace

common::Status importFlipResultWave(const fs::path& programDir, project::ProjectData& data) {
    const std::string name = kFf24File;
    auto fail = [&](int line, const char* detail, std::string extra = {}) {
        return failure(kWaveImportError, name, line, detail, std::move(extra));
    };
    auto bytes = common::readFileBytes(common::findNoCase(workFolder(programDir), name));
    if (!bytes) return fail(0, "no ff.24");

    Lines in(*bytes);
    long long n = 0;
    bool found = false;
    while (auto header = in.next()) {
        n = intField(*header, 1, 5);
        if (intField(*header, 17, 21) == 1) {
            found = true;
            break;
        }
        if (n < 0) return fail(in.number(), "negative row count");
        for (long long k = 0; k <= n && !in.atEnd(); ++k) in.next();
    }
    if (!found || in.atEnd()) return fail(in.number(), "no acceleration block");
    const int headerLine = in.number();
    // The time step is taken between the first two rows: fewer cannot make a wave.
    if (n < 2) return fail(headerLine, "fewer than two rows");
    if (n > kMaxResultRows)
        return fail(headerLine, "too many rows", limitText(name, "データ数", n, kMaxResultRows));
    in.next();  // title

    std::string values;
    values.reserve(static_cast<size_t>(n) * 12);
    double firstTime = 0, dt = 0;
    for (long long k = 0; k < n; ++k) {
        auto row = in.next();
        if (!row) return fail(in.number(), "block shorter than its count");
        common::ListReader items(*row);
        auto t = items.real();
        auto v = items.real();
        if (!t || !v || !std::isfinite(*t) || !std::isfinite(*v))
            return fail(in.number(), "row is not two numbers");
        if (k == 0) {
            firstTime = *t;
            continue;
        }
        if (k == 1) {
            dt = *t - firstTime;
            if (!(dt > 0)) return fail(in.number(), "time step not positive");
        }
        values += common::formatPrintNumber(*v * 100.0);
        values += kCrLf;
    }
    const std::string text =
        common::PrintLine().add(static_cast<double>(n - 1)).zone().add(dt).str() + kCrLf + values;

    // Read back before the file is replaced: what is stored is what the calculator will read.
    auto wave = analysis::parseSurfaceWave(text);
    if (!wave) return fail(0, "surface wave does not read back");
    if (!common::writeFileAtomic(programDir / dravolt::kWaveAnsFile, text, common::FileRole::Work))
        return fail(0, "WAVE_ANS not written");
    common::removeOtherSpellings(programDir, dravolt::kWaveAnsFile);

    project::DataSet& set = data.flip;
    set.inputWave.resultDt = dt;
    set.outputWave.accFiltered.assign(1, 0.0);
    set.outputWave.peakFiltered = 0;
    // A wave of zeros has no peak: the previous run's must not stay beside it.
    set.outputWave.peak = 0;
    set.outputWave.peakTime = 0;
    set.fourierSpectrum = project::SpectrumRecord{};
    data.switches.filterSw = false;
    analysis::storeSurfaceWave(std::move(*wave), set.outputWave);
    return {};
}

namespace {

// One result file being read: its lines and the failure that names it.
class ResultFile {
public:
    ResultFile(const fs::path& folder, std::string name) : m_name(std::move(name)) {
        m_bytes = common::readFileBytes(common::findNoCase(folder, m_name));
        if (m_bytes) m_lines.emplace(*m_bytes);
    }

    const std::string& name() const { return m_name; }
    bool exists() const { return m_bytes.has_value(); }
    Lines& lines() { return *m_lines; }

    common::Error fail(const char* detail, std::string extra = {}) const {
        return failure(kResultsImportError, m_name, m_lines ? m_lines->number() : 0, detail,
                       std::move(extra));
    }
    common::Error missing() const { return failure(kResultsImportError, m_name, 0, "missing"); }
    common::Error pastEnd() const { return fail("file ends before its count"); }
    // Reads `value` rows (a count from columns 1-5) into a table of `limit` rows. A count above
    // the table stores the rows that fit before it is refused, as a reading row by row would.
    template <class Store>
    common::Status rows(long long value, long long limit, Store store) {
        if (value < 0) return fail("negative count");
        const long long fit = std::min(value, limit);
        for (long long i = 0; i < fit; ++i) {
            auto row = m_lines->next();
            if (!row) return pastEnd();
            store(static_cast<int>(i), *row);
        }
        if (value > limit)
            return fail("count above the table", limitText(m_name, "行数", value, limit));
        return {};
    }

private:
    std::string m_name;
    std::optional<std::string> m_bytes;
    std::optional<Lines> m_lines;
};

// A table file: a count on line 1, then that many rows; `store` takes each row's field.
template <class Store>
common::Status readTable(const fs::path& folder, const char* name, int from, int to,
                         long long limit, Store store) {
    ResultFile f(folder, name);
    if (!f.exists()) return f.missing();
    auto first = f.lines().next();
    if (!first) return f.pastEnd();
    return f.rows(intField(*first, 1, 5), limit,
                  [&](int i, std::string_view row) { store(i, field(row, from, to)); });
}

constexpr std::string_view kHistoryMarker = ", STRESS & FORCE";
constexpr std::string_view kHistoryMarkerMisspelt = ", STRESS & FOECE";
constexpr std::string_view kMaximaMarker = "ABS.MAX STRESS & FORCE";
// A stress history has one step a row of the surface wave: the same limit.
constexpr long long kMaxHistorySteps = kMaxResultRows;

// The text at a character boundary (a byte search alone could match inside a double-byte
// character); the byte search first, since nearly every line has no marker at all.
bool containsText(std::string_view line, std::string_view text) {
    return line.find(text) != std::string_view::npos &&
           detail::findText(line, text) != std::string_view::npos;
}

bool isHistoryHeader(std::string_view line) {
    return containsText(line, kHistoryMarker) || containsText(line, kHistoryMarkerMisspelt);
}

common::Status readHistories(const fs::path& folder, project::FlipData& fd) {
    ResultFile f(folder, kStressFile);
    if (!f.exists()) return f.missing();
    auto header = f.lines().next();
    if (!header) return f.pastEnd();
    std::vector<std::vector<double>> blocks;  // [step][element]
    // As many steps as were read, for every element a block gave; a failure keeps the rows
    // read before it.
    auto store = [&] {
        size_t rows = 0;
        for (const auto& block : blocks) rows = std::max(rows, block.size());
        fd.flipStressHistory.assign(rows, std::vector<double>(blocks.size(), 0.0));
        for (size_t s = 0; s < blocks.size(); ++s)
            for (size_t i = 0; i < blocks[s].size(); ++i) fd.flipStressHistory[i][s] = blocks[s][i];
    };
    while (header && isHistoryHeader(*header)) {
        if (static_cast<long long>(blocks.size()) >= kMaxHistorySteps) {
            store();
            return f.fail("too many history blocks",
                          limitText(f.name(), "応力履歴のステップ数", kMaxHistorySteps + 1,
                                    kMaxHistorySteps));
        }
        std::vector<double>& block = blocks.emplace_back();
        const common::Status read =
            f.rows(intField(*header, 1, 5), project::kTableRows,
                   [&](int, std::string_view row) { block.push_back(field(row, 36, 45)); });
        if (!read) {
            store();
            return read;
        }
        header = f.lines().next();
    }
    store();
    return {};
}

common::Status readStressMaxima(const fs::path& folder, project::FlipData& fd) {
    ResultFile f(folder, kStressFile);
    if (!f.exists()) return f.missing();
    std::optional<std::string_view> header;
    while ((header = f.lines().next()))
        if (containsText(*header, kMaximaMarker)) break;
    if (!header) return f.fail("no maxima block");
    return f.rows(intField(*header, 1, 5), project::kTableRows, [&](int i, std::string_view row) {
        fd.flipMaxStress[static_cast<size_t>(i)] = std::fabs(field(row, 36, 45));
    });
}

common::Status readNodeBlock(const fs::path& folder) {
    ResultFile f(folder, kNodeFile);
    if (!f.exists()) return f.missing();
    std::optional<std::string_view> line;
    while ((line = f.lines().next()))
        if (columns(*line, 1, 4) == "COOR") break;
    if (!line) return f.fail("no node block");
    // The node block is read through so that a file cut short is noticed; nothing is kept.
    while ((line = f.lines().next())) {
        if (columns(*line, 1, 5) == "     ") break;
        (void)intField(*line, 1, 5);
        (void)field(*line, 11, 20);
        (void)field(*line, 21, 30);
    }
    return {};
}

}  // namespace

common::Status readFlipResults(const fs::path& programDir, project::ProjectData& data) {
    const fs::path folder = workFolder(programDir);
    project::FlipData& fd = data.flipData;
    // A run's tables never mix with the previous run's rows.
    fd.flipMaxAcc.fill(0);
    fd.flipMaxStrain.fill(0);
    fd.flipMaxStress.fill(0);
    fd.flipMaxRelDisp.fill(0);
    fd.flipMaxVel.fill(0);
    fd.flipStressHistory.clear();

    {
        ResultFile f(folder, kMaxAccFile);
        if (!f.exists()) return f.missing();
        auto first = f.lines().next();
        if (!first) return f.pastEnd();
        const long long c = intField(*first, 1, 5);
        if (c < 0) return f.fail("negative count");
        // The first half of the rows: accelerations of the output points.
        const long long rows = common::roundHalfEven(static_cast<double>(c) / 2.0 - 1.0) + 1;
        const long long points = common::roundHalfEven(static_cast<double>(c) / 2.0);
        if (points > std::numeric_limits<std::int16_t>::max())
            return f.fail(
                "count above the table",
                limitText(f.name(), "行数", c, 2LL * std::numeric_limits<std::int16_t>::max()));
        fd.flipPointCount = static_cast<std::int16_t>(points);
        if (auto s = f.rows(rows, project::kTableRows,
                            [&](int i, std::string_view row) {
                                fd.flipMaxAcc[static_cast<size_t>(i)] =
                                    std::fabs(field(row, 6, 15)) * 100.0;
                            });
            !s)
            return s;
    }
    if (auto s = readTable(folder, kMaxStrainFile, 26, 35, project::kTableRows,
                           [&](int i, double v) {
                               fd.flipMaxStrain[static_cast<size_t>(i)] = std::fabs(v) * 100.0;
                           });
        !s)
        return s;
    if (auto s = readHistories(folder, fd); !s) return s;
    if (auto s = readStressMaxima(folder, fd); !s) return s;
    if (auto s = readTable(folder, kMaxDispFile, 6, 15, project::kFlipNodeRows,
                           [&](int i, double v) {
                               fd.flipMaxRelDisp[static_cast<size_t>(i)] = std::fabs(v) * 100.0;
                           });
        !s)
        return s;
    if (auto s = readTable(
            folder, kMaxVelFile, 6, 15, project::kFlipNodeRows,
            [&](int i, double v) { fd.flipMaxVel[static_cast<size_t>(i)] = std::fabs(v) * 100.0; });
        !s)
        return s;
    return readNodeBlock(folder);
}

}  // namespace flip
