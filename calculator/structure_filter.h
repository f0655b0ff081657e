#pragma once
#include "calculator/exchange/records.h"

namespace merenix {

// Multiplies one spectral line re + i im at frequency f by the gain of the structure filter of
// filter.filterCode and stores its coefficient b in filter.coefB. Codes without a filter leave
// the line and coefB unchanged.
void applyStructureFilter(double f, CFilter& filter, double& re, double& im);

// The gravity-breakwater filter (code 0): a real gain from the target residual deformation
// and the asymmetry of the record; stores deformation, coefA0 and coefB0.
void applyDeformationFilter(double f, CFilter& filter, double& re, double& im);

// Filters the whole spectrum of calc (N lines) with the filter of its code. For the structure
// filters the upper half is rebuilt as the conjugate mirror of the filtered lower half; the
// breakwater filter scales every line with the frequency of its mirror line.
void filterSpectrum(CCalculate& calc);

}  // namespace merenix
