#include "standins/exchange/point_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/cp932.h"
#include "common/listline.h"

namespace tarvix {

namespace {

// Fw.d right-justified; a value that does not fit fills the field with asterisks.
void appendFixed(std::string& out, double value, int width, int decimals) {
    char buffer[64];
    // Correctly rounded on the exact binary value, as printf does, but far faster: a file
    // holds millions of these fields.
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    const auto length = end - buffer;
    if (ec != std::errc() || length > width || !std::isfinite(value)) {
        out.append(static_cast<size_t>(width), '*');
        return;
    }
    out.append(static_cast<size_t>(width - length), ' ');
    out.append(buffer, static_cast<size_t>(length));
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One 12-character column: blanks ignored, the leading number taken, 0 when there is none.
double readColumn(std::string_view piece) {
    size_t begin = 0, end = piece.size();
    while (begin < end && isBlank(piece[begin])) ++begin;
    while (end > begin && isBlank(piece[end - 1])) --end;
    if (begin == end) return 0.0;
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(piece.data() + begin, piece.data() + end, value);
    if (ec == std::errc() && ptr == piece.data() + end) return value;
    return common::leadingNumber(piece);  // blanks inside the field, a plus sign, a D exponent
}

bool blankLine(std::string_view line) {
    for (char c : line)
        if (!isBlank(c)) return false;
    return true;
}

}  // namespace

std::string formatPointText(const std::vector<PointPeaks>& peaks, float dt,
                            const std::vector<std::vector<float>>& histories) {
    std::string text;
    size_t steps = histories.empty() ? 0 : histories.front().size();
    text.reserve(peaks.size() * 32 + steps * (12 * (histories.size() + 1) + 2));
    for (const PointPeaks& p : peaks) {
        appendFixed(text, static_cast<float>(p.first), 15, 6);
        appendFixed(text, static_cast<float>(p.second), 15, 6);
        text += "\r\n";
    }
    for (size_t j = 0; j < steps; ++j) {
        // The time is formed in single precision, as the record files hold their time step.
        appendFixed(text, static_cast<float>(j) * dt, 12, 5);
        for (const auto& history : histories) appendFixed(text, history[j], 12, 5);
        text += "\r\n";
    }
    return text;
}

common::Result<PointText> parsePointText(std::string_view text, int points, int steps,
                                         const std::string& fileName) {
    PointText out;
    const auto fail = [&](int line) {
        return common::fail("ファイルの読込みに失敗しました。", fileName, line);
    };
    // Part 1: 2 * points list items, separated by commas, blanks or line ends.
    size_t pos = 0;
    int line = 1;
    std::vector<double> numbers;
    while (static_cast<int>(numbers.size()) < 2 * points) {
        while (pos < text.size() && (isBlank(text[pos]) || text[pos] == ',' || text[pos] == '\n')) {
            if (text[pos] == '\n') ++line;
            ++pos;
        }
        if (pos >= text.size()) return fail(line);
        size_t end = pos;
        while (end < text.size() && !isBlank(text[end]) && text[end] != ',' && text[end] != '\n')
            ++end;
        numbers.push_back(common::leadingNumber(text.substr(pos, end - pos)));
        pos = end;
    }
    for (int k = 0; k < points; ++k) out.peaks.push_back({numbers[2 * k], numbers[2 * k + 1]});
    if (points > 0) {
        // The rest of the last record's line must be empty: a further number there means a
        // file written for more points.
        size_t end = text.find('\n', pos);
        std::string_view rest =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        for (char c : rest)
            if (!isBlank(c) && c != ',') return fail(line);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        ++line;
    }
    out.histories.assign(static_cast<size_t>(std::max(points, 0)),
                         std::vector<double>(static_cast<size_t>(std::max(steps, 0)), 0.0));
    int j = 0;
    const int firstStepLine = line;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view row =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        if (j >= steps) {
            if (blankLine(row)) continue;  // blank lines after the last step are harmless
            return fail(firstStepLine + j);
        }
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (j == 0) out.dt = readColumn(row.substr(0, 12));
        if (j == 1) out.dt = readColumn(row.substr(0, 12)) - out.dt;
        for (int k = 1; k <= points; ++k) {
            const size_t at = static_cast<size_t>(12 * k);
            if (at >= row.size()) break;  // a short line gives zeros
            out.histories[k - 1][j] = readColumn(row.substr(at, 12));
        }
        ++j;
    }
    out.historiesShort = j < steps;
    return out;
}

common::Result<PointText> readPointText(const std::filesystem::path& file, int points, int steps) {
    const std::string name = file.filename().string();
    auto bytes = common::readFileBytes(file);
    if (!bytes) return common::fail("ファイルが開けません。", name);
    return parsePointText(*bytes, points, steps, name);
}

}  // namespace tarvix
