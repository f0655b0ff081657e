/*
 * Turns the wave records of the project data into two time-history graphs and composes those
 * pictures into bitmap files. Both drawing functions settle the common length, amplitude maximum
 * and time-axis length first, then scale the canvases, draw curves, print notes and fill the
 * strips. The maximum returned by the input graph is meant to be passed to the corrected graph, so
 * the input is drawn first. Exporting copies what the canvases hold at that moment, so it belongs
 * after drawing. Nothing is kept here between calls; the pictures live in the caller's GraphBoxes.
 */
#include "main/waves/ui/wave_editor_graphs.h"

#include <algorithm>
#include <cmath>

#include "common/cp932.h"
#include "common/listline.h"
#include "common/numfmt.h"
#include "main/graphs/axis_strips.h"
#include "main/waves/editor/wave_editor.h"

namespace waves::editor {
namespace {

const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

QString qs(const std::string& s) { return QString::fromStdString(s); }

// n, or 0 when the two components cannot share one time axis.
long long drawnLength(const project::ProjectData& data) {
    const long long n = std::max(data.working.counts.nsWaveCount, data.working.counts.ewWaveCount);
    if (n <= 0) return 0;
    // Only two positive, different steps are refused. A component whose step is still 0 does not
    // stop the other from being drawn.
    if (data.nsWave.dt > 0 && data.ewWave.dt > 0 && data.nsWave.dt != data.ewWave.dt) return 0;
    return n;
}

// Once drawnLength has returned a length, two positive steps are equal, so the order of the tests
// does not matter. A result of 0 makes timeAxisLength return 0, and no curve is drawn.
double axisStep(const project::ProjectData& data) {
    if (data.ewWave.dt > 0) return data.ewWave.dt;
    if (data.nsWave.dt > 0) return data.nsWave.dt;
    return 0;
}

void unitTexts(platform::PictureCanvas& container) {
    container.setTwipScale();
    container.setForeColor(kBlack);
    // Painting the place first keeps smoothed text from darkening at every drawing.
    auto put = [&container](double x, double y, const QString& text) {
        container.box(x, y, x + container.textWidth(text), y + container.textHeight(text),
                      container.backColor(), true);
        container.printAt(x, y, text);
    };
    put(7900, 2800, QStringLiteral("(秒)"));
    put(240, 180, QStringLiteral("(gal)"));
}

// Takes the largest magnitude from the samples themselves, not from the stored peak, in the single
// precision amplitudeAxisMax expects. The count is cut to the samples present. A NaN sample is
// passed over because std::max keeps its first argument when the comparison fails.
float peakOf(const project::WaveRecord& w, long long count) {
    float m = 0;
    const long long n = std::min<long long>(count, static_cast<long long>(w.acc.size()));
    for (long long i = 0; i < n; ++i)
        m = std::max(m, static_cast<float>(std::fabs(w.acc[static_cast<size_t>(i)])));
    return m;
}

// Leaves a margin round the axes and gives the strips the same ranges as the plots, so ticks line
// up with curves. For length 60 and maximum 300, x runs from -1 to 61 and y from 330 down to -330.
// The negative height makes positive accelerations point upwards. The vertical range must stay
// symmetric about 0, because notes relies on it.
void setScales(const GraphBoxes& b, int length, double axisMax) {
    const double left = -0.5 * 0.03333333333 * length;
    const double width = 1.03333333333 * length;
    const double top = std::floor(1.1 * axisMax);
    const double height = -1.1 * std::floor(2 * axisMax);
    for (platform::PictureCanvas* p : {b.plot, b.nsPlot, b.ewPlot})
        if (p) p->setScale(left, top, width, height);
    b.timeAxis->setScale(left, 10, width, -10);
    b.accAxis->setScale(0, top, 10, height);
}

void curve(platform::PictureCanvas& plot, const project::WaveRecord& w, long long count,
           const QColor& color) {
    const long long n = std::min<long long>(count, static_cast<long long>(w.acc.size()));
    plot.setDrawWidth(1);
    // Sample i lies at i * dt, so the first one is at time 0. Fewer than two samples draw nothing.
    for (long long i = 0; i + 1 < n; ++i)
        plot.line(static_cast<double>(i) * w.dt, w.acc[static_cast<size_t>(i)],
                  static_cast<double>(i + 1) * w.dt, w.acc[static_cast<size_t>(i + 1)], color);
}

struct Note {
    std::string text;
    QColor color;
};

// The block of annotation lines (peak, time, ...) at the upper right: line k (from 0) at x 0.7
// of the plot's scale width and 0.05 + 0.08 k of its height below its top, printed transparently
// over the curves drawn before it. A line is moved left when it would run
// past the right edge, and down when the line above it reaches lower or leaves no blank between
// them (the ideographs fill their whole cell).
void notes(platform::PictureCanvas& plot, const std::vector<Note>& lines) {
    constexpr double kBlank = 2;  // pixels between two lines
    const double right = plot.scaleLeft() + plot.scaleWidth();
    for (size_t k = 0; k < lines.size(); ++k) {
        const Note& note = lines[k];
        plot.setForeColor(note.color);
        const QString t = qs(note.text);
        // Text too long for the right edge is shifted left with one blank to spare, but not beyond
        // the left edge of the plot.
        const double x =
            std::max(plot.scaleLeft(),
                     std::min(0.7 * plot.scaleWidth(),
                              right - plot.textWidth(t) - plot.textWidth(QStringLiteral(" "))));
        double y = (0.05 + 0.08 * static_cast<double>(k) - 0.5) * plot.scaleHeight();
        double py = plot.toPixelY(y);
        const double h = plot.textRectAt(x, y, t).height();
        // Compared in pixels with the texts already on this canvas, in the order they were
        // printed. Only vertical overlap counts, so a text elsewhere in the same rows also pushes
        // the line down.
        for (const auto& printed : plot.printedTexts())
            if (py < printed.rect.bottom() + kBlank && py + h > printed.rect.top())
                py = printed.rect.bottom() + kBlank;
        y = plot.scaleTop() + py * plot.scaleHeight() / plot.innerHeight();
        plot.printAt(x, y, t);
    }
}

std::string peakLine(const project::WaveRecord& w) {
    return "最大加速度 " + common::formatPattern(w.peak, "0.000") + "gal";
}
std::string timeLine(double t) { return "      時間 " + common::formatGeneral(t) + "sec"; }

void timeStrip(platform::PictureCanvas& strip, int length) {
    graphs::drawTimeStrip(strip, length, timeTickStep(length));
}

void amplitudeStrip(platform::PictureCanvas& strip, double axisMax) {
    graphs::drawAmplitudeStrip(strip, amplitudeLabels(axisMax));
}

}  // namespace

// Peaks of 0 and 99.9 give 100, while exactly 100 gives 200. The two loops correct a quotient that
// rounding put on the wrong side of a multiple. NaN or infinity gives 0, which stops the input
// graph; the corrected graph can still use the stored input maximum.
double amplitudeAxisMax(float peak) {
    if (!std::isfinite(peak)) return 0;
    double k = std::floor(static_cast<double>(peak) / 100.0) + 1;
    while (k > 1 && (k - 1) * 100 > peak) --k;
    while (k * 100 <= peak) ++k;
    return k * 100;
}

std::vector<double> amplitudeLabels(double axisMax) {
    const long long c = static_cast<long long>(std::floor(axisMax));
    std::vector<double> v;
    if (c > 5000) {
        // Beyond any real record: the ends, and round values between them, about ten in all.
        double step = 1000;
        // Tries steps of 1, 2, 5 and 10 times the decade until at most ten intervals remain. For
        // 6000, step 1000 would give 12 intervals, so 2000 is taken with 6.
        for (double decade = 1000; 2 * axisMax / step > 10; decade *= 10)
            for (double k : {1.0, 2.0, 5.0, 10.0}) {
                step = k * decade;
                if (2 * axisMax / step <= 10) break;
            }
        v.push_back(-axisMax);
        // Starts at the first multiple of the step above the lower end, as both ends are added
        // separately. For 6000 the inner labels run from -4000 to 4000.
        for (double x = (std::floor(-axisMax / step) + 1) * step; x < axisMax; x += step)
            if (x > -axisMax) v.push_back(x);
        v.push_back(axisMax);
        return v;
    }
    // Labels are counted from the lower end, not from 0: 300 gives -300, -200 and so on up to 300,
    // but 500 gives -500, -300, -100, 100, 300, 500 without a label at 0.
    const long long step = c <= 100 ? 50 : c <= 300 ? 100 : 200;
    for (long long k = 0; - axisMax + static_cast<double>(k * step) <= axisMax + 1e-9; ++k)
        v.push_back(-axisMax + static_cast<double>(k * step));
    return v;
}

// Part seconds are dropped before rounding up to tens: 60.9 s gives 60, and 61 s gives 70. The
// negated comparison also turns a NaN duration into 0.
int timeAxisLength(long long count, double dt) {
    const double seconds = std::floor(static_cast<double>(count) * dt);
    if (!(seconds >= 1) || seconds > 3600) return 0;
    return static_cast<int>(std::ceil(seconds / 10.0)) * 10;
}

// A length of 100 still has ticks every 10 s, 110 and 200 every 20 s, and 210 every 30 s.
int timeTickStep(int length) { return length > 200 ? 30 : length > 100 ? 20 : 10; }

// The container is left alone, and its unit texts are repainted at each drawing. The hidden plots
// may be null, as they are for the corrected graph.
void clearGraph(const GraphBoxes& b) {
    for (platform::PictureCanvas* p : {b.plot, b.nsPlot, b.ewPlot, b.accAxis, b.timeAxis})
        if (p) p->clear();
}

InputGraphOutcome drawInputGraph(const GraphBoxes& b, const project::ProjectData& data,
                                 int waveMode) {
    InputGraphOutcome out;
    const long long n = drawnLength(data);
    if (n == 0) return out;
    const double dt = axisStep(data);
    unitTexts(*b.container);
    const long long nsCount = data.working.counts.nsWaveCount;
    const long long ewCount = data.working.counts.ewWaveCount;
    const float m = std::max(peakOf(data.nsWave, nsCount), peakOf(data.ewWave, ewCount));
    const double c = amplitudeAxisMax(m);
    if (c <= 0) return out;
    // Set before the time axis is checked, so a record too short or too long to draw still hands
    // back its maximum, though no title.
    out.axisMax = c;
    const int length = timeAxisLength(n, dt);
    if (length == 0) return out;

    QString title = QString::fromStdString(data.nsWave.title);
    if (!data.ewWave.title.empty()) title += "    " + QString::fromStdString(data.ewWave.title);
    out.title = title;

    setScales(b, length, c);
    curve(*b.plot, data.nsWave, nsCount, kBlue);
    if (b.nsPlot) curve(*b.nsPlot, data.nsWave, nsCount, kBlue);
    curve(*b.plot, data.ewWave, ewCount, kRed);
    if (b.ewPlot) curve(*b.ewPlot, data.ewWave, ewCount, kRed);

    // A single wave sits in the NS record, so its count and step are shown from there. The hidden
    // plots get no notes in this mode, since exportFigures does not use them for it.
    if (waveMode == 1) {
        const project::WaveRecord& w = data.nsWave;
        notes(*b.plot,
              {{peakLine(w), kBlack},
               {timeLine(w.peakTime), kBlack},
               {"  データ数 " + common::formatGeneral(static_cast<double>(nsCount)) + "個", kBlack},
               {"      間隔 " + common::formatGeneral(w.dt) + "sec", kBlack}});
    } else {
        notes(*b.plot, {{peakLine(data.nsWave), kBlue},
                        {timeLine(data.nsWave.peakTime), kBlue},
                        {peakLine(data.ewWave), kRed},
                        {timeLine(data.ewWave.peakTime), kRed}});
        b.plot->setForeColor(kBlack);
        if (b.nsPlot) {
            notes(*b.nsPlot,
                  {{peakLine(data.nsWave), kBlack}, {timeLine(data.nsWave.peakTime), kBlack}});
        }
        if (b.ewPlot) {
            notes(*b.ewPlot,
                  {{peakLine(data.ewWave), kBlack}, {timeLine(data.ewWave.peakTime), kBlack}});
        }
    }
    timeStrip(*b.timeAxis, length);
    amplitudeStrip(*b.accAxis, c);
    return out;
}

// Length and time axis come from the NS and EW records, while the curve comes from the combined
// wave. With an input maximum of 300, a corrected peak of 180 is drawn on 300 rather than 200, and
// a peak of 340 enlarges the axis to 400.
std::optional<QString> drawCorrectedGraph(const GraphBoxes& b, const project::ProjectData& data,
                                          double inputAxisMax) {
    const long long n = drawnLength(data);
    if (n == 0) return std::nullopt;
    const double dt = axisStep(data);
    unitTexts(*b.container);
    const project::WaveRecord& w = data.combinedWave;
    double c = amplitudeAxisMax(peakOf(w, n));
    if (inputAxisMax > c) c = inputAxisMax;
    const int length = timeAxisLength(n, dt);
    if (length == 0 || c <= 0) return std::nullopt;

    setScales(b, length, c);
    curve(*b.plot, w, n, kBlack);
    std::vector<Note> lines{{peakLine(w), kBlack}, {timeLine(w.peakTime), kBlack}};
    // The title of the combined wave doubles as the marker of its origin: it holds the angle text
    // after a rotation, and an empty one selects the filter caption below.
    if (!w.title.empty()) lines.push_back({"  角度補正 " + w.title + "度", kBlack});
    notes(*b.plot, lines);
    timeStrip(*b.timeAxis, length);
    amplitudeStrip(*b.accAxis, c);
    return w.title.empty() ? QStringLiteral("SMAC-B2相当波") : QStringLiteral("角度補正波");
}

Written composeAndSave(platform::PictureCanvas& container, const platform::PictureCanvas& plot,
                       const platform::PictureCanvas& accAxis,
                       const platform::PictureCanvas& timeAxis, const std::filesystem::path& file) {
    plot.copyInto(container, kPlotX, kPlotY);
    accAxis.copyInto(container, kAxisX, kPlotY);
    timeAxis.copyInto(container, kPlotX, kTimeY);
    container.refresh();
    std::error_code why;
    const bool saved = container.saveBmp(file, &why, common::FileRole::Work);
    return written(saved, file, why);
}

// The mode must be the one the input graph was drawn with. Outside mode 1 both hidden plots must
// exist, as they are dereferenced without a test.
Written exportFigures(const GraphBoxes& in, const GraphBoxes& out, int waveMode,
                      const std::filesystem::path& dir) {
    // The names are UTF-8 text; a path built directly from the char pointer would be read in the
    // system code page on Windows.
    const auto figure = [&dir](const char* name) { return dir / std::filesystem::u8path(name); };
    Written saved;
    if (waveMode == 1) {
        saved = composeAndSave(*in.container, *in.plot, *in.accAxis, *in.timeAxis,
                               figure(kSingleFigure));
    } else {
        saved =
            composeAndSave(*in.container, *in.nsPlot, *in.accAxis, *in.timeAxis, figure(kNsFigure));
        // Reuses the same container: the EW plot is copied to the offsets of the NS plot, so the
        // NS figure has to be saved before this.
        if (saved)
            saved = composeAndSave(*in.container, *in.ewPlot, *in.accAxis, *in.timeAxis,
                                   figure(kEwFigure));
    }
    if (!saved) return saved;
    return composeAndSave(*out.container, *out.plot, *out.accAxis, *out.timeAxis,
                          figure(kCorrectedFigure));
}

}  // namespace waves::editor
