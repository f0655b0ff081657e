#pragma once
// What the response engine can hold: the pages check a stored ground model against it, so
// that a model the engine would refuse (or silently cut) is named when the user stores it.
#include <string>
#include <vector>

#include "main/project/model.h"

namespace analysis {

// The engine's tables: 98 layers (the base included) and 99 points of a strain curve.
inline constexpr int kEngineMaxLayers = 98;
inline constexpr int kEngineMaxCurvePoints = 99;

// One message per limit the working set's ground model exceeds; empty when it fits.
std::vector<std::string> groundModelLimitMessages(const project::ProjectData& data);

}  // namespace analysis
