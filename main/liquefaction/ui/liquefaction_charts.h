#pragma once
// The two liquefaction charts: the judgement chart (equivalent acceleration across, equivalent
// N up, regions I to IV, one mark per judged point) and the FL chart (FL across, depth down,
// profile lines and marks), each with its axis picture. With the wave-form correction on they
// overlay the values before (dark, unnumbered) and after it (bright, numbered).
#include "main/platform/picture_canvas.h"
#include "main/project/model.h"

namespace liquefaction {

// What a chart draws: the records, how many rows, whether the correction overlays them, and
// whether rows without a region still take part in the FL chart through an FL above 1.5 (the
// main window's rule; the FLIP set's dialog goes by class only).
struct ChartData {
    const project::DataSet* set = nullptr;
    int rows = 0;
    bool overlay = false;
    bool flAboveOneAndHalfTakesPart = true;
};

ChartData chartDataOf(const project::DataSet& set, std::int16_t waveformCorrection);

// Bright (and dark) colour of a colour class 1..4.
QColor chartColour(int colourClass, bool dark);

// Depth range of the FL chart: the last judged row's depth rounded up to a multiple of 10 m,
// and never below 1 m.
double flDepthRange(const ChartData& data);

// Pic_1 (5500 x 5500 twips, single border) and Pic_2 (6255 x 6435 twips).
void drawJudgementChart(platform::PictureCanvas& chart, const ChartData& data);
void drawJudgementTicks(platform::PictureCanvas& axis);
// Pic_3 (3000 x 5500 twips, single border) and Pic_4 (4095 x 6435 twips).
void drawFlChart(platform::PictureCanvas& chart, platform::PictureCanvas& axis,
                 const ChartData& data);

}  // namespace liquefaction
