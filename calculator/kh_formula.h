#pragma once
#include "calculator/exchange/records.h"

namespace merenix {

// Peak values and root of the sum of squares of the filtered record, over the samples read
// (the zeros appended for the transform are not looked at).
void filteredStats(CCalculate& calc);

// True for the codes whose kh comes from the reduction ratio p = a ln(s / amax) - b and the
// allowable deformation.
bool hasReductionFormula(int filterCode);

// The seismic coefficient for verification, rounded to 3 decimals. Mode 0 gives the design
// value, mode 1 the value of the improved body (they differ for deep mixing only). Stores
// reductionP, correctedAcc and reducedAcc in filter for every code but the breakwater.
double khFormula(int mode, double amax, double s, CFilter& filter);

}  // namespace merenix
