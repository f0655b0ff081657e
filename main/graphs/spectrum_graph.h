#pragma once
// The spectrum graphs: the acceleration response spectra (input wave, surface wave and the
// open-type pier) and the acceleration Fourier spectrum. One design: a plot box with a
// logarithmic horizontal axis and a logarithmic or linear vertical axis, a label box below it
// sharing its horizontal scale, a label box to its left sharing its vertical scale, and range
// boxes at the axis ends that serve as the end labels (the graph itself prints none there).
//
// The layout is planned first (which grid lines, which labels, which points), then drawn, so
// that the plan can be checked without pixels.
#include <QColor>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "main/platform/picture_canvas.h"

namespace graphs {

struct SpectrumBoxes {
    platform::PictureCanvas* plot = nullptr;   // 5700 x 5700 twips, single border
    platform::PictureCanvas* xAxis = nullptr;  // 5700 x 555 below the plot: period or frequency
    platform::PictureCanvas* yAxis = nullptr;  // 975 x 5700 left of the plot: acceleration
    // What lies over the acceleration labels (the axis title picture and the range boxes on
    // the panel, the axis title picture in the report picture), in pixels of `yAxis`: a label
    // that would be hidden there moves right by the least that clears it.
    std::vector<QRectF> yAxisCovered;
};

// The spectrum picture copies the acceleration-label box to (120, 120) twips and prints the
// lower range value at (300, 5750): in the label box that text begins 5630 twips down.
inline constexpr double kPictureLabelBoxX = 120;
inline constexpr double kPictureLabelBoxY = 120;
inline constexpr double kPictureLowerTextX = 300;
inline constexpr double kPictureLowerTextY = 5750;
inline constexpr double kPictureLowerTextTopInLabels = kPictureLowerTextY - kPictureLabelBoxY;

// Design scales of the label boxes: the axis that a label box does not share with the plot.
inline constexpr double kXAxisBoxTop = 10;
inline constexpr double kXAxisBoxHeight = -49.50053;
inline constexpr double kYAxisBoxWidth = 73.50169;

// The four range values (leading numbers of the range boxes) and the log switch.
struct SpectrumRange {
    double xMin = 0.1;
    double xMax = 10;
    double yMin = 0.1;
    double yMax = 1000;
    bool logY = true;
};

// One candidate of a logarithmic grid: the value, and whether it is a decade (labelled).
struct LogGridLine {
    double value;
    bool decade;
};
// The multiples 1..9 of the decades 1e-6 .. 1e4 strictly inside (lo, hi), or inside [hi, lo]
// with its ends when the range is reversed. Each multiple is reached by adding the decade to
// the one before, as the grid always stepped.
std::vector<LogGridLine> logGridLines(double lo, double hi);

// Grid values of a linear vertical axis: 0, 100, 200, ... up to the maximum rounded to the
// nearest integer (halves to even), 1001 lines for a maximum of 100000. Beyond that the step
// grows tenfold until at most about 1000 remain, so a huge typed maximum cannot stall the page.
std::vector<double> linearGridValues(double yMax);

// Labels of the axes.
QString xAxisLabel(double decade);        // " 1", " 10", " 0.1": a sign blank first
QString responseLogLabel(double decade);  // "###0" right-aligned in 4
QString fourierLogLabel(double decade);   // general form right-aligned in 10
QString linearAxisLabel(double value);    // general form right-aligned in 10
// The pier's marks: the acceleration right-aligned in 7 with 0 to 3 decimals by size, the
// period with three decimals.
QString pierAccelerationLabel(double sa);
QString pierPeriodLabel(double period);

// Sets the scales of the three boxes from the range and clears them. False, with the boxes
// and their scales untouched, when a range value is not positive where a logarithm needs it,
// when the two ends of an axis give a scale of no extent, or when a value is not finite.
bool scaleSpectrumBoxes(const SpectrumBoxes& boxes, const SpectrumRange& range);
// Whether the horizontal range alone gives a scale; the vertical one is taken only after it.
bool horizontalRangeScales(const SpectrumRange& range);

enum class SpectrumKind { Response, Fourier };

// Grid lines and axis labels with the scales that are set.
void drawSpectrumGrid(const SpectrumBoxes& boxes, const SpectrumRange& range, SpectrumKind kind);

// Plot coordinates of a response spectrum: the points up to the first one that cannot be
// drawn (a period of 0 or below, on a logarithmic axis an acceleration of 0 or below, a value
// that is not finite) and never beyond the shorter array or `count`.
struct PlotPoint {
    double x;
    double y;
};
std::vector<PlotPoint> responseCurvePoints(const std::vector<double>& period,
                                           const std::vector<double>& values, long long count,
                                           bool logY);
// The pier curve: the response curve with the pier's point (log T, log Sa) put in before the
// first point whose period exceeds T, when T > 0.0001 and Sa > 0.
std::vector<PlotPoint> pierCurvePoints(const std::vector<double>& period,
                                       const std::vector<double>& values, long long count,
                                       double pierPeriod, double pierSa);
// Plot coordinates of a Fourier spectrum: an amplitude of 0 or below sits on the bottom edge
// (log axis) or at 0 (linear axis); the curve ends before a frequency of 0 or below.
std::vector<PlotPoint> fourierCurvePoints(const std::vector<double>& freq,
                                          const std::vector<double>& amp, long long count,
                                          bool logY, double yMin);

void drawPolyline(platform::PictureCanvas& plot, const std::vector<PlotPoint>& points,
                  const QColor& color, int width = 1);

// The whole drawing of each graph on boxes that the scaling has cleared.
struct ResponseSpectrumData {
    const std::vector<double>* period = nullptr;
    const std::vector<double>* values = nullptr;
    long long count = 0;
};
void drawResponseSpectrum(const SpectrumBoxes& boxes, const SpectrumRange& range,
                          const ResponseSpectrumData& data);
// The pier graph is always logarithmic; the pier's lines and labels in red when T > 0.0001.
void drawPierSpectrum(const SpectrumBoxes& boxes, const SpectrumRange& range,
                      const ResponseSpectrumData& data, double pierPeriod, double pierSa);

struct FourierSpectrumData {
    const std::vector<double>* freq = nullptr;
    const std::vector<double>* amp = nullptr;
    const std::vector<double>* ampFiltered = nullptr;
    long long count = 0;
};
// Returns whether the legend is to be shown (the filtered state).
bool drawFourierSpectrum(const SpectrumBoxes& boxes, const SpectrumRange& range,
                         const FourierSpectrumData& data, bool filtered);

}  // namespace graphs
