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

// A seismic coefficient as a result box shows it: the stored value in "##0.000". The project's
// rounding rule acts only on the chapter's rounded line, so with 1 or 2 decimals, or a rule
// other than rounding half up, the box and the printed line can differ (a stored 0.12474 shows
// 0.125 where the chapter prints 0.12 at 2 decimals).
std::string khBoxText(double value);

}  // namespace analysis
