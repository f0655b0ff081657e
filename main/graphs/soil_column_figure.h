#pragma once
// The ground model as entered, before any analysis: the soil column coloured by Vs with the
// SPT N values and its colour legend (basic-conditions page), and the strain-dependence
// figure of a user curve (ground page).
#include <QColor>

#include "main/platform/picture_canvas.h"
#include "main/project/model.h"

namespace graphs {

// The colour ramp: green (767) through yellow and red to magenta (0). The fields are in the
// order red, blue, green; a channel above 255 counts as 255 when the colour is made.
struct RampColor {
    int red = 0;
    int blue = 0;
    int green = 0;
    QColor color() const;
};
RampColor colorRamp(int index);

// Colour of a layer of that Vs on the 500 m/s scale: 0 m/s green, 500 m/s and above magenta.
QColor vsColor(double vs);

// Draws the soil column of data.working into `column` (3900 x 7035 twips, black): layers
// coloured by Vs, sublayer divisions (the FLIP output points while flipSw is -1), the elevation
// axis, groundwater, surcharge, the N-value panel and the legend captions.
void drawSoilColumn(platform::PictureCanvas& column, const project::ProjectData& data);

// Draws the soil column of the FLIP set the same way, as if the FLIP set were the working set
// (its output points as the divisions); `data` itself is not switched.
void drawFlipSoilColumn(platform::PictureCanvas& column, const project::ProjectData& data);

// The FLIP set's soil column as a still picture: the drawing area of the column (3900 x 7035
// twips less its single border) with the Vs legend bar in its place, for the FLIP navigator's
// soil-column view.
QImage flipSoilColumnImage(const project::ProjectData& data);

// Draws the Vs legend bar (200 x 3072 twips), green at the top to magenta at the bottom.
void drawVsLegend(platform::PictureCanvas& legend);

// The boxes of the strain-dependence figure: the plot and its three label strips.
struct StrainFigureBoxes {
    platform::PictureCanvas* plot = nullptr;          // 6135 x 3435 twips
    platform::PictureCanvas* gLabels = nullptr;       // left, 615 x 3435
    platform::PictureCanvas* hLabels = nullptr;       // right, 615 x 3435
    platform::PictureCanvas* strainLabels = nullptr;  // below, 7335 x 555
};

// Draws the grid, the labels and the curve: G/G0 x 10 in red and h x 20 in blue against
// log10 of the strain (1E-6 to 1E-1). Stops quietly at a strain of 0 or below.
void drawStrainFigure(const StrainFigureBoxes& boxes, const project::MaterialCurveRecord& curve);

}  // namespace graphs
