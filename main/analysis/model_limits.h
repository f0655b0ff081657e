#pragma once
// What the response engine can hold: the ground page checks the strain curves in use against it
// when it is stored, and the engine-input writer refuses a divided column beyond it.
#include <string>
#include <vector>

#include "main/project/model.h"

namespace analysis {

// The engine's tables: 98 layers of the divided column (the base included) and 99 points of a
// strain curve.
inline constexpr int kEngineMaxLayers = 98;
inline constexpr int kEngineMaxCurvePoints = 99;

// One message per limit a curve in use exceeds. Curves count only when a layer above the base
// uses them; a curve in use also has to have positive, ascending strains and positive G/G0 (the
// first point that has not is named).
std::vector<std::string> curveLimitMessages(const project::ProjectData& data);

}  // namespace analysis
