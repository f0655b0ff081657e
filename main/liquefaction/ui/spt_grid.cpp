/*
 * Fills an input grid with the soil points of a data set and reads the edited grid back into the
 * same set. Both directions share one layout: row 0 is the header, row k belongs to record k - 1,
 * column 0 shows the running number and columns 1 to 5 carry the values. Column 0 is not read
 * back, so a point's number follows from its row alone.
 */
#include "main/liquefaction/ui/spt_grid.h"

#include <QStringList>
#include <algorithm>

#include "common/listline.h"
#include "common/numfmt.h"
#include "common/typed_number.h"
#include "main/platform/edit_grid.h"

namespace liquefaction {

namespace {

struct Column {
    const char* header;
    int width;
};

const Column kColumns[] = {{"No.", 500},
                           {"    深度    (m)", 1000},
                           {"Ｎ値", 1000},
                           {"細粒分    含有率(%)", 1000},
                           {" 塑性指数    IP", 1000},
                           {"液状化判定", 1000}};

constexpr int kOfferedRows = 50;  // the header and 49 data rows

}  // namespace

std::array<std::string, 6> sptRowCells(int number, const project::SptRecord& p) {
    return {std::to_string(number),
            common::formatPattern(p.depth, "##0.000"),
            common::formatPattern(p.n, "#0.0"),
            common::formatPattern(p.fc, "##0.000"),
            common::formatPattern(p.ip, "##0.000"),
            p.excluded ? kExcludedWord : kJudgedWord};
}

void storeSptRowCells(project::SptRecord& p, const std::array<std::string, 5>& cells) {
    // The grid's number columns hold only texts that read as numbers (or blanks, 0).
    const auto number = [](const std::string& cell) {
        return common::typedNumber(cell).value_or(common::TypedNumber{}).value;
    };
    p.depth = number(cells[0]);
    p.n = number(cells[1]);
    p.fc = number(cells[2]);
    p.ip = number(cells[3]);
    if (cells[4] == kJudgedWord) p.excluded = false;
    if (cells[4] == kExcludedWord) p.excluded = true;
}

void showSptGrid(platform::EditGrid& grid, const project::DataSet& set) {
    using platform::GridAlign;
    // The count is clamped before it indexes sptRecords below. It also decides the number of rows:
    // 10 points give the 50 offered, while 60 points, if the tables hold more, give 62: the
    // header, the points and one empty row.
    const int count = std::clamp<int>(set.counts.sptCount, 0, project::kTableRows);
    grid.setRedraw(false);
    grid.clearCells();
    // One empty row below the points for the next one, as long as the tables hold another.
    grid.setRows(std::min(std::max(kOfferedRows, count + 2), project::kTableRows + 1));
    grid.setColumns(6);
    grid.setFixedRows(1);
    grid.setFixedColumns(1);
    for (int c = 0; c < 6; ++c) {
        grid.setColumnWidthTwips(c, kColumns[c].width);
        grid.setCellText(c, 0, QString::fromUtf8(kColumns[c].header));
    }
    grid.setColumnChoices(5, {QString::fromUtf8(kJudgedWord), QString::fromUtf8(kExcludedWord)});
    grid.setColumnFormat(2, "0.0");
    grid.setNumberColumns(1, 4);
    grid.setTableName(QStringLiteral("液状化条件"));
    grid.setControlWidthTwips(5900);
    grid.setColumnAlignment(0, GridAlign::CenterCenter);
    grid.setRowHeightTwips(0, 500);
    for (int k = 1; k <= count; ++k) {
        QStringList cells;
        for (const std::string& text : sptRowCells(k, set.sptRecords[k - 1]))
            cells << QString::fromStdString(text);
        grid.setRowText(k, cells.join('\t'));
    }
    grid.setRedraw(true);
}

void storeSptGrid(platform::EditGrid& grid, project::DataSet& set) {
    grid.commitEdit();
    // With the header in row 0, the number of the last filled row is also the number of points.
    // The cap keeps index inside sptRecords.
    const int last = std::min(grid.lastFilledRow(), project::kTableRows);
    int index = 0;
    for (int r = grid.firstDataRow(); r <= last; ++r, ++index) {
        std::array<std::string, 5> cells;
        // Shifted by one to skip the number column: cells[0] is the depth, cells[4] the judge
        // word.
        for (int c = 0; c < 5; ++c) cells[c] = grid.cellText(c + 1, r).toStdString();
        storeSptRowCells(set.sptRecords[index], cells);
    }
    // A grid without filled rows stores a count of 0. Records beyond the new count keep their old
    // values.
    set.counts.sptCount = static_cast<std::int16_t>(std::max(last, 0));
}

}  // namespace liquefaction
