#pragma once
// The {thickness, Vs} tables of the natural periods as the basic-conditions page edits them:
// read from grid texts, filled from the soil layers, and the period labels.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "main/project/model.h"

namespace analysis {

using PeriodTable = std::array<project::PeriodLayerRecord, project::kTableRows>;

// Reads grid rows (thickness text, Vs text), first data row to last filled row, into the
// table; a text without a leading number reads 0, an empty row inside the range reads 0 and
// 0 and counts. Rows beyond the ones read keep their old values. Returns the new count.
int readPeriodRows(const std::vector<std::pair<std::string, std::string>>& cells,
                   PeriodTable& table);

// Fills the table from the soil layers above the base: thickness = top(i) - top(i + 1),
// Vs = Vs(i). Returns the count, layerCount - 1 (0 when the ground has at most one layer).
int fillPeriodRowsFromLayers(const project::DataSet& set, PeriodTable& table);

// "Tb = 0.380s": the symbol, " = ", the period formatted "0.000" and "s".
std::string periodLabelText(const char* symbol, double period);

}  // namespace analysis
