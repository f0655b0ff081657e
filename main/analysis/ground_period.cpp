/*
 * Sums 4H/Vs over the rows of a period table, which is either passed in or picked from the project
 * data. A row that cannot be counted ends the sum at once with 0, so a caller never receives the
 * period of only part of the table.
 */
#include "main/analysis/ground_period.h"

#include <cmath>
#include <stdexcept>

#include "main/project/caltool.h"

namespace analysis {

double groundPeriod(std::span<const project::PeriodLayerRecord> rows, int count) {
    if (count <= 0) return 0.0;
    if (static_cast<size_t>(count) > rows.size()) return 0.0;
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const auto& row = rows[static_cast<size_t>(i)];
        if (row.vs == 0.0) return 0.0;
        const double term = 4.0 * row.thickness / row.vs;
        if (!std::isfinite(term)) return 0.0;
        double scratch = term;
        try {
            // Each term is rounded by itself: 5 m at 150 m/s gives 0.1333 and adds 0.133.
            sum += project::roundToUnit(scratch, 0.001, 0);
        } catch (const std::domain_error&) {
            // A term too large to be counted in units of 0.001 is an overflow like any other.
            return 0.0;
        }
        if (!std::isfinite(sum)) return 0.0;
    }
    return sum;
}

double groundPeriod(const project::ProjectData& data, int selector) {
    const project::DataSet& set = data.switches.flipSw ? data.flip : data.working;
    if (selector == 0) return groundPeriod(set.tbLayers, set.counts.tbLayerCount);
    return groundPeriod(set.tuLayers, set.counts.tuLayerCount);
}

}  // namespace analysis
