#include "calculator/exchange/input_files.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <system_error>

#include "calculator/exchange/rounding.h"
#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "common/numfmt.h"

namespace merenix {
namespace {

// The files were read as text, so CR LF arrives as LF; a lone CR stays a character. In place:
// a record's text is large, and a copy would touch as many fresh pages again. From one CR to
// the next the text moves as a block.
void toTextMode(std::string& text) {
    const size_t first = text.find("\r\n");
    if (first == std::string::npos) return;
    char* const begin = text.data();
    const char* const end = begin + text.size();
    char* out = begin + first;
    const char* in = out;
    while (in < end) {
        const auto* cr = static_cast<const char*>(std::memchr(in + 1, '\r', end - in - 1));
        const char* stop = cr ? cr : end;
        // in points at a CR: dropped when an LF follows.
        if (*in == '\r' && in + 1 < end && in[1] == '\n') ++in;
        out = std::copy(in, stop, out);
        in = stop;
    }
    text.resize(out - begin);
}

// Hands out a text in chunks of at most `limit` characters, each ending after its line end
// when that comes first, as a fixed-size line buffer reads it. A NUL ends the chunk's text.
class ChunkReader {
public:
    ChunkReader(std::string text, size_t limit) : m_text(std::move(text)), m_limit(limit) {
        toTextMode(m_text);
    }

    // The chunk, valid as long as the reader.
    bool next(std::string_view& chunk) {
        if (m_pos >= m_text.size()) return false;
        const size_t room = std::min(m_limit, m_text.size() - m_pos);
        const char* start = m_text.data() + m_pos;
        const auto* eol = static_cast<const char*>(std::memchr(start, '\n', room));
        const size_t length = eol ? static_cast<size_t>(eol - start) + 1 : room;
        m_pos += length;
        chunk = std::string_view(start, length);
        if (const auto* nul = static_cast<const char*>(std::memchr(start, '\0', length)))
            chunk = chunk.substr(0, static_cast<size_t>(nul - start));
        return true;
    }

    void skipLine() {
        const size_t eol = m_text.find('\n', m_pos);
        m_pos = eol == std::string::npos ? m_text.size() : eol + 1;
    }

private:
    std::string m_text;
    size_t m_limit;
    size_t m_pos = 0;
};

constexpr size_t kSettingsChunk = 255;
constexpr size_t kWaveChunk = 63;

// One value after another from ksq_dat.ksq. At the end of the file the line buffer keeps
// what is left of the last line read, so missing values read from that rest (normally 0).
class SettingsReader {
public:
    explicit SettingsReader(std::string_view bytes)
        : m_chunks(std::string(bytes), kSettingsChunk) {}

    void nextLine() {
        std::string_view chunk;
        while (m_chunks.next(chunk)) {
            m_line = chunk;
            if (m_line.empty() || m_line[0] != '$') {
                ++m_valueLines;
                return;
            }
        }
    }
    double fieldReal() {
        nextField(m_line, m_field);
        return textToDouble(m_field);
    }
    int fieldInt() {
        nextField(m_line, m_field);
        return textToInt(m_field);
    }
    double real() {
        nextLine();
        return fieldReal();
    }
    int integer() {
        nextLine();
        return fieldInt();
    }
    int valueLines() const { return m_valueLines; }

private:
    ChunkReader m_chunks;
    std::string m_line;
    std::string m_field;
    int m_valueLines = 0;
};

const char* const kCrLf = "\r\n";

// Codes whose run ends with sek_kh.dat: every code from 0 on except the wave-only filter.
bool writesKh(int filterCode) { return filterCode >= 0 && filterCode != code::kSmacB2; }

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

double textToDouble(std::string_view text) {
    // Only the plain decimal form is a number here: the hexadecimal, "inf" and "nan" forms
    // that strtod also takes are text without a number, so they give 0.
    auto digitAt = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    for (; digitAt(i); ++i) ++digits;
    if (i < text.size() && text[i] == '.') {
        for (++i; digitAt(i); ++i) ++digits;
    }
    if (digits == 0) return 0;
    size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (digitAt(j)) {
            while (digitAt(j)) ++j;
            end = j;
        }
    }
    // from_chars rounds as strtod does (correctly) and is much faster; it takes no '+' and
    // leaves the overflows and underflows, whose values strtod defines, to strtod.
    const size_t from = text[start] == '+' ? start + 1 : start;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + from, text.data() + end, value);
    if (ec == std::errc() && ptr == text.data() + end) return value;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const std::string number(text.substr(start, end - start));
    return strtod_l(number.c_str(), nullptr, cLocale);
}

int textToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    return static_cast<int>(v);
}

