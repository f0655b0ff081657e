/*
 * Checks the layer rows and SPT points of a data set for values that no real column can have. One
 * test of the order of the tops serves both the fault list and the count of drawable layers, so
 * the two agree on where a column breaks. The checks only read the set; rows are neither corrected
 * nor dropped.
 */
#include "main/analysis/ground_checks.h"

#include <algorithm>
#include <cmath>

#include "common/numfmt.h"

namespace analysis {

namespace {

int layerCount(const project::DataSet& set) {
    return std::clamp<int>(set.counts.layerCount, 0, project::kTableRows);
}

// A top that is not below the one above leaves the layer above with no thickness.
bool topOutOfOrder(const project::DataSet& set, int row) {
    // The first row has nothing above it to compare with, so only a top that is not finite counts
    // against it.
    if (row == 0) return !std::isfinite(set.layers[0].topElevation);
    const double above = set.layers[static_cast<size_t>(row) - 1].topElevation;
    const double top = set.layers[static_cast<size_t>(row)].topElevation;
    // Negated so that a NaN on either side counts as out of order too; a NaN top therefore marks
    // its own row and the next.
    return !(top < above);
}

std::vector<LayerFault> ownFaults(const project::LayerRecord& l, bool base) {
    std::vector<LayerFault> faults;
    if (!(l.vs > 0)) faults.push_back({LayerField::Vs, "せん断波速度が0以下です"});
    if (!(l.unitWeight > 0)) faults.push_back({LayerField::UnitWeight, "空中重量が0以下です"});
    if (!base && l.sublayerThickness < 0)
        faults.push_back({LayerField::SublayerThickness, "層分割厚が負です"});
    return faults;
}

}  // namespace

std::vector<LayerRowProblem> layerRowProblems(const project::DataSet& set) {
    std::vector<LayerRowProblem> problems;
    const int count = layerCount(set);
    for (int i = 0; i < count; ++i) {
        LayerRowProblem p{i, {}};
        if (topOutOfOrder(set, i)) {
            p.faults.push_back(
                {LayerField::TopElevation,
                 i == 0 ? "層上限標高が数値ではありません"
                        : "層上限標高が上の層の上限標高以上です（上の層の層厚が0以下）"});
        }
        auto own = ownFaults(set.layers[static_cast<size_t>(i)], i + 1 == count);
        p.faults.insert(p.faults.end(), own.begin(), own.end());
        if (!p.faults.empty()) problems.push_back(std::move(p));
    }
    return problems;
}

int plausibleLayerCount(const project::DataSet& set) {
    const int count = layerCount(set);
    for (int i = 0; i < count; ++i) {
        // Tops of 5, 2, 3 and 1 give 2, since row 2 (0-based) is the first not below its
        // predecessor.
        if (topOutOfOrder(set, i)) return i;
    }
    return count;
}

std::optional<std::string> sptDepthOrderFault(const project::DataSet& set) {
    for (int i = 1; i < set.counts.sptCount && i < project::kTableRows; ++i) {
        const double depth = set.sptRecords[static_cast<size_t>(i)].depth;
        const double above = set.sptRecords[static_cast<size_t>(i) - 1].depth;
        // Equal depths pass.
        if (depth < above)
            return "液状化条件エラー：Ｎ値の深度が上から順に並んでいません（No." +
                   std::to_string(i + 1) + " の深度 " + common::formatPattern(depth, "0.000") +
                   "m が上の行の " + common::formatPattern(above, "0.000") +
                   "m より浅くなっています）。";
    }
    return std::nullopt;
}

}  // namespace analysis
