#include "main/analysis/layer_division.h"

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

// Adds the rows of one piece from top z to bottom b: one on either side of the water level w,
// two (the second with the water level as its top) when the piece straddles it.
void addPiece(std::vector<DividedRow>& rows, int source, double z, double b, double w) {
    rows.push_back({source, z});
    if (z > w && w - b < 0.001) return;
    if (z - w < 0.001 && b < w) return;
    rows.push_back({source, w});
}

}  // namespace

std::vector<DividedRow> divideLayers(const project::DataSet& set, int stopAt) {
    std::vector<DividedRow> rows;
    const int layers = std::min<int>(set.counts.layerCount, project::kTableRows);
    if (layers < 2) return rows;
    const double water = set.site.groundWaterElevation;
    const double baseTop = set.layers[static_cast<size_t>(layers) - 1].topElevation;
    const int stop = std::max(stopAt, 0);
    for (int i = 0; i < layers && static_cast<int>(rows.size()) <= stop; ++i) {
        const auto& layer = set.layers[static_cast<size_t>(i)];
        const double top = layer.topElevation;
        const double bottom =
            i + 1 < layers ? set.layers[static_cast<size_t>(i) + 1].topElevation : baseTop;
        // The base is never divided.
        const double t = i + 1 < layers ? layer.sublayerThickness : 0.0;
        if (t > 0.0001 && std::isfinite(t)) {
            // The position moves by repeated subtraction, as the engine files were always
            // made; a remainder under 1 mm is absorbed by the layer's last sublayer. The row
            // count grows with every piece, so `stop` also ends a division that makes no
            // progress (a thickness lost beside a huge elevation).
            for (double z = top; z - bottom >= 0.001 && static_cast<int>(rows.size()) <= stop;
                 z -= t) {
                addPiece(rows, i, z, std::max(z - t, bottom), water);
            }
        } else {
            addPiece(rows, i, top, bottom, water);
        }
    }
    return rows;
}

}  // namespace analysis
