#pragma once
// What the response engine can hold: the pages check a stored ground model against it, so
// that a model the engine would refuse (or silently cut) is named when the user stores it.
#include <string>
#include <vector>

#include "main/project/model.h"

namespace analysis {

// The engine's tables: 98 layers of the divided column (the base included) and 99 points of a
// strain curve.
inline constexpr int kEngineMaxLayers = 98;
inline constexpr int kEngineMaxCurvePoints = 99;

// The number of rows the ground model divides into for the engine: each layer cut by its
// sublayer thickness and at the groundwater level, the base one row (two when the water level
// lies on its top). Counting stops a little beyond `stopAt`, since only whether the engine's
// limit is passed matters. 0 for fewer than two layers, which are never sent to the engine.
int dividedLayerCount(const project::DataSet& set, int stopAt = kEngineMaxLayers + 3);

// One message per limit the working set's ground model exceeds; empty when it fits: the divided
// column, then the curves (curveLimitMessages).
std::vector<std::string> groundModelLimitMessages(const project::ProjectData& data);

// One message per limit a curve in use exceeds. Curves count only when a layer above the base
// uses them; a curve in use also has to have positive, ascending strains and positive G/G0 (the
// first point that has not is named).
std::vector<std::string> curveLimitMessages(const project::ProjectData& data);

}  // namespace analysis
