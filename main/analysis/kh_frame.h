#pragma once
// What the output-wave page shows in its seismic-coefficient frame for the conditions held:
// one box "照査用設計震度", or for deep mixing of the port standard the three boxes of the earth
// pressure, the main body and the improved body; the caption by standard; the pier's frame; and
// whether the frame is live (a disabled frame still shows its values).
#include <array>
#include <string>

#include "main/project/model.h"

namespace analysis {

struct KhFrameLayout {
    bool threeBoxes = false;  // txt_gm4(9), txt_gm4(10), lbl_gm4(0), (2), (3) shown; (1) hidden
    std::string caption;      // Fra_sonota(11)
    int limitFrameHeightTwips = 615;   // Fra_sonota(12)
    std::array<std::string, 3> texts;  // txt_gm4(8..10), each as khBoxText gives it
    bool pierFrame = false;            // Fra_sonota(16)
    bool enabled = false;              // the frame, its boxes and labels
};

KhFrameLayout khFrameLayout(const project::ProjectData& data);

// A seismic coefficient as a result box shows it: rounded by the project's rule to its number of
// decimals, as the seismic-coefficient chapter prints it, and written "##0.000" (0.496 rounded
// to 2 decimals shows 0.500). The stored coefficient keeps its full value. With a number of
// decimals outside 1 to 3, for which the chapter prints no rounded value, the full value.
std::string khBoxText(double value, const project::AnalysisOptions& options);

}  // namespace analysis
