/*
 * Sizes the axes of an acceleration time history and draws it with its notes. The wave's magnitude
 * gives the axis top, its sample count and interval the time length; both go into one set of
 * scales that the plot shares with its two axis strips, so that ticks and curve line up.
 * drawOutputWaveGraph runs that chain but clears nothing, so a fresh graph needs
 * clearOutputWaveGraph first.
 */
#include "main/graphs/output_wave_graph.h"

#include <algorithm>
#include <cmath>

#include "common/listline.h"
#include "common/numfmt.h"
#include "main/graphs/axis_strips.h"

namespace graphs {
namespace {

const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kRed(255, 0, 0);

QString qs(const std::string& s) { return QString::fromStdString(s); }

void drawCurve(platform::PictureCanvas& plot, const std::vector<double>& y, size_t n, double dt,
               const QColor& color) {
    // Not written as i < n - 1, which would wrap round at n = 0; fewer than two samples draw
    // nothing. The caller keeps n within y.
    for (size_t i = 0; i + 1 < n; ++i)
        plot.line(static_cast<double>(i) * dt, y[i], static_cast<double>(i + 1) * dt, y[i + 1],
                  color);
}

}  // namespace

double outputAccelerationAxisMax(double magnitude) {
    // The negated test sends NaN here too. Further up, 301 gives 400 and 5001 gives 6000.
    if (!(magnitude > 100)) return 100;
    if (magnitude <= 5000) return std::ceil(magnitude / 100.0) * 100.0;
    return std::ceil(magnitude / 1000.0) * 1000.0;
}

double outputAccelerationTickStep(double axisMax) {
    if (std::floor(axisMax) <= 200) return 50;
    if (axisMax <= 5000) return 100;
    // An axis of 60000 would take 120 steps of 1000 from end to end, so the step becomes 10000 and
    // leaves 12.
    double step = 1000;
    while (2 * axisMax / step > 100) step *= 10;
    return step;
}

int outputTimeAxisLength(long long count, double dt) {
    const double seconds = std::floor(static_cast<double>(count) * dt);
    // Part seconds are already dropped: 25.9 s counts as 25 and gives 30.
    if (!(seconds > 10)) return 10;
    if (seconds <= 3600) return static_cast<int>(std::ceil(seconds / 10.0)) * 10;
    // Records of more than a day are not earthquakes; the axis stops growing there.
    return static_cast<int>(std::ceil(std::min(seconds, 86400.0) / 100.0)) * 100;
}

int outputTimeTickStep(int length) {
    if (length <= 3600) return 10;
    // Rounds up to whole hours: a length of 3700 gives 7299 / 3600 = 2, a step of 20 s, so the
    // axis never has more than 360 steps.
    return 10 * ((length + 3599) / 3600);
}

OutputWaveScales outputWaveScales(double accMax, int timeLength) {
    // A length of 60 gives left -1 and width 62, one second of margin at each end. The negative
    // height makes values grow upwards: a maximum of 300 gives a top of 319 and a height of about
    // -640.
    return {-timeLength * 0.03333333333 * 0.5, timeLength * 1.03333333333,
            std::floor(accMax * 1.06666666), -std::floor(2 * accMax) * 1.06666666};
}

double outputWaveMagnitude(const project::OutputWaveRecord& wave, const OutputWaveOptions& o) {
    if (o.fixedMax) return std::fabs(*o.fixedMax);
    // A negative count becomes 0 before the cast, which would turn it into a huge size.
    const size_t n = static_cast<size_t>(std::max(0, wave.count));
    float largest = 0;
    auto over = [&largest](const std::vector<double>& a, size_t count) {
        for (size_t i = 0; i < std::min(count, a.size()); ++i)
            largest = std::max(largest, static_cast<float>(std::fabs(a[i])));
    };
    over(wave.acc, n);
    if (o.filtered) over(wave.accFiltered, n);
    return largest;
}

std::string outputWaveTitle(bool atElevation, double elevation, bool backAnalysis) {
    if (atElevation)
        return "任意標高の応答加速度波（" + common::formatPattern(elevation, "0.000") + "m）";
    return backAnalysis ? "基盤面の応答加速度波形" : "地表面の応答加速度波形";
}

void clearOutputWaveGraph(const OutputWaveGraphBoxes& boxes) {
    boxes.plot->clear();
    boxes.accAxis->clear();
    boxes.timeAxis->clear();
}

OutputWaveDrawn drawOutputWaveGraph(const OutputWaveGraphBoxes& boxes,
                                    const project::OutputWaveRecord& wave,
                                    const OutputWaveOptions& options) {
    OutputWaveDrawn result;
    if (wave.count <= 0) return result;
    result.drawn = true;

    platform::PictureCanvas& panel = *boxes.panel;
    panel.setTwipScale();
    panel.setForeColor(kBlack);
    drawTimeHistoryUnits(panel);

    const double top = outputAccelerationAxisMax(outputWaveMagnitude(wave, options));
    const int length = outputTimeAxisLength(wave.count, wave.dt);
    const OutputWaveScales s = outputWaveScales(top, length);
    // Stops an infinite axis before it reaches a scale; the unit labels are drawn by now and
    // `drawn` is true.
    if (!std::isfinite(s.height) || s.height == 0) return result;
    platform::PictureCanvas& plot = *boxes.plot;
    plot.setScale(s.left, s.top, s.width, s.height);
    boxes.accAxis->setScale(0, s.top, 10, s.height);
    boxes.timeAxis->setScale(s.left, 10, s.width, -10);

    const size_t n = std::min(static_cast<size_t>(wave.count), wave.acc.size());
    // With an interval of 0 all points fall on time 0 instead of at non-finite places.
    const double dt = std::isfinite(wave.dt) ? wave.dt : 0;
    plot.setDrawWidth(1);
    drawCurve(plot, wave.acc, n, dt, options.filtered ? kGrey : kBlack);

    // The notes over the first curve, the filtered one drawn over them.
    const double x = 0.75 * s.width;
    // k counts down from the upper edge: with a height of -640, 0.05 lands at 288 and 0.5 on the
    // zero line.
    auto at = [&s](double k) { return k * s.height - 0.5 * s.height; };
    plot.printAt(x, at(0.05), qs("最大加速度 " + common::formatPattern(wave.peak, "0.00") + "gal"));
    plot.printAt(x, at(0.10), qs("      時間 " + common::formatGeneral(wave.peakTime) + "sec"));

    if (options.filtered) {
        // Only the filtered samples that exist are drawn.
        const size_t nf = std::min(n, wave.accFiltered.size());
        plot.setDrawWidth(2);
        drawCurve(plot, wave.accFiltered, nf, dt, kRed);
        plot.setDrawWidth(1);
        result.legendVisible = true;
        plot.setForeColor(kRed);
        plot.printAt(x, at(0.15),
                     qs("最大加速度 " + common::formatPattern(wave.peakFiltered, "0.00") + "gal"));
        // The first notes above take the fore colour as they find it, so red must not stay behind
        // for the next drawing.
        plot.setForeColor(kBlack);
    }

    drawTimeHistoryTimeAxis(*boxes.timeAxis, length, outputTimeTickStep(length));
    // Each label above its tick by a share of the axis (14 gal for an axis of 300).
    drawTimeHistoryAccelerationAxis(*boxes.accAxis, top, outputAccelerationTickStep(top),
                                    std::floor(2 * top) * (7.0 / 320) * 1.06666666);
    return result;
}

}  // namespace graphs
