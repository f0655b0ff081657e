#pragma once
// The input-wave time history of page 3: the curve in the plot box, the acceleration axis in
// the grey strip on its left, the time axis in the grey strip below, the unit labels on the
// grey panel behind them and the annotations inside the plot. When the SMAC-B2-equivalent
// filtered copy exists the input wave is drawn grey and the filtered one blue over it.
#include <QRectF>
#include <optional>
#include <string>
#include <vector>

#include "main/platform/picture_canvas.h"
#include "main/project/model.h"

namespace graphs {

// The boxes of the graph. Sizes and places in twips, the three graph boxes relative to the
// panel: panel 11535 x 4695 (single border, light grey), plot (840, 420) 10335 x 3555 (white),
// acceleration axis (240, 420) 615 x 3555 and time axis (840, 3960) 10335 x 495 (light grey).
struct InputWaveGraphBoxes {
    platform::PictureCanvas* panel = nullptr;     // Picture2
    platform::PictureCanvas* plot = nullptr;      // Pic_gm3
    platform::PictureCanvas* accAxis = nullptr;   // Pic_gm3x
    platform::PictureCanvas* timeAxis = nullptr;  // Pic_gm3y
};

// Maximum of the acceleration axis: the first multiple of 100 strictly above the peak
// magnitude (300 gives 400, 0 gives 100), at most 5000; a peak of 5000 gal or more takes the
// first multiple of 1000 above it.
double accelerationAxisMax(double peakMagnitude);
// Step of the acceleration ticks: 50 gal up to an axis of 200, 100 up to 5000, a tenth of
// the axis beyond, so that an absurd peak in a wave file cannot stall the drawing with
// millions of labels.
double accelerationTickStep(double axisMax);
// Length of the time axis: the first multiple of 10 s not below the whole seconds of the
// record, at most 3600; nullopt when the record is shorter than a second or longer than that.
std::optional<int> timeAxisLength(long long count, double dt);

// Where the graph's texts went, in pixels of their own box: the annotations of the plot, the
// labels of the acceleration axis and the unit labels of the panel.
struct InputWaveGraphTexts {
    std::vector<QRectF> annotations;
    std::vector<QRectF> accelerationLabels;
    std::vector<QRectF> unitLabels;
};

// Draws the wave of `count` samples; `filtered` is the filtered copy (count samples) when one
// exists. The caller clears the plot and the two axis boxes first; the panel is never
// cleared. Returns the caption of the title label when the graph sets it (nullopt: leave it).
// `texts`, when given, receives the places of the texts drawn.
std::optional<std::string> drawInputWaveGraph(const InputWaveGraphBoxes& boxes,
                                              const project::WaveRecord& wave, long long count,
                                              const std::vector<double>* filtered,
                                              InputWaveGraphTexts* texts = nullptr);

// Clears the plot and the two axis boxes as every caller does before drawing.
void clearInputWaveGraph(const InputWaveGraphBoxes& boxes);

}  // namespace graphs