int nextField(std::string& line, std::string& field) {
    size_t p = 0;
    while (p < line.size() && (line[p] == ' ' || line[p] == ',')) ++p;
    const size_t start = p;
    if (p < line.size() && line[p] == '\'') {
        for (++p; p < line.size() && line[p] != '\'' && line[p] != ','; ++p) {
        }
        if (p < line.size() && line[p] == '\'') ++p;
    } else {
        while (p < line.size() && line[p] != ' ' && line[p] != ',') ++p;
    }
    field.assign(line, start, p - start);
    if (field == "-") return 0;
    line.erase(0, p);
    return 1;
}

int settingsLineCount(int filterCode) {
    switch (filterCode) {
        case code::kBreakwater:
            return 5;
        case code::kUserDefined:
            return 10;
        case code::kCantilever:
            return 9;
        default:
            return 7;
    }
}

int readSettings(CCalculate& calc, std::string_view fileBytes) {
    SettingsReader in(fileBytes);
    calc.filter = CFilter{};
    CFilter& f = calc.filter;
    calc.timeStep = in.real();
    f.filterCode = in.integer();
    if (f.filterCode == code::kBreakwater) {
        f.matUsed = in.integer();
        f.targetDeformation = in.real();
        f.reductionCoef = in.real();
        return in.valueLines();
    }
    f.wallHeight = in.real();
    f.periodTb = in.real();
    f.periodTu = in.real();
    f.deformation = in.real();
    f.reductionCoef = in.real();
    if (f.filterCode == code::kUserDefined) {
        in.nextLine();
        for (double& v : f.userFilter) v = in.fieldReal();
        in.nextLine();
        for (double& v : f.userKh) v = in.fieldReal();
        in.nextLine();
        for (double& v : f.userLimits) v = in.fieldReal();
    } else if (f.filterCode == code::kCantilever) {
        f.sGround = in.integer();
        f.subgradeK = in.real();
        f.refSubgradeK = f.sGround != 0 ? 550 : 1000;
    }
    return in.valueLines();
}

const char* waveFileName(int filterCode) {
    return filterCode == code::kSmacB2 ? kSmacWaveFile : kWaveFile;
}

const char* waveFileLabel(int filterCode) {
    return filterCode == code::kSmacB2 ? kSmacWaveLabel : kWaveFile;
}

std::string settingsText(const SettingsRecord& r) {
    std::string out;
    auto real = [&](double v) { out += common::ListWriter().real(v).str() + kCrLf; };
    auto integer = [&](long long v) { out += common::ListWriter().integer(v).str() + kCrLf; };
    real(r.timeStep);
    integer(r.filterCode);
    if (r.filterCode == code::kSpectrumOnly) return out;
    if (r.filterCode == code::kBreakwater) {
        integer(r.matUsed);
        real(r.targetDeformation);
        real(r.improvement);
        return out;
    }
    real(r.wallHeight);
    real(r.periodTb);
    real(r.periodTu);
    real(r.deformation);
    real(r.improvement);
    if (r.filterCode == code::kCantilever) {
        integer(r.sGround);
        real(r.subgradeK);
    }
    return out;
}

std::string surfaceWaveText(size_t count, double dt, std::span<const double> samples) {
    std::string out = common::PrintLine().add(static_cast<double>(count)).zone().add(dt).str();
    out += kCrLf;
    out.reserve(out.size() + samples.size() * 20);
    for (double a : samples) {
        out += common::formatPrintNumber(a);
        out += kCrLf;
    }
    return out;
}

std::string smacSettingsText(double dt) {
    std::string out = common::ListWriter().real(dt).str() + kCrLf;
    out += common::ListWriter().integer(code::kSmacB2).str() + kCrLf;
    return out;
}

std::string smacWaveText(size_t count, std::span<const double> samples, double dt) {
    std::string out = common::PrintLine().add(static_cast<double>(count)).zone().add(dt).str();
    out += kCrLf;
    out.reserve(out.size() + samples.size() * 16);
    for (double a : samples) {
        out += common::formatPattern(a, "#######0.00000000");
        out += kCrLf;
    }
    return out;
}

common::Status writeSmacInputs(const std::filesystem::path& dir, size_t count,
                               std::span<const double> samples, double dt) {
    if (auto st = common::writeWorkFile(dir, kSettingsFile, smacSettingsText(dt)); !st) return st;
    return common::writeWorkFile(dir, kSmacWaveFile, smacWaveText(count, samples, dt));
}

