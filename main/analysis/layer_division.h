#pragma once
// The division of the soil column into the engine's sublayers: each layer cut by its sublayer
// thickness and at the groundwater level, the base one row (two when the water level lies on
// its top). The engine-input writer and the page check of the engine limits share this one
// routine, so the count the page warns about is the count the writer produces.
#include <vector>

#include "main/project/model.h"

namespace analysis {

struct DividedRow {
    int source = 0;  // the layer row the sublayer is a copy of
    double top = 0;  // its own top elevation (m)
};

// The rows of the divided column, from the top down, the base last. Division stops once more
// than `stopAt` rows exist, since past a limit only the fact that it is passed matters. Empty
// for fewer than two layers, which are never sent to the engine.
std::vector<DividedRow> divideLayers(const project::DataSet& set, int stopAt);

}  // namespace analysis
