/*
 * Formats the number files exchanged with the calculator and the response engine, and reads the
 * filtered record back. A filter step writes its two inputs first, the calculator then runs
 * outside this code, and the result is read with the same sample count. Building and parsing text
 * are kept apart from file access, so both work on plain strings. Failures come back as false or
 * nullopt, never as a partial record.
 */
#include "main/waves/exchange_files.h"

#include <charconv>
#include <cmath>

#include "common/cp932.h"
#include "common/filecase.h"
#include "common/listline.h"
#include "common/numfmt.h"

namespace waves {
namespace {

const char* const kCrLf = "\r\n";

bool replaceFile(const std::filesystem::path& dir, const std::string& name,
                 std::string_view bytes) {
    // A differently cased copy of the file would be found first by some readers.
    common::removeNoCase(dir, name);
    return common::writeFileAtomic(dir / name, bytes);
}

// The whole item must be a number: "+12.5" gives 12.5, but "12.5gal", an empty item and a lone "+"
// give nullopt. The plus sign is skipped by hand because from_chars does not accept it, and the
// isfinite test is needed because from_chars does accept "inf" and "nan".
std::optional<double> number(std::string_view item) {
    std::string s(item);
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+') ++first;
    double v = 0;
    auto res = std::from_chars(first, last, v, std::chars_format::general);
    if (first == last || res.ec != std::errc() || res.ptr != last || !std::isfinite(v))
        return std::nullopt;
    return v;
}

}  // namespace

std::string smacSettingsText(double dt) {
    std::string out = common::ListWriter().real(dt).str() + kCrLf;
    out += common::ListWriter().integer(kSmacFilterCode).str() + kCrLf;
    return out;
}

std::string filterWaveText(std::span<const double> samples, double dt) {
    return filterWaveText(samples.size(), samples, dt);
}

// The count is printed as given and not compared with samples, so the first line can announce more
// samples than follow.
std::string filterWaveText(size_t count, std::span<const double> samples, double dt) {
    std::string out = common::PrintLine().add(static_cast<double>(count)).zone().add(dt).str();
    out += kCrLf;
    // An estimate only: "-123.45678901" with its line end takes 15 bytes, and longer values just
    // make the string grow.
    out.reserve(out.size() + samples.size() * 16);
    for (double a : samples) {
        out += common::formatPattern(a, "#######0.00000000");
        out += kCrLf;
    }
    return out;
}

// No unit is converted here: the peak must already be in m/s2, so 250 gal is passed as 2.5.
std::string engineWaveText(std::span<const double> samples, double dt, double peakMs2) {
    std::string out = common::ListWriter()
                          .integer(static_cast<long long>(samples.size()))
                          .real(dt)
                          .real(peakMs2)
                          .str();
    out += kCrLf;
    out.reserve(out.size() + samples.size() * 18);
    for (double a : samples) {
        out += common::formatPattern(a, "###0.0000000000");
        out += kCrLf;
    }
    return out;
}

bool writeFilterInputs(const std::filesystem::path& dir, std::span<const double> samples,
                       double dt) {
    return writeFilterInputs(dir, samples.size(), samples, dt);
}

bool writeFilterInputs(const std::filesystem::path& dir, size_t count,
                       std::span<const double> samples, double dt) {
    // The wave file is written only after the settings file succeeded; true means both are in
    // place.
    return replaceFile(dir, kSettingsFileName, smacSettingsText(dt)) &&
           replaceFile(dir, kFilterWaveFileName, filterWaveText(count, samples, dt));
}

bool writeEngineWaveFile(const std::filesystem::path& dir, std::span<const double> samples,
                         double dt, double peakMs2) {
    return replaceFile(dir, kEngineWaveFileName, engineWaveText(samples, dt, peakMs2));
}

// Rows are counted as groups of three items, and whatever follows the last needed row is not read.
// A count of 0 gives an empty record, not a failure.
std::optional<std::vector<double>> parseFilterResult(std::string_view text, size_t count,
                                                     std::string* detail) {
    common::ListReader in(text);
    std::vector<double> out;
    out.reserve(count);
    for (size_t row = 0; row < count; ++row) {
        for (int k = 0; k < 3; ++k) {
            // Taken before item() moves the reader on.
            int line = in.lineNumber();
            auto item = in.item();
            if (!item) {
                // Counts complete rows only: with 7 items for a count of 3, the message reports 2.
                if (detail)
                    *detail = std::to_string(count) + " 行のうち " + std::to_string(row) +
                              " 行しかありません";
                return std::nullopt;
            }
            auto v = number(*item);
            if (!v) {
                if (detail) *detail = "行 " + std::to_string(line) + ": 数値でない値";
                return std::nullopt;
            }
            // The first and third items are dropped, but they must still be valid numbers.
            if (k == 1) out.push_back(*v);
        }
    }
    return out;
}

std::optional<std::vector<double>> readFilterResult(const std::filesystem::path& dir, size_t count,
                                                    std::string* detail) {
    // Tested apart from opening, so that a missing file and an unreadable one give different
    // messages.
    if (!common::existsNoCase(dir, kFilterResultFileName)) {
        if (detail) *detail = std::string(kFilterResultFileName) + " がありません";
        return std::nullopt;
    }
    auto bytes = common::readFileBytes(common::findNoCase(dir, kFilterResultFileName));
    if (!bytes) {
        if (detail) *detail = std::string(kFilterResultFileName) + " を開けません";
        return std::nullopt;
    }
    return parseFilterResult(*bytes, count, detail);
}

}  // namespace waves
