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

// `tableName` is what the grid's refusal of a text that is no number calls the table
// ("背後地の地盤条件").
platform::EditGrid* makePeriodGrid(const QString& name, const QString& tableName, QWidget* parent);
// Lays the grid out afresh and writes rows 0 to count - 1 of the table, three decimals.
void showPeriodGrid(platform::EditGrid* grid, const analysis::PeriodTable& table, int count);
// Reads the grid into the table by the grid reading rule; returns the new count.
int readPeriodGrid(platform::EditGrid* grid, analysis::PeriodTable& table);

}  // namespace widgets
