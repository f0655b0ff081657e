#pragma once
// The per-point shear-stress history picture of the liquefaction report: the history with a
// red line at 0.6 of its signed peak (and, with the wave-form correction, a dashed one on the
// other side), a stress strip on the left and a time strip below, composed on a grey panel
// and saved as "せん断応力時刻歴001S.BMP" ("...F.BMP" for the FLIP set).
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "main/platform/picture_canvas.h"
#include "main/project/model.h"

namespace liquefaction {

// Pixels a pixel of the saved pictures.
inline constexpr double kStressPrintRatio = 2.0;

// The four boxes: panel 11535 x 4695 twips (single border), plot at (840, 420) 10335 x 3555,
// stress strip at (240, 420) 615 x 3555, time strip at (840, 3960) 10335 x 495.
struct StressHistoryPicture {
    StressHistoryPicture();
    platform::PictureCanvas panel;
    platform::PictureCanvas plot;
    platform::PictureCanvas stressAxis;
    platform::PictureCanvas timeAxis;
};

// Signed value of the first sample of largest magnitude (compared in single precision); 0 for
// a history of zeros.
double signedPeak(std::span<const double> history);
// Half-span of the stress axis in kN/m2: the smallest even number of at least 2 not below the
// peak magnitude.
double stressAxisHalfSpan(double peakMagnitude);
// Record length in whole seconds.
long long recordSeconds(long long count, double dt);

// Draws one point's history and composes the panel. False (nothing drawn) when the record is
// shorter than one second.
bool drawStressHistory(StressHistoryPicture& picture, std::span<const double> history, double dt,
                       bool mirroredLine);

// The history from step `first` on, step n at time n * dt and height 10 * stress, in the
// plot's scale and fore colour.
void drawHistoryCurve(platform::PictureCanvas& plot, std::span<const double> history, double dt,
                      size_t first);

// The time strip of a window `length` seconds long, scaled (-length/60, 10, 1.0333 length, -10):
// an axis line along y = 9, a tick every 1, 5 or 10 s (windows up to 10 s, up to 30 s, longer),
// and at each tick t the time firstLabel + t in "##0", blanks before it up to 3 characters, with
// its top-left corner at (t - length/60, 5).
// The stress strip of half-span `a` tenths of kN/m2, scaled (0, Int(1.0667a), 10, -1.0667
// Int(2a)): an axis line along x = 9, a tick every 2, 10 or 25 kN/m2 (Int(a) up to 100, up to
// 500, larger), and at each tick y the stress y/10 in "###0", blanks before it up to 5
// characters, with its top-left corner at (-1, y + Int(2a) x 7/320 x 1.0667).
void drawTimeStrip(platform::PictureCanvas& axis, long long length, long long firstLabel);
void drawStressStrip(platform::PictureCanvas& axis, double a);

// "せん断応力時刻歴" & Format(k, "000") & "S.BMP", or "F.BMP" for the FLIP set.
std::string stressPictureName(int pointNumber, bool flip);

struct PictureRun {
    int saved = 0;
    std::vector<std::string> unwritable;  // file names that could not be written
};

// Pictures of every judged point that is not excluded, from its history (histories[k - 1]
// belongs to point k). TauPeak is stored for each such point from its history, whether or not
// its picture could be drawn or saved; it is 0 for each such point first, so a point without a
// history here keeps none of an earlier run. `between` runs after each point.
PictureRun saveStressPictures(project::DataSet& set,
                              const std::vector<std::vector<double>>& histories, double dt,
                              bool mirroredLine, bool flip, const std::filesystem::path& programDir,
                              const std::function<void()>& between = {});

}  // namespace liquefaction
