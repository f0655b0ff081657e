/*
 * Builds the mode-dependent file names of the report and reads stored print settings. The name
 * functions choose between a one-dimensional and a FLIP form by the same flag, so code that writes
 * a file and code that looks for it agree when both pass that flag.
 */
#include "main/reports/exchange/report_names.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace reports {

std::string chapterFile(std::string_view oneDimensional, bool flip) {
    std::string name(oneDimensional);
    // The size test leaves a name of five characters or fewer unchanged instead of indexing past
    // its end.
    if (flip && name.size() > 5) name[5] = 'F';
    return name;
}

std::string responseProfileDrawing(bool flip) { return flip ? "CALSTR_F.PZK" : "CALSTR_S.PZK"; }
std::string judgementChartDrawing(bool flip) { return flip ? "EKIJYO2F.PZK" : "EKIJYO20.PZK"; }
std::string flChartDrawing(bool flip) { return flip ? "EKIJYO4F.PZK" : "EKIJYO40.PZK"; }
std::string soilColumnDrawing(bool flip) { return flip ? "EKIJYO3F.PZK" : "EKIJYO30.PZK"; }

namespace {

std::string number3(int k) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", k);
    return digits;
}

}  // namespace

std::string stressDrawingName(int point, bool flip) {
    return "STR" + number3(point) + (flip ? "F.PZK" : "S.PZK");
}

std::string stressPictureName(int point, bool flip) {
    return "せん断応力時刻歴" + number3(point) + (flip ? "F.BMP" : "S.BMP");
}

const char* stressDrawingPattern(bool flip) { return flip ? kFlipStressDrawings : kStressDrawings; }

std::optional<double> printSettingNumber(std::string_view stored) {
    size_t b = 0;
    size_t e = stored.size();
    while (b < e && (stored[b] == ' ' || stored[b] == '\t')) ++b;
    while (e > b && (stored[e - 1] == ' ' || stored[e - 1] == '\t')) --e;
    // std::from_chars accepts no leading plus, so one is skipped here. "+-1" keeps its plus and is
    // therefore refused.
    if (b < e && stored[b] == '+' && e - b > 1 && stored[b + 1] != '-') ++b;
    double value = 0;
    auto [p, ec] = std::from_chars(stored.data() + b, stored.data() + e, value);
    if (ec != std::errc() || p != stored.data() + e || !std::isfinite(value)) return std::nullopt;
    return value;
}

int printSettingValue(std::string_view stored) {
    const auto value = printSettingNumber(stored);
    // The bound comes before the cast because converting a double outside the range of int is
    // undefined.
    if (!value || !(std::fabs(*value) < 2147483647.0)) return 0;
    return static_cast<int>(*value);
}

}  // namespace reports
