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
    for (size_t i = 0; i + 1 < n; ++i)
        plot.line(static_cast<double>(i) * dt, y[i], static_cast<double>(i + 1) * dt, y[i + 1],
                  color);
}

void drawAccelerationAxis(platform::PictureCanvas& axis, double top) {
    const double step = outputAccelerationTickStep(top);
    // Counted, not summed, so that a large axis cannot lose a tick to rounding.
    const long long ticks = static_cast<long long>(std::floor(2 * top / step + 1e-9));
    std::vector<double> values;
    for (long long k = 0; k <= ticks; ++k) values.push_back(-top + static_cast<double>(k) * step);
    drawAmplitudeStrip(axis, values);
}

// The annotation lines stand at fixed fractions of the plot height; a line that would reach
// into the one above it moves down below it, and each is written on the plot's background so
// that the curve under it does not hide it. A line that would run past the right edge moves left.
void annotation(platform::PictureCanvas& plot, double x, double y, const QString& text) {
    const double right = plot.scaleLeft() + plot.scaleWidth();
    x = std::min(x, right - plot.textWidth(text) - plot.textWidth(QStringLiteral(" ")));
    double py = plot.toPixelY(y);
    const double h = plot.textRectAt(x, y, text).height();
    for (const auto& printed : plot.printedTexts())
        if (py < printed.rect.bottom() + 1 && py + h > printed.rect.top() - 1)
            py = printed.rect.bottom() + 1;
    y = plot.scaleTop() + py * plot.scaleHeight() / plot.innerHeight();
    plot.printOnBackground(std::max(plot.scaleLeft(), x), y, text, plot.backColor());
}

void unitLabel(platform::PictureCanvas& panel, double x, double y, const QString& text) {
    // Kept inside the panel's border whatever the width of the type.
    x = std::min(x, panel.innerWidth() * platform::kTwipsPerPixel - 45 - panel.textWidth(text));
    // Drawn again at every call: painting the place first keeps smoothed text from darkening.
    panel.box(x, y, x + panel.textWidth(text), y + panel.textHeight(text), panel.backColor(), true);
    panel.printAt(x, y, text);
}

}  // namespace

double outputAccelerationAxisMax(double magnitude) {
    if (!(magnitude > 100)) return 100;
    if (magnitude <= 5000) return std::ceil(magnitude / 100.0) * 100.0;
    return std::ceil(magnitude / 1000.0) * 1000.0;
}

double outputAccelerationTickStep(double axisMax) {
    if (std::floor(axisMax) <= 200) return 50;
    if (axisMax <= 5000) return 100;
    double step = 1000;
    while (2 * axisMax / step > 100) step *= 10;
    return step;
}

int outputTimeAxisLength(long long count, double dt) {
    const double seconds = std::floor(static_cast<double>(count) * dt);
    if (!(seconds > 10)) return 10;
    if (seconds <= 3600) return static_cast<int>(std::ceil(seconds / 10.0)) * 10;
    // Records of more than a day are not earthquakes; the axis stops growing there.
    return static_cast<int>(std::ceil(std::min(seconds, 86400.0) / 100.0)) * 100;
}

int outputTimeTickStep(int length) {
    if (length <= 3600) return 10;
    return 10 * ((length + 3599) / 3600);
}

OutputWaveScales outputWaveScales(double accMax, int timeLength) {
    return {-timeLength * 0.03333333333 * 0.5, timeLength * 1.03333333333,
            std::floor(accMax * 1.06666666), -std::floor(2 * accMax) * 1.06666666};
}

double outputWaveMagnitude(const project::OutputWaveRecord& wave, const OutputWaveOptions& o) {
    if (o.fixedMax) return std::fabs(*o.fixedMax);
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
    // Below the end of the time axis, where a three-digit last label cannot run into it.
    unitLabel(panel, 11160, 4455, QStringLiteral("(秒)"));
    unitLabel(panel, 240, 180, QStringLiteral("(gal)"));

    const double top = outputAccelerationAxisMax(outputWaveMagnitude(wave, options));
    const int length = outputTimeAxisLength(wave.count, wave.dt);
    const OutputWaveScales s = outputWaveScales(top, length);
    if (!std::isfinite(s.height) || s.height == 0) return result;
    platform::PictureCanvas& plot = *boxes.plot;
    plot.setScale(s.left, s.top, s.width, s.height);
    boxes.accAxis->setScale(0, s.top, 10, s.height);
    boxes.timeAxis->setScale(s.left, 10, s.width, -10);

    const size_t n = std::min(static_cast<size_t>(wave.count), wave.acc.size());
    const double dt = std::isfinite(wave.dt) ? wave.dt : 0;
    plot.setDrawWidth(1);
    drawCurve(plot, wave.acc, n, dt, options.filtered ? kGrey : kBlack);

    if (options.filtered) {
        // Only the filtered samples that exist are drawn.
        const size_t nf = std::min(n, wave.accFiltered.size());
        plot.setDrawWidth(2);
        drawCurve(plot, wave.accFiltered, nf, dt, kRed);
        plot.setDrawWidth(1);
        result.legendVisible = true;
    }

    // The notes after both curves, which would otherwise run through them.
    const double x = 0.75 * s.width;
    auto at = [&s](double k) { return k * s.height - 0.5 * s.height; };
    plot.setForeColor(kBlack);
    annotation(plot, x, at(0.05),
               qs("最大加速度 " + common::formatPattern(wave.peak, "0.00") + "gal"));
    annotation(plot, x, at(0.10), qs("      時間 " + common::formatGeneral(wave.peakTime) + "sec"));
    if (options.filtered) {
        plot.setForeColor(kRed);
        annotation(plot, x, at(0.15),
                   qs("最大加速度 " + common::formatPattern(wave.peakFiltered, "0.00") + "gal"));
        plot.setForeColor(kBlack);
    }

    drawTimeStrip(*boxes.timeAxis, length, outputTimeTickStep(length));
    drawAccelerationAxis(*boxes.accAxis, top);
    return result;
}

}  // namespace graphs
