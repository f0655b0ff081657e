#include "main/graphs/input_wave_graph.h"

#include <cmath>

#include "common/listline.h"
#include "common/numfmt.h"
#include "main/graphs/axis_strips.h"

namespace graphs {
namespace {

const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

QString qs(const std::string& s) { return QString::fromStdString(s); }

void drawCurve(platform::PictureCanvas& plot, const std::vector<double>& y, double dt,
               const QColor& color) {
    for (size_t i = 0; i + 1 < y.size(); ++i)
        plot.line(static_cast<double>(i) * dt, y[i], static_cast<double>(i + 1) * dt, y[i + 1],
                  color);
}

// The target as the annotation shows it: the general form, or three decimals when the
// general form has fewer (300 -> 300.000, 312.1234 stays).
std::string targetText(double target) {
    std::string s = common::formatGeneral(target);
    size_t point = s.find('.');
    if (point == std::string::npos || s.size() - point - 1 < 3)
        s = common::formatPattern(target, "0.000");
    return s;
}

}  // namespace

double accelerationAxisMax(double peakMagnitude) {
    if (peakMagnitude < 5000) return (std::floor(peakMagnitude / 100.0) + 1) * 100.0;
    // Beyond any real record: the axis still holds the curve rather than collapse.
    return (std::floor(peakMagnitude / 1000.0) + 1) * 1000.0;
}

double accelerationTickStep(double axisMax) {
    if (axisMax <= 200) return 50;
    if (axisMax <= 5000) return 100;
    return axisMax / 10;
}

std::optional<int> timeAxisLength(long long count, double dt) {
    double seconds = std::floor(static_cast<double>(count) * dt);
    if (!(seconds >= 1) || seconds > 3600) return std::nullopt;
    return static_cast<int>(std::ceil(seconds / 10.0)) * 10;
}

void clearInputWaveGraph(const InputWaveGraphBoxes& boxes) {
    boxes.plot->clear();
    boxes.accAxis->clear();
    boxes.timeAxis->clear();
}

std::optional<std::string> drawInputWaveGraph(const InputWaveGraphBoxes& boxes,
                                              const project::WaveRecord& wave, long long count,
                                              const std::vector<double>* filtered,
                                              InputWaveGraphTexts* texts) {
    if (count <= 0 || static_cast<size_t>(count) > wave.acc.size()) return std::nullopt;
    const size_t n = static_cast<size_t>(count);

    platform::PictureCanvas& panel = *boxes.panel;
    panel.setTwipScale();
    panel.setForeColor(kBlack);
    const std::vector<QRectF> units = drawTimeHistoryUnits(panel);
    if (texts) texts->unitLabels = units;

    float largest = 0;  // single precision, as the axis has always been sized
    for (size_t i = 0; i < n; ++i)
        if (static_cast<float>(std::fabs(wave.acc[i])) > largest)
            largest = static_cast<float>(std::fabs(wave.acc[i]));
    const bool scaled = wave.scaleToMax;
    double factor = 1;
    double shownPeak = largest;
    // A wave of zeros cannot be scaled: it is shown flat as it is.
    if (scaled && largest > 0) {
        factor = wave.targetMax / static_cast<double>(largest);
        shownPeak = static_cast<float>(wave.targetMax);
    }
    const double top = accelerationAxisMax(shownPeak);
    auto length = timeAxisLength(count, wave.dt);
    // A peak near the largest double leaves no finite scale: only the unit labels are drawn.
    if (!length || !std::isfinite(2 * top * 1.06666666)) return std::nullopt;

    platform::PictureCanvas& plot = *boxes.plot;
    const double width = *length * 1.03333333333;
    const double left = -(*length * 0.03333333333 * 0.5);
    const double height = -(2 * top * 1.06666666);
    const double scaleTop = std::floor(top * 1.06666666);
    plot.setScale(left, scaleTop, width, height);
    boxes.timeAxis->setScale(left, 10, width, -10);
    boxes.accAxis->setScale(0, scaleTop, 10, height);
    plot.setDrawWidth(1);
    plot.setForeColor(kBlack);

    std::vector<double> shown(wave.acc.begin(), wave.acc.begin() + static_cast<long>(n));
    if (scaled)
        for (double& a : shown) a *= factor;

    const double dt = wave.dt;
    // The notes stand at three quarters of the scale width (a scale coordinate) and at fixed
    // fractions k of the scale height: y = (k - 0.5) x height.
    const double noteX = 0.75 * width;
    auto note = [&plot, noteX, height](double k, const std::string& text) {
        plot.printAt(noteX, (k - 0.5) * height, qs(text));
    };
    if (filtered && filtered->size() >= n) {
        const std::vector<double> f(filtered->begin(), filtered->begin() + static_cast<long>(n));
        drawCurve(plot, shown, dt, kGrey);
        size_t k = 0;
        for (size_t i = 0; i < n; ++i)
            if (std::fabs(f[i]) > std::fabs(f[k])) k = i;
        plot.setForeColor(kBlue);
        note(0.85, "  SMAC相当 " + common::formatPattern(f[k], "0.000") + "gal");
        note(0.9, "      時間 " + common::formatGeneral(static_cast<double>(k) * dt) + "sec");
        plot.setForeColor(kBlack);
        drawCurve(plot, f, dt, kBlue);
    } else {
        drawCurve(plot, shown, dt, kBlack);
    }
    note(0.05, "最大加速度 " + common::formatPattern(wave.peak, "0.000") + "gal");
    note(0.1, "      時間 " + common::formatGeneral(wave.peakTime) + "sec");
    note(0.15, "  データ数 " + common::formatGeneral(static_cast<double>(count)) + "個");
    note(0.2, "      間隔 " + common::formatGeneral(dt) + "sec");
    if (scaled) {
        plot.setForeColor(kRed);
        note(0.25, std::string(wave.peak < 0 ? "変換最大値 -" : "変換最大値 ") +
                       targetText(wave.targetMax) + "gal");
        plot.setForeColor(kBlack);
    }

    drawTimeHistoryTimeAxis(*boxes.timeAxis, *length, 10);
    // Each label about half a text height above its tick.
    drawTimeHistoryAccelerationAxis(*boxes.accAxis, top, accelerationTickStep(top),
                                    2 * top * (7.0 / 320) * 1.06666666);
    if (texts) {
        for (const auto& t : plot.printedTexts()) texts->annotations.push_back(t.rect);
        for (const auto& t : boxes.accAxis->printedTexts())
            texts->accelerationLabels.push_back(t.rect);
    }
    return wave.title;
}

}  // namespace graphs
