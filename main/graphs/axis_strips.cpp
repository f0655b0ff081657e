#include "main/graphs/axis_strips.h"

#include <algorithm>
#include <cmath>

#include "common/numfmt.h"
#include "main/project/caltool.h"

namespace graphs {
namespace {

QString wholeNumber(double v) { return QString::fromStdString(common::formatPattern(v, "###0")); }

// Scale units per pixel, as magnitudes.
double unitsPerPixelX(const platform::PictureCanvas& c) {
    return std::abs(c.scaleWidth()) / std::max(1, c.innerWidth());
}
double unitsPerPixelY(const platform::PictureCanvas& c) {
    return std::abs(c.scaleHeight()) / std::max(1, c.innerHeight());
}

}  // namespace

long long labelEvery(double spacing, double needed) {
    if (!(spacing > 0) || !std::isfinite(spacing)) return 1;
    for (long long decade = 1; decade < (1LL << 50); decade *= 10)
        for (long long k : {1LL, 2LL, 5LL})
            if (static_cast<double>(k * decade) * spacing >= needed) return k * decade;
    return 1LL << 50;
}

void drawTimeStrip(platform::PictureCanvas& strip, long long length, long long step) {
    strip.setForeColor(Qt::black);
    strip.line(0, 9, static_cast<double>(length), 9);
    if (length <= 0 || step <= 0) return;
    // The widest label and a blank of room beside it.
    const double needed =
        strip.textWidth(wholeNumber(static_cast<double>(length)) + QStringLiteral("0"));
    // Tick marks keep a few pixels apart on a long record, and every label stands on a tick.
    const long long tickEvery = labelEvery(static_cast<double>(step), 4 * unitsPerPixelX(strip));
    long long every = labelEvery(static_cast<double>(step), needed);
    while (every % tickEvery != 0)
        every = labelEvery(static_cast<double>(step), static_cast<double>((every + 1) * step));
    const double left = strip.scaleLeft();
    const double right = left + strip.scaleWidth();
    const long long ticks = length / step;
    for (long long k = 0; k <= ticks; k += tickEvery) {
        const double t = static_cast<double>(k * step);
        strip.line(t, 9, t, 7);
        if (k % every != 0) continue;
        const QString text = wholeNumber(t);
        const double w = strip.textWidth(text);
        const double x = std::clamp(t - w / 2, left, right - w - unitsPerPixelX(strip));
        strip.printAt(x, 5, text);
    }
}

void drawAmplitudeStrip(platform::PictureCanvas& strip, const std::vector<double>& ticks) {
    strip.setForeColor(Qt::black);
    if (ticks.empty()) return;
    strip.line(9, ticks.front(), 9, ticks.back());
    const long long count = static_cast<long long>(ticks.size());
    const double textH = strip.textHeight();
    const double needed = textH + 2 * unitsPerPixelY(strip);
    const double spacing = count > 1 ? (ticks.back() - ticks.front()) / (count - 1) : needed;
    const long long every = labelEvery(spacing, needed);
    long long anchor = 0;
    for (long long k = 0; k < count; ++k)
        if (ticks[static_cast<size_t>(k)] == 0) anchor = k;
    std::vector<bool> labelled(ticks.size());
    for (long long k = 0; k < count; ++k)
        labelled[static_cast<size_t>(k)] = (k - anchor) % every == 0;
    // The ends tell the range: they win over an inner label that would touch them.
    for (size_t end : {size_t{0}, ticks.size() - 1}) {
        labelled[end] = true;
        for (size_t k = 0; k < ticks.size(); ++k)
            if (k != end && std::abs(ticks[k] - ticks[end]) < needed) labelled[k] = false;
    }

    const QFont normal = strip.textFont();
    double widest = 0;
    for (size_t k = 0; k < ticks.size(); ++k)
        if (labelled[k]) widest = std::max(widest, strip.textWidth(wholeNumber(ticks[k])));
    const double room = 6.8 - unitsPerPixelX(strip);
    if (widest > room)
        strip.setTextFont(platform::japaneseMonospaceFont(std::max(6.0, 9.0 * room / widest)));
    const double top = strip.scaleTop();
    const double bottom = top + strip.scaleHeight();
    const double up = strip.scaleHeight() < 0 ? 1.0 : -1.0;  // scale units grow upwards
    for (size_t k = 0; k < ticks.size(); ++k) {
        const double v = ticks[k];
        strip.line(7, v, 9, v);
        if (!labelled[k]) continue;
        const QString text = wholeNumber(v);
        const double h = strip.textHeight(text);
        double y = v + up * h / 2;
        // Inside the strip: the top edge of the text no higher than the strip's, its bottom
        // edge no lower.
        if (up > 0) {
            y = std::min(y, top);
            y = std::max(y, bottom + h);
        } else {
            y = std::max(y, top);
            y = std::min(y, bottom - h);
        }
        strip.printAt(std::max(0.0, 6.8 - strip.textWidth(text)), y, text);
    }
    strip.setTextFont(normal);
}

std::vector<QRectF> drawTimeHistoryUnits(platform::PictureCanvas& panel) {
    const QFont font = panel.textFont();
    // The panel's own type, the forms' proportional one, in which "(秒)" fits between the end of
    // the time axis and the panel's border.
    panel.setTextFont(platform::japaneseUiFont(9));
    const double inner = panel.innerWidth() * platform::kTwipsPerPixel;
    std::vector<QRectF> placed;
    auto unit = [&panel, &placed, inner](double x, double y, const QString& text) {
        // Within the border should a wider type stand in.
        x = std::min(x, inner - panel.textWidth(text));
        // Drawn again at every call: painting the place first keeps smoothed text from
        // darkening.
        panel.box(x, y, x + panel.textWidth(text), y + panel.textHeight(text), panel.backColor(),
                  true);
        panel.printAt(x, y, text);
        placed.push_back(panel.textRectAt(x, y, text));
    };
    unit(11160, 4200, QStringLiteral("(秒)"));
    unit(240, 180, QStringLiteral("(gal)"));
    panel.setTextFont(font);
    return placed;
}

void drawTimeHistoryTimeAxis(platform::PictureCanvas& strip, long long length, long long step) {
    strip.setForeColor(Qt::black);
    strip.line(0, 9, static_cast<double>(length), 9);
    if (length <= 0 || step <= 0) return;
    auto label = [](double t) {
        return QString::fromStdString(project::padLeft(3, wholeNumber(t).toStdString()));
    };
    const long long every =
        labelEvery(static_cast<double>(step), strip.textWidth(label(static_cast<double>(length))));
    const double shift = static_cast<double>(length) / 60;
    const double right = strip.scaleLeft() + strip.scaleWidth();
    const long long ticks = length / step;
    for (long long k = 0; k <= ticks; ++k) {
        const double t = static_cast<double>(k * step);
        strip.line(t, 9, t, 7);
        if (k % every != 0) continue;
        const QString text = label(t);
        // Four digits (an axis of 1000 s or more) are more than the three columns: the last
        // label stays inside the strip.
        strip.printAt(std::min(t - shift, right - strip.textWidth(text)), 5, text);
    }
}

void drawTimeHistoryAccelerationAxis(platform::PictureCanvas& strip, double top, double step,
                                     double labelRise) {
    strip.setForeColor(Qt::black);
    strip.line(9, -top, 9, top);
    if (!(step > 0) || !(top > 0)) return;
    // Counted, not summed, so that a large axis cannot lose a tick to rounding.
    const long long ticks = static_cast<long long>(std::floor(2 * top / step + 1e-9));
    const long long every = labelEvery(step, strip.textHeight());
    const long long zero = std::llround(top / step);
    const double blank = strip.textWidth(QStringLiteral(" "));
    for (long long k = 0; k <= ticks; ++k) {
        const double v = -top + static_cast<double>(k) * step;
        strip.line(7, v, 9, v);
        if ((k - zero) % every != 0) continue;
        const std::string digits = wholeNumber(v).toStdString();
        const QString text = QString::fromStdString(project::padLeft(5, digits));
        const double blanks = static_cast<double>(text.size()) - static_cast<double>(digits.size());
        strip.printAt(std::max(-1.0, strip.scaleLeft() - blanks * blank), v + labelRise, text);
    }
}

}  // namespace graphs
