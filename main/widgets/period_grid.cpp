/*
 * Sets up, fills and reads back a grid of soil layers with a thickness and a shear wave velocity
 * in each row. Row 0 holds the headings, so table entry i stands in grid row i + 1. Numbers are
 * written as formatted text, and on reading the cell texts go to analysis::readPeriodRows, which
 * fills the table.
 */
#include "main/widgets/period_grid.h"

#include <algorithm>

#include "main/platform/edit_grid.h"
#include "main/platform/picture_canvas.h"
#include "main/widgets/number_box.h"

namespace widgets {
namespace {

void writeHeadings(platform::EditGrid* grid) {
    grid->setCellText(0, 0, "No.");
    grid->setCellText(1, 0, "層厚(m)");
    grid->setCellText(2, 0, "せん断波速度(m/sec)");
}

}  // namespace

platform::EditGrid* makePeriodGrid(const QString& name, const QString& tableName, QWidget* parent) {
    auto* grid = new platform::EditGrid(parent);
    grid->setObjectName(name);
    grid->setNumberColumns(1, 2);
    grid->setTableName(tableName);
    // One heading row and 100 data rows.
    grid->setRows(101);
    grid->setColumns(3);
    grid->setFixedRows(1);
    grid->setFixedColumns(1);
    grid->setColumnWidthTwips(0, 600);
    grid->setColumnWidthTwips(1, 1300);
    grid->setColumnWidthTwips(2, 2100);
    writeHeadings(grid);
    // 4000 is the sum of the three column widths above and must change with them.
    grid->setMinimumWidth(platform::twipsToPixels(4000) + 24);
    return grid;
}

void showPeriodGrid(platform::EditGrid* grid, const analysis::PeriodTable& table, int count) {
    // Keeps the index into the table within its bounds, and a negative count shows an empty grid.
    count = std::clamp<int>(count, 0, project::kTableRows);
    grid->setRedraw(false);
    grid->clearCells();
    // A table longer than the grid's 100 rows gets the rows it needs rather than losing some.
    grid->setRows(std::max(101, count + 1));
    // Written after the clearing and resizing above, so the headings are there for an empty table
    // too.
    writeHeadings(grid);
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<size_t>(i);
        grid->setRowText(i + 1, QString::number(i + 1) + "\t" +
                                    formatNumber(table[k].thickness, "##0.000") + "\t" +
                                    formatNumber(table[k].vs, "##0.000"));
    }
    grid->setRedraw(true);
}

int readPeriodGrid(platform::EditGrid* grid, analysis::PeriodTable& table) {
    // Must come before the cells are read, so that a value still being typed is included.
    grid->commitEdit();
    std::vector<std::pair<std::string, std::string>> cells;
    for (int r = grid->firstDataRow(); r <= grid->lastFilledRow(); ++r)
        cells.emplace_back(grid->cellText(1, r).toStdString(), grid->cellText(2, r).toStdString());
    return analysis::readPeriodRows(cells, table);
}

}  // namespace widgets
