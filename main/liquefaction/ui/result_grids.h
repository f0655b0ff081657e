#pragma once
// The two result lists of a judgement, shared by the liquefaction page and the FLIP set's
// judgement dialog: the judgement list (Aflg_EK) and the wave-form correction list (Aflg_EH),
// laid out with their headers and one empty row, and filled with the cells of result_rows.
#include <vector>

#include "main/liquefaction/result_rows.h"

namespace platform {
class ReadOnlyGrid;
}

namespace liquefaction {

// Which judgement list: the page's twelve columns, or the FLIP set's fourteen with the
// point's maximum acceleration and strain in two columns of zero width.
enum class JudgementColumns { Page, Flip };

void layOutJudgementGrid(platform::ReadOnlyGrid& grid, JudgementColumns columns);
void layOutCorrectionGrid(platform::ReadOnlyGrid& grid);

// Inserts the rows before the layout's empty row, with their colours, and removes that row
// when at least one row was listed. Redraw is off while the grid fills.
void fillResultGrid(platform::ReadOnlyGrid& grid, const std::vector<GridRow>& rows);

}  // namespace liquefaction
