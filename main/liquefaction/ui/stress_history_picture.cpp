#include "main/liquefaction/ui/stress_history_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/cp932.h"
#include "common/numfmt.h"
#include "main/project/caltool.h"
#include "main/reports/exchange/report_names.h"

namespace liquefaction {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kGrey(224, 224, 224);

// The stress axis in tenths of kN/m2 from which its ticks no longer fit a 16-bit counter.
constexpr double kLargestTickedAxis = 32760;
// The longest record in whole seconds that a 16-bit count holds.
constexpr long long kLongestTimedRecord = 32767;

// `value` in `pattern`, blanks before it up to `width` characters.
QString paddedNumber(double value, const char* pattern, int width) {
    return QString::fromStdString(project::padLeft(width, common::formatPattern(value, pattern)));
}

}  // namespace

void drawHistoryCurve(platform::PictureCanvas& plot, std::span<const double> h, double dt,
                      size_t first) {
    if (first >= h.size()) return;
    struct Vertex {
        size_t n;
        double y;
    };
    // Tens of samples share a pixel column in a long record: per column the polyline keeps its
    // first, lowest, highest and last sample in time order, which draws the same pixels with a
    // fraction of the lines.
    std::vector<Vertex> kept;
    const size_t count = h.size() - first;
    size_t n = 0;
    while (n < count) {
        const long column =
            static_cast<long>(std::floor(plot.toPixelX(static_cast<double>(n) * dt)));
        if (column > plot.innerWidth() + 1) {  // beyond the right edge: one segment out suffices
            kept.push_back({n, h[first + n]});
            break;
        }
        size_t end = n + 1;
        while (end < count && static_cast<long>(std::floor(
                                  plot.toPixelX(static_cast<double>(end) * dt))) == column)
            ++end;
        size_t low = n, high = n;
        for (size_t k = n; k < end; ++k) {
            if (h[first + k] < h[first + low]) low = k;
            if (h[first + k] > h[first + high]) high = k;
        }
        size_t picks[] = {n, std::min(low, high), std::max(low, high), end - 1};
        for (size_t k : picks)
            if (kept.empty() || kept.back().n != k) kept.push_back({k, h[first + k]});
        n = end;
    }
    for (size_t k = 0; k + 1 < kept.size(); ++k)
        plot.line(static_cast<float>(static_cast<double>(kept[k].n) * dt),
                  static_cast<float>(10.0 * kept[k].y),
                  static_cast<float>(static_cast<double>(kept[k + 1].n) * dt),
                  static_cast<float>(10.0 * kept[k + 1].y));
    if (kept.size() == 1) plot.point(0, static_cast<float>(10.0 * kept[0].y));
}

void drawTimeStrip(platform::PictureCanvas& axis, long long length, long long firstLabel) {
    axis.setForeColor(kBlack);
    const double l = static_cast<double>(length);
    axis.line(0, 9, l, 9);
    if (length <= 0) return;
    long long step = length <= 10 ? 1 : length <= 30 ? 5 : 10;
    // A record beyond the reach of a 16-bit second count (some nine hours) still gets a strip
    // that can be drawn: no more ticks than the longest record counted in seconds has.
    if (length > kLongestTimedRecord)
        while (length / step > kLongestTimedRecord / 10) step *= 10;
    for (long long t = 0; t <= length; t += step) {
        const double x = static_cast<double>(t);
        axis.line(x, 9, x, 7);
        axis.printAt(x - l / 60, 5, paddedNumber(static_cast<double>(firstLabel + t), "##0", 3));
    }
}

// `a` in tenths of kN/m2.
void drawStressStrip(platform::PictureCanvas& axis, double a) {
    axis.setForeColor(kBlack);
    axis.line(9, -a, 9, a);
    if (!(a > 0) || !std::isfinite(a)) return;
    const double top = std::floor(a);
    double step = top <= 100 ? 20 : top <= 500 ? 100 : 250;
    // An axis beyond the reach of a 16-bit tick counter (a peak above some 3274 kN/m2, far
    // beyond any soil's strength) still gets a strip that can be drawn: at most 40 ticks a side.
    if (top >= kLargestTickedAxis)
        while (top / step > 40) step *= 2;
    // The label's top-left corner 7/320 of the strip's height above its tick.
    const double rise = std::floor(2 * a) * (7.0 / 320.0) * 1.06666666;
    auto tick = [&axis, rise](double y) {
        axis.line(7, y, 9, y);
        axis.printAt(-1, y + rise, paddedNumber(y * 0.1, "###0", 5));
    };
    const long long up = static_cast<long long>(std::floor(top / step + 1e-9));
    const long long down = static_cast<long long>(std::floor(a / step + 1e-9));
    // The tick at 0 belongs to both halves; drawn once, its smoothed label keeps the weight of
    // the others.
    for (long long k = 0; k <= up; ++k) tick(static_cast<double>(k) * step);
    for (long long k = 1; k <= down; ++k) tick(-static_cast<double>(k) * step);
}

