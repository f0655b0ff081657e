#include "main/analysis/model_limits.h"

namespace analysis {

std::vector<std::string> groundModelLimitMessages(const project::ProjectData& data) {
    std::vector<std::string> messages;
    const int layers = data.working.counts.layerCount;
    if (layers > kEngineMaxLayers) {
        messages.push_back("地盤条件：土層数が" + std::to_string(layers) +
                           "層あります。応答解析で扱える土層は" + std::to_string(kEngineMaxLayers) +
                           "層（基盤を含む）までです。");
    }
    for (int k = 0; k < project::kUserCurves; ++k) {
        const auto& curve = data.materialCurves[static_cast<size_t>(k)];
        if (curve.pointCount > kEngineMaxCurvePoints) {
            messages.push_back("材料特性「" + curve.name + "」（番号" + std::to_string(k + 3) +
                               "）：ポイントが" + std::to_string(curve.pointCount) +
                               "点あります。応答解析で扱えるのは" +
                               std::to_string(kEngineMaxCurvePoints) + "点までです。");
        }
    }
    return messages;
}

}  // namespace analysis
