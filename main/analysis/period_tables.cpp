/*
 * Both row functions write the table from row 0 upwards, leave the later rows as they were and
 * return how many they wrote, so the count has to be kept with the table; the label function only
 * builds text.
 */
#include "main/analysis/period_tables.h"

#include <algorithm>

#include "common/listline.h"
#include "common/numfmt.h"
#include "common/typed_number.h"

namespace analysis {

int readPeriodRows(const std::vector<std::pair<std::string, std::string>>& cells,
                   PeriodTable& table) {
    const size_t n = std::min(cells.size(), table.size());
    // The table's cells hold only texts that read as numbers (or blanks, 0).
    const auto number = [](const std::string& cell) {
        return common::typedNumber(cell).value_or(common::TypedNumber{}).value;
    };
    for (size_t k = 0; k < n; ++k) {
        table[k].thickness = number(cells[k].first);
        table[k].vs = number(cells[k].second);
    }
    return static_cast<int>(n);
}

int fillPeriodRowsFromLayers(const project::DataSet& set, PeriodTable& table) {
    const int layers = std::min<int>(set.counts.layerCount, project::kTableRows);
    int written = 0;
    // The last layer gives no row, since a thickness needs the top of the layer below: tops 2, -3
    // and -10 give thicknesses 5 and 7.
    for (int i = 0; i + 1 < layers; ++i) {
        table[static_cast<size_t>(i)].thickness =
            set.layers[static_cast<size_t>(i)].topElevation -
            set.layers[static_cast<size_t>(i) + 1].topElevation;
        table[static_cast<size_t>(i)].vs = set.layers[static_cast<size_t>(i)].vs;
        ++written;
    }
    return written;
}

std::string periodLabelText(const char* symbol, double period) {
    return std::string(symbol) + " = " + common::formatPattern(period, "0.000") + "s";
}

}  // namespace analysis
