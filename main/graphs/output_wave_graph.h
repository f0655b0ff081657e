#pragma once
// The output-wave time history of page 4 (and of the FLIP output-wave view): the surface wave,
// or the wave at the base or at a chosen elevation, with the filtered wave over it once the
// structure filter has run; the acceleration axis in the grey strip on its left, the time axis
// in the grey strip below and the unit labels on the grey panel behind them.
#include <optional>
#include <string>

#include "main/platform/picture_canvas.h"
#include "main/project/model.h"

namespace graphs {

// Sizes and places in twips, the graph boxes relative to the panel: panel 11535 x 4695, plot
// (840, 420) 10335 x 3555, acceleration axis (240, 420) 615 x 3555, time axis (840, 3960)
// 10335 x 495.
struct OutputWaveGraphBoxes {
    platform::PictureCanvas* panel = nullptr;     // Picture6
    platform::PictureCanvas* plot = nullptr;      // Pic_gm4
    platform::PictureCanvas* accAxis = nullptr;   // Pic_gm4x
    platform::PictureCanvas* timeAxis = nullptr;  // Pic_gm4y
};

// Maximum of the acceleration axis: the first multiple of 100 not below the magnitude (300
// gives 300), at least 100 so that a wave of zeros still has an axis; beyond 5000 the first
// multiple of 1000 not below it.
double outputAccelerationAxisMax(double magnitude);
// Tick step: 50 up to an axis of 200, 100 up to 5000; beyond, a power of ten times 1000 that
// keeps the ticks to about a hundred.
double outputAccelerationTickStep(double axisMax);
// Length of the time axis: the first multiple of 10 s not below the whole seconds of the
// record, at least 10; beyond 3600 s the first multiple of 100.
int outputTimeAxisLength(long long count, double dt);
// Step of the time ticks: 10 s, coarser beyond an hour so that the labels stay apart.
int outputTimeTickStep(int length);

struct OutputWaveScales {
    double left, width;  // plot and time axis
    double top, height;  // plot and acceleration axis
};
OutputWaveScales outputWaveScales(double accMax, int timeLength);

struct OutputWaveOptions {
    bool filtered = false;           // FILTER_SW is -1: the filtered wave over the other
    std::optional<double> fixedMax;  // the fixed axis maximum when it is applied
};

// The magnitude the acceleration axis must hold: the fixed maximum, or the largest sample (in
// single precision, as the axis has always been sized), over the filtered samples too in the
// filtered state. Never reads beyond either array.
double outputWaveMagnitude(const project::OutputWaveRecord& wave, const OutputWaveOptions& o);

// Title of the graph by the output point.
std::string outputWaveTitle(bool atElevation, double elevation, bool backAnalysis);

// What a drawing did, for the controls outside the boxes.
struct OutputWaveDrawn {
    bool drawn = false;  // false for an empty wave: nothing changed
    bool legendVisible = false;
};

// Draws the wave; the caller clears the plot and the two axis boxes first for a fresh graph.
OutputWaveDrawn drawOutputWaveGraph(const OutputWaveGraphBoxes& boxes,
                                    const project::OutputWaveRecord& wave,
                                    const OutputWaveOptions& options);

void clearOutputWaveGraph(const OutputWaveGraphBoxes& boxes);

}  // namespace graphs