StressHistoryPicture::StressHistoryPicture()
    : panel(11535, 4695, platform::BorderStyle::FixedSingle),
      plot(10335, 3555),
      stressAxis(615, 3555),
      timeAxis(10335, 495) {
    panel.setBackColor(kGrey);
    plot.setBackColor(QColor(255, 255, 255));
    stressAxis.setBackColor(kGrey);
    timeAxis.setBackColor(kGrey);
    const QFont font = platform::japaneseMonospaceFont(9.0);
    plot.setTextFont(font);
    stressAxis.setTextFont(font);
    timeAxis.setTextFont(font);
    panel.setTextFont(platform::japaneseUiFont(9.0));
    // The report prints these pictures smaller than the wave pictures (166 pixels an inch at
    // one pixel a pixel): two pixels a pixel give them the paper's sharpness at half the size.
    for (platform::PictureCanvas* box : {&panel, &plot, &stressAxis, &timeAxis})
        box->setPrintRatio(kStressPrintRatio);
}

double signedPeak(std::span<const double> history) {
    float largest = 0;
    double peak = 0;
    for (double v : history) {
        if (std::fabs(v) > largest) {
            largest = static_cast<float>(std::fabs(v));
            peak = v;
        }
    }
    return peak;
}

double stressAxisHalfSpan(double peakMagnitude) {
    const float m = static_cast<float>(peakMagnitude);
    if (m <= 2.0f) return 2.0;
    double half = std::ceil(static_cast<double>(m) / 2.0) * 2.0;
    if (static_cast<float>(half) < m) half += 2.0;
    return half;
}

long long recordSeconds(long long count, double dt) {
    const double seconds = std::floor(static_cast<double>(count) * dt);
    return std::isfinite(seconds) ? static_cast<long long>(seconds) : 0;
}

bool drawStressHistory(StressHistoryPicture& p, std::span<const double> history, double dt,
                       bool mirroredLine) {
    p.plot.clear();
    p.stressAxis.clear();
    p.timeAxis.clear();
    p.panel.setTwipScale();
    p.panel.setForeColor(kBlack);
    // Painting the label's place first keeps smoothed text from darkening at every point.
    auto unitLabel = [&p](double x, double y, const QString& text) {
        p.panel.box(x, y, x + p.panel.textWidth(text), y + p.panel.textHeight(text),
                    p.panel.backColor(), true);
        p.panel.printAt(x, y, text);
    };
    unitLabel(11160, 4200, QStringLiteral("(秒)"));
    unitLabel(240, 180, QStringLiteral("(kN/m2)"));

    const double peak = signedPeak(history);
    const double a = 10.0 * stressAxisHalfSpan(std::fabs(peak));
    const long long length = recordSeconds(static_cast<long long>(history.size()), dt);
    if (length < 1) return false;
    const double t = static_cast<double>(length);
    const double left = -0.5 * 0.03333333333 * t, width = 1.03333333333 * t;
    const double top = std::floor(1.06666666 * a), height = -1.06666666 * std::floor(2 * a);
    p.plot.setScale(left, top, width, height);
    p.timeAxis.setScale(left, 10, width, -10);
    p.stressAxis.setScale(0, top, 10, height);

    p.plot.setDrawWidth(1);
    p.plot.setForeColor(kBlack);
    p.plot.setDrawStyle(platform::DrawStyle::Solid);
    drawHistoryCurve(p.plot, history, dt, 0);
    p.plot.line(0, 6 * peak, t, 6 * peak, kRed);
    if (mirroredLine) {
        p.plot.setDrawStyle(platform::DrawStyle::Dash);
        p.plot.line(0, -6 * peak, t, -6 * peak, kRed);
        p.plot.setDrawStyle(platform::DrawStyle::Solid);
    }
    drawTimeStrip(p.timeAxis, length, 0);
    drawStressStrip(p.stressAxis, a);

    p.plot.copyInto(p.panel, 840, 420);
    p.stressAxis.copyInto(p.panel, 240, 420);
    p.timeAxis.copyInto(p.panel, 840, 3960);
    p.panel.refresh();
    return true;
}

std::string stressPictureName(int pointNumber, bool flip) {
    return reports::stressPictureName(pointNumber, flip);
}

PictureRun saveStressPictures(project::DataSet& set,
                              const std::vector<std::vector<double>>& histories, double dt,
                              bool mirroredLine, bool flip, const std::filesystem::path& programDir,
                              const std::function<void()>& between) {
    PictureRun run;
    StressHistoryPicture picture;
    const int n = std::clamp<int>(set.counts.judgedSptCount, 0, project::kTableRows);
    // The peak the report prints beside a point is that of this run's history: a point whose
    // history could not be read has none, not the one of an earlier run. An excluded point has
    // no peak to print and keeps its value.
    for (int k = 1; k <= n; ++k) {
        project::SptRecord& point = set.sptRecords[k - 1];
        if (point.excluded == 0) point.sptExtraC = 0;  // TauPeak
    }
    for (int k = 1; k <= n && k <= static_cast<int>(histories.size()); ++k) {
        project::SptRecord& point = set.sptRecords[k - 1];
        if (point.excluded != 0) continue;
        const auto& history = histories[k - 1];
        point.sptExtraC = signedPeak(history);  // TauPeak
        if (drawStressHistory(picture, history, dt, mirroredLine)) {
            const std::string name = stressPictureName(k, flip);
            if (picture.panel.saveBmp(programDir / name, nullptr, common::FileRole::Work))
                ++run.saved;
            else
                run.unwritable.push_back(name);
        }
        if (between) between();
    }
    return run;
}

}  // namespace liquefaction
