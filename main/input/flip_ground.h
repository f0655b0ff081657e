#pragma once
// What the FLIP set's ground dialogs show and store: the unit weights and the layer taken as
// the ground surface before the quay was built ("地盤条件"), and the Vs of the FLIP layers
// ("せん断波速度Vsの編集"). They work on the FLIP set's own records, whichever set is the
// working one.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "common/result.h"
#include "main/project/model.h"

namespace input {

inline constexpr const char* kSurfaceLayerError = "地表面とする土層No.の指定に誤りがあります。";

// Row i + 1 of the unit-weight table: layer number, top elevation, weight in air and submerged
// weight.
QStringList flipUnitWeightRow(int index, const project::LayerRecord& layer);
// The groundwater elevation with three decimals and "m".
QString flipGroundWaterText(const project::SiteRecord& site);
// The 1-based number of the layer taken as the ground surface before construction.
QString flipSurfaceLayerText(const project::SiteRecord& site);

struct FlipUnitWeightInput {
    QString surfaceLayer;                              // the layer-number box
    std::vector<std::pair<QString, QString>> weights;  // per layer: in air, submerged
};

// Stores the layer number (nearest integer, halves to even) with that layer's top elevation,
// and the unit weights (the leading number of each text). A number outside 1 to LayerCount
// stores nothing and fails with kSurfaceLayerError.
common::Status storeFlipUnitWeights(project::DataSet& flip, const FlipUnitWeightInput& input);

// Row i + 1 of the Vs table: layer number and Vs.
QStringList flipVsRow(int index, const project::LayerRecord& layer);
// Stores the Vs of the FLIP layers (the leading number of each text), also into the seventh
// layer column, which the navigator's layer list shows.
void storeFlipVs(project::ProjectData& data, const std::vector<QString>& vsTexts);

}  // namespace input
