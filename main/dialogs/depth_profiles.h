#pragma once
// The four depth profiles of the response lists: maximum acceleration, relative displacement,
// shear stress and shear strain of every output point against its elevation. Each profile is
// a plot box lying on a larger label box whose margins carry the axis labels; one coordinate
// pair names the same spot in both.
#include <QPoint>
#include <functional>
#include <optional>
#include <vector>

#include "main/platform/picture_canvas.h"

namespace dialogs {

enum class ProfileQuantity { Acceleration, RelativeDisplacement, ShearStress, ShearStrain };

// Ends of the elevation axis, in metres: the top taken up to a multiple of 5, the bottom down
// to the next multiple of 5 (a full 5 m lower for a positive bottom on a multiple of 5).
struct ElevationRange {
    double top;
    double bottom;
};
ElevationRange elevationRange(double top, double bottom);

// A linear horizontal axis: its maximum (always above the largest value) and tick step.
struct LinearProfileAxis {
    double xMax;
    double step;
};
LinearProfileAxis linearProfileAxis(ProfileQuantity quantity, double largest);

// The largest of the values, starting from 0.
double profileLargest(const std::vector<double>& values);

// Where the grid lines, value labels and (stress only) the extra half-step lines stand.
struct ProfileGrid {
    std::vector<double> verticalLines;
    std::vector<double> valueLabels;
};
ProfileGrid linearProfileGrid(ProfileQuantity quantity, const LinearProfileAxis& axis);

// Horizontal position of a strain (%) on the logarithmic axis, 0.001 % to 10 %; nullopt for a
// negative strain, which has no place on it (0 lies on the left edge).
std::optional<double> strainPosition(double strain);

struct ProfileInput {
    ProfileQuantity quantity;
    std::vector<double> elevation;  // one per point used
    std::vector<double> values;
    ElevationRange range;
    // Marker fill by point (blue unless it says otherwise).
    std::function<QColor(size_t point)> markerColor;
};

// Clears both boxes and draws the profile. The plot box lies on the label box with its
// top-left corner `plotOffset` pixels from the label box's.
void drawDepthProfile(platform::PictureCanvas& plot, platform::PictureCanvas& labels,
                      QPoint plotOffset, const ProfileInput& input);

}  // namespace dialogs
