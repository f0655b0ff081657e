#pragma once
// The wave editor's two time-history graphs (what was read above, the corrected wave below)
// and the picture files composed from them. Each graph is a grey container with the unit
// texts, a white plot, an amplitude strip on its left and a time strip below; the input graph
// also draws the NS and the EW component alone into two hidden plots for the figure files.
#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "main/platform/picture_canvas.h"
#include "main/project/model.h"
#include "main/waves/editor/unwritten_files.h"

namespace waves::editor {

struct GraphBoxes {
    platform::PictureCanvas* container = nullptr;  // Picture2 / Picture5
    platform::PictureCanvas* plot = nullptr;       // Pic_gm6 / Pic_gm3
    platform::PictureCanvas* accAxis = nullptr;    // Pic_gm6x / Pic_gm3x
    platform::PictureCanvas* timeAxis = nullptr;   // Pic_gm6y / Pic_gm3y
    platform::PictureCanvas* nsPlot = nullptr;     // Pic_gm61 (input graph only)
    platform::PictureCanvas* ewPlot = nullptr;     // Pic_gm62 (input graph only)
};

// Offsets of the plot and the strips in their container, in twips.
inline constexpr int kPlotX = 840, kPlotY = 420, kAxisX = 240, kTimeY = 2625;

// The amplitude-axis maximum: the first multiple of 100 strictly above the peak (compared in
// single precision, as the axis was always sized). Never 0, also beyond 5000 gal.
double amplitudeAxisMax(float peak);
// The values that carry a label on the amplitude strip, from -c up to c.
std::vector<double> amplitudeLabels(double axisMax);
// The time-axis length L: the first multiple of 10 s not below the whole seconds of the
// record; 0 (nothing drawn) below 1 s or above 3600 s.
int timeAxisLength(long long count, double dt);
// The time tick step for a time axis of `length` seconds.
int timeTickStep(int length);

// What a drawing of the input graph leaves for the dialog.
struct InputGraphOutcome {
    std::optional<double> axisMax;  // stored input axis maximum (nullopt: keep the old one)
    std::optional<QString> title;   // the title line (nullopt: leave it)
};
// Draws the input graph; `waveMode` 1 is a single wave, any other value two components. The
// caller clears the pictures first.
InputGraphOutcome drawInputGraph(const GraphBoxes& boxes, const project::ProjectData& data,
                                 int waveMode);
// Draws the corrected graph on at least the stored input axis maximum. Returns the caption
// of the graph (nullopt when nothing was drawn).
std::optional<QString> drawCorrectedGraph(const GraphBoxes& boxes, const project::ProjectData& data,
                                          double inputAxisMax);

void clearGraph(const GraphBoxes& boxes);

// Copies the plot and the two strips into the container at their offsets and saves it; a file
// that could not be written is given back with why.
Written composeAndSave(platform::PictureCanvas& container, const platform::PictureCanvas& plot,
                       const platform::PictureCanvas& accAxis,
                       const platform::PictureCanvas& timeAxis, const std::filesystem::path& file);

inline constexpr const char* kSingleFigure = "補正前の波形.BMP";
inline constexpr const char* kNsFigure = "補正前の波形1.BMP";
inline constexpr const char* kEwFigure = "補正前の波形2.BMP";
inline constexpr const char* kCorrectedFigure = "補正後の波形.BMP";

// The figure files of the current graphs, by the mode of the last read; stops at the first
// file that could not be written, given back with why.
Written exportFigures(const GraphBoxes& input, const GraphBoxes& corrected, int waveMode,
                      const std::filesystem::path& dir);

}  // namespace waves::editor
