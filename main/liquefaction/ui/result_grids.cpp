/*
 * Lays out the judgement and correction grids and fills them with prepared rows. The column tables
 * give headers, widths and alignment; layOut applies them and leaves a header row and one empty
 * row. fillResultGrid counts on exactly that state, so a layout call must come before each fill.
 * Redrawing is off during both steps.
 */
#include "main/liquefaction/ui/result_grids.h"

#include <QStringList>
#include <algorithm>
#include <span>

#include "main/platform/edit_grid.h"
#include "main/platform/picture_canvas.h"

namespace liquefaction {

namespace {

using platform::GridAlign;

struct Column {
    const char* header;
    int width;
    bool centred;
};

const Column kJudgementColumns[] = {{"No.", 500, true},
                                    {"深度\r\n(m)", 850, false},
                                    {"N値", 650, false},
                                    {"等価N値\r\n有効上載圧\r\n(kN/m2)", 1050, false},
                                    {"等価加速度\r\n有効上載圧\r\n(kN/m2)", 1050, false},
                                    {"等価N値", 950, false},
                                    {"等価N値\r\n細粒分\r\n補正", 950, false},
                                    {"等価N値\r\n加算補正", 950, false},
                                    {"等価N値\r\n再補正", 950, false},
                                    {"最大せん断応力\r\n(kN/m2)", 950, false},
                                    {"等価\r\n加速度\r\n(gal)", 950, false},
                                    {"液状化\r\n判定", 950, true}};

// Rows for the Flip layout must carry these two cells in the same place, since cells are matched
// to columns by position alone.
const Column kPointColumns[] = {{"最大\r\n加速度\r\n(gal)", 0, false},
                                {"最大\r\nひずみ\r\n(%)", 0, false}};

const Column kCorrectionColumns[] = {{"No.", 500, true},
                                     {"深度\r\n(m)", 950, false},
                                     {"相対\r\n密度\r\nDr", 950, false},
                                     {"冪指数\r\nd1", 950, false},
                                     {"有効\r\n波数\r\nNef", 950, false},
                                     {"波形\r\n補正係数\r\nCα", 950, false},
                                     {"補正後\r\n等価\r\n加速度\r\n(gal)", 950, false},
                                     {"波形\r\nタイプ", 950, true},
                                     {"液状化\r\n判定", 950, true}};

void layOut(platform::ReadOnlyGrid& grid, std::span<const Column> columns, int width) {
    const int n = static_cast<int>(columns.size());
    grid.setRedraw(false);
    grid.clearCells();
    grid.setRows(2);
    grid.setColumns(n);
    grid.setFixedRows(1);
    grid.setFixedColumns(1);
    grid.setWordWrap(true);
    for (int c = 0; c < n; ++c) {
        grid.setColumnWidthTwips(c, columns[c].width);
        grid.setCellText(c, 0, QString::fromUtf8(columns[c].header));
        if (columns[c].centred) grid.setColumnAlignment(c, GridAlign::CenterCenter);
        grid.setFixedAlignment(c, GridAlign::CenterCenter);
    }
    // Both widths passed in leave 550 twips beyond the columns: 11300 against 10750 for the
    // judgement and 8650 against 8100 for the correction.
    grid.setControlWidthTwips(width);
    // 800 twips hold three header lines in the fonts the layout was made for; a font with a
    // taller line still shows all four lines of the corrected-acceleration header.
    int lines = 1;
    for (const Column& c : columns)
        lines = std::max<int>(lines, static_cast<int>(QString::fromUtf8(c.header).count('\n')) + 1);
    // Four header lines at a line spacing of 15 pixels need 4 * (15 + 3) + 8 = 80 pixels, which
    // are then converted to twips.
    const int needed =
        (lines * (grid.fontMetrics().lineSpacing() + 3) + 8) * platform::kTwipsPerPixel;
    grid.setRowHeightTwips(0, std::max(800, needed));
    grid.setRedraw(true);
}

QColor colour(const Rgb& c) { return QColor(c.r, c.g, c.b); }

}  // namespace

void layOutJudgementGrid(platform::ReadOnlyGrid& grid, JudgementColumns which) {
    // Works on a copy, so the shared table stays as it is for the Page layout.
    std::vector<Column> columns(std::begin(kJudgementColumns), std::end(kJudgementColumns));
    if (which == JudgementColumns::Flip)
        columns.insert(columns.begin() + kFlipPointAccColumn, std::begin(kPointColumns),
                       std::end(kPointColumns));
    layOut(grid, columns, 11300);
}

void layOutCorrectionGrid(platform::ReadOnlyGrid& grid) { layOut(grid, kCorrectionColumns, 8650); }

void fillResultGrid(platform::ReadOnlyGrid& grid, const std::vector<GridRow>& rows) {
    grid.setRedraw(false);
    int r = 1;
    for (const GridRow& row : rows) {
        QStringList cells;
        for (const GridCell& c : row) cells << QString::fromStdString(c.text);
        // Cells are joined by tabs, so a tab inside a text would shift the cells after it.
        grid.addRow(cells.join('\t'), r);
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            // Colours are optional; a cell without one keeps the grid's own.
            if (row[c].textColor) grid.setCellForeground(c, r, colour(*row[c].textColor));
            if (row[c].background) grid.setCellBackground(c, r, colour(*row[c].background));
        }
        ++r;
    }
    // Each row goes in above the empty one and pushes it down. After three rows it stands at index
    // 4, which is the value r has reached. With no rows it stays, so the grid keeps a line below
    // its header.
    if (!rows.empty()) grid.removeGridRow(r);  // the empty row of the layout
    grid.setRedraw(true);
}

}  // namespace liquefaction
