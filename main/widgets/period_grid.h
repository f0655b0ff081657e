#pragma once
// The natural-period grids ("No.", "層厚(m)", "せん断波速度(m/sec)") of the basic-conditions
// page and of the FLIP set's natural-period dialog.
#include <QString>

#include "main/analysis/period_tables.h"

class QWidget;

namespace platform {
class EditGrid;
}

namespace widgets {

platform::EditGrid* makePeriodGrid(const QString& name, QWidget* parent);
// Lays the grid out afresh and writes rows 0 to count - 1 of the table, three decimals.
void showPeriodGrid(platform::EditGrid* grid, const analysis::PeriodTable& table, int count);
// Reads the grid into the table by the grid reading rule; returns the new count.
int readPeriodGrid(platform::EditGrid* grid, analysis::PeriodTable& table);
// The texts of cells that are not numbers: shown again over the numbers that stand for them,
// and read into the set as the table's texts (the rows read by readPeriodGrid).
void showPeriodGridTexts(platform::EditGrid* grid, const project::DataSet& set,
                         project::CellTable table);
void readPeriodGridTexts(platform::EditGrid* grid, project::DataSet& set, project::CellTable table);

}  // namespace widgets
