/*
 * Derives the captions, sizes, texts and visibility of the coefficient frame from the design
 * standard, the structure type and the stored coefficients, without changing the data.
 */
#include "main/analysis/kh_frame.h"

#include "common/numfmt.h"

namespace analysis {

KhFrameLayout khFrameLayout(const project::ProjectData& data) {
    const auto& c = data.working.conditions;
    const bool port = data.options.designStandard == 0;
    KhFrameLayout f;
    f.threeBoxes = port && c.structureType == project::kDeepMixing;
    f.caption = port ? "フィルター処理後の設計震度" : "設計震度";
    f.limitFrameHeightTwips = port ? 615 : 1335;
    // All three texts are filled even when threeBoxes is false.
    f.texts = {khBoxText(c.designKh), khBoxText(c.bodyKh), khBoxText(c.improvedBodyKh)};
    f.pierFrame = port && c.structureType == project::kOpenTypePier;
    f.enabled = data.options.calculateKh != 0;
    return f;
}

std::string khBoxText(double value) { return common::formatPattern(value, "##0.000"); }

}  // namespace analysis
