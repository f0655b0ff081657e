#pragma once
// Fixed-width text fields of the engine's result files: Iw, Fw.d and Ew.d. A value that does
// not fit its field fills the whole field with asterisks, so a reader never sees a shifted
// column.
#include <string>

namespace dravolt {

// Integer right-justified in `width` columns.
void appendI(std::string& out, long long value, int width);
// Real right-justified in `width` columns with `decimals` decimals (at most 9), rounded half
// away from zero on the exact binary value. A leading "0" before the point is dropped only
// when the field is too narrow for it.
void appendF(std::string& out, float value, int width, int decimals);
// Real as [-]0.ddddddE+ee in `width` columns with `decimals` mantissa digits.
void appendE(std::string& out, float value, int width, int decimals);

// Record end of every text file the engine writes.
inline void endRecord(std::string& out) { out += "\r\n"; }

}  // namespace dravolt
