#pragma once
// FLIP's result files as the main program reads them, written from the column's response:
//   ff.24  text time history (long-form deck), ff.21 the same as unformatted records
//          (short-form deck; the main program converts it), one block of TYPE NO. 1: the
//          absolute acceleration of the output node (m/s2), one row a sample from t = 0;
//   ff.32  maximum displacement relative to the base, ff.33 maximum velocity relative to the
//          base, ff.34 maximum absolute acceleration: one row a node (count in columns 1-5 of
//          line 1, node number in columns 1-5, value in columns 6-15 of a row);
//   ff.35  maximum shear strain a row (columns 26-35);
//   ff.36  with an STRS card one block of shear stresses a step (", STRESS & FORCE"), then the
//          block "ABS.MAX STRESS & FORCE" of the maxima (columns 36-45, kN/m2);
//   ff.10  the run log, with the node block after "COOR", ended by a line of five blanks.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "standins/flip/column_deck.h"
#include "standins/flip/shear_column.h"

namespace flipstandin {

inline constexpr std::string_view kTitle = "FLIP stand-in (linear shear column)";
inline constexpr int kHistoryType = 1;

// Right-aligned scientific number of 10 characters with three decimals (" 1.234E-02").
std::string field10(double value);

// The time-history row pattern " 0.0000E+00;-0.0000E-00" (12.5 -> " 1.2500E+01",
// -12.5 -> "-1.2500E01", -0.0125 -> "-1.2500E-02").
std::string historyNumber(double value);

void writeTextHistory(std::ostream& out, const std::vector<double>& values, double dt, int point);
void writeBinaryHistory(std::ostream& out, const std::vector<double>& values, double dt, int point);
void writeNodeMaxima(std::ostream& out, const ColumnDeck& deck,
                     const std::vector<double>& levelValues, std::string_view what);
void writeStrainMaxima(std::ostream& out, const ColumnDeck& deck, const ColumnResponse& r);
void writeStressFile(std::ostream& out, const ColumnDeck& deck, const ColumnResponse& r, double dt);

// The node block of the log.
void writeNodeBlock(std::ostream& out, const ColumnDeck& deck);

}  // namespace flipstandin
