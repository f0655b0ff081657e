#include "main/analysis/model_limits.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "main/analysis/layer_division.h"

namespace analysis {

int dividedLayerCount(const project::DataSet& set, int stopAt) {
    return static_cast<int>(divideLayers(set, stopAt).size());
}

std::vector<std::string> groundModelLimitMessages(const project::ProjectData& data) {
    std::vector<std::string> messages;
    const auto& set = data.working;
    const int layers = std::min<int>(set.counts.layerCount, project::kTableRows);
    const int stop = kEngineMaxLayers + 3;
    const int divided = dividedLayerCount(set, stop);
    if (divided > kEngineMaxLayers) {
        const std::string count = divided > stop ? std::to_string(stop) + "層を超えます。"
                                                 : std::to_string(divided) + "層になります。";
        messages.push_back("地盤条件：層分割後の土層数が" + count + "応答解析で扱える土層は" +
                           std::to_string(kEngineMaxLayers) +
                           "層（基盤を含む）までです。層分割厚を見直してください。");
    }
    std::array<bool, project::kUserCurves> used{};
    for (int i = 0; i + 1 < layers; ++i) {
        const int k = set.layers[static_cast<size_t>(i)].materialNo - 3;
        if (k >= 0 && k < project::kUserCurves) used[static_cast<size_t>(k)] = true;
    }
    for (int k = 0; k < project::kUserCurves; ++k) {
        const auto& curve = data.materialCurves[static_cast<size_t>(k)];
        if (used[static_cast<size_t>(k)] && curve.pointCount > kEngineMaxCurvePoints) {
            messages.push_back("材料特性「" + curve.name + "」（番号" + std::to_string(k + 3) +
                               "）：ポイントが" + std::to_string(curve.pointCount) +
                               "点あります。応答解析で扱えるのは" +
                               std::to_string(kEngineMaxCurvePoints) + "点までです。");
        }
    }
    return messages;
}

}  // namespace analysis
