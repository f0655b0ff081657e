/*
 * Builds the message that stops a run when table cells hold text instead of numbers. The cells
 * come from the project's list of texts in use, are narrowed to the tables the run reads, and are
 * turned into readable names through the column tables below. Nothing in the data set is changed.
 */
#include "main/analysis/cell_texts.h"

#include <array>
#include <vector>

namespace analysis {

namespace {

// Indexed by the cell's field number, so the order matters: field 2 gives 水中重量(kN/m3).
constexpr std::array<const char*, 10> kLayerColumns = {
    "層上限標高(m)", "空中重量(kN/m3)", "水中重量(kN/m3)", "せん断波速度(m/sec)", "材料特性",
    "散乱減衰",      "ﾚｰﾚｰ減衰 α",      "ﾚｰﾚｰ減衰 β",      "静止土圧係数",        "層分割厚(m)"};
constexpr std::array<const char*, 4> kSptColumns = {"深度(m)", "Ｎ値", "細粒分含有率(%)",
                                                    "塑性指数IP"};
constexpr std::array<const char*, 2> kPeriodColumns = {"層厚(m)", "せん断波速度(m/sec)"};
// A long list is cut: the first cells tell the user where to look.
constexpr size_t kNamedCells = 10;

template <size_t N>
const char* columnOf(const std::array<const char*, N>& names, int field) {
    // A field outside the table gives an empty name, so the message shows 「」 instead of reading
    // past the array.
    return field >= 0 && static_cast<size_t>(field) < N ? names[static_cast<size_t>(field)] : "";
}

}  // namespace

std::string cellName(const project::CellRef& cell) {
    using project::CellTable;
    const char* table = "";
    const char* column = "";
    switch (cell.table) {
        case CellTable::Layers:
            table = "地盤条件";
            column = columnOf(kLayerColumns, cell.field);
            break;
        case CellTable::Spt:
            table = "液状化条件";
            column = columnOf(kSptColumns, cell.field);
            break;
        case CellTable::TbLayers:
            table = "背後地の地盤条件";
            column = columnOf(kPeriodColumns, cell.field);
            break;
        case CellTable::TuLayers:
            table = "海底面下の地盤条件";
            column = columnOf(kPeriodColumns, cell.field);
            break;
    }
    // Rows count from 0 in the data and from 1 for the user: SPT row 0, field 1 becomes 液状化条件
    // 1行目「Ｎ値」.
    return std::string(table) + " " + std::to_string(cell.row + 1) + "行目「" + column + "」";
}

std::string cellTextRefusal(const project::DataSet& set, CellTextScope scope) {
    std::vector<std::string> lines;
    size_t count = 0;
    for (const auto& [cell, text] : project::cellTextsInUse(set)) {
        if (cell.table == project::CellTable::Spt && !scope.spt) continue;
        // What is left after the layers and SPT points are the two period tables, which share one
        // switch.
        if (cell.table != project::CellTable::Layers && cell.table != project::CellTable::Spt &&
            !scope.periodTables)
            continue;
        // Counting goes on past the limit so the rest can be reported: 13 cells give ten lines and
        // ほか 3 セル.
        if (++count <= kNamedCells) lines.push_back(cellName(cell) + "：" + text);
    }
    if (count == 0) return {};
    std::string message = "次のセルに数値でない文字が入力されているため計算できません。";
    for (const std::string& line : lines) message += "\n" + line;
    if (count > kNamedCells)
        message += "\n（ほか " + std::to_string(count - kNamedCells) + " セル）";
    message += "\n数値を入力し直して下さい。";
    return message;
}

}  // namespace analysis
