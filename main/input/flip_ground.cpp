#include "main/input/flip_ground.h"

#include <algorithm>

#include "common/typed_number.h"
#include "main/widgets/number_box.h"

namespace input {

using widgets::formatNumber;

namespace {

// The number of a text the dialogs' cells and box took; one that is none (the box's typo) is 0.
double number(const QString& text) {
    const auto typed = common::typedNumber(text.toStdString());
    return typed ? typed->value : 0;
}

int layerCount(const project::DataSet& flip) {
    return std::clamp<int>(flip.counts.layerCount, 0, project::kTableRows);
}

}  // namespace

QStringList flipUnitWeightRow(int index, const project::LayerRecord& layer) {
    return {QString::number(index + 1), formatNumber(layer.topElevation, "##0.000"),
            formatNumber(layer.unitWeight, "##0.000"),
            formatNumber(layer.submergedUnitWeight, "##0.000")};
}

QString flipGroundWaterText(const project::SiteRecord& site) {
    return formatNumber(site.groundWaterElevation, "0.000") + "m";
}

QString flipSurfaceLayerText(const project::SiteRecord& site) {
    return QString::number(site.sptOwnSurface + 1);
}

common::Status storeFlipUnitWeights(project::DataSet& flip, const FlipUnitWeightInput& input) {
    const int n = layerCount(flip);
    const int k = widgets::wholeCount(number(input.surfaceLayer));
    if (k > n || k < 1) return common::fail(kSurfaceLayerError);
    const int rows = std::min<int>(n, static_cast<int>(input.weights.size()));
    flip.site.sptOwnSurface = static_cast<std::int16_t>(k - 1);
    flip.site.sptGroundElevation = flip.layers[k - 1].topElevation;
    for (int i = 0; i < rows; ++i) {
        flip.layers[i].unitWeight = number(input.weights[i].first);
        flip.layers[i].submergedUnitWeight = number(input.weights[i].second);
    }
    return {};
}

QStringList flipVsRow(int index, const project::LayerRecord& layer) {
    return {QString::number(index + 1), formatNumber(layer.vs, "0.000")};
}

void storeFlipVs(project::ProjectData& data, const std::vector<QString>& vsTexts) {
    const int n = std::min<int>(layerCount(data.flip), static_cast<int>(vsTexts.size()));
    std::vector<double>& vsColumn = data.flipData.flipLayerColumns[6];
    // The column is sized by the deck that filled it; a set whose layers came otherwise still
    // gets every value instead of writing past the end.
    if (vsColumn.size() < static_cast<size_t>(n) + 1) vsColumn.resize(static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        data.flip.layers[i].vs = number(vsTexts[i]);
        vsColumn[i] = data.flip.layers[i].vs;
    }
}

}  // namespace input
