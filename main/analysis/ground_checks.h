#pragma once
// Ground data that no real column can have: a layer without thickness, no shear-wave velocity,
// no weight. The project keeps such rows as typed; these checks name them when the ground page
// is stored and tell the soil-column figure how far down it can draw.
#include <optional>
#include <string>
#include <vector>

#include "main/project/model.h"

namespace analysis {

// The values of a layer row that the checks look at.
enum class LayerField { TopElevation, UnitWeight, Vs, SublayerThickness };

struct LayerFault {
    LayerField field;
    std::string text;
};

// What is wrong with one row of the layer table (0-based row of the set's layers).
struct LayerRowProblem {
    int row = 0;
    std::vector<LayerFault> faults;
};

// Rows 0 to LayerCount - 1 of the set, in table order; each row listed once with every fault
// it has. A sublayer thickness of 0 means an undivided layer and is no fault.
std::vector<LayerRowProblem> layerRowProblems(const project::DataSet& set);

// The number of layers from the top that make a drawable column: every row above the first top
// that is not below the one before it. A wrong Vs does not cut the column short: the layer is
// drawn in the colour its Vs gives. Equals LayerCount when the tops are all in order.
int plausibleLayerCount(const project::DataSet& set);

// The SPT points are judged in table order, which must be the order of depth: the message that
// names the first row shallower than the one above it, or nothing. The batch calculation and the
// FLIP navigator's liquefaction step refuse such a table with it.
std::optional<std::string> sptDepthOrderFault(const project::DataSet& set);

}  // namespace analysis
