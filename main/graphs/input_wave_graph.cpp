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

// The box a text printed at (x, y) covers, in pixels of the canvas.
QRectF textRect(const platform::PictureCanvas& c, double x, double y, const QString& text) {
    const double signX = c.scaleWidth() < 0 ? -1 : 1;
    const double signY = c.scaleHeight() < 0 ? -1 : 1;
    const QPointF a(c.toPixelX(x), c.toPixelY(y));
    const QPointF b(c.toPixelX(x + signX * c.textWidth(text)),
                    c.toPixelY(y + signY * c.textHeight(text)));
    return QRectF(a, b).normalized();
}

void record(std::vector<QRectF>* out, const QRectF& r) {
    if (out) out->push_back(r);
}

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

void drawAccelerationAxis(platform::PictureCanvas& axis, double top, std::vector<QRectF>* labels) {
    axis.setForeColor(kBlack);
    const double step = accelerationTickStep(top);
    axis.line(9, -top, 9, top);
    // Counted, not summed: at huge magnitudes adding a step may not change the value.
    const long long ticks = static_cast<long long>(std::floor(2 * top / step + 1e-9));
    // Labels stand at every tick while they fit, else at every 2nd, 5th, 10th ... tick; 0 keeps
    // its label.
    const long long every = labelEvery(step, 1.25 * axis.textHeight());
    const long long zero = static_cast<long long>(std::llround(top / step));
    // Numbers right-aligned to the ticks, in a smaller type when the widest would not fit.
    const QFont normal = axis.textFont();
    const QString widest = qs(common::formatPattern(-top, "###0"));
    const double room = 6.6;
    if (axis.textWidth(widest) > room)
        axis.setTextFont(
            platform::japaneseMonospaceFont(std::max(6.5, 9.0 * room / axis.textWidth(widest))));
    for (long long k = 0; k <= ticks; ++k) {
        const double v = -top + static_cast<double>(k) * step;
        axis.line(7, v, 9, v);
        if ((k - zero) % every != 0) continue;
        const QString text = qs(common::formatPattern(v, "###0"));
        const double x = std::max(0.0, 6.8 - axis.textWidth(text));
        const double y = std::min(v + axis.textHeight(text) / 2, axis.scaleTop());
        const double yIn =
            std::max(y, axis.scaleTop() + axis.scaleHeight() + axis.textHeight(text));
        axis.printAt(x, yIn, text);
        record(labels, textRect(axis, x, yIn, text));
    }
    axis.setTextFont(normal);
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
    // The labels are drawn again at every call; painting their place first keeps smoothed
    // text from darkening with each drawing.
    auto unitLabel = [&panel, texts](double x, double y, const QString& text) {
        // Kept inside the panel's border whatever the width of the type.
        const double right = panel.innerWidth() * platform::kTwipsPerPixel - 45;
        x = std::min(x, right - panel.textWidth(text));
        panel.box(x, y, x + panel.textWidth(text), y + panel.textHeight(text), panel.backColor(),
                  true);
        panel.printAt(x, y, text);
        if (texts) record(&texts->unitLabels, textRect(panel, x, y, text));
    };
    // Below the end of the time axis: beside it the panel has no room for the text.
    unitLabel(11160, 4455, QStringLiteral("(秒)"));
    unitLabel(240, 180, QStringLiteral("(gal)"));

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
    std::vector<QRectF>* placed = texts ? &texts->annotations : nullptr;
    // Annotations stand one text line apart (fixed fractions of the plot overlap in a taller
    // type), as a block at three quarters of the width, moved left when it would cross the edge.
    const double line = 1.2 * plot.textHeight();
    const double right = left + width;
    // Each annotation is a caption and a value: the captions right-aligned on one column and
    // the values after it, since blanks do not line texts up in a proportional type.
    struct Annotation {
        QString caption, value;
        QColor color;
    };
    auto drawBlock = [&](double topY, const std::vector<Annotation>& lines) {
        const double gap = plot.textWidth(QStringLiteral(" "));
        double captions = 0, values = 0;
        for (const auto& l : lines) {
            captions = std::max(captions, plot.textWidth(l.caption));
            values = std::max(values, plot.textWidth(l.value));
        }
        const double x =
            std::min(left + 0.75 * width, right - captions - gap - values - 0.01 * width);
        // One ground for the whole block, a little wider than its letters: the curve shows
        // neither between the rows nor right against a letter.
        QRectF block;
        double rowY = topY;
        for (const auto& l : lines) {
            block |= textRect(plot, x + captions - plot.textWidth(l.caption), rowY, l.caption)
                         .united(textRect(plot, x + captions, rowY, " " + l.value));
            rowY -= line;
        }
        block.adjust(-3, -1, 3, 2);
        auto scaleX = [&](double px) { return left + px * width / plot.innerWidth(); };
        auto scaleY = [&](double py) { return scaleTop + py * height / plot.innerHeight(); };
        plot.box(scaleX(block.left()), scaleY(block.top()), scaleX(block.right()),
                 scaleY(block.bottom()), plot.backColor(), true);
        double y = topY;
        for (const auto& l : lines) {
            plot.setForeColor(l.color);
            const double cx = x + captions - plot.textWidth(l.caption);
            // On the plot's background: the curve must not run through the numbers.
            plot.printOnBackground(cx, y, l.caption, plot.backColor());
            plot.printOnBackground(x + captions, y, " " + l.value, plot.backColor());
            record(placed, textRect(plot, cx, y, l.caption)
                               .united(textRect(plot, x + captions + gap, y, l.value)));
            y -= line;
        }
        plot.setForeColor(kBlack);
    };
    const double plotTop = scaleTop;
    const double plotBottom = scaleTop + height;
    if (filtered && filtered->size() >= n) {
        std::vector<double> f(filtered->begin(), filtered->begin() + static_cast<long>(n));
        drawCurve(plot, shown, dt, kGrey);
        size_t k = 0;
        for (size_t i = 0; i < n; ++i)
            if (std::fabs(f[i]) > std::fabs(f[k])) k = i;
        drawCurve(plot, f, dt, kBlue);
        drawBlock(
            plotBottom + 0.03 * -height + 2 * line,
            {{"SMAC相当", qs(common::formatPattern(f[k], "0.000") + "gal"), kBlue},
             {"時間", qs(common::formatGeneral(static_cast<double>(k) * dt) + "sec"), kBlue}});
    } else {
        drawCurve(plot, shown, dt, kBlack);
    }

    std::vector<Annotation> annotations = {
        {"最大加速度", qs(common::formatPattern(wave.peak, "0.000") + "gal"), kBlack},
        {"時間", qs(common::formatGeneral(wave.peakTime) + "sec"), kBlack},
        {"データ数", qs(common::formatGeneral(static_cast<double>(count)) + "個"), kBlack},
        {"間隔", qs(common::formatGeneral(dt) + "sec"), kBlack}};
    if (scaled) {
        annotations.push_back(
            {"変換最大値",
             qs(std::string(wave.peak < 0 ? "-" : "") + targetText(wave.targetMax) + "gal"), kRed});
    }
    drawBlock(plotTop - 0.03 * -height, annotations);

    drawTimeStrip(*boxes.timeAxis, *length, 10);
    drawAccelerationAxis(*boxes.accAxis, top, texts ? &texts->accelerationLabels : nullptr);
    return wave.title;
}

}  // namespace graphs
