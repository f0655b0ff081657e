#pragma once
// The SPT input grid: the liquefaction page's Aflg_ND and the FLIP set's Aflg_fdos share its
// columns, its judge words and the way it is read back into a data set.
#include <array>
#include <string>

#include "main/project/model.h"

namespace platform {
class EditGrid;
}

namespace liquefaction {

// The words of column 5: the point is judged, or not.
inline constexpr const char* kJudgedWord = "する";
inline constexpr const char* kExcludedWord = "しない";

// The six cells of point `number` (1-based): number, depth, N, Fc, IP and judge word.
std::array<std::string, 6> sptRowCells(int number, const project::SptRecord& point);

// Stores the texts of columns 1 to 5 into a point: each number is the leading number of its
// text (0 without one); a judge word sets Excluded, any other text leaves it as it was.
void storeSptRowCells(project::SptRecord& point, const std::array<std::string, 5>& cells);

// Lays the grid out (header, widths, the judge-word choices) and fills it from the set's
// points. It offers 49 rows and more when the set holds more points, so that storing never
// drops one.
void showSptGrid(platform::EditGrid& grid, const project::DataSet& set);

// Reads the grid back: every row up to the last filled one becomes a point (empty rows before
// it points of zeros) and SptCount the number of that row. Commits an edit in progress first.
void storeSptGrid(platform::EditGrid& grid, project::DataSet& set);

}  // namespace liquefaction
