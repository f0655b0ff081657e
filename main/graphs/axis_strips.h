#pragma once
// The label strips beside and below the time-history graphs: ticks where the graph's own rules
// put them, numbers only where they fit. A long record or a large peak gives more ticks than a
// strip can label side by side; the numbers then thin out to every 2nd, 5th, 10th ... tick
// instead of running into each other.
#include <QRectF>
#include <vector>

#include "main/platform/picture_canvas.h"

namespace graphs {

// How many ticks one label stands for: the smallest of 1, 2, 5, 10, 20, 50 ... whose distance
// `every` × `spacing` is at least `needed` (both in the same units).
long long labelEvery(double spacing, double needed);

// Time strip scaled (left, 10, width, -10): an axis line along y = 9 from 0 to `length`, a tick
// every `step` seconds from 0, and the whole seconds centred under the ticks that keep their
// labels (0 always does), every label inside the strip.
void drawTimeStrip(platform::PictureCanvas& strip, long long length, long long step);

// Amplitude strip scaled (0, top, 10, height): an axis line along x = 9 from the first to the
// last tick, a tick at every value of `ticks` (ascending), and the whole numbers right-aligned
// against the ticks, centred on them and kept inside the strip. The two ends are always
// labelled, between them the labels thin out from 0 (or from the lowest tick when 0 is not a
// tick); a type too wide for the strip is set smaller rather than cut.
void drawAmplitudeStrip(platform::PictureCanvas& strip, const std::vector<double>& ticks);

// The unit labels of a time-history panel (twip scale): "(秒)" at (11160, 4200) beside the end
// of the time axis and "(gal)" at (240, 180) above the acceleration axis, in the panel's own
// type. Returns the pixel boxes of the two texts.
std::vector<QRectF> drawTimeHistoryUnits(platform::PictureCanvas& panel);

// The time axis of the main window's time histories on a strip scaled (left, 10, width, -10):
// an axis line along y = 9 from 0 to `length`, a tick every `step` seconds, and each label t
// formatted "##0", right-aligned in three columns, with its top-left corner at
// (t - length / 60, 5). Where the labels of neighbouring ticks would run into each other (a
// record of some 350 s and more) only every 2nd, 5th, 10th ... tick keeps its label, 0 always.
void drawTimeHistoryTimeAxis(platform::PictureCanvas& strip, long long length, long long step);

// The acceleration axis of the main window's time histories on a strip scaled (0, top, 10,
// height): an axis line along x = 9 from -`top` to `top`, a tick every `step`, and each label v
// formatted "###0", right-aligned in five columns, with its top-left corner at
// (-1, v + `labelRise`). A label with no blank before its sign (-1000 and beyond) starts at the
// strip's left edge instead, where its sign shows; labels that would run into each other (an
// axis of 1000 gal and more) thin out from 0 to every 2nd, 5th, 10th ... tick.
void drawTimeHistoryAccelerationAxis(platform::PictureCanvas& strip, double top, double step,
                                     double labelRise);

}  // namespace graphs
