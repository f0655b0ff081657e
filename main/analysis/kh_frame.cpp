#include "main/analysis/kh_frame.h"

#include "common/numfmt.h"
#include "main/analysis/rounding.h"

namespace analysis {

KhFrameLayout khFrameLayout(const project::ProjectData& data) {
    const auto& c = data.working.conditions;
    const bool port = data.options.designStandard == 0;
    KhFrameLayout f;
    f.threeBoxes = port && c.structureType == project::kDeepMixing;
    f.caption = port ? "フィルター処理後の設計震度" : "設計震度";
    f.limitFrameHeightTwips = port ? 615 : 1335;
    f.texts = {khBoxText(c.designKh, data.options), khBoxText(c.bodyKh, data.options),
               khBoxText(c.improvedBodyKh, data.options)};
    f.pierFrame = port && c.structureType == project::kOpenTypePier;
    f.enabled = data.options.calculateKh != 0;
    return f;
}

std::string khBoxText(double value, const project::AnalysisOptions& options) {
    const double shown =
        roundedKh(value, options.roundingDigits, options.roundingRule).value_or(value);
    return common::formatPattern(shown, "##0.000");
}

}  // namespace analysis
