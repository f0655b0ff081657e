/*
 * Turns the lines of a wave file into accelerations scaled to the card's ACCMAX, or into an error
 * that names the place at fault. The card's form picks one of two readers. Both check the count
 * and time step before any sample is read, pass each sample through one strict number reader, and
 * return a wave only when the samples found equal the count declared.
 */
#include "standins/flip/wave_input.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "common/listline.h"

namespace flipstandin {

namespace {

using flip::kWaveFile;
constexpr size_t kShortHeaderLines = 8;
constexpr size_t kShortField = 16;
constexpr size_t kShortFieldsPerLine = 5;

// Takes a zero-based index and reports a one-based line, so passing the number of lines points
// just past the last one.
common::Error waveError(const std::string& reason, size_t lineIndex) {
    return common::fail(reason, kWaveFile, static_cast<int>(lineIndex) + 1);
}

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string notANumber(std::string_view text) {
    return "「" + std::string(trimmed(text)) + "」は有限の数値ではありません。";
}

// A blank is no number here, not a zero, so an empty line between long-form samples is refused.
std::optional<double> sample(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return std::nullopt;
    return common::strictNumber(text);  // refuses text, infinities and NaN
}

common::Status checkCountAndStep(long long count, double dt, size_t line) {
    if (count < 1 || count > kMaxSamples)
        return waveError("データ数 " + std::to_string(count) + " が 1 から " +
                             std::to_string(kMaxSamples) + " の範囲にありません。",
                         line);
    // Infinity would pass the comparison with zero, so finiteness is tested as well.
    if (!std::isfinite(dt) || !(dt > 0))
        return waveError("時間間隔は正の値でなければなりません。", line);
    return {};
}

common::Result<InputWave> readLongForm(const std::vector<std::string>& lines,
                                       const WaveCard& card) {
    // The count and step come from the card here, so the message is filed again under the deck,
    // without the wave file's line.
    if (auto ok = checkCountAndStep(card.count, card.dt, 0); !ok)
        return common::fail("「#---ACCMAX」カードの" + ok.error().message, flip::kDeckFile);
    // Only blank lines at the end are dropped; one in the middle still counts as a sample line and
    // fails below.
    size_t used = lines.size();
    while (used > 0 && trimmed(lines[used - 1]).empty()) --used;
    if (used != static_cast<size_t>(card.count))
        return waveError("データが " + std::to_string(used) +
                             " 個あり、「#---ACCMAX」カードのデータ数 " +
                             std::to_string(card.count) + " と合いません。",
                         used);
    InputWave wave;
    wave.dt = card.dt;
    wave.acc.reserve(used);
    for (size_t i = 0; i < used; ++i) {
        auto v = sample(lines[i]);
        if (!v) return waveError(notANumber(lines[i]), i);
        wave.acc.push_back(*v * card.accMax);
    }
    return wave;
}

common::Result<InputWave> readShortForm(const std::vector<std::string>& lines,
                                        const WaveCard& card) {
    // Must come first: the header reads below index the first line.
    if (lines.size() < kShortHeaderLines)
        return waveError(
            "先頭の " + std::to_string(kShortHeaderLines) + " 行（見出し）がありません。",
            lines.size());
    // Columns 17 to 22. The start is held to the line's length because substr throws when it
    // begins past the end.
    const long long count = common::roundHalfEven(common::leadingNumber(
        std::string_view(lines[0]).substr(std::min<size_t>(16, lines[0].size()), 6)));
    const double dt = common::leadingNumber(
        std::string_view(lines[0]).substr(std::min<size_t>(30, lines[0].size()), 15));
    if (auto ok = checkCountAndStep(count, dt, 0); !ok) return ok.error();

    InputWave wave;
    wave.dt = dt;
    for (size_t i = kShortHeaderLines; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // The last field may be cut short: a line of 40 characters gives two full fields and one
        // of 8.
        for (size_t f = 0; f < kShortFieldsPerLine && f * kShortField < line.size(); ++f) {
            const std::string_view text = line.substr(f * kShortField, kShortField);
            // A blank field ends this line only; reading goes on with the next.
            if (trimmed(text).empty()) break;
            auto v = sample(text);
            if (!v) return waveError(notANumber(text), i);
            wave.acc.push_back(*v);
        }
        // Checked after each line so that the error names the line that overran.
        if (wave.acc.size() > static_cast<size_t>(count))
            return waveError("データがデータ数 " + std::to_string(count) + " より多くあります。",
                             i);
    }
    // Only too few samples can get this far.
    if (wave.acc.size() != static_cast<size_t>(count))
        return waveError("データが " + std::to_string(wave.acc.size()) +
                             " 個あり、1 行目のデータ数 " + std::to_string(count) +
                             " と合いません。",
                         lines.size());
    double peak = 0;
    for (double a : wave.acc) peak = std::max(peak, std::fabs(a));
    // A zero peak would make the scale below a division by zero.
    if (peak == 0) return waveError("データがすべて 0 です（ACCMAX に合わせられません）。", 8);
    // With ACCMAX 2 and samples 4 and -5 the scale is 0.4, giving 1.6 and -2.
    const double scale = card.accMax / peak;
    for (double& a : wave.acc) a *= scale;
    return wave;
}

}  // namespace

common::Result<InputWave> readInputWave(const std::vector<std::string>& lines,
                                        const WaveCard& card) {
    return card.longForm ? readLongForm(lines, card) : readShortForm(lines, card);
}

}  // namespace flipstandin