common::Status readSettingsFile(const std::filesystem::path& folder, CCalculate& calc) {
    const auto path = common::findNoCase(folder, kSettingsFile);
    const auto bytes = common::readFileBytes(path);
    if (!bytes) return common::fail(std::string("cannot open ") + kSettingsFile, path.string());
    const int valueLines = readSettings(calc, *bytes);
    // A file that ends before the values that the filter code computes with would give a
    // seismic coefficient from zeros; only the wave filter and the spectrum run are written
    // short on purpose (time step and code alone).
    auto problem = [&](std::string message) {
        return common::fail(std::move(message), path.string(), valueLines + 1);
    };
    if (valueLines == 0) return problem("ksq_dat.ksq holds no values");
    if (valueLines < 2) return problem("ksq_dat.ksq ends before its filter code");
    const int filterCode = calc.filter.filterCode;
    const int needed = settingsLineCount(filterCode);
    if (writesKh(filterCode) && valueLines < needed) {
        return problem("ksq_dat.ksq ends after " + std::to_string(valueLines) + " of the " +
                       std::to_string(needed) + " values of filter code " +
                       std::to_string(filterCode));
    }
    return {};
}

std::optional<std::string> waveTextProblem(std::string_view bytes, const std::string& label) {
    // Line 1 is the count the writers put there: a file that does not start with one is not a
    // wave file, and its lines must not turn into samples.
    size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
    if (i < bytes.size() && bytes[i] == '+') ++i;
    const size_t digitsFrom = i;
    unsigned long long count = 0;
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
        count = std::min<unsigned long long>(count * 10 + static_cast<unsigned>(bytes[i] - '0'),
                                             kMaxWaveSamples + 1);
    const bool endsField = i == bytes.size() || bytes[i] == ' ' || bytes[i] == ',' ||
                           bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n';
    if (i == digitsFrom || !endsField) return label + ": line 1 does not start with a sample count";
    const std::string tooLong = label + " holds more than " + std::to_string(kMaxWaveSamples) +
                                " samples, the longest record Merenix takes";
    if (count > kMaxWaveSamples) return tooLong;
    // The samples are the lines after line 1, whatever the count says.
    size_t lines = 0;
    for (size_t at = bytes.find('\n'); at != std::string_view::npos && at + 1 < bytes.size();
         at = bytes.find('\n', at + 1))
        if (++lines > kMaxWaveSamples) return tooLong;
    return std::nullopt;
}

namespace {

void readWaveText(CCalculate& calc, std::string text) {
    // Room for the padded record at once: grown sample by sample, the vectors would copy
    // themselves into fresh memory a dozen times. (A line longer than a chunk gives more
    // samples than lines; then they grow.)
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    size_t room = 1;
    while (room <= lines && room <= kMaxWaveSamples) room *= 2;
    calc.re.reserve(room);
    calc.im.reserve(room);
    ChunkReader in(std::move(text), kWaveChunk);
    in.skipLine();  // count and time step: the time step of ksq_dat.ksq is the one used
    std::string_view chunk;
    while (in.next(chunk)) calc.re.push_back(textToDouble(chunk));
    calc.sampleCount = static_cast<double>(calc.re.size());

    size_t n = 1;
    while (static_cast<double>(n) <= calc.sampleCount) n *= 2;
    calc.fftLength = calc.fftDivisor = static_cast<double>(n);
    calc.re.resize(n, 0.0);
    calc.im.assign(n, 0.0);

    // Filled as it grows: zeros written first would be a pass over fresh memory for nothing.
    calc.freqAxis.clear();
    calc.freqAxis.reserve(n);
    for (size_t i = 0; i < n; ++i)
        calc.freqAxis.push_back(static_cast<double>(i) / calc.timeStep / static_cast<double>(n));

    calc.beforeMax = calc.beforeMin = calc.beforeAbsMax = 0;
    for (double v : calc.re) {
        // Compared with the value already stored, which is the rounded one.
        if (v > calc.beforeMax) calc.beforeMax = roundDecimals(v, 3);
        if (v < calc.beforeMin) calc.beforeMin = roundDecimals(v, 3);
        if (std::fabs(v) > calc.beforeAbsMax) calc.beforeAbsMax = roundDecimals(std::fabs(v), 3);
    }
    calc.asymmetryRatio =
        roundDecimals(std::fabs(calc.beforeMax + calc.beforeMin) / calc.beforeAbsMax, 5);
}

}  // namespace

common::Status readWaveFile(const std::filesystem::path& folder, CCalculate& calc) {
    const int filterCode = calc.filter.filterCode;
    const auto path = common::findNoCase(folder, waveFileName(filterCode));
    auto bytes = common::readFileBytes(path);
    if (!bytes)
        return common::fail(std::string("cannot open ") + waveFileLabel(filterCode), path.string());
    if (auto problem = waveTextProblem(*bytes, waveFileLabel(filterCode)))
        return common::fail(*problem, path.string());
    readWaveText(calc, std::move(*bytes));
    return {};
}

void readWave(CCalculate& calc, std::string_view fileBytes) {
    readWaveText(calc, std::string(fileBytes));
}

}  // namespace merenix
