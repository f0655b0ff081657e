#pragma once
// The cells of the liquefaction result grids (Aflg_EK before, Aflg_EH after the wave-form
// correction) as texts and colours, so that the page only shows them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "main/project/model.h"

namespace liquefaction {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kRedText{255, 0, 0};

struct GridCell {
    std::string text;
    std::optional<Rgb> textColor;
    std::optional<Rgb> background;
};
using GridRow = std::vector<GridCell>;

// "*3", "*2", "-", "*1", "Ⅰ".."Ⅳ", and "Ⅲ(Ⅰ)", "Ⅲ(Ⅱ)" for a re-corrected point in I or II.
std::string classMark(int resultClass, int chartFlag);
// Background of the class cell; none for the classes 0 and below.
std::optional<Rgb> classBackground(int resultClass, int chartFlag);

// The 12 cells of point `number` (1-based) in the main window's Aflg_EK.
GridRow judgementRow(int number, const project::SptRecord& point);
// Rows of Aflg_EK: the judged points that are also points above the base (rows edited since
// the run may have moved one to the base or below).
std::vector<GridRow> judgementRows(const project::DataSet& set);
// Rows of the FLIP set's Aflg_EK: every judged point, with the point's maximum acceleration
// and strain in two more columns (6 and 7) that the list keeps at zero width, so that they
// travel only with a clipboard copy. The other cells and colours are those of judgementRow.
inline constexpr int kFlipPointAccColumn = 6;
std::vector<GridRow> flipJudgementRows(const project::DataSet& set);
// Row of Aflg_EH for point `number` (1-based). `corrected` false: the point has no corrected
// values (its Dr could not be computed) and shows only its number, depth and class.
GridRow correctionRow(int number, const project::SptRecord& point, bool corrected);

}  // namespace liquefaction
