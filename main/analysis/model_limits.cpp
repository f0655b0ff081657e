/*
 * Finds the strain curves that layers above the base refer to and words a message for each one the
 * response engine could not use. Layers are scanned first to mark curves, so a curve shared by
 * several layers is reported once and messages follow curve order, not layer order.
 */
#include "main/analysis/model_limits.h"

#include <algorithm>
#include <array>
#include <optional>

namespace analysis {

namespace {

// The engine interpolates in the logarithm of the strain and divides by G/G0: the first point
// that breaks this, or nothing.
std::optional<std::string> curvePointProblem(const project::MaterialCurveRecord& curve) {
    // Clamped to the array size, so a stored count beyond the table cannot lead the loop past its
    // end.
    const int points = std::clamp<int>(curve.pointCount, 0, project::kCurvePoints);
    for (int i = 0; i < points; ++i) {
        const std::string point = "ポイント" + std::to_string(i + 1) + "の";
        const double strain = curve.strain[static_cast<size_t>(i)];
        if (!(strain > 0))
            return point + "ひずみが0以下です。ひずみは正の値を小さい順に入力してください。";
        // Equal strains are refused as well, since interpolating between them would divide by a
        // zero difference of logarithms.
        if (i > 0 && !(strain > curve.strain[static_cast<size_t>(i) - 1]))
            return point +
                   "ひずみが前のポイント以下です。ひずみは正の値を小さい順に入力してください。";
        if (!(curve.gRatio[static_cast<size_t>(i)] > 0))
            return point + "G/G0が0以下です。G/G0は正の値を入力してください。";
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> curveLimitMessages(const project::ProjectData& data) {
    std::vector<std::string> messages;
    const auto& set = data.working;
    const int layers = std::min<int>(set.counts.layerCount, project::kTableRows);
    std::array<bool, project::kUserCurves> used{};
    for (int i = 0; i + 1 < layers; ++i) {
        // Material numbers from 3 upward stand for user curves: number 3 is curve 0. Smaller
        // numbers give a negative index and are passed over.
        const int k = set.layers[static_cast<size_t>(i)].materialNo - 3;
        if (k >= 0 && k < project::kUserCurves) used[static_cast<size_t>(k)] = true;
    }
    for (int k = 0; k < project::kUserCurves; ++k) {
        const auto& curve = data.materialCurves[static_cast<size_t>(k)];
        if (!used[static_cast<size_t>(k)]) continue;
        const std::string name =
            "材料特性「" + curve.name + "」（番号" + std::to_string(k + 3) + "）：";
        if (curve.pointCount > kEngineMaxCurvePoints) {
            messages.push_back(name + "ポイントが" + std::to_string(curve.pointCount) +
                               "点あります。応答解析で扱えるのは" +
                               std::to_string(kEngineMaxCurvePoints) + "点までです。");
        }
        // Independent of the count test, so one curve can yield two messages.
        if (auto problem = curvePointProblem(curve)) messages.push_back(name + *problem);
    }
    return messages;
}

}  // namespace analysis
