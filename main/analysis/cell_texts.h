#pragma once
// Table cells that hold text instead of a number: the project keeps the text as typed, and no
// run may take the 0 (or the leading number) that stands for it in the field.
#include <string>

#include "main/project/model.h"

namespace analysis {

// Which tables a run reads: the soil layers always, the period tables unless they are being
// made from the layers, the SPT points when the run judges liquefaction.
struct CellTextScope {
    bool spt = false;
    bool periodTables = true;
};

// The message that refuses a run over the set's rows in use whose cells hold text, naming each
// such cell by table, row and column with its text; empty when no cell the run reads holds one.
std::string cellTextRefusal(const project::DataSet& set, CellTextScope scope);

// "地盤条件 2行目「層上限標高(m)」" for a cell.
std::string cellName(const project::CellRef& cell);

}  // namespace analysis
